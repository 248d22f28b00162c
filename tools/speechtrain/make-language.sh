#!/usr/bin/env bash
# Makes a shipped speech language: the training speech (mkspeech.py) into the build tree,
# the trainer over its training set with the language's unit set (units/LANG.txt, made by
# mkunits.py), and the blob and its lexicon into data/speech/LANG.lng and LANG.lex.
#   tools/speechtrain/make-language.sh ja|en [BUILD_DIR] [--without festival]
# (BUILD_DIR default build/default). --without festival trains English from the manifest
# without festival's speech into BUILD_DIR/speechdata/en-nofestival.lng instead (the
# held-out synthesizer fold of bench/speech_accuracy.py); nothing is shipped then.
# The same data gives the same language; the trainer uses 8 processes.
set -euo pipefail
lang=${1:?usage: make-language.sh ja|en [BUILD_DIR] [--without festival]}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build/default}
work=$build/speechdata/$lang
manifest=$work/manifest.tsv
out=$root/data/speech/$lang.lng
version="quizmain $lang 2"
if [ "${3:-}" = "--without" ] && [ "${4:-}" = "festival" ]; then
  manifest=$work/manifest-nofestival.tsv
  out=$build/speechdata/$lang-nofestival.lng
  version="quizmain $lang 2 without festival"
fi
python3 "$root/tools/speechtrain/mkspeech.py" "$lang" "$work" 2> >(grep -v "sox WARN" >&2)
"$build/tools/speechtrain/speechtrain" train --manifest "$manifest" --lexicon "$work/lexicon.tsv" \
  --units "$root/tools/speechtrain/units/$lang.txt" --workers 8 --version "$version" --out "$out"
"$build/tools/speechtrain/speechtrain" check "$out"
