#!/bin/sh
# The summary's late frames count the whole run, those before a restart too: the program,
# stopped for 50 ms twenty times before the reset (each stop makes at least its frame
# late), restarts itself and ends 200 frames later with at least 20 late frames.
# Under SDL's offscreen video and dummy audio drivers: no display or sound card is needed.
# restart_counts.sh QUIZMAIN CARD_DIR OUT_DIR
set -e
quizmain=$1 card=$2 out=$3
rm -rf "$out" "$card" && mkdir -p "$out" "$card"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf '300 0 B+X+START\n420 0 -\nrestart\n' >"$out/reset.pads"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$quizmain" --window --frames 560 --card "$card" --pads "$out/reset.pads" >"$out/summary" 2>"$out/err" &
pid=$!
sleep 1
for i in $(seq 20); do
  kill -STOP $pid && sleep 0.05 && kill -CONT $pid && sleep 0.05
done
if grep -q '^host: restart 1,' "$out/err"; then
  echo "the restart came before the stops ended: the frames before it are not told apart" >&2
  kill $pid
  exit 1
fi
wait $pid
cat "$out/summary" "$out/err"
grep -q '^host: restart 1,' "$out/err"
late=$(sed -n 's/^frames 560 .*, late frames \([0-9]*\).*/\1/p' "$out/summary")
[ "${late:-0}" -ge 20 ] || { echo "late frames ${late:-none}: those before the restart are not counted" >&2; exit 1; }
