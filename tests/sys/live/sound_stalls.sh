#!/bin/sh
# quizmain --window whose sound device stops taking sound: SDL's disk driver writes into a
# FIFO whose reader takes the first 64 KB, then stops, holding it open. The run ends at
# --frames; at the program's end the device's close is held for good. The program ends all
# the same: by itself (the status the summary line gives, and one line that the end of the
# sound is cut), or on a SIGTERM sent once the summary line is out (status 143). Either way
# the summary line comes once and the audio file is whole and in place. A process ends only
# once each of its threads has run to its end: during the held close none of the program's
# threads may be of a priority below the one it was started with (a nice value above the
# test's own, SCHED_BATCH or SCHED_IDLE where the test is not), which beside busy programs
# waits seconds for a core and holds the end with it (Mesa's shader-cache thread did); the
# time from the SIGTERM to the end is printed. Under SDL's offscreen video driver: no
# display is needed.
# sound_stalls.sh QUIZMAIN CARD_DIR OUT_DIR
set -u
quizmain=$1 card=$2 out=$3
. "$(dirname "$0")/../run_helpers.sh"
rm -rf "$out" && mkdir -p "$out" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
reader= game=
trap 'kill -CONT $reader 2>/dev/null; kill -KILL $game $reader 2>/dev/null; true' EXIT
failed=0
# A task's nice value and scheduling policy: /proc's stat fields 19 and 41, counted after
# the name in parentheses, which may hold blanks.
priority() { sed 's/^.*) //' "$1/stat" 2>/dev/null | awk '{ print $17, $39 }'; }
# The priority the program starts with: this shell's (a niced test runs it niced).
set -- $(priority /proc/$$)
started_nice=$1 started_policy=$2
fail() {
  echo "$how: $*"
  failed=1
}
# HOW STATUS [HOLD]: the program ends by itself (end) or on a SIGTERM during its end (TERM);
# its status; the test rig's hold on the play-out's return in ms (held: as on a machine too
# busy to wake it, the close's bound ends the wait, and the cut is said all the same).
while read -r how want hold; do
  run=$out/$how
  mkdir -p "$run"
  mkfifo "$run/device" || exit 1
  sh -c 'head -c 65536 >/dev/null; kill -STOP $$' <"$run/device" &
  reader=$!
  env -u MESA_SHADER_CACHE_DISABLE ${hold:+QUIZ_HOST_LIVE_PLAYOUT_HOLD=$hold} SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$run/device" \
    "$quizmain" --window --frames 300 --card "$card/$how" --audio-out "$run/sound.wav" >"$run/out" 2>"$run/err" &
  game=$!
  # The summary line (at most 300 s); then the program ends within 30 s, else it is killed
  # and the case fails.
  n=0
  until grep -q '^frames ' "$run/out" || [ $n -ge 3000 ]; do
    kill -0 $game 2>/dev/null || break
    sleep 0.1; n=$((n + 1))
  done
  # Each thread against the priority the program started with (policy 3 is SCHED_BATCH,
  # 5 SCHED_IDLE, below SCHED_OTHER's 0; a real-time one, 1 or 2, is above).
  low=$(for task in /proc/$game/task/*; do
    priority "$task" | awk -v name="$(cat "$task/comm" 2>/dev/null)" -v nice=$started_nice -v policy=$started_policy '
      function rank(p) { return p == 5 ? 0 : p == 3 ? 1 : 2 }
      $1 > nice || rank($2) < rank(policy) { print name " (nice " $1 ", policy " $2 ")" }'
  done)
  [ -z "$low" ] || fail "threads below the ordinary priority hold the end: $(echo $low)"
  signalled=$(date +%s%N)
  [ $how = TERM ] && kill -TERM $game
  wait_end $game || fail "still running 30 s after the summary line: killed"
  [ $how = TERM ] && echo "$how: ended $(( ($(date +%s%N) - signalled) / 1000000 )) ms after the signal"
  game=
  kill -CONT $reader 2>/dev/null; kill -KILL $reader 2>/dev/null; wait $reader 2>/dev/null; reader=
  echo "$how: status $status; $(cat "$run/out")"
  [ "$status" -eq "$want" ] || fail "status $status, not $want"
  [ "$(grep -c '^frames 300 ' "$run/out")" -eq 1 ] || fail "no summary line of 300 frames"
  [ $how = TERM ] || grep -qx 'quizmain: the sound device stopped taking sound: the end of the sound is cut' "$run/err" ||
    fail "no line that the sound is cut: $(cat "$run/err")"
  sound=$(whole_wav "$run/sound.wav")
  [ "$sound" = "whole file of $((300 * 32000 / 60)) frames" ] || fail "audio file: $sound"
  left=$(find "$run" -name '*.part' | head -n 3)
  [ -z "$left" ] || fail "files left half written: $left"
done <<'CASES'
end 0
TERM 143
held 0 5000
CASES
exit $failed
