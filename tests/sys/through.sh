#!/bin/sh
# Runs quizmain with the file an option names read from that file, from a FIFO and from a
# pipe, and prints the file's run (its output, its status and the sound of its audio file)
# and whether the other two gave the same:
#   through.sh QUIZMAIN CARD_DIR WORK_DIR FRAMES OPTION FILE [OTHER OPTIONS...]
# A run that waits for good (a FIFO opened a second time) is stopped after 280 seconds (a
# bound far past what a run takes on a loaded machine: a hang, not a slow run).
set -u
quizmain=$1 card=$2 work=$3 frames=$4 option=$5 file=$6
shift 6
rm -rf "$work" "$card" && mkdir -p "$work" || exit 1
run() {
  how=$1 input=$2
  shift 2
  timeout -k 5 280 "$quizmain" --card "$card/$how" --frames "$frames" "$option" "$input" --audio-out "$work/$how.wav" \
    "$@" >"$work/$how" 2>&1
  echo "status $?" >>"$work/$how"
  # The sound: none, silent, mono (its two channels alike throughout) or stereo; its bytes.
  [ -f "$work/$how.wav" ] && python3 -c "
import array, sys
a = array.array('h', open(sys.argv[1], 'rb').read()[44:])
print('sound:', 'silent' if not any(a) else 'mono' if a[0::2] == a[1::2] else 'stereo')" "$work/$how.wav" >>"$work/$how"
  echo "audio file: $({ cksum <"$work/$how.wav"; } 2>/dev/null)" >>"$work/$how"
}
run file "$file" "$@"
mkfifo "$work/input.fifo" || exit 1
cat "$file" >"$work/input.fifo" &
run fifo "$work/input.fifo" "$@"
kill $! 2>/dev/null
cat "$file" | run pipe /dev/stdin "$@"
cat "$work/file"
for how in fifo pipe; do
  if cmp -s "$work/file" "$work/$how"; then
    echo "$how: the same"
  else
    echo "$how: not the same:"
    cat "$work/$how"
  fi
done
