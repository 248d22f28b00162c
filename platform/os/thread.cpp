// OS threads, message queues and alarms: cooperative contexts on host stacks, switched
// only at blocking calls and pump points, so that the program stays deterministic.
#include <sys/mman.h>
#include <ucontext.h>

#include <memory>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/os.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define QUIZ_HOST_ASAN 1
#else
#define QUIZ_HOST_ASAN 0
#endif

namespace {

constexpr size_t kHostStackSize = 512 * 1024;
constexpr size_t kGuardSize = 4096;  // an unmapped page below each stack

// The host side of one OSThread. The list holds these by pointer, so current and previous stay
// good when the vector grows; the record belongs to the caller.
struct HostThread {
  OSThread* rec = nullptr;
  OSThreadFunc func = nullptr;
  void* param = nullptr;
  ucontext_t ctx{};
  u8* mapping = nullptr;  // guard page and stack; nullptr for the main thread
  size_t mappingSize = 0;
  const void* stackBottom = nullptr;  // for the sanitizer: learnt for the main thread
  size_t stackSize = 0;
  void* fakeStack = nullptr;
  int interruptLevel = 0;
  const void* waitKey = nullptr;  // what a waiting thread waits for
  u64 readySeq = 0;               // when it last became runnable
};

OSThread mainRecord;
std::vector<std::unique_ptr<HostThread>> threads;  // [0] is the main thread
HostThread* current = nullptr;
HostThread* previous = nullptr;  // the thread that switched to the current one
u64 readySeq = 0;

std::vector<OSAlarm*> alarms;
u64 alarmOrder = 0;
bool hookAdded = false;

void releaseStack(HostThread* h) {
  if (!h->mapping) return;
#if QUIZ_HOST_ASAN
  // A thread ended where it stood leaves poisoned frames behind.
  ASAN_UNPOISON_MEMORY_REGION(h->mapping, h->mappingSize);
#endif
  munmap(h->mapping, h->mappingSize);
  h->mapping = nullptr;
}

HostThread* ensureMain() {
  if (threads.empty()) {
    mainRecord = {};
    mainRecord.state = OS_THREAD_STATE_RUNNING;
    mainRecord.priority = OS_PRIORITY_DEFAULT;
    auto h = std::make_unique<HostThread>();
    h->rec = &mainRecord;
    current = h.get();
    threads.push_back(std::move(h));
  }
  return current;
}

HostThread* find(const OSThread* t) {
  ensureMain();
  for (auto& h : threads) {
    if (h->rec == t) return h.get();
  }
  return nullptr;
}

// Suspension is counted apart from the state: a suspended thread that was waiting can be woken to
// READY, yet is not chosen until its count is back to 0.
bool runnable(const HostThread* h) {
  const u16 st = h->rec->state;
  return (st == OS_THREAD_STATE_READY || st == OS_THREAD_STATE_RUNNING) && h->rec->suspend <= 0;
}

void makeReady(HostThread* h) {
  h->rec->state = OS_THREAD_STATE_READY;
  h->readySeq = ++readySeq;
}

// The lowest priority number wins, and among equals the one that became ready first. Of (priority
// 16, seq 7), (16, 5) and (20, 1), the second is chosen.
HostThread* bestRunnable(const HostThread* except) {
  HostThread* best = nullptr;
  for (auto& h : threads) {
    if (h.get() == except || !runnable(h.get())) continue;
    if (!best || h->rec->priority < best->rec->priority ||
        (h->rec->priority == best->rec->priority && h->readySeq < best->readySeq)) {
      best = h.get();
    }
  }
  return best;
}

// A thread cannot unmap the stack it stands on, so an ended one is left MORIBUND and whichever
// thread runs next frees it here.
void reapEnded() {
  for (auto& h : threads) {
    if (h.get() != current && h->rec->state == OS_THREAD_STATE_MORIBUND) releaseStack(h.get());
  }
}

// Runs in the thread that has just been switched to.
void afterSwitch() {
#if QUIZ_HOST_ASAN
  const void* bottom = nullptr;
  size_t size = 0;
  // The bounds handed back are those of the stack just left; this is how the main thread's, which
  // no mmap here gave, become known before anything switches back to it.
  __sanitizer_finish_switch_fiber(current->fakeStack, &bottom, &size);
  if (previous) {
    previous->stackBottom = bottom;
    previous->stackSize = size;
  }
#endif
  reapEnded();
}

void switchTo(HostThread* to) {
  HostThread* from = current;
  if (to == from) return;
  from->interruptLevel = hostOsInterruptLevel();
  // Only a thread that gives way while RUNNING is queued again, behind its equals; one that is
  // WAITING or MORIBUND keeps that state.
  if (from->rec->state == OS_THREAD_STATE_RUNNING) makeReady(from);
  to->rec->state = OS_THREAD_STATE_RUNNING;
  previous = from;
  current = to;
  hostOsSetInterruptLevel(to->interruptLevel);
#if QUIZ_HOST_ASAN
  const bool ending = from->rec->state == OS_THREAD_STATE_MORIBUND;
  __sanitizer_start_switch_fiber(ending ? nullptr : &from->fakeStack, to->stackBottom, to->stackSize);
#endif
  // Comes back only when some thread switches to this one again, and current has been set to it by
  // then. A thread's first run starts in threadEntry instead.
  swapcontext(&from->ctx, &to->ctx);
  afterSwitch();
}

void threadEntry() {
  // A first run has to finish the switch itself. The entry must not return, as uc_link is null and
  // that would end the host thread; OSExitThread leaves for good.
  afterSwitch();
  HostThread* self = current;
  OSExitThread(self->func(self->param));
}

// Picks the earliest due alarm, ties going to the lower order, and scans afresh after each
// handler, which may itself arm or cancel alarms. A periodic alarm makes up missed periods: fire
// 100, period 40 and time 190 give calls for 100, 140 and 180, leaving fire at 220.
void runDueAlarms() {
  for (;;) {
    OSAlarm* due = nullptr;
    for (OSAlarm* a : alarms) {
      if (a->fire <= OSGetTime() && (!due || a->fire < due->fire || (a->fire == due->fire && a->order < due->order))) {
        due = a;
      }
    }
    if (!due) return;
    // The alarm is moved on or taken out before its handler runs, so that a handler which cancels
    // it or sets it again has the last word.
    if (due->period > 0) {
      due->fire += due->period;
      due->order = ++alarmOrder;
    } else {
      std::erase(alarms, due);
      due->armed = FALSE;
    }
    // Handlers run at interrupt time, with interrupts disabled.
    const int level = hostOsInterruptLevel();
    hostOsSetInterruptLevel(level + 1);
    due->handler(due, nullptr);
    hostOsSetInterruptLevel(level);
  }
}

// Nothing can run: let virtual time run to the next alarm. FALSE when none is armed.
bool idleToNextAlarm() {
  if (alarms.empty()) return false;
  OSTime next = alarms.front()->fire;
  for (OSAlarm* a : alarms) next = a->fire < next ? a->fire : next;
  if (next > OSGetTime()) hostOsAdvanceTime(next - OSGetTime());
  runDueAlarms();
  return true;
}

// The current thread cannot go on (or gives way): run the best other runnable thread;
// returns once the current thread runs again.
void reschedule() {
  // Each idle round lets time reach the next alarm, whose handler may wake some thread, this one
  // included. With neither a runnable thread nor an alarm, nothing could change, so the run stops.
  HostThread* self = current;
  for (;;) {
    if (HostThread* next = bestRunnable(self)) {
      switchTo(next);
      return;
    }
    if (runnable(self)) {
      self->rec->state = OS_THREAD_STATE_RUNNING;
      return;
    }
    if (!idleToNextAlarm()) hostFatal("every thread is blocked and no alarm is armed");
  }
}

// Being woken is no promise that the condition holds: wakeAll readies every waiter on the key and
// another may get there first, so callers test again in a loop.
void waitFor(const void* key) {
  current->waitKey = key;
  current->rec->state = OS_THREAD_STATE_WAITING;
  reschedule();
}

void wakeAll(const void* key) {
  for (auto& h : threads) {
    if (h->rec->state == OS_THREAD_STATE_WAITING && h->waitKey == key) {
      h->waitKey = nullptr;
      makeReady(h.get());
    }
  }
}

// Pump point: the pumping thread waits while every other runnable thread runs.
void pumpThreads(void*) {
  // Alarms come first so that threads their handlers wake can run in this same pump. The pumping
  // thread's priority does not count here: less urgent threads get their turn too.
  runDueAlarms();
  HostThread* self = ensureMain();
  while (HostThread* next = bestRunnable(self)) switchTo(next);
}

void ensureHook() {
  if (!hookAdded) {
    hostAddPumpHook(pumpThreads, nullptr);
    hookAdded = true;
  }
}

}  // namespace

