#!/bin/sh
# quizmain --window on a real X server (Xvfb): keys sent from outside by xdotool move the
# answer cursor and answer the first question, open the pause menu in the second; the
# screen is taken with ImageMagick's import. Skipped (77) where Xvfb, xdotool or import is
# missing. The window's frames, recorded as PNGs, tell how far the run is.
# xvfb.sh QUIZMAIN FRAME_PROBE CARD_DIR OUT_DIR
set -e
quizmain=$1 probe=$2 card=$3 out=$4
for tool in Xvfb xdotool import; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$out" "$card" && mkdir -p "$out/window" "$card"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb=$!
game=
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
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
    sleep 0.2; n=$((n + 1))
    [ $n -lt 2000 ] || { echo "frame $1 never shown"; exit 1; }
    kill -0 $game 2>/dev/null || { echo "quizmain ended before frame $1"; exit 1; }
  done
}
# press KEY: held a fifth of a second, as a finger does.
press() {
  xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"
}
wait_frame 10
xdotool search --sync --name '^quizmain$' windowfocus --sync
# Question 1: down to the lower left answer (the right one), then A (the X key).
wait_frame 575
press Down
wait_frame "$(( $(ls "$out/window" | wc -l) + 20 ))"
import -window root "$out/question.png"
press x
# Question 2: START (Enter) opens the pause menu.
wait_frame 900
press Return
shown=$(ls "$out/window" | wc -l)
wait_frame $((shown + 70))
import -window root "$out/pause.png"
press Escape
status=0
wait $game || status=$?
game=
echo "status $status"
cat "$out/run.txt"
[ $status -eq 0 ] && grep -q '^frames .*, verdicts R' "$out/run.txt"
# The pause menu in the window's last frames: its gold title and cursor ring.
"$probe" "$(ls -d "$out"/window/* | tail -n 1)" 172 123 468 287 800 4000 255 210 60 30
# The screenshots: the window's picture on the X screen (the dark blue of the quiz set).
"$probe" "$out/question.png" 0 0 640 480 50000 307200 20 30 80 60
