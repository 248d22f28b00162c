// The pace of a live run: the schedule of frame ends that the frame loop sleeps to, and
// whether the run holds the real-time class.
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
