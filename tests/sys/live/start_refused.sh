#!/bin/sh
# What a --window run says at its start when it is refused something: a higher priority
# (the capability and the resource limits taken away: one line that says what was asked and
# why it was refused, the run going on; on one processor only nice -10 is asked for; where
# the priority is granted, no line), and an X display that cannot be opened (no server on
# it, at its socket or its TCP port, a name that does not parse, a screen the server lacks,
# or a server that refuses the connection: one line naming the display and the reason, no
# other, status 2, and no --frames-out folder made). The server that refuses is an Xvfb
# wanting a cookie, the one lacking the screen an Xvfb of one screen, those cases skipped
# where Xvfb or xauth is missing.
# start_refused.sh QUIZMAIN CARD_DIR OUT_DIR
set -u
quizmain=$1 card=$2 out=$3
rm -rf "$out" && mkdir -p "$out" || exit 1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
xvfb=
trap 'kill $xvfb 2>/dev/null && wait $xvfb; true' EXIT
failed=0
# The capability to raise a priority is dropped from root's bounding set (an ordinary user
# has none), and both resource limits set to 0.
if [ "$(id -u)" -eq 0 ]; then
  refuse="setpriv --bounding-set=-sys_nice prlimit --rtprio=0 --nice=0"
else
  refuse="prlimit --rtprio=0 --nice=0"
fi
one=$(taskset -pc $$ | sed 's/.*: //; s/[,-].*//')
# NAME|WRAPPER|PATTERN: the run under WRAPPER (- none) says PATTERN on stderr, one line
# (- nothing), and ends at its frame limit.
while IFS='|' read -r name wrapper pattern; do
  [ "$wrapper" = - ] && wrapper=
  wrapper=$(echo "$wrapper" | sed "s/REFUSE/$refuse/; s/ONE/$one/")
  if [ "$name" = refused ] && [ "$(nproc)" -lt 2 ]; then
    echo "$name: skipped: one processor"
    continue
  fi
  if [ "$name" = granted ] && ! chrt -r 1 true 2>/dev/null; then
    echo "$name: skipped: the real-time class is not granted here"
    continue
  fi
  status=0
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $wrapper "$quizmain" --window --frames 3 --card "$card/$name" \
    >"$out/$name.out" 2>"$out/$name.err" || status=$?
  echo "$name: status $status; stderr: $(cat "$out/$name.err")"
  [ $status -eq 4 ] || { echo "$name: status $status, not 4"; failed=1; }
  if [ "$pattern" = - ]; then
    [ ! -s "$out/$name.err" ] || { echo "$name: a line where none is due"; failed=1; }
  else
    [ "$(wc -l <"$out/$name.err")" -eq 1 ] && grep -Eq "^$pattern$" "$out/$name.err" ||
      { echo "$name: not one line '$pattern'"; failed=1; }
  fi
done <<'CASES'
refused|REFUSE|quizmain: --window: no higher priority: the lowest real-time class refused \(Operation not permitted, RLIMIT_RTPRIO 0\), nice -10 too \(RLIMIT_NICE 0, nor through RealtimeKit\): frames may come late on a busy machine \(docs/live.md says how to grant one\)
one-processor|REFUSE taskset -c ONE|quizmain: --window: no higher priority: nice -10 refused \(RLIMIT_NICE 0, nor through RealtimeKit; the real-time class is not asked for on one processor\): frames may come late on a busy machine \(docs/live.md says how to grant one\)
granted|-|-
CASES

# A display number no X server has (neither its socket nor its lock file).
free=90
while [ -e /tmp/.X11-unix/X$free ] || [ -e /tmp/.X$free-lock ]; do free=$((free + 1)); done
# NAME DISPLAY REASON (a pattern): DISPLAY alone given (no Wayland display, no runtime folder, which
# libwayland would complain of), the one line naming it with REASON.
check_display() {
  status=0
  env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY="$2" XAUTHORITY="$out/no-cookie" \
    "$quizmain" --window --card "$card/$1" --frames-out "$out/$1-frames" >"$out/$1.out" 2>"$out/$1.err" || status=$?
  echo "$1: status $status; stderr: $(cat "$out/$1.err")"
  [ $status -eq 2 ] || { echo "$1: status $status, not 2"; failed=1; }
  [ "$(wc -l <"$out/$1.err")" -eq 1 ] && grep -Eq "^quizmain: --window: cannot open the X display '$2': $3$" "$out/$1.err" ||
    { echo "$1: not the one line naming $2 and '$3'"; failed=1; }
  [ ! -e "$out/$1-frames" ] || { echo "$1: the frames folder was made"; failed=1; }
}
: >"$out/no-cookie"
# NAME|DISPLAY|REASON, FREE in DISPLAY the number no server has: each said at once, as the
# name is read or its server asked (at its socket, or at its TCP port on a host).
while IFS='|' read -r name display reason; do
  check_display "$name" "$(echo "$display" | sed "s/FREE/$free/")" "$reason"
done <<'CASES'
no-server|:FREE|(Connection refused|No such file or directory)
no-server-at-the-port|127.0.0.1:FREE|Connection refused
no-server-at-the-hosts-port|localhost:FREE|Connection refused
not-a-name|garbage|not a display's name \(\[HOST\]:NUMBER\[\.SCREEN\]\)
no-number|:abc|not a display's name \(\[HOST\]:NUMBER\[\.SCREEN\]\)
CASES
if command -v Xvfb >/dev/null && command -v xauth >/dev/null; then
  xauth -f "$out/cookie" add ":$free" . 0123456789abcdef0123456789abcdef 2>/dev/null
  Xvfb ":$free" -auth "$out/cookie" -nolisten tcp 2>"$out/xvfb.log" &
  xvfb=$!
  n=0
  until [ -e /tmp/.X11-unix/X$free ] || [ $n -ge 100 ]; do sleep 0.1; n=$((n + 1)); done
  check_display refusing-server ":$free" "Authorization required, but no authorization protocol specified"
  # A server of one screen, which Xlib refuses a screen past with no reason of its own.
  Xvfb -displayfd 3 -nolisten tcp 3>"$out/one-screen" 2>"$out/one-screen.log" &
  xvfb="$xvfb $!"
  n=0
  until [ -s "$out/one-screen" ] || [ $n -ge 100 ]; do sleep 0.1; n=$((n + 1)); done
  check_display no-such-screen ":$(cat "$out/one-screen").5" "the X server has no screen 5 \(it has 1\)"
else
  echo "refusing-server, no-such-screen: skipped: no Xvfb or xauth"
fi
exit $failed
