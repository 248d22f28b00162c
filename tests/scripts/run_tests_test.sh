#!/usr/bin/env bash
# scripts/run-tests on a copy of the scripts whose build, install, fuzz and ctest only say
# what they were asked: ctest runs QUIZ_BUILD_JOBS tests at once, and the last line is the
# verdict, for a clean run, a failed test and a fuzz finding.
set -uo pipefail
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/repo/scripts" "$tmp/bin"
cp "$root/scripts/run-tests" "$root/scripts/usage.sh" "$tmp/repo/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tmp/repo/scripts/install-packages"
printf '#!/bin/sh\nexit 0\n' >"$tmp/repo/scripts/build"
cat >"$tmp/repo/scripts/fuzz" <<'EOF'
#!/bin/sh
echo "gim_object: 120 runs, no finding"
if [ -n "${STUB_FINDING:-}" ]; then
  echo "pads: 7 runs, FINDING: ERROR: AddressSanitizer (log: build/fuzz/logs/pads.log)"
  exit 1
fi
echo "pads: 300 runs, no finding"
EOF
cat >"$tmp/bin/ctest" <<'EOF'
#!/bin/sh
echo "$*" >"$STUB_ARGS"
echo "100% tests passed, ${STUB_FAILED:-0} tests failed out of 7"
[ "${STUB_FAILED:-0}" -eq 0 ]
EOF
chmod +x "$tmp/repo/scripts/"* "$tmp/bin/ctest"
fail=0
run() { # expected-status expected-last-line [VAR=value...]
  local want=$1 line=$2 out rc
  shift 2
  out=$(env PATH="$tmp/bin:$PATH" STUB_ARGS="$tmp/args" "$@" timeout -k 5 20 "$tmp/repo/scripts/run-tests" 2>&1)
  rc=$?
  if [ $rc -ne "$want" ] || [ "$(printf '%s\n' "$out" | tail -n 1)" != "$line" ]; then
    echo "FAIL: $*: status $rc (not $want), output:"; printf '%s\n' "$out"; fail=1
  fi
}
run 0 "run-tests: passed: all 7 tests, and 2 fuzz targets ran without a finding" QUIZ_BUILD_JOBS=3
grep -q -- '--preset ci -j 3$' "$tmp/args" || { echo "FAIL: ctest was run as: $(cat "$tmp/args")"; fail=1; }
run 1 "run-tests: FAILED: 2 of 7 tests failed (listed above; the output: build/ci-tests.log); the fuzz targets did not run" \
  QUIZ_BUILD_JOBS=3 STUB_FAILED=2
run 1 "run-tests: FAILED: all 7 tests passed; 1 of 2 fuzz targets made a finding (listed above)" \
  QUIZ_BUILD_JOBS=3 STUB_FINDING=1
exit $fail
