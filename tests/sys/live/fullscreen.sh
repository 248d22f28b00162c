#!/bin/sh
# F11 pressed twice in the window (SDL's offscreen driver): full screen, then back to a
# window, as the recording window logs the toggles by frame.
# fullscreen.sh QUIZMAIN CARD_DIR OUT_DIR
set -e
quizmain=$1 card=$2 out=$3
rm -rf "$out" "$card" && mkdir -p "$out/window" "$card"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/played.raw" \
  QUIZ_HOST_WINDOW_RECORD="$out/window" QUIZ_HOST_LIVE_KEYS="10 F11,11 -F11,20 F11,21 -F11" \
  "$quizmain" --window --frames 22 --card "$card" >"$out/window.txt" || status=$?
# 22 frames end within the boot sequence: status 4.
[ "${status:-0}" = 4 ]
printf '9 on\n19 off\n' | cmp - "$out/window/fullscreen.txt"
