// Stopwatch over the virtual time base.
#include "platform/include/os.h"

void OSInitStopwatch(OSStopwatch* sw, const char* name) {
  sw->name = name;
  OSResetStopwatch(sw);
}

void OSStartStopwatch(OSStopwatch* sw) {
  sw->running = TRUE;
  sw->last = OSGetTime();
}

void OSStopStopwatch(OSStopwatch* sw) {
  if (!sw->running) return;
  const OSTime run = OSGetTime() - sw->last;
  sw->total += run;
  // hits does not count this run yet, so the first run sets min over the 0 left by a reset.
  if (sw->hits == 0 || run < sw->min) sw->min = run;
  if (run > sw->max) sw->max = run;
  ++sw->hits;
  sw->running = FALSE;
}

// Does not stop the watch: a run in progress is in the result but not yet in total.
OSTime OSCheckStopwatch(OSStopwatch* sw) { return sw->total + (sw->running ? OSGetTime() - sw->last : 0); }

void OSResetStopwatch(OSStopwatch* sw) {
  sw->running = FALSE;
  sw->last = 0;
  sw->total = 0;
  sw->hits = 0;
  sw->min = 0;
  sw->max = 0;
}
