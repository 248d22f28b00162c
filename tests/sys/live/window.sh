#!/bin/sh
# The window against a headless run of the same presses: the frames the window was given
# (recorded as PNGs) are the headless run's --frames-out files byte for byte, the sound the
# device played is the audio file's, and START and Down from the keyboard, pushed through
# SDL's event queue, open the pause menu and move its cursor as the pad script's do.
# Under SDL's offscreen video and disk audio drivers: no display or sound card is needed.
# window.sh QUIZMAIN FRAME_PROBE CARD_DIR OUT_DIR
set -e
quizmain=$1 probe=$2 card=$3 out=$4
rm -rf "$out" "$card" && mkdir -p "$out/headless" "$out/window" "$card"
# SDL's drivers keep some memory to the end of the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf '600 0 START\n602 0 -\n630 0 DOWN\n632 0 -\n' >"$out/keys.pads"
"$quizmain" --frames 660 --card "$card/headless" --pads "$out/keys.pads" --frames-out "$out/headless" \
  --frames-every 5 --audio-out "$out/headless.wav" >"$out/headless.txt"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/played.raw" \
  QUIZ_HOST_WINDOW_RECORD="$out/window" QUIZ_HOST_LIVE_KEYS="600 Return,602 -Return,630 Down,632 -Down" \
  "$quizmain" --window --frames 660 --card "$card/window" --audio-out "$out/window.wav" >"$out/window.txt"
grep -q "^frames 660 .*, late frames [0-9]*" "$out/window.txt"
# The pause menu is open (its gold title and cursor ring), its cursor on the second item.
"$probe" "$out/window/frame000660.png" 172 123 468 287 800 4000 255 210 60 30
python3 - "$out" <<'PY'
import os, sys
out = sys.argv[1]
shown = sorted(os.listdir(f"{out}/headless"))
assert len(shown) == 132, len(shown)
for name in shown:
    with open(f"{out}/headless/{name}", "rb") as a, open(f"{out}/window/{name}", "rb") as b:
        assert a.read() == b.read(), f"the window's {name} is not the headless run's"
def data(path):
    with open(path, "rb") as f:
        return f.read()[44:]
mix = data(f"{out}/headless.wav")
assert len(mix) // 4 == 660 * 32000 // 60, len(mix) // 4  # frames 1 to 660
assert data(f"{out}/window.wav") == mix, "the window's audio file is not the headless run's"
with open(f"{out}/played.raw", "rb") as f:
    played = f.read()
# What the device played: quiet in whole buffers while it opens paused, the mix, then the
# quiet that fills its last buffer and the whole buffers of quiet it takes until it is
# closed (more, the later the close comes).
buffer = 256 * 4
start = 0
while start < len(played) and played[start:start + len(mix)] != mix and not any(played[start:start + buffer]):
    start += buffer
assert played[start:start + len(mix)] == mix, "the sound played is not the audio file's"
assert len(played) % buffer == 0 and not any(played[start + len(mix):]), len(played) - len(mix)
print(f"{len(shown)} frames and {len(mix) // 4} sound frames alike")
PY
