#!/bin/sh
# Runs quizmain with an output file one way and prints its output, its exit status and what
# the folder holds then: audio_out.sh QUIZMAIN CARD_DIR WORK_DIR CASE [PADS]
#   full      the audio file is /dev/full
#   fills     the audio file can grow to 100 KB only (a disk that fills up)
#   frame-taken  a folder stands where frame 30 goes
#   together  a second run writes the same file while the first, stopped, still runs (on the
#             same card folder, so it plays with slot 0 empty and says so)
#   INT, TERM the run, without --frames, gets the stop signal once it has shown 100 frames
#   second-signal  the same, with SIGINT and then SIGTERM before it has ended the run
#   restart   the pad script restarts the program; frames written every 50
#   folder-later  a folder takes the audio file's name during the run
#   folder-gone   the audio file's folder is removed during the run
#   folder-moved  the audio file's folder is renamed during the run
#   part-swapped  the .part file is swapped for a link to another WAV file during the run
#   pipe      the summary line goes to a pipe nobody reads any more
#   pipe-restart  the same, the program restarting itself (PADS)
#   stderr-gone  stderr goes to a pipe nobody reads any more, across a restart (PADS)
#   stdout-full, stdout-closed  the summary line cannot be written
#   swapped   before a restart, the .part file is swapped for a link to another WAV file
#   fifo, dangling, long-name  out.wav is a pipe, a link to nothing, a name of 254 bytes
#   huge-played  a fresh run given the old hand-over variables by hand, a sound time past 64 bits
#   disc-file    out.wav is a link to a file of a copy of the disc (DISC, the demo disc)
#   disc-crowded the same with 100,000 other entries in the disc's folder, walked before it
#   frame-unmade, frame-link  a frame of a --frames-out folder not made yet, a link to one
#             (the folder named through a folder in it and ..)
#   settings-unmade  the --settings file, not there yet
#   name-300     a name of 300 bytes, more than a folder's entry takes
#   card-fresh   the card.txt of a card folder not made yet
#   card-link, frame-folder-link  card.txt, a frame, named through a link to the slot
#             folder, the frames folder, not made yet
#   stdout-file  the audio file is /dev/stdout, and stdout goes to a file
set -u
. "$(dirname "$0")/run_helpers.sh"
quizmain=$1 card=$2 work=$3 case=$4 pads=${5:-} disc=${6:-}
rm -rf "$work" && mkdir -p "$work" || exit 1
wav=$work/out.wav
run() { "$quizmain" --card "$card" --audio-out "$wav" "$@"; }
case $case in
  full) "$quizmain" --card "$card" --frames 10 --audio-out /dev/full 2>&1 ;;
  fills) (ulimit -f 200; trap '' XFSZ; run --frames 300 2>&1) ;;
  frame-taken)
    mkdir -p "$work/frames/frame000030.png"
    "$quizmain" --card "$card" --frames 300 --frames-out "$work/frames" --frames-every 10 2>&1 ;;
  together)
    # The first run holds the card from its start; stopped once it has shown 100 frames, it
    # cannot end before the second has tried the card and ended.
    "$quizmain" --card "$card" --audio-out "$wav" --frames 400 --frames-out "$work/frames" --frames-every 100 \
      >"$work/first" 2>&1 &
    first=$!
    wait_for "$work/frames/frame000100.png"
    kill -s STOP $first
    run --frames 200 2>&1
    echo "second run's status $?"
    kill -s CONT $first
    wait $first ;;
  INT | TERM)
    # The stop signals at their defaults, as a terminal's foreground job has them.
    env --default-signal=INT,TERM "$quizmain" --card "$card" --audio-out "$wav" --frames-out "$work/frames" \
      --frames-every 100 >/dev/null 2>&1 &
    pid=$!
    wait_for "$work/frames/frame000100.png"
    kill -s "$case" $pid
    wait $pid ;;
  second-signal)
    # Both sent to the game's thread while the program is stopped, so that the second is
    # there before the run can end: the first is taken, and the second stops the program.
    env --default-signal=INT,TERM "$quizmain" --card "$card" --audio-out "$wav" --frames-out "$work/frames" \
      --frames-every 100 >"$work.out" 2>&1 &
    pid=$!
    wait_for "$work/frames/frame000100.png"
    kill -s STOP $pid
    tries=0
    until cut -d')' -f2 /proc/$pid/stat | grep -q '^ T' || [ $tries -ge 3000 ]; do
      sleep 0.01
      tries=$((tries + 1))
    done
    python3 -c 'import ctypes, os, signal, sys
