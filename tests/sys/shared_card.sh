#!/bin/sh
# Starts two quizmain runs at once on one fresh card folder, ROUNDS times, and checks each
# round: each run has its card or says in one line that another run holds it (and plays
# with slot 0 empty), at least one has it, both end with status 0, and the card left is
# whole (card.txt, dir.bin and nothing else in slot 0). Prints a line per round that fails
# and the verdict:
#   shared_card.sh QUIZMAIN CARD_DIR WORK_DIR ROUNDS
set -u
quizmain=$1 card=$2 work=$3 rounds=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
inUse="card: slot 0 left empty, $card/slot0 is in use by another run"
failed=0 round=0 lines=0
while [ $round -lt "$rounds" ]; do
  round=$((round + 1))
  rm -rf "$card"
  "$quizmain" --frames 300 --card "$card" >"$work/a.out" 2>&1 &
  a=$!
  "$quizmain" --frames 300 --card "$card" >"$work/b.out" 2>&1 &
  b=$!
  wait $a
  statusA=$?
  wait $b
  statusB=$?
  bad=""
  withCard=0
  for run in a b; do
    said=$(grep '^card:' "$work/$run.out")
    if [ -z "$said" ]; then
      withCard=$((withCard + 1))
    elif [ "$said" = "$inUse" ]; then
      lines=$((lines + 1))
    else
      bad="$bad; run $run said: $said"
    fi
  done
  [ $statusA -eq 0 ] && [ $statusB -eq 0 ] || bad="$bad; statuses $statusA and $statusB"
  [ $withCard -ge 1 ] || bad="$bad; neither run had the card"
  left=$(ls -A "$card/slot0" 2>/dev/null | tr '\n' ' ')
  [ "$left" = "card.txt dir.bin " ] || bad="$bad; slot 0 holds: $left"
  grep -qx 'broken 0' "$card/slot0/card.txt" 2>/dev/null || bad="$bad; card.txt does not say broken 0"
  if [ -n "$bad" ]; then
    failed=$((failed + 1))
    echo "round $round${bad}"
    cat "$work/a.out" "$work/b.out"
  fi
done
echo "rounds $rounds, failed $failed, runs told the card was in use $lines"
[ $failed -eq 0 ]
