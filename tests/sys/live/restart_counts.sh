#!/bin/sh
# The summary's late frames count the whole run, those before a restart too: the program,
# stopped for 50 ms again and again once its frames have begun (each stop makes at least
# its frame late) until twenty stops are made or it restarts itself, ends 200 frames after
# the restart with at least as many late frames as the stops before it (less the last,
# which may fall on the restart itself).
# Under SDL's offscreen video and dummy audio drivers: no display or sound card is needed.
# restart_counts.sh QUIZMAIN CARD_DIR OUT_DIR
set -e
quizmain=$1 card=$2 out=$3
rm -rf "$out" "$card" && mkdir -p "$out/frames" "$card"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf '300 0 B+X+START\n420 0 -\nrestart\n' >"$out/reset.pads"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$quizmain" --window --frames 560 --card "$card" --pads "$out/reset.pads" \
  --frames-out "$out/frames" --frames-every 50 >"$out/summary" 2>"$out/err" &
pid=$!
trap 'kill -CONT $pid 2>/dev/null; kill $pid 2>/dev/null || true' EXIT
# Frame 50 written: the frames have begun, and the restart is 250 frames (4 s) away at least.
until [ -e "$out/frames/frame000050.png" ]; do
  kill -0 $pid 2>/dev/null || { echo "the run ended before its 50th frame:"; cat "$out/err"; exit 1; }
  sleep 0.05
done
stops=0
while [ $stops -lt 20 ] && ! grep -q '^host: restart 1,' "$out/err"; do
  kill -STOP $pid && sleep 0.05 && kill -CONT $pid && sleep 0.05
  stops=$((stops + 1))
done
# Each stop made a late frame; the last one, once the restart has come, may have fallen on it.
need=$stops
! grep -q '^host: restart 1,' "$out/err" || need=$((stops - 1))
wait $pid
trap - EXIT
cat "$out/summary" "$out/err"
echo "$stops stops made"
grep -q '^host: restart 1,' "$out/err"
[ $stops -ge 5 ] || { echo "only $stops stops before the restart: nothing to count" >&2; exit 1; }
late=$(sed -n 's/^frames 560 .*, late frames \([0-9]*\).*/\1/p' "$out/summary")
[ "${late:-0}" -ge $need ] || { echo "late frames ${late:-none}: those before the restart are not counted" >&2; exit 1; }
