#!/bin/sh
# quizmain --window reset (B+X+START held, from a pad script) on X servers of their own
# (Xvfb) that stay up and that nothing else connects to: the program restarts itself, and the
# restarted program's window opens on the same server and plays on, every time. An X server
# resets when its last client goes (the program's connections close with the restart's exec),
# and closes a connection that comes meanwhile. Four runs side by side, each resetting three
# times, on a quiet machine and then beside one busy loop a core: each ends at its frame limit
# with status 0 and its restarts said, no line that the display has gone or cannot be opened.
# Two of the four reach their server through x_resets.py, which makes the reset's hang-up
# certain: when the last client has closed (at the restart's exec, and wherever the
# program's own connections all close) it hangs up on the connections not yet set up and on
# the next one, as a resetting server does; so each restart meets one hang-up at least.
# Skipped (77) where Xvfb or python3 is missing.
# window_reset.sh QUIZMAIN CARD_DIR OUT_DIR
set -u
quizmain=$1 card=$2 out=$3
. "$(dirname "$0")/../run_helpers.sh"
for tool in Xvfb python3; do
  command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
rm -rf "$out" "$card" && mkdir -p "$out" "$card" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
servers= games= loops= resets=
trap 'kill -KILL $games $servers $resets $loops 2>/dev/null; true' EXIT
failed=0
# Three resets, then the run ends in its fourth program.
printf '600 0 B+X+START\n720 0 -\nrestart\n%.0s' 1 2 3 >"$out/reset.pads"
for load in quiet busy; do
  # Beside busy loops: one a core, and the X servers on one core of their own with six more,
  # so that a server comes to a connection's close some milliseconds late, as on a busy
  # machine (a connection made meanwhile is the one its reset closes).
  pin=
  if [ $load = busy ]; then
    for i in $(seq "$(nproc)"); do
      sh -c 'while :; do :; done' &
      loops="$loops $!"
    done
    core=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
    pin="taskset -c $core"
    for i in 1 2 3 4 5 6; do
      $pin sh -c 'while :; do :; done' &
      loops="$loops $!"
    done
  fi
  servers= games=
  for i in 1 2 3 4; do
    run=$out/$load-$i
    mkdir -p "$run"
    $pin Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
    servers="$servers $!"
  done
  resets=
  for i in 1 2 3 4; do
    run=$out/$load-$i
    n=0
    until [ -s "$run/display" ]; do
      sleep 0.1; n=$((n + 1))
      [ $n -lt 100 ] || { echo "skipped: Xvfb did not start"; exit 77; }
    done
    display=$(cat "$run/display")
    if [ $i -gt 2 ]; then
      python3 "$(dirname "$0")/x_resets.py" "$display" >"$run/resets" 2>&1 &
      resets="$resets $!"
      n=0
      until [ -s "$run/resets" ]; do
        sleep 0.1; n=$((n + 1))
        [ $n -lt 100 ] || { echo "x_resets.py did not start: $(cat "$run/resets")"; exit 1; }
      done
      display=$(head -n 1 "$run/resets")
    fi
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$display" SDL_AUDIODRIVER=dummy \
      "$quizmain" --window --frames 2200 --card "$card/$load-$i" --pads "$out/reset.pads" >"$run/out" 2>"$run/err" &
    games="$games $!"
  done
  i=0
  for game in $games; do
    i=$((i + 1))
    run=$out/$load-$i
    # Each run's frames take 37 s at the television's pace; it ends within 400 s, else it is killed.
    n=0
    while kill -0 $game 2>/dev/null && [ $n -lt 3700 ]; do sleep 0.1; n=$((n + 1)); done
    wait_end $game || echo "$load $i: still running after 400 s: killed"
    echo "$load $i: status $status; $(cat "$run/out")"
    [ "$status" -eq 0 ] || { echo "$load $i: status $status, not 0"; failed=1; }
    grep -q '^frames 2200 ' "$run/out" || { echo "$load $i: no summary line of 2200 frames"; failed=1; }
    grep -q '^host: restart 3,' "$run/err" || { echo "$load $i: not restarted three times"; failed=1; }
    if grep -E 'display has gone|cannot open|no display' "$run/err"; then
      echo "$load $i: the window did not open again on the server that stayed up"
      failed=1
    fi
    if [ $i -gt 2 ]; then
      hangups=$(grep -c '^hung up' "$run/resets")
      echo "$load $i: $hangups connections hung up on"
      # One a restart at least: the restarted program's first connection.
      [ "$hangups" -ge 3 ] || { echo "$load $i: the restarts' connections were not hung up on"; failed=1; }
    fi
  done
  kill -KILL $servers $resets 2>/dev/null; wait $servers $resets 2>/dev/null
  [ -z "$loops" ] || { kill -KILL $loops 2>/dev/null; wait $loops 2>/dev/null; loops=; }
done
exit $failed
