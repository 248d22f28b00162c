#!/bin/sh
# Copies the demo disc, runs quizmain on it with the demo's pad script and, once frame 600
# has been written (the menu and the first round are loaded), removes a file of the disc or
# the whole disc, or with BYTES cuts the file to that many bytes; prints quizmain's output
# and exit status:
#   removed_disc.sh QUIZMAIN DEMO_DISC WORK_DISC CARD_DIR PADS FILE|all FRAMES [BYTES]
set -u
quizmain=$1 demo=$2 disc=$3 card=$4 pads=$5 what=$6 frames=$7 cut=${8:-}
rm -rf "$disc" "$disc.frames" "$disc.out" && mkdir -p "$disc" && cp -r "$demo"/. "$disc"/ || exit 1
"$quizmain" --disc "$disc" --frames "$frames" --card "$card" --pads "$pads" --frames-out "$disc.frames" \
  --frames-every 600 >"$disc.out" 2>&1 &
pid=$!
waited=0
while [ ! -e "$disc.frames/frame000600.png" ] && [ $waited -lt 1200 ] && kill -0 $pid 2>/dev/null; do
  sleep 0.1
  waited=$((waited + 1))
done
if [ -n "$cut" ]; then
  truncate -s "$cut" "$disc/$what"
elif [ "$what" = all ]; then
  rm -rf "$disc"
else
  rm -f "$disc/$what"
fi
wait $pid
status=$?
cat "$disc.out"
echo "status $status"
