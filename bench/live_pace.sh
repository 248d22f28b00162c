#!/bin/sh
# The pace of a live run: quizmain --window over FRAMES frames of the demo (3600 by
# default: 60.06 s at 59.94 Hz) under SDL's offscreen video driver, then on an X server of
# its own (Xvfb, where it is installed; XVFB=0: not), both with SDL's dummy sound driver,
# which pulls in real time as a sound card does; beside it LOAD busy loops a core (default 1;
# 0: none). AS=USER runs quizmain as that user (e.g. nobody, which the real-time class and
# nice -10 are refused; the build folder must be readable by it). Prints for each the wall
# time against the television's, the processor time and the summary's late frames and sound
# gaps. WORKERS="- 1 8" runs each way once for each of its QUIZ_DRAW_WORKERS values in turn
# beside the same busy loops (-: not set, the default); without it QUIZ_DRAW_WORKERS passes
# through. SETTLE=S waits S seconds beside the busy loops before the first run. Run by hand:
# it takes a minute a run.
# bench/live_pace.sh QUIZMAIN [FRAMES]
set -eu
quizmain=$1 frames=${2:-3600}
out=$(mktemp -d)
loops= xvfb=
trap 'kill $loops $xvfb 2>/dev/null || true; rm -rf "$out"' EXIT
[ -z "${WORKERS:-}" ] || unset QUIZ_DRAW_WORKERS
as=
if [ -n "${AS:-}" ]; then
  as="runuser -u $AS --"
  chown "$AS" "$out"
fi
for i in $(seq $(( $(nproc) * ${LOAD:-1} ))); do
  sh -c 'while :; do :; done' &
  loops="$loops $!"
done
# play FRAMES [ENV...]: one run; its wall, user and system time in $out/time.
play() {
  n=$1; shift
  rm -rf "$out/card"
  $as env "$@" SDL_AUDIODRIVER=dummy /usr/bin/time -f '%e %U %S' -o "$out/time" \
    "$quizmain" --window --frames "$n" --card "$out/card" >"$out/summary" 2>"$out/err" || true
}
# run NAME [ENV...]: FRAMES frames, their figures on one line; the wall time is less that
# of a run of one frame (the program's start and end).
run() {
  name=$1; shift
  if [ -n "$workers" ]; then
    name="$name w$workers"
    [ "$workers" = - ] || set -- QUIZ_DRAW_WORKERS="$workers" "$@"
  fi
  play 1 "$@"
  read -r start _ <"$out/time"
  play "$frames" "$@"
  read -r wall user sys <"$out/time"
  wall=$(awk -v w="$wall" -v s="$start" 'BEGIN { print w - s }')
  late=$(sed -n 's/^frames .*late frames \([0-9]*\).*/\1/p' "$out/summary")
  gaps=$(sed -n 's/^frames .*sound gaps \([0-9]*\).*/\1/p' "$out/summary")
  cuts=$(sed -n 's/^frames .*sound cut \([0-9]*\).*/\1/p' "$out/summary")
  awk -v n="$name" -v f="$frames" -v w="$wall" -v u="$user" -v s="$sys" -v l="${late:-?}" -v g="${gaps:-0}" -v c="${cuts:-0}" 'BEGIN {
    tv = f * 1001 / 60000
    printf "%-12s %d frames: %.2f s of wall time for %.2f s (%+.2f %%), %.2f s of processor time, late frames %s (%.2f %%), sound gaps %s, sound cut %s\n",
      n, f, w, tv, (w - tv) * 100 / tv, u + s, l, l * 100 / f, g, c }'
}
# The busy loops' first seconds favour the first run: they settle first (SETTLE seconds).
[ "${SETTLE:-0}" = 0 ] || sleep "$SETTLE"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, $(echo $loops | wc -w) busy loops, as ${AS:-$(id -un)}"
if [ "${XVFB:-1}" != 0 ] && command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
  xvfb=$!
  while [ ! -s "$out/display" ]; do sleep 0.1; done
fi
# Each way in turn (with each of WORKERS).
runs() {
  run offscreen SDL_VIDEODRIVER=offscreen
  [ -z "$xvfb" ] || run Xvfb DISPLAY=":$(cat "$out/display")"
}
workers=
[ -n "${WORKERS:-}" ] || runs
for workers in ${WORKERS:-}; do runs; done
