#!/bin/sh
# A reset keeps the player's window: F11 makes the window full screen, then the player holds
# B+X+START (Z, C and Enter) until the game resets. The restarted program's window opens full
# screen (the recording window logs the toggle it makes), and the pads stay the player's: the
# pad script's part after the restart (the demo round, which answers question 1 right) plays
# no more, so no verdict comes ("verdicts none"). Under SDL's offscreen video and dummy audio drivers.
# reset_keeps_player.sh QUIZMAIN PADS CARD_DIR OUT_DIR
set -u
quizmain=$1 pads=$2 card=$3 out=$4
rm -rf "$out" "$card" && mkdir -p "$out/window" "$card" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
{ echo restart; cat "$pads"; } >"$out/round.pads"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QUIZ_HOST_WINDOW_RECORD="$out/window" \
  QUIZ_HOST_LIVE_KEYS="10 F11,11 -F11,360 Z,360 C,360 Return,440 -Z,440 -C,440 -Return" \
  "$quizmain" --window --frames 1300 --card "$card" --pads "$out/round.pads" >"$out/summary" 2>"$out/err"
status=$?
cat "$out/summary" "$out/err"
failed=0
[ $status -eq 0 ] || { echo "status $status, not 0"; failed=1; }
grep -q '^host: restart 1,' "$out/err" || { echo "the player's B+X+START did not reset the game"; failed=1; }
grep -q '^frames 1300 ' "$out/summary" || { echo "no summary line of 1300 frames"; failed=1; }
if ! grep -q ', verdicts none' "$out/summary"; then
  echo "the pad script answered after the restart: the pads were not the player's"
  failed=1
fi
# The first program's toggle, then the restarted program's, which makes its window full
# screen again as it opens (at the frame the run goes on from).
toggles=$(cat "$out/window/fullscreen.txt" 2>/dev/null)
echo "full-screen toggles: $(echo $toggles)"
case $(echo $toggles) in
  *' off'*) echo "the window left full screen"; failed=1 ;;
esac
restarted=$(tail -n 1 "$out/window/fullscreen.txt" 2>/dev/null | sed -n 's/^\([0-9]*\) on$/\1/p')
[ "${restarted:-0}" -ge 400 ] || { echo "the restarted program's window did not open full screen"; failed=1; }
exit $failed
