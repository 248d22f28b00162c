#!/bin/sh
# quizmain --window on a real X server (Xvfb): keys sent from outside by xdotool move the
# answer cursor and answer the first question, open the pause menu in the second, where F11
# makes the window full screen and a window again, without a window manager and then with
# one (openbox, where it is installed); the screen is taken with ImageMagick's import.
# Skipped (77) where Xvfb, xdotool, xwininfo or ImageMagick is missing. The window's frames, recorded as
# PNGs, tell how far the run is and what the screen should show: each step waits on the event
# it needs (a frame shown, the window where it is asked to be, the window manager running),
# never on a time, so that a busy machine only makes it slower.
# xvfb.sh QUIZMAIN FRAME_PROBE CARD_DIR OUT_DIR
set -e
quizmain=$1 probe=$2 card=$3 out=$4
for tool in Xvfb xdotool xwininfo import convert compare; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$out" "$card" && mkdir -p "$out/window" "$card"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
game=
wm=
trap 'kill $game $wm $xvfb 2>/dev/null || true' EXIT
waited=0
until [ -s "$out/display" ]; do
  sleep 0.1; waited=$((waited + 1))
  [ $waited -lt 100 ] || { echo "skipped: Xvfb did not start"; exit 77; }
done
export DISPLAY=":$(cat "$out/display")"
SDL_AUDIODRIVER=dummy QUIZ_HOST_WINDOW_RECORD="$out/window" "$quizmain" --window --card "$card" >"$out/run.txt" &
game=$!
# wait_frame N: until the window has shown frame N (at most 400 s).
wait_frame() {
  n=0
  until [ -f "$(printf '%s/window/frame%06d.png' "$out" "$1")" ]; do
    sleep 0.05; n=$((n + 1))
    [ $n -lt 8000 ] || { echo "frame $1 never shown"; exit 1; }
    kill -0 $game 2>/dev/null || { echo "quizmain ended before frame $1"; exit 1; }
  done
}
# shows_whole SHOT WxH+X+Y: the screen shows the window's last picture whole at that place
# (the picture's layout at any scale: a part of it magnified, or a picture beside it, is
# far from it).
shows_whole() {
  frame=$(ls -d "$out"/window/frame*.png | tail -n 1)
  convert "$1" -crop "$2" +repage -resize '640x480!' "$1.picture.png"
  convert "$frame" -resize '640x480!' "$1.frame.png"
  rmse=$(compare -metric RMSE "$1.picture.png" "$1.frame.png" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  echo "$(basename "$1") at $2: $rmse from the window's picture"
  awk -v e="$rmse" 'BEGIN { exit !(e != "" && e < 0.05) }'
}
# window_at: the window's place on the screen, WxH+X+Y (inside a window manager's frame).
window_at() {
  xwininfo -id "$(xdotool search --name '^quizmain$' | head -n 1)" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
         /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }'
}
# shown: how many frames the window has shown.
shown() { ls "$out"/window/frame*.png | wc -l; }
# wait_window_at WxH+X+Y: until the window lies there (at most 400 s).
wait_window_at() {
  n=0
  until [ "$(window_at)" = "$1" ]; do
    sleep 0.05; n=$((n + 1))
    [ $n -lt 8000 ] || { echo "the window never came to $1: it is at $(window_at)"; exit 1; }
  done
}
# fullscreen_and_back NAME: F11 twice; the screen after each (the window where it was asked
# to be, then 30 frames drawn there) shows the whole picture, on the whole (4:3) screen,
# then in the window where it was.
fullscreen_and_back() {
  where=$(window_at)
  press F11
  wait_window_at 800x600+0+0
  screen_shows "$out/$1-full.png" 800x600+0+0
  press F11
  wait_window_at "$where"
  screen_shows "$out/$1-back.png" "$where"
}
# screen_shows SHOT WxH+X+Y: 30 frames drawn, then the screen looked at until it shows the
# window's picture whole there (a busy machine's server may show it some frames later), 20
# looks 10 frames apart at most.
screen_shows() {
  wait_frame "$(( $(shown) + 30 ))"
  looks=0
  until import -window root "$1" && shows_whole "$1" "$2"; do
    looks=$((looks + 1))
    [ $looks -lt 20 ] || return 1
    wait_frame "$(( $(shown) + 10 ))"
  done
}
# press KEY: held down for six frames shown, as a finger does.
press() {
  from=$(shown)
  xdotool keydown "$1"
  wait_frame $((from + 6))
  xdotool keyup "$1"
}
wait_frame 10
xdotool search --sync --name '^quizmain$' windowfocus --sync
# Question 1: down to the lower left answer (the right one), then A (the X key).
wait_frame 575
press Down
wait_frame "$(( $(shown) + 20 ))"
import -window root "$out/question.png"
press x
# Question 2: START (Enter) opens the pause menu.
wait_frame 900
press Return
wait_frame $(($(shown) + 70))
import -window root "$out/pause.png"
# The pause menu holds the picture still while F11 goes to full screen and back.
fullscreen_and_back bare
if command -v openbox >/dev/null; then
  openbox >"$out/openbox.log" 2>&1 &
  wm=$!
  # Until the window manager has framed the game's window (EWMH's frame extents on it).
  n=0
  until xprop -id "$(xdotool search --name '^quizmain$' | head -n 1)" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; do
    sleep 0.05; n=$((n + 1))
    [ $n -lt 8000 ] || { echo "openbox never framed the window"; exit 1; }
  done
  xdotool search --sync --name '^quizmain$' windowactivate --sync
  fullscreen_and_back managed
else
  echo "no openbox: full screen with a window manager not tried"
fi
# Esc ends the run at once: held no longer than its press.
xdotool keydown Escape
xdotool keyup Escape
status=0
wait $game || status=$?
game=
echo "status $status"
cat "$out/run.txt"
[ $status -eq 0 ] && grep -q '^frames .*, verdicts R' "$out/run.txt"
# The pause menu in the window's last frames: its gold title and cursor ring.
"$probe" "$(ls -d "$out"/window/frame*.png | tail -n 1)" 172 123 468 287 800 4000 255 210 60 30
# The screenshots: the window's picture on the X screen (the dark blue of the quiz set).
"$probe" "$out/question.png" 0 0 640 480 50000 307200 20 30 80 60
