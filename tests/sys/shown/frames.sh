#!/bin/sh
# The frames of the demo round as users see them: quizmain plays it with --frames-out, the
# pad script opening the disc cover once the first question shows (frames 563 to 603), and
# frame_probe counts pixels of known colours where each picture belongs.
# frames.sh QUIZMAIN FRAME_PROBE PADS CARD_DIR OUT_DIR
set -e
quizmain=$1 probe=$2 pads=$3 card=$4 out=$5
. "$(dirname "$0")/play.sh"
play 655

# The question in its window (frames 555 and 655, before and after the cover): white text
# inside the panel, the panel's light rim above, below, left and right of it, its blue inside.
rim="205 230 255 30"
for n in 555 655; do
  count $n 40 258 600 304 250 3000 255 255 255 40
  count $n 100 212 540 228 500 1500 $rim
  count $n 100 310 540 326 500 1500 $rim
  count $n 12 226 28 312 100 600 $rim
  count $n 612 226 628 312 100 600 $rim
  count $n 40 230 600 320 8000 40000 40 100 210 40
done
# Frame 555: the genre plate above the window (genre 1: red, white letters) and the timer's
# yellow digit in its badge.
count 555 216 176 424 218 2000 9000 200 70 70 60
count 555 216 176 424 218 600 3000 255 255 255 30
count 555 494 158 590 214 100 1500 255 226 70 30
# The host in his band left of the plate: lit skin, the jacket in its lit and its toon-shadow
# tone, the black outline; none of it right of the band.
count 555 60 10 200 215 200 2000 255 214 180 20
count 555 60 10 200 215 700 6000 170 30 70 25
count 555 60 10 200 215 60 1000 44 8 18 12
count 555 60 10 200 215 300 3000 0 0 0 10
count 555 200 0 640 170 0 20 255 214 180 20
count 555 200 0 640 170 0 20 0 0 0 10
# Not covered by a fade or a cleared colour, not a black screen.
count 555 0 0 640 448 1000 200000
# The mouth follows the host's lines. His greeting plays from about frame 190 to 410 (it is
# about 3.7 s long): open in some frames of it, shut in the frames after it, before the first
# question's line.
open=0
for n in $(seq 200 5 400); do
  if count $n 92 22 140 62 5 9999 110 16 30 14 >/dev/null; then open=$((open + 1)); fi
done
echo "mouth open in $open frames of the greeting"
test "$open" -ge 10
for n in 440 445 450; do count $n 92 22 140 62 0 2 110 16 30 14; done
# The question's line: open in some frames while it plays (up to frame 560),
# shut in every frame after the cover stopped it (the talking motion goes on); the box holds
# the head but not the bow tie, whose red comes near the mouth's.
open=0
for n in 525 530 535 540 545 550 555 560; do
  if count $n 92 22 140 62 5 9999 110 16 30 14 >/dev/null; then open=$((open + 1)); fi
done
echo "mouth open in $open frames of the line"
test "$open" -ge 2
for n in 610 620 630 640 650; do count $n 92 22 140 62 0 2 110 16 30 14; done
# Frame 595: the disc-error screen's lines and nothing else.
count 595 120 180 520 260 2000 32000
count 595 0 0 640 448 2000 9000