pid = int(sys.argv[1])
for s in (signal.SIGINT, signal.SIGTERM):
    ctypes.CDLL(None).tgkill(pid, pid, s)
os.kill(pid, signal.SIGCONT)' $pid
    { wait $pid; } 2>/dev/null
    status=$?
    echo "summary lines: $(grep -c '^frames ' "$work.out")"
    (exit $status) ;;
  restart) run --frames 300 --pads "$pads" --frames-out "$work/frames" --frames-every 50 2>&1 ;;
  folder-later | folder-gone | folder-moved | part-swapped)
    case $case in folder-gone | folder-moved) mkdir "$work/sub" && wav=$work/sub/out.wav ;; esac
    run --frames 600 --frames-out "$work/frames" --frames-every 100 2>&1 &
    pid=$!
    wait_for "$work/frames/frame000100.png"
    case $case in
      folder-gone) rm -rf "$work/sub" ;;
      folder-moved) mv "$work/sub" "$work/moved" ;;
      part-swapped)
        part=$(ls "$work"/out.wav.*.part)
        cp "$part" "$work/victim.wav" && cp "$work/victim.wav" "$work.victim" && rm "$part" && ln -s victim.wav "$part" ;;
      *) mkdir "$wav" ;;
    esac
    wait $pid ;;
  pipe | pipe-restart)
    set --
    [ $case = pipe-restart ] && set -- --pads "$pads"
    exec 3>&1
    (run --frames 300 "$@" 2>&3; echo $? >"$work.status") | true
    exec 3>&-
    (exit "$(cat "$work.status")") ;;
  stderr-gone)
    # A pipe whose reader has gone before the run starts: the one end opened both ways lets
    # the writing end open, and is closed after it.
    mkfifo "$work.fifo" && exec 4<>"$work.fifo" 5>"$work.fifo" 4<&- && rm "$work.fifo" || exit 1
    run --frames 300 --pads "$pads" >"$work.out" 2>&5
    status=$?
    exec 5>&-
    cat "$work.out"
    (exit $status) ;;
  stdout-full) run --frames 30 2>&1 >/dev/full ;;
  swapped)
    printf '600 0 B+X+START\n680 0 -\nrestart\n' >"$work.pads"
    run --frames 800 --pads "$work.pads" --frames-out "$work/frames" --frames-every 100 2>&1 &
    pid=$!
    wait_for "$work/frames/frame000100.png"
    part=$(ls "$work"/out.wav.*.part)
    cp "$part" "$work/victim.wav" && cp "$work/victim.wav" "$work.victim" && rm "$part" && ln -s victim.wav "$part"
    wait $pid ;;
  fifo) mkfifo "$wav" && timeout 20 "$quizmain" --card "$card" --frames 10 --audio-out "$wav" 2>&1 ;;
  dangling) ln -s target.wav "$wav" && run --frames 10 2>&1 ;;
  long-name)
    wav=$work/$(printf 'a%.0s' $(seq 250)).wav
    run --frames 10 2>&1 ;;
  stdout-closed) run --frames 30 2>&1 >&- ;;
  huge-played)
    # Variables naming a .part this run family could have made, with a sound time past what
    # 64 bits hold: a fresh run takes no hand-over, so the .part is left and a fresh file written.
    part=$work/out.wav.Abc123.part
    run --frames 10 >/dev/null 2>&1
    mv "$wav" "$part" && cp "$part" "$work.planted" || exit 1
    QUIZ_HOST_PADS_RUN=1 QUIZ_HOST_AUDIO_OUT="9999999999999999999 $(stat -c '%d %i' "$part") $part" \
      "$quizmain" --card "$card" --audio-out "$wav" --frames 10 2>&1 ;;
  disc-file)
    cp -R "$disc" "$work/disc" && ln -s disc/add04dat.bin "$wav" || exit 1
    run --frames 10 --disc "$work/disc" 2>&1 ;;
  disc-crowded)
    # The entries in a folder of their own, which the walk of the folder meets first.
    cp -R "$disc" "$work/disc" && ln -s disc/add04dat.bin "$wav" && mkdir "$work/disc/crowd" || exit 1
    (cd "$work/disc/crowd" && seq 100000 | xargs touch) || exit 1
    crowd=crowd
    while [ "$(ls -f "$work/disc" | grep -E -m1 '^(crowd|add04dat.bin)')" != "$crowd" ]; do
      mv "$work/disc/$crowd" "$work/disc/${crowd}x" && crowd=${crowd}x || exit 1
    done
    run --frames 10 --disc "$work/disc" 2>&1
    status=$?
    rm -rf "$work/disc/$crowd"
    (exit $status) ;;
  frame-unmade) wav=$work/new/frame000010.png && run --frames 20 --frames-out "$work/new" 2>&1 ;;
  frame-link) ln -s new/frame000010.png "$wav" && run --frames 20 --frames-out "$work/new/sub/.." 2>&1 ;;
  settings-unmade) run --frames 20 --settings "$work/out.wav" 2>&1 ;;
  name-300)
    wav=$work/$(printf 'a%.0s' $(seq 296)).wav
    run --frames 10 2>&1 ;;
  card-fresh) wav=$work/card/slot0/card.txt && run --frames 20 --card "$work/card" 2>&1 ;;
  card-link) ln -s card/slot0 "$work/L" && wav=$work/L/card.txt && run --frames 40 --card "$work/card" 2>&1 ;;
  frame-folder-link)
    ln -s new "$work/A" && wav=$work/A/frame000010.png &&
      run --frames 40 --frames-out "$work/new" --frames-every 10 2>&1 ;;
  stdout-file)
    "$quizmain" --card "$card" --frames 10 --audio-out /dev/stdout >"$work/stdout" 2>&1
    status=$?
    echo "stdout: $(cat "$work/stdout")"
    (exit $status) ;;
  *) echo "no such case: $case"; exit 1 ;;
