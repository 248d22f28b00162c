#!/usr/bin/env bash
# Every script answers --help with its usage (status 0) and refuses an argument it does not
# take with one line on stderr (status 2), before it builds, installs or runs anything.
# Each call gets 20 seconds: a script that does not answer at once has begun its work (a
# run-tests that starts a nested full run), and is stopped with everything it started.
set -uo pipefail
root=$1
fail=0
check() { # what expected-status command...
  local what=$1 want=$2 out err rc
  shift 2
  err=$(mktemp)
  out=$(timeout -k 5 20 "$@" 2>"$err")
  rc=$?
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    echo "FAIL: $what: no answer within 20 seconds (stopped)"; fail=1
  elif [ $rc -ne "$want" ]; then
    echo "FAIL: $what: status $rc, not $want"; fail=1
  elif [ "$want" -eq 0 ] && [ -z "$out" ]; then
    echo "FAIL: $what: no usage printed"; fail=1
  elif [ "$want" -eq 2 ] && [ "$(wc -l <"$err")" -ne 1 ]; then
    echo "FAIL: $what: not one line on stderr:"; cat "$err"; fail=1
  fi
  rm -f "$err"
}
for s in scripts/build scripts/run-main scripts/run-tests scripts/fuzz scripts/format \
  scripts/install-packages scripts/platform-includes tools/speechtrain/make-language.sh; do
  check "$s --help" 0 "$root/$s" --help
done
check "build with no preset" 2 "$root/scripts/build"
check "build of an unknown preset" 2 "$root/scripts/build" nosuch
check "build with an option" 2 "$root/scripts/build" ci --nosuch
check "build with a bad job count" 2 env QUIZ_BUILD_JOBS=many "$root/scripts/build" ci
check "run-tests with an argument" 2 "$root/scripts/run-tests" --nosuch
check "fuzz with a bad time" 2 "$root/scripts/fuzz" --nosuch
check "fuzz with no time" 2 "$root/scripts/fuzz" 0
check "fuzz of an unknown target" 2 "$root/scripts/fuzz" 5 nosuch
check "format with an unknown argument" 2 "$root/scripts/format" --nosuch
check "install-packages with an argument" 2 "$root/scripts/install-packages" --nosuch
check "platform-includes with an unknown argument" 2 "$root/scripts/platform-includes" --nosuch
check "make-language.sh of an unknown language" 2 "$root/tools/speechtrain/make-language.sh" fr
check "make-language.sh with an unknown option" 2 "$root/tools/speechtrain/make-language.sh" en build/default --with festival
exit $fail
