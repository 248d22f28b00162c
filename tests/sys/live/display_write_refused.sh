#!/bin/sh
# An X server that has gone refuses the next write to its socket with EPIPE and SIGPIPE: the
# run ends as Esc ends it (the line 'the display has gone', the summary line, status 0, or
# 4 where the boot has not ended, the audio file in place), not by the signal. strace makes
# the writes to the display fail so, from the 200th on, on an Xvfb of the test's own
# (--frames-out: every frame is drawn and shown, however late, so that the writes come);
# skipped (77) without Xvfb or strace.
# display_write_refused.sh QUIZMAIN CARD_DIR OUT_DIR
set -e
quizmain=$1 card=$2 out=$3
command -v Xvfb >/dev/null && command -v strace >/dev/null || exit 77
rm -rf "$out" "$card" && mkdir -p "$out" "$card"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
n=0
until [ -s "$out/display" ] || [ $n -ge 100 ]; do sleep 0.1; n=$((n + 1)); done
[ -s "$out/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
status=0
DISPLAY=":$(cat "$out/display")" SDL_AUDIODRIVER=dummy strace -qq -o /dev/null -e trace=writev,sendmsg \
  -e inject=writev,sendmsg:error=EPIPE:signal=SIGPIPE:when=200+ \
  "$quizmain" --window --frames 3000 --card "$card" --audio-out "$out/sound.wav" \
  --frames-out "$out/frames" --frames-every 1000 >"$out/summary" 2>"$out/err" ||
  status=$?
cat "$out/summary" "$out/err"
[ $status -eq 0 ] || [ $status -eq 4 ] || { echo "status $status, not 0 or 4" >&2; exit 1; }
grep -q '^quizmain: --window: the display has gone: the run ends$' "$out/err"
grep -q '^frames [0-9]* .*, late frames ' "$out/summary"
[ -f "$out/sound.wav" ] && ! ls "$out"/*.part 2>/dev/null