esac
echo "status $?"
[ -f "$wav" ] && whole_wav "$wav"
[ -L "$wav" ] && echo "out.wav is a link"
if [ "$case" = second-signal ]; then
  # A WAV file whose header counts the sound up to a retrace, at most one retrace after it.
  for part in "$work"/out.wav.*.part; do
    riff=$(od -An -tu4 -j4 -N4 "$part" | tr -d ' ')
    data=$(od -An -tu4 -j40 -N4 "$part" | tr -d ' ')
    after=$(($(stat -c %s "$part") - 44 - data))
    [ "$riff" -eq $((data + 36)) ] && [ $after -ge 0 ] && [ $after -le $((534 * 4)) ] &&
      echo ".part: a WAV file of $((data / 4)) frames"
  done
fi
[ -d "$work/moved" ] && echo "moved: $(ls "$work/moved" | tr '\n' ' ')"
case $case in swapped | part-swapped) cmp -s "$work/victim.wav" "$work.victim" && echo "victim untouched" ;; esac
case $case in disc-file | disc-crowded) cmp -s "$work/disc/add04dat.bin" "$disc/add04dat.bin" && echo "disc untouched" ;; esac
[ "$case" = huge-played ] && cmp -s "$work/out.wav.Abc123.part" "$work.planted" && echo "planted part untouched"
if [ "$case" = restart ]; then
  # Frame 200 falls in the second boot, as black as frame 50 in the first; 150 shows the menu.
  cmp -s "$work/frames/frame000050.png" "$work/frames/frame000200.png" && echo "frame 200 in the second boot"
  cmp -s "$work/frames/frame000050.png" "$work/frames/frame000150.png" || echo "frame 150 before the restart"
fi
[ -d "$work/frames" ] && echo "frames written: $(ls "$work/frames" | tr '\n' ' ')"
echo "folder: $(ls "$work" | tr '\n' ' ' | sed 's/aaaa*/a.../')"
