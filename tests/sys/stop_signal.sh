#!/bin/sh
# Runs quizmain without --frames, sends it a signal once it has shown 100 frames and prints
# its output and exit status: stop_signal.sh QUIZMAIN CARD_DIR WORK_DIR SIGNAL
set -u
quizmain=$1 card=$2 work=$3 sig=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
"$quizmain" --card "$card" --frames-out "$work/frames" --frames-every 100 >"$work/out" 2>&1 &
pid=$!
tries=0
while [ ! -e "$work/frames/frame000100.png" ] && [ $tries -lt 3000 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
kill -s "$sig" $pid
wait $pid
status=$?
cat "$work/out"
echo "status $status"
