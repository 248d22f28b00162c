#!/bin/sh
# quizmain --window on an X server of its own (Xvfb) that goes away mid-run, one server a
# case: killed at a frame of the boot, of the title and of the first question; killed as
# the program restarts itself after a reset (B+X+START held), the moment the restart is
# seen and a tenth and a fifth of a second after it (the restarted program finds the server
# gone as it connects or while it opens the window); the game's connection killed from
# outside (xkill); the game's window destroyed by another client (xdotool windowclose: the
# server refuses the game's next request on it); the server stopped (SIGSTOP, it no longer
# answers) and the game sent SIGTERM; a Wayland compositor (weston, in a window of the X
# server) killed under a game on Wayland (that case skipped where weston is missing). Each
# run ends as Esc ends it: status as the case says, one summary line counting the frames
# shown, the audio file whole and in place with the sound of those frames, the frames and
# the card in place (no file left half written), and one line on stderr that says why.
# Each server has a display number of its own, far above those that other tests' servers
# take (Xvfb -displayfd takes the lowest free one), and the number stays taken once the
# server is killed (its socket's name held, bound and not listening), so that a program
# restarted after the kill finds the display gone, never another test's server at its number.
# Skipped (77) where Xvfb, xdotool, xkill or python3 is missing.
# display_lost.sh QUIZMAIN CARD_DIR OUT_DIR
set -u
quizmain=$1 card=$2 out=$3
. "$(dirname "$0")/../run_helpers.sh"
for tool in Xvfb xdotool xkill python3; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb= game= compositor= holder=
trap 'kill -CONT $xvfb 2>/dev/null; kill -KILL $game $compositor $xvfb $holder 2>/dev/null; true' EXIT
failed=0
# The first display number from $1 whose socket name no one holds (the abstract one, which
# an X server binds first, and where a client looks first).
free_display() {
  python3 -c 'import socket, sys
n = int(sys.argv[1])
while True:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.bind(b"\0/tmp/.X11-unix/X%d" % n)
        break
    except OSError:
        n += 1
    finally:
        s.close()
print(n)' "$1"
}
# Holds display $1's socket name from SIGUSR1 on (sent as its server is killed), bound and
# not listening: no server takes the number, and a client connecting there is refused.
hold_display() {
  python3 -c 'import signal, socket, sys, time
name = b"\0/tmp/.X11-unix/X" + sys.argv[1].encode()
signal.signal(signal.SIGUSR1, lambda *_: None)
print(flush=True)
signal.pause()
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
for _ in range(10000):
    try:
        s.bind(name)
        break
    except OSError:  # the killed server has not let it go yet
        time.sleep(0.001)
signal.pause()' "$1" >"$run/holder" &
  holder=$!
  until [ -s "$run/holder" ]; do sleep 0.05; done
}
kill_server() { kill -KILL $xvfb; kill -USR1 $holder; }
number=599
fail() {
  echo "$run: $*"
  failed=1
}
# FRAME HOW STATUS WHY: at FRAME the display goes (HOW: kill, xkill, windowclose, stop or
# wayland), or the reset is held (restart, restart+SECONDS: the server killed that long after
# the restart is seen); the run's status; the line's reason (a pattern).
while read -r frame how want why; do
  run=$out/$frame-$how
  mkdir -p "$run/window" "$run/frames"
  number=$(free_display $((number + 1)))
  hold_display $number
  Xvfb ":$number" -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
  xvfb=$!
  n=0
  until [ -s "$run/display" ]; do
    sleep 0.1; n=$((n + 1))
    [ $n -lt 100 ] || { echo "skipped: Xvfb did not start"; exit 77; }
  done
  display=":$(cat "$run/display")"
  set -- env -u WAYLAND_DISPLAY DISPLAY="$display" SDL_VIDEODRIVER=x11
  # The Wayland case: a compositor of its own, in a window of the X server.
  if [ $how = wayland ]; then
    command -v weston >/dev/null || { echo "$frame $how: skipped: no weston"; kill -KILL $xvfb $holder; continue; }
    mkdir -m 700 "$run/runtime"
    XDG_RUNTIME_DIR="$run/runtime" DISPLAY="$display" weston --backend=x11-backend.so --socket=wayland \
      --idle-time=0 >"$run/weston.log" 2>&1 &
    compositor=$!
    n=0
    until [ -S "$run/runtime/wayland" ]; do
      sleep 0.1; n=$((n + 1))
      [ $n -lt 100 ] || { echo "$frame $how: skipped: weston did not start"; kill -KILL $compositor $xvfb $holder; continue 2; }
    done
    set -- env -u DISPLAY XDG_RUNTIME_DIR="$run/runtime" WAYLAND_DISPLAY=wayland SDL_VIDEODRIVER=wayland
  fi
  set -- "$@" SDL_AUDIODRIVER=dummy QUIZ_HOST_WINDOW_RECORD="$run/window" "$quizmain" --window --card "$card/$frame" \
    --audio-out "$run/sound.wav" --frames-out "$run/frames" --frames-every 25
  # The reset: the program restarts itself (and says so) a second or so after it is held.
  case $how in
    restart*) printf '%s 0 B+X+START\n%s 0 -\nrestart\n' $frame $((frame + 120)) >"$run/reset.pads"
      set -- "$@" --pads "$run/reset.pads" ;;
  esac
  "$@" >"$run/out" 2>"$run/err" &
  game=$!
  # The window's frames, recorded as it shows them, tell how far the run is (at most 300 s).
  n=0
  until [ -f "$(printf '%s/window/frame%06d.png' "$run" "$frame")" ] || [ $n -ge 3000 ]; do
    kill -0 $game 2>/dev/null || break
    sleep 0.1; n=$((n + 1))
  done
  case $how in
    kill) kill_server ;;
    restart*)
      n=0
      until grep -q '^host: restart 1,' "$run/err" || [ $n -ge 3000 ]; do
        kill -0 $game 2>/dev/null || break
        sleep 0.01; n=$((n + 1))
      done
      [ $how = restart ] || sleep "${how#restart+}"
      kill_server ;;
    xkill) DISPLAY="$display" xkill -id "$(DISPLAY="$display" xdotool search --name '^quizmain$' | head -n 1)" >/dev/null ;;
    windowclose) DISPLAY="$display" xdotool windowclose "$(DISPLAY="$display" xdotool search --name '^quizmain$' | head -n 1)" ;;
    stop) kill -STOP $xvfb && sleep 2 && kill -TERM $game ;;
    wayland) kill -KILL $compositor ;;
  esac
  # The run ends within 30 s of it; else it is killed, and the case fails.
  wait_end $game || fail "still running 30 s after the display went ($how): killed"
  game=
  kill -CONT $xvfb 2>/dev/null; kill -KILL $xvfb $holder 2>/dev/null; wait $xvfb $holder 2>/dev/null
  xvfb= compositor= holder=
  echo "$frame $how: status $status; $(cat "$run/out")"
  [ "$status" -eq "$want" ] || fail "status $status, not $want"
  [ "$(grep -c '^frames ' "$run/out")" -eq 1 ] || fail "no summary line"
  shown=$(sed -n 's/^frames \([0-9]*\) .*/\1/p' "$run/out")
  [ "${shown:-0}" -ge "$frame" ] || fail "the summary counts ${shown:-no} frames, the window showed $frame"
  grep -qx "quizmain: --window: $why: the run ends" "$run/err" || fail "no line '$why' on stderr: $(cat "$run/err")"
  # Every frame the run counts was shown, and its sound is all in the file: a frame's sound
  # is 32000/60 stereo frames long (frame 1's start to the last frame's end).
  last=$(ls "$run/window" | grep '^frame[0-9]*\.png$' | tail -n 1)
  [ "$last" = "$(printf 'frame%06d.png' "${shown:-0}")" ] || fail "the last frame shown is $last"
  [ -f "$run/sound.wav" ] || fail "no audio file in place: $(ls "$run")"
  sound=$(whole_wav "$run/sound.wav")
  case $sound in
    "whole file of "*) length=$(echo "$sound" | cut -d' ' -f4)
      [ "$length" -gt $(((${shown:-0} - 1) * 32000 / 60)) ] && [ "$length" -le $((${shown:-0} * 32000 / 60 + 1)) ] ||
        fail "the audio file holds $length frames of sound for ${shown:-0} frames" ;;
    *) fail "audio file: $sound" ;;
  esac
  every=$(( ${shown:-0} / 25 ))
  [ "$(ls "$run/frames" | grep -c '^frame[0-9]*\.png$')" -eq $every ] || fail "frames: $(ls "$run/frames" | tail -n 3)"
  left=$(find "$run" "$card/$frame" -name '*.part' -o -name '*.tmp' | head -n 3)
  [ -z "$left" ] || fail "files left half written: $left"
  [ -f "$card/$frame/slot0/dir.bin" ] || fail "no card"
done <<'CASES'
40 kill 4 the display has gone
300 kill 0 the display has gone
600 kill 0 the display has gone
610 restart 4 the display has gone
620 restart+0.1 4 the display has gone
630 restart+0.2 4 the display has gone
150 xkill 0 the display has gone
160 windowclose 0 the display refused a request for the window (Bad.*)
350 wayland 0 the display has gone
100 stop 143 the display does not answer
CASES
exit $failed
