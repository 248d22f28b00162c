// Ticks to calendar dates, counted from 2000-01-01 (a Saturday).
#include "platform/include/os.h"

namespace {

bool leap(s32 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr s32 kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Floor division, for times before the epoch.
s64 floorDiv(s64 a, s64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
  constexpr s64 perSec = OS_TIMER_CLOCK;
  const s64 secs = floorDiv(ticks, perSec);
  const s64 sub = ticks - secs * perSec;  // ticks within the second
  const s64 usecTotal = sub * 1000000 / perSec;
  td->msec = static_cast<s32>(usecTotal / 1000);
  td->usec = static_cast<s32>(usecTotal % 1000);
  s64 days = floorDiv(secs, 86400);
  const s64 daySec = secs - days * 86400;
  td->hour = static_cast<s32>(daySec / 3600);
  td->min = static_cast<s32>(daySec / 60 % 60);
  td->sec = static_cast<s32>(daySec % 60);
  td->wday = static_cast<s32>(((days % 7) + 7 + 6) % 7);  // day 0 was a Saturday
  s32 year = 2000;
  // Whole 400-year cycles first (146097 days each), then single years.
  const s64 cycles = floorDiv(days, 146097);
  year += static_cast<s32>(cycles * 400);
  days -= cycles * 146097;
  while (days >= (leap(year) ? 366 : 365)) {
    days -= leap(year) ? 366 : 365;
    ++year;
  }
  td->year = year;
  td->yday = static_cast<s32>(days);
  s32 mon = 0;
  for (; mon < 11; ++mon) {
    const s32 len = kMonthDays[mon] + (mon == 1 && leap(year) ? 1 : 0);
    if (days < len) break;
    days -= len;
  }
  td->mon = mon;
  td->mday = static_cast<s32>(days) + 1;
}
