#!/bin/sh
# Runs quizmain on a pad script read from its file, from a FIFO and from a pipe, and prints
# the file's run (its output and status) and whether the other two gave the same:
#   pads_through.sh QUIZMAIN CARD_DIR WORK_DIR PADS FRAMES
# A run that waits for good (a FIFO opened a second time) is stopped after 60 seconds.
set -u
quizmain=$1 card=$2 work=$3 pads=$4 frames=$5
rm -rf "$work" "$card" && mkdir -p "$work" || exit 1
run() {
  timeout -k 5 60 "$quizmain" --card "$card/$1" --frames "$frames" --pads "$2" >"$work/$1" 2>&1
  echo "status $?" >>"$work/$1"
}
run file "$pads"
mkfifo "$work/script.fifo" || exit 1
cat "$pads" >"$work/script.fifo" &
run fifo "$work/script.fifo"
kill $! 2>/dev/null
cat "$pads" | run pipe /dev/stdin
cat "$work/file"
for how in fifo pipe; do
  if cmp -s "$work/file" "$work/$how"; then
    echo "$how: the same"
  else
    echo "$how: not the same:"
    cat "$work/$how"
  fi
done
