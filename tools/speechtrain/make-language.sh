#!/usr/bin/env bash
# Makes a shipped speech language: the training speech (mkspeech.py) into the build tree,
# the trainer over its training set with the language's unit set (units/LANG.txt, made by
# mkunits.py), and the blob and its lexicon into data/speech/LANG.lng and LANG.lex.
#   tools/speechtrain/make-language.sh ja|en [BUILD_DIR] [--without festival | --with people]
# (BUILD_DIR default build/default). --without festival trains English from the manifest
# without festival's speech into BUILD_DIR/speechdata/en-nofestival.lng instead (the
# held-out synthesizer fold of bench/speech_accuracy.py); --with people trains on the
# recorded people too (mkspeech.py --people: data in BUILD_DIR/speechdata/LANG-people, the
# language BUILD_DIR/speechdata/LANG-people.lng); nothing is shipped then.
# The data making and the trainer run QUIZ_BUILD_JOBS processes (default: the number of
# processors, at most 8); the same data gives the same language whatever the count.
# It says where it writes before it starts: the tracked data/speech/ is changed in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/usage.sh"
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  ja | en) ;;
  '') refuse "a language is needed: ja or en" ;;
  *) refuse "unknown language '$1': ja or en" ;;
esac
lang=$1
build=${2:-$root/build/default}
work=$build/speechdata/$lang
manifest=$work/manifest.tsv
out=$root/data/speech/$lang.lng
version="quizmain $lang 2"
people=()
case "${3:-} ${4:-}" in
  " ") ;;
  "--with people")
    work=$build/speechdata/$lang-people
    manifest=$work/manifest.tsv
    out=$work.lng
    people=(--people)
    version="quizmain $lang 2 with people" ;;
  "--without festival")
    manifest=$work/manifest-nofestival.tsv
    out=$build/speechdata/$lang-nofestival.lng
    version="quizmain $lang 2 without festival" ;;
  *) refuse "unknown arguments '${*:3}' (only --without festival or --with people)" ;;
esac
[ $# -le 4 ] || refuse "too many arguments"
[ -x "$build/tools/speechtrain/speechtrain" ] ||
  refuse "no trainer in $build (scripts/build default builds build/default/tools/speechtrain/speechtrain)"
jobs=${QUIZ_BUILD_JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || refuse "QUIZ_BUILD_JOBS must be a number of jobs, not '$jobs'"
[ "$jobs" -le 8 ] || jobs=8
echo "make-language: training speech into $work, the language into $out (${out%.lng}.lex beside it); $jobs processes" >&2
python3 "$root/tools/speechtrain/mkspeech.py" "$lang" "$work" --jobs "$jobs" "${people[@]}" 2> >(grep -v "sox WARN" >&2)
"$build/tools/speechtrain/speechtrain" train --manifest "$manifest" --lexicon "$work/lexicon.tsv" \
  --units "$root/tools/speechtrain/units/$lang.txt" --workers "$jobs" --version "$version" --out "$out"
"$build/tools/speechtrain/speechtrain" check "$out"
