#!/bin/sh
# The screens of the demo rounds answered by voice (a microphone plugged in, hearing
# silence): the microphone indicator and the genre plate stand clear of the timer and the
# question window. quizmain writes every fiftieth frame, frame_probe counts pixels of known
# colours (frames are 448 lines, the game's 480 lines scaled to them).
# voice.sh QUIZMAIN FRAME_PROBE PADS CARD_DIR OUT_DIR
set -e
quizmain=$1 probe=$2 pads=$3 card=$4 out=$5 every=50
. "$(dirname "$0")/play.sh"
# One second of silence at 11000 Hz, 16-bit mono.
mkdir -p "$(dirname "$out")"
python3 -c "import struct, sys; d = bytes(22000); sys.stdout.buffer.write(b'RIFF' + struct.pack('<I', 36 + len(d)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, 11000, 22000, 2, 16) + b'data' + struct.pack('<I', len(d)) + d)" > "$out.wav"
play 4000 --mic "$out.wav"

# The quiz round, frame 700 (question 1's answer time): the timer's badge and yellow digit
# stand alone above the window's right end, none of the indicator's dark plate over them;
# the indicator stands below the window.
plate="51 50 67 4"
count 700 490 190 600 262 0 20 $plate
count 700 490 190 600 262 900 2000 254 231 65 20
count 700 520 370 600 448 1000 3000 $plate
# The bingo game, frame 4000 (question 1 taken by pad 0's seat): the genre plate (genre 1:
# red, white letters) on the window's top band, over its back plate.
count 4000 216 135 424 170 1000 4000 200 70 70 60
count 4000 216 135 424 170 400 2000 255 255 255 30
