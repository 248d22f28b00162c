#!/bin/sh
# Copies the demo disc, damages it one way, runs quizmain on it and prints its output and
# exit status: damaged_disc.sh QUIZMAIN DEMO_DISC WORK_DISC CARD_DIR CASE [FRAMES [press-a]]
# (press-a: pad 0 presses A every 40 frames, so that every round is answered and goes on).
set -u
quizmain=$1 demo=$2 disc=$3 card=$4 case=$5 frames=${6:-300} pads=${7:-}
rm -rf "$disc" && mkdir -p "$disc" || exit 1
[ "$case" = empty ] || cp -r "$demo"/. "$disc"/ || exit 1
case $case in
  empty) ;;
  no-main-str) rm "$disc/main.str" ;;
  truncated-archive) head -c 50 "$demo/add01dat.bin" > "$disc/add01dat.bin" ;;
  random-archive) python3 -c "import random,sys; random.seed(7); sys.stdout.buffer.write(random.randbytes(2400))" > "$disc/add01dat.bin" ;;
  folder-for-file) rm "$disc/add05dat.bin" && mkdir "$disc/add05dat.bin" ;;
  link-out) rm "$disc/add02dat.bin" && ln -s /etc/hostname "$disc/add02dat.bin" ;;
  no-scene-module) rm "$disc/menu.rel" ;;
  truncated-scene-module) head -c 2000 "$demo/menu.rel" > "$disc/menu.rel" ;;
  damaged-scene-module)
    python3 -c "import random,sys; random.seed(7); sys.stdout.buffer.write(random.randbytes(5000))" |
      dd of="$disc/quiz.rel" bs=1 seek=2000 conv=notrunc status=none ;;
  random-question-archive)
    python3 -c "import random,sys; random.seed(7); sys.stdout.buffer.write(random.randbytes($(wc -c < "$demo/add04dat.bin")))" > "$disc/add04dat.bin" ;;
  zero-question-archive) head -c "$(wc -c < "$demo/add04dat.bin")" /dev/zero > "$disc/add04dat.bin" ;;
  other-question-archive) cp "$demo/add03dat.bin" "$disc/add04dat.bin" ;;
  huge-archive) truncate -s 3G "$disc/add03dat.bin" ;;
  huge-scene-module) truncate -s 16M "$disc/menu.rel" ;;
  flipped-stream-offset)
    python3 -c "import sys; p = sys.argv[1]; b = bytearray(open(p, 'rb').read()); b[7] ^= 0xFF; open(p, 'wb').write(b)" \
      "$disc/add02dat.bin" ;;
  huge-string-table) truncate -s 8M "$disc/main.str" ;;
  cut-sound-archive) truncate -s 400000 "$disc/add02dat.bin" ;;
  cut-question-archive-*) truncate -s "${case#cut-question-archive-}" "$disc/add04dat.bin" ;;
  *) echo "no such case: $case"; exit 1 ;;
esac
set -- --disc "$disc" --frames "$frames" --card "$card"
if [ "$pads" = press-a ]; then
  awk -v n="$frames" 'BEGIN { for (f = 40; f < n; f += 40) print f, 0, "A\n" f + 2, 0, "-" }' > "$disc.pads"
  set -- "$@" --pads "$disc.pads"
fi
"$quizmain" "$@" 2>&1
echo "status $?"