void hostOsThreadReset() {
  if (current && current != threads.front().get()) hostFatal("host reset from a thread other than the main one");
  for (auto& h : threads) releaseStack(h.get());
  for (OSAlarm* a : alarms) a->armed = FALSE;
  threads.clear();
  current = previous = nullptr;
  readySeq = 0;
  alarms.clear();
  alarmOrder = 0;
  hookAdded = false;
}

BOOL OSCreateThread(OSThread* thread, OSThreadFunc func, void* param, void* stackBase, u32 stackSize, s32 priority,
                    u16 /*attr*/) {
  if (!thread || !func || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX) return FALSE;
  HostThread* h = find(thread);
  if (h && h->rec->state != OS_THREAD_STATE_MORIBUND) hostFatal("OSCreateThread on a thread that still lives");
  if (!h) {
    threads.push_back(std::make_unique<HostThread>());
    h = threads.back().get();
  }
  // An ended thread that was not reaped yet still owns its mapping; the assignment below would
  // lose the pointer.
  releaseStack(h);
  *h = HostThread{};
  h->rec = thread;
  h->func = func;
  h->param = param;
  h->mappingSize = kHostStackSize + kGuardSize;
  void* m = mmap(nullptr, h->mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (m == MAP_FAILED) hostFatal("no memory for a thread stack");
  h->mapping = static_cast<u8*>(m);
  // Stacks grow downward, so running off the end hits this page and faults instead of overwriting
  // other memory.
  mprotect(h->mapping, kGuardSize, PROT_NONE);
  h->stackBottom = h->mapping + kGuardSize;
  h->stackSize = kHostStackSize;
  getcontext(&h->ctx);
  h->ctx.uc_stack.ss_sp = h->mapping + kGuardSize;
  h->ctx.uc_stack.ss_size = kHostStackSize;
  h->ctx.uc_link = nullptr;
  makecontext(&h->ctx, threadEntry, 0);

  *thread = {};
  thread->state = OS_THREAD_STATE_READY;
  thread->priority = priority;
  // A new thread starts suspended and is not chosen until OSResumeThread brings the count to 0.
  thread->suspend = 1;
  thread->stackBase = stackBase;
  // The caller's stack is only noted in the record, base being its high end; the code runs on the
  // mapping above.
  thread->stackEnd = stackBase ? static_cast<u8*>(stackBase) - stackSize : nullptr;
  h->readySeq = ++readySeq;
  ensureHook();
  return TRUE;
}

OSThread* OSGetCurrentThread() { return ensureMain()->rec; }

s32 OSResumeThread(OSThread* thread) {
  HostThread* h = find(thread);
  if (!h || h->rec->state == OS_THREAD_STATE_MORIBUND) return 0;
  const s32 prev = thread->suspend;
  // Only the step to 0 lifts the suspension, and a READY thread then gets a fresh place in the
  // queue; from 2, the call returns 2 and leaves 1. No switch happens here.
  if (thread->suspend > 0 && --thread->suspend == 0 && thread->state == OS_THREAD_STATE_READY) {
    h->readySeq = ++readySeq;
  }
  return prev;
}

s32 OSSuspendThread(OSThread* thread) {
  HostThread* h = find(thread);
  if (!h || h->rec->state == OS_THREAD_STATE_MORIBUND) return 0;
  const s32 prev = thread->suspend++;
  if (h == current) {
    makeReady(h);
    reschedule();
  }
  return prev;
}

void OSCancelThread(OSThread* thread) {
  HostThread* h = find(thread);
  if (!h || h->rec->state == OS_THREAD_STATE_MORIBUND) return;
  // Does not return for the current thread. Another thread's stack goes at once, without
  // unwinding, so destructors of its locals do not run.
  if (h == current) OSExitThread(nullptr);
  if (h == threads.front().get()) hostFatal("OSCancelThread on the main thread");
  thread->state = OS_THREAD_STATE_MORIBUND;
  h->waitKey = nullptr;
  releaseStack(h);
}

void OSExitThread(void* val) {
  HostThread* self = ensureMain();
  if (self == threads.front().get()) hostFatal("the main thread cannot exit");
  self->rec->val = val;
  self->rec->state = OS_THREAD_STATE_MORIBUND;
  reschedule();
  hostFatal("an ended thread ran again");
}

BOOL OSIsThreadTerminated(OSThread* thread) {
  const HostThread* h = find(thread);
  return !h || h->rec->state == OS_THREAD_STATE_MORIBUND;
}

void OSYieldThread() {
  HostThread* self = ensureMain();
  HostThread* next = bestRunnable(self);
  if (next && next->rec->priority <= self->rec->priority) switchTo(next);
}

s32 OSGetThreadPriority(OSThread* thread) { return thread->priority; }

void OSInitMessageQueue(OSMessageQueue* mq, OSMessage* msgArray, s32 msgCount) {
  mq->msgArray = msgArray;
  mq->msgCount = msgCount;
  mq->firstIndex = 0;
  mq->usedCount = 0;
}

// Senders wait on the ring, receivers on its fill count.
BOOL OSSendMessage(OSMessageQueue* mq, OSMessage msg, s32 flags) {
  ensureMain();
  while (mq->usedCount >= mq->msgCount) {
    if (!(flags & OS_MESSAGE_BLOCK)) return FALSE;
    waitFor(&mq->msgArray);
  }
  // With msgCount 4, firstIndex 3 and usedCount 2, the message goes to slot (3 + 2) % 4 = 1.
  mq->msgArray[(mq->firstIndex + mq->usedCount) % mq->msgCount] = msg;
  ++mq->usedCount;
  wakeAll(&mq->usedCount);
  return TRUE;
}

BOOL OSReceiveMessage(OSMessageQueue* mq, OSMessage* msg, s32 flags) {
  ensureMain();
  while (mq->usedCount <= 0) {
    if (!(flags & OS_MESSAGE_BLOCK)) return FALSE;
    waitFor(&mq->usedCount);
  }
  if (msg) *msg = mq->msgArray[mq->firstIndex];
  mq->firstIndex = (mq->firstIndex + 1) % mq->msgCount;
  --mq->usedCount;
  wakeAll(&mq->msgArray);
  return TRUE;
}

void OSCreateAlarm(OSAlarm* alarm) { *alarm = {}; }

namespace {
void arm(OSAlarm* alarm, OSTime fire, OSTime period, OSAlarmHandler handler) {
  // An alarm set twice must not be in the list twice. The list keeps the caller's pointer, so the
  // alarm has to outlive its last firing or be cancelled first.
  OSCancelAlarm(alarm);
  alarm->handler = handler;
  alarm->fire = fire;
  alarm->period = period;
  alarm->order = ++alarmOrder;
  alarm->armed = TRUE;
  alarms.push_back(alarm);
  ensureHook();
}
}  // namespace

// tick counts from now, while the periodic form takes start as an absolute time; a start already
// past fires at the next check.
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler) { arm(alarm, OSGetTime() + tick, 0, handler); }

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler) {
  arm(alarm, start, period, handler);
}

void OSCancelAlarm(OSAlarm* alarm) {
  std::erase(alarms, alarm);
  alarm->armed = FALSE;
}
