# The frame checks' shared steps, sourced by frames.sh, rounds.sh and voice.sh, which set
# quizmain, probe, pads, card and out from their arguments (and every, to keep other than
# every fifth frame).
# play FRAMES [ARGS...]: quizmain plays the pad script, writing every fifth frame into the
# out folder; ARGS go to quizmain too.
play() {
  frames=$1
  shift
  rm -rf "$out" && mkdir -p "$out"
  "$quizmain" --frames "$frames" --pads "$pads" --card "$card" --frames-out "$out" --frames-every "${every:-5}" "$@" >/dev/null
}
# count FRAME X0 Y0 X1 Y1 MIN MAX [R G B TOL]: frame_probe on that frame's PNG.
count() {
  f=$(printf '%s/frame%06d.png' "$out" "$1")
  shift
  "$probe" "$f" "$@"
}
