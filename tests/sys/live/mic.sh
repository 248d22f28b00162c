#!/bin/sh
# A recorded answer heard through a capture device (SDL's disk driver reading it raw, as a
# microphone's samples come) gets the verdict that --mic gives the same recording: the
# demo round's first question, answered right by voice.
# mic.sh QUIZMAIN PADS CARD_DIR OUT_DIR
set -e
quizmain=$1 pads=$2 card=$3 out=$4
rm -rf "$out" "$card" && mkdir -p "$out" "$card"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
espeak-ng -v ja+f3 -w "$out/answer.wav" りんご
# The capture device is opened 16-bit mono at 48000 Hz: the disk driver reads that.
sox "$out/answer.wav" -t raw -r 48000 -c 1 -b 16 -e signed-integer "$out/answer.raw"
"$quizmain" --frames 900 --card "$card/file" --pads "$pads" --mic "$out/answer.wav" >"$out/file.txt"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$out/answer.raw" \
  "$quizmain" --frames 900 --card "$card/device" --pads "$pads" --mic-device default >"$out/device.txt"
file=$(sed -n 's/^frames .*, verdicts \([A-Z?]*\).*/\1/p' "$out/file.txt")
device=$(sed -n 's/^frames .*, verdicts \([A-Z?]*\).*/\1/p' "$out/device.txt")
echo "verdicts: file $file, capture device $device"
[ "$file" = R ] && [ "$device" = "$file" ]
