#!/bin/sh
# A run granted the real-time class that stays behind leaves it: one line, and then none of
# its threads (the game's, the drawing workers, the sound device's) holds the class. Its
# frames are made too slow for the television's pace however fast the machine: the test
# rig's hold takes each frame's input 40 ms late (QUIZ_HOST_LIVE_FRAME_HOLD), more than a
# field; every picture is written as PNG files (--frames-out and the test rig's recording
# window), and every frame is drawn however late. Skipped where the class is refused, or on
# one processor, where it is not asked for.
# realtime.sh QUIZMAIN CARD_DIR OUT_DIR
set -e
quizmain=$1 card=$2 out=$3
rm -rf "$out" "$card" && mkdir -p "$out/frames" "$out/window" "$card"
chrt -r 1 true 2>/dev/null || { echo "the real-time class is refused here"; exit 77; }
[ "$(nproc)" -gt 1 ] || { echo "one processor"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUIZ_HOST_WINDOW_RECORD="$out/window" QUIZ_HOST_LIVE_FRAME_HOLD=40 \
  "$quizmain" --window --frames 3000 --card "$card" --frames-out "$out/frames" >"$out/summary" 2>"$out/err" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
line="quizmain: --window: the run has been behind for a second: it leaves the real-time class until it keeps up"
tries=0
until grep -qx "$line" "$out/err"; do
  kill -0 $pid 2>/dev/null || { echo "the run ended without the line:"; cat "$out/err"; exit 1; }
  tries=$((tries + 1))
  [ $tries -lt 1200 ] || { echo "no line in two minutes:"; cat "$out/err"; exit 1; }
  sleep 0.1
done
# The sound device's thread follows at its next pull, the workers at their next wake: each
# within a few frames; looked at until none holds the class, for a minute at most.
rr() { for task in /proc/$pid/task/*; do chrt -p "${task##*/}" 2>/dev/null; done | grep -c SCHED_RR || true; }
tries=0
while held=$(rr) && [ "$held" -gt 0 ] && [ $tries -lt 600 ]; do
  kill -0 $pid 2>/dev/null || break
  tries=$((tries + 1))
  sleep 0.1
done
kill -TERM $pid
wait $pid || true
trap - EXIT
[ "$held" -eq 0 ] || { echo "$held threads still in the real-time class"; exit 1; }
[ "$(grep -c 'real-time class' "$out/err")" -eq 1 ] || { cat "$out/err"; exit 1; }
