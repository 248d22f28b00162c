#!/bin/sh
# Runs quizmain without --frames and sends it each SIGNAL in turn, the first once it has
# shown 100 frames, each next one once it has shown 100 more; prints its output and exit
# status:
#   stop_signal.sh QUIZMAIN CARD_DIR WORK_DIR [--background] SIGNAL...
# quizmain starts with the stop signals at their defaults, as a terminal's foreground job
# has them, or with --background as a shell starts a background job (SIGINT ignored).
# Every wait is bounded: 60 s for a frame, 30 s for the stop after the last signal; then
# quizmain is killed (status 137, no summary) and the script says so.
set -u
quizmain=$1 card=$2 work=$3
shift 3
background=no
if [ "${1:-}" = --background ]; then
  background=yes
  shift
fi
rm -rf "$work" && mkdir -p "$work" || exit 1
if [ $background = yes ]; then
  "$quizmain" --card "$card" --frames-out "$work/frames" --frames-every 100 >"$work/out" 2>&1 &
else
  env --default-signal=INT,TERM,HUP "$quizmain" --card "$card" --frames-out "$work/frames" --frames-every 100 \
    >"$work/out" 2>&1 &
fi
pid=$!
# quizmain runs: not ended (a process that has ended stays a zombie until it is waited for).
running() {
  case $(cat /proc/$pid/stat 2>/dev/null || echo ") Z ") in
    *") Z "*) return 1 ;;
  esac
}
# Kills quizmain unless it has ended within SECONDS.
watch() {
  (sleep "$1" && kill -KILL $pid && echo "stop_signal.sh: quizmain still ran after $1 s: killed" >&2) \
    >/dev/null 2>"$work/watchdog" &
  dog=$!
}
frame=100
for sig in "$@"; do
  watch 60
  shown=$(printf '%s/frames/frame%06d.png' "$work" $frame)
  while [ ! -e "$shown" ] && running && [ ! -s "$work/watchdog" ]; do
    sleep 0.1
  done
  kill $dog 2>/dev/null
  kill -s "$sig" $pid
  frame=$((frame + 100))
done
watch 30
wait $pid
status=$?
kill $dog 2>/dev/null
cat "$work/out" "$work/watchdog"
echo "status $status"
