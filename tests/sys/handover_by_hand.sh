#!/bin/sh
# What a restart hands over is taken from nothing but a restart. On a fresh run the variables
# that once carried it, set by hand (a sealed memory file among them, and a killed run's
# audio .part), change nothing: the run is the one without them. The variable that names a
# restart's record, set by hand, is refused with one line before anything is made.
#   handover_by_hand.sh QUIZMAIN PADS WORK_DIR
set -u
quizmain=$1 pads=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
# COMMAND... with a sealed memory file named NAME holding TEXT open, and VAR set to VALUE
# ('FD' in it stands for the file's descriptor): sealed NAME TEXT VAR VALUE COMMAND...
sealed() {
  python3 -c '
import fcntl, os, sys
name, text, var, value = sys.argv[1:5]
fd = os.memfd_create(name, os.MFD_ALLOW_SEALING)
os.write(fd, text.encode())
fcntl.fcntl(fd, fcntl.F_ADD_SEALS, fcntl.F_SEAL_SEAL | fcntl.F_SEAL_SHRINK | fcntl.F_SEAL_GROW | fcntl.F_SEAL_WRITE)
os.set_inheritable(fd, True)
os.environ[var] = value.replace("FD", str(fd))
os.execvp(sys.argv[5], sys.argv[5:])' "$@"
}
# A run of 30 frames (the boot not done: status 4), its audio file and every 10th frame,
# behind the command and variables given: run OUT [COMMAND...]
run() {
  out=$1
  shift
  rm -rf "$work/card" "$work/frames"
  "$@" "$quizmain" --card "$work/card" --frames 30 --pads "$pads" --audio-out "$work/out.wav" \
    --frames-out "$work/frames" --frames-every 10 >"$work/$out" 2>&1
  echo "status $?" >>"$work/$out"
  echo "frames: $(ls "$work/frames" 2>/dev/null | tr '\n' ' ')" >>"$work/$out"
  echo "audio file: $({ cksum <"$work/out.wav"; } 2>/dev/null)" >>"$work/$out"
}
run fresh env
cat "$work/fresh"
# A killed run's .part, for the old audio variable to name.
part=$work/out.wav.Abc123.part
cp "$work/out.wav" "$part" && cp "$part" "$work/planted" || exit 1
run by-hand sealed "pad script" "restart
10 0 START
" QUIZ_HOST_PADS_TEXT "FD $pads" env QUIZ_HOST_PADS_RUN=1 QUIZ_HOST_END_STATUS=0 \
  QUIZ_HOST_FRAMES_RUN=9223372036854775000 QUIZ_HOST_LIVE_COUNTS="7 8 9" QUIZ_HOST_RESET_CODE=0 \
  QUIZ_HOST_AUDIO_OUT="0 $(stat -c '%d %i' "$part") $part"
if cmp -s "$work/fresh" "$work/by-hand"; then echo "old variables set by hand: the same"; else
  echo "old variables set by hand: not the same:"
  cat "$work/by-hand"
fi
cmp -s "$part" "$work/planted" && echo "planted part untouched"
# The record's variable: junk, a descriptor that is no memory file, a sealed memory file of
# the record's name that holds no record.
rm -rf "$work/card"
for value in junk 0; do
  QUIZ_HOST_RESTART=$value "$quizmain" --card "$work/card" --frames 100 </dev/null 2>&1
  echo "status $?"
done
sealed "quizmain restart" "QZRESTRT" QUIZ_HOST_RESTART FD sh -c '"$0" --card "$1" --frames 100 2>&1; echo "status $?"' \
  "$quizmain" "$work/card" | sed 's/RESTART=[0-9]*:/RESTART=FD:/'
[ -e "$work/card" ] && echo "a card made"
