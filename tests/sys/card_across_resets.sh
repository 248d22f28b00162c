#!/bin/sh
# A run that resets 20 times keeps its card from its first frame to its last, while other
# runs try to take it all the while: quizmain runs on the same card folder, and bare locks
# of its slot folder (flock), tried over and over until the run ends. None takes it.
#   card_across_resets.sh QUIZMAIN WORK_DIR
set -u
quizmain=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
card=$work/card
"$quizmain" --card "$card" --frames 0 >/dev/null 2>&1  # the card formatted (status 4: no frame run)
for i in $(seq 20); do printf '100 0 B+X+START\n180 0 -\nrestart\n'; done >"$work/resets.pads"
("$quizmain" --card "$card" --frames 3800 --pads "$work/resets.pads" >"$work/run" 2>&1
  echo "status $?" >>"$work/run"
  : >"$work/ended") &
# The others start once the run holds its card's lock (as /proc/locks shows it). A take
# counts while the run plays, before its summary line: as it ends, the card is let go.
inode=$(stat -c %i "$card/slot0")
until [ -f "$work/ended" ] || grep -Eq "FLOCK +ADVISORY +WRITE +[0-9]+ [0-9a-f]+:[0-9a-f]+:$inode " /proc/locks; do
  sleep 0.01
done
playing() { ! grep -q "^frames " "$work/run"; }
while [ ! -f "$work/ended" ]; do
  "$quizmain" --card "$card" --frames 0 >"$work/try" 2>&1
  echo >>"$work/runs"
  grep -q "^card: slot 0 left empty, .*slot0 is in use by another run$" "$work/try" || ! playing ||
    cat "$work/try" >>"$work/taken"
done &
while [ ! -f "$work/ended" ]; do
  echo >>"$work/locks"
  if flock -n "$card/slot0" true && playing; then
    echo "a lock of the slot folder, after $(grep -c '^host: restart' "$work/run") restarts" >>"$work/taken"
  fi
done
wait
cat "$work/run"
[ -s "$work/runs" ] && [ -s "$work/locks" ] && echo "other runs tried"
echo "taken by others: $(cat "$work/taken" 2>/dev/null)"
