#!/usr/bin/env bash
# Makes a shipped speech language: synthetic speech of the word lists (mkspeech.py) into the
# build tree, the trainer over its training set, and the blob and its lexicon into
# data/speech/LANG.lng and LANG.lex.
#   tools/speechtrain/make-language.sh ja|en [BUILD_DIR]     (BUILD_DIR default build/default)
set -euo pipefail
lang=${1:?usage: make-language.sh ja|en [BUILD_DIR]}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build/default}
work=$build/speechdata/$lang
python3 "$root/tools/speechtrain/mkspeech.py" "$lang" "$work" 2> >(grep -v "sox WARN" >&2)
"$build/tools/speechtrain/speechtrain" train --manifest "$work/manifest.tsv" --lexicon "$work/lexicon.tsv" \
  --version "quizmain $lang 1" --out "$root/data/speech/$lang.lng" >/dev/null
"$build/tools/speechtrain/speechtrain" check "$root/data/speech/$lang.lng"
