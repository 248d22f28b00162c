// The pace of a live run: the schedule of frame ends that the frame loop sleeps to.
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
