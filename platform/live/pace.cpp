// The pace of a live run: the schedule of frame ends that the frame loop sleeps to, the
// number of drawing workers that draw, and whether the run holds the real-time class.
#include <sched.h>

#include <algorithm>

#include "platform/live/devices.h"

s64 LivePace::schedule(s64 now, u32 fields, s64 field, s64 ahead) {
  if (!started) {
    started = true;
    due = now;
  } else {
    due += field * fields + std::clamp<s64>(ahead / 32, -field / 1024, field / 1024);
  }
  return due;
}

LivePace::End LivePace::end(s64 now, s64 field) {
  const s64 behind = now - due;
  if (behind > 15 * field) due = now;
  return {behind > 0, behind < field / 2};
}

LiveDrawPace::LiveDrawPace(u32 most) {
  for (u32 n = 2; n < most && levelCount < kLevels - 1; n *= 2) levels[levelCount++] = n;
  if (most > 1) levels[levelCount++] = most;
  at = levelCount - 1;  // all of them at first, as a run without a choice has them
  rest = kSecond;
}

u32 LiveDrawPace::frame(s64 cost) {
  if (levelCount < 2) return inUse();
  if (!trying) {
    if (--rest > 0) return inUse();
    // The next try: this way, else the other where there is no level that way.
    const int way = noLevel(nextWay) ? -nextWay : nextWay;
    trying = way, pairs = wins = 0, firstCost = cost, onTrial = true;  // this frame is the pair's first
    return inUse();
  }
  // Pairs alternate which level draws first: tried then in use, in use then tried.
  const bool second = (pairs % 2 == 0) == onTrial;
  if (!second) {
    firstCost = cost;
    onTrial = !onTrial;
    return inUse();
  }
  // The tried number wins a pair where its frame cost a sixteenth less: equal costs keep
  // the number in use rather than wander with the noise.
  const s64 tried = onTrial ? cost : firstCost, used = onTrial ? firstCost : cost;
  const bool triedCheaper = tried * 17 < used * 16;
  wins += triedCheaper ? 1 : 0;
  ++pairs;
  const u32 way = trying < 0 ? 0 : 1;
  const bool won = (pairs >= kSurePairs && wins == pairs) || (pairs == kPairs && wins >= kWinningPairs);
  const bool lost = (pairs >= kHopelessPairs && wins == 0) || (pairs == kPairs && wins < kWinningPairs);
  if (won) {
    at = static_cast<u32>(static_cast<int>(at) + trying);
    wait[0] = wait[1] = 1;
    nextWay = trying, rest = 1;  // on the same way at once
  } else if (lost) {
    wait[way] = std::min(wait[way] * 2, kLongestWait);
    nextWay = -trying;
    rest = kSecond * wait[noLevel(nextWay) ? way : 1 - way];  // the wait of the way the next try takes
  }
  if (won || lost) {
    trying = 0, onTrial = false;
    return inUse();
  }
  onTrial = pairs % 2 == 1;  // the next pair's first frame
  return inUse();
}

LiveRealtime::Change LiveRealtime::frame(bool late, u32 second) {
  if (!granted) return kKeep;
  inRow = late == held ? inRow + 1 : 0;
  if (inRow < second) return kKeep;
  inRow = 0;
  held = !held;
  return held ? kTake : kLeave;
}

bool liveTakeRealtime() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_RR);
  return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}
