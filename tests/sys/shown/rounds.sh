#!/bin/sh
# The screens of both demo rounds as the pad script tools/demodisc/demo_round.pads plays
# them: quizmain writes every fifth frame and frame_probe counts pixels of known colours
# where each picture belongs (frames are 448 lines, the game's 480 lines scaled to them).
# rounds.sh QUIZMAIN FRAME_PROBE PADS CARD_DIR OUT_DIR
set -e
quizmain=$1 probe=$2 pads=$3 card=$4 out=$5
. "$(dirname "$0")/play.sh"
play 3500
white="255 255 255 30"

# The quiz round. The host's greeting stands in the question window, both its lines, from
# the fade-in (frame 110) until frame 445, and nowhere above the window (not over the host).
for n in 365 445; do
  count $n 40 242 600 262 100 2000 $white
  count $n 40 293 600 309 100 2000 $white
  count $n 200 40 640 130 0 20 $white
done
# Frame 565, question 1: the lower answers' letters stand inside their boxes: the boxes'
# light rim runs under them, not through them.
count 565 60 406 300 413 0 60 200 230 255 30
count 565 60 413 300 417 150 2000 200 230 255 30
# Question 3 timed out: the answer cursor's ring (red in every other look) stands over
# position 0 until the right answer goes (frame 1775), not while the window slides out.
count 1775 40 320 350 400 300 3000 240 50 50 40
for n in 1795 1805 1815; do count $n 40 320 350 400 0 20 240 50 50 40; done
# Question 4, frame 2015: the pause menu is open over the dimmed screen: its title and
# cursor ring in gold, its items in white letters.
count 2015 172 123 468 287 800 4000 255 210 60 30
count 2015 172 123 468 287 250 2000 255 255 255 20

# The bingo game. Frame 2680: the greeting in the question window over the split screen,
# not in the top left quadrant; still there at frame 2750.
count 2680 20 116 620 235 300 3000 $white
count 2680 80 40 520 100 0 60 $white
count 2750 20 116 620 235 300 3000 $white
# Frame 2820 shows the four quadrants, each its contestant's backdrop (bright for seats 0
# and 3, dim for 1 and 2; nine tenths of each area, which the pictures on them may cover in
# part), the gold dividing lines crossing at the centre and each player's number badge in
# its outer corner (1P red, the computers blue, green and, over the orange, by its white
# letters).
count 2820 20 70 300 210 35000 39200
count 2820 340 70 580 210 0 3600
count 2820 20 240 300 390 0 4200
count 2820 340 240 580 390 32000 36000
count 2820 300 0 340 448 2500 5000 255 230 120 60
count 2820 0 200 640 240 2000 4000 255 230 120 60
count 2820 0 20 100 80 300 1500 230 60 60 40
count 2820 540 20 640 80 150 1000 40 130 230 40
count 2820 0 370 100 430 250 1000 90 190 60 40
count 2820 540 370 640 430 250 1000 255 255 255 20
count 2820 100 10 240 60 0 100 230 60 60 40
# By frame 2880 seat 0 has taken the question: its quadrant covers the frame and the lines
# have left the centre.
count 2880 340 240 620 420 45000 50400
count 2880 20 240 300 420 45000 50400
count 2880 300 0 340 448 0 200 255 230 120 60
count 2880 0 100 640 240 0 200 255 210 60 40
# Frame 2910: the window's frame slides in (its gold rim part way in at the right) and the
# question waits for it, and for the window to lower for the answers' cursor row: at frame
# 2975 the question types out in the lowered window (its lower rim at lines 315-320), and
# seat 0's red answer panel stands in the top left, absent from the four-player view.
count 2910 540 100 620 240 50 450 255 210 60 40
count 2910 20 116 620 235 0 20 $white
count 2975 20 315 620 320 1000 3000 255 210 60 40
count 2975 0 100 640 250 3000 8000 255 210 60 40
count 2975 20 116 620 235 300 3000 $white
count 2975 100 10 240 60 1200 2500 230 60 60 40
# Frame 3500: the cover is open and the disc-error screen shows alone.
count 3500 120 180 520 260 2000 32000
count 3500 0 0 640 448 2000 9000
