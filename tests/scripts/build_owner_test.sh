#!/usr/bin/env bash
# scripts/build run as a user after a first run as root made the build folder: one line that
# names the folder, its owner and what to do, status 1, before it builds anything. Needs
# root (to make the folder root's and run as nobody) and setpriv: else skipped (77).
set -uo pipefail
root=$1
[ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null || exit 77
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mkdir -p "$tmp/scripts" "$tmp/build/default"
cp "$root/scripts/build" "$root/scripts/usage.sh" "$tmp/scripts/"
fail=0
# Both root's (as a first run as root leaves them, 755), then only the preset's folder.
for made in build build/default; do
  [ "$made" = build/default ] && chown nobody "$tmp/build"
  err=$(cd "$tmp" && setpriv --reuid=nobody --regid=nogroup --clear-groups scripts/build default 2>&1 >/dev/null)
  rc=$?
  want="build: $tmp/$made belongs to root, and nobody cannot write it: remove it as root (rm -rf '$tmp/$made') or build as root"
  if [ $rc -ne 1 ] || [ "$err" != "$want" ]; then
    echo "FAIL: $made made by root: status $rc (1 wanted), and its stderr:"
    echo "$err"
    fail=1
  fi
done
exit $fail
