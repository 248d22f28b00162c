# Sourced by the scripts that run quizmain.

# wait_for FILE: waits until FILE exists, five minutes at most.
wait_for() {
  tries=0
  while [ ! -e "$1" ] && [ $tries -lt 3000 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}

# wait_end PID: waits for the background job PID to end, its exit status then in $status;
# one still running 30 s on is killed, and wait_end fails.
wait_end() {
  tries=0
  while kill -0 "$1" 2>/dev/null && [ $tries -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  ran_on=0
  kill -0 "$1" 2>/dev/null && ran_on=1 && kill -KILL "$1"
  wait "$1"
  status=$?
  return $ran_on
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
