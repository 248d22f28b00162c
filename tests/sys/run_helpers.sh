# Sourced by the scripts that run quizmain.

# wait_for FILE: waits until FILE exists, five minutes at most.
wait_for() {
  tries=0
  while [ ! -e "$1" ] && [ $tries -lt 3000 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}

# whole_wav FILE: whether a WAV file quizmain wrote is whole (its header's sizes match its
# length) and how many stereo frames it holds.
whole_wav() {
  riff=$(od -An -tu4 -j4 -N4 "$1" | tr -d ' ')
  data=$(od -An -tu4 -j40 -N4 "$1" | tr -d ' ')
  size=$(stat -L -c %s "$1")
  if [ "$riff" -eq $((data + 36)) ] && [ "$size" -eq $((data + 44)) ]; then
    echo "whole file of $((data / 4)) frames"
  else
    echo "file of $size bytes, its header says $data bytes of sound"
  fi
}
