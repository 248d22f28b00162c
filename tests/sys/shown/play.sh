# The frame checks' shared steps, sourced by frames.sh and rounds.sh, which set quizmain,
# probe, pads, card and out from their arguments.
# play FRAMES: quizmain plays the pad script, writing every fifth frame into the out folder.
play() {
  rm -rf "$out" && mkdir -p "$out"
  "$quizmain" --frames "$1" --pads "$pads" --card "$card" --frames-out "$out" --frames-every 5 >/dev/null
}
# count FRAME X0 Y0 X1 Y1 MIN MAX [R G B TOL]: frame_probe on that frame's PNG.
count() {
  f=$(printf '%s/frame%06d.png' "$out" "$1")
  shift
  "$probe" "$f" "$@"
}
