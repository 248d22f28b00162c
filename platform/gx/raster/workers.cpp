// The drawing workers: a pool of plain threads that only draw. The thread that queues (the
// game's) puts each triangle in job memory (set up there, or its vertices for the workers
// to set up) and queues it. The frame buffer's
// bands are dealt out to groups (twice as many as workers); whoever holds a group's lock
// (a worker, or the joining thread, which draws too rather than wait) draws the jobs
// published since the group's last one, in order, on that group's bands. Jobs are published
// a batch at a time (a number of jobs or of rows). The workers start at the first job, as
// many as the processors this process may run on (at most kMostWorkers), unless
// hostGxSetDrawWorkers or QUIZ_DRAW_WORKERS says otherwise; with one, nothing is queued.
//
// Waiting is a short spin, then a futex sleep, never a yield: on a machine whose cores are
// all busy a yield hands the core to another program for a whole time slice, and a frame
// then waits on a worker that is not running. A publication wakes one sleeping worker; each
// worker that wakes wakes the next two, so the game's thread pays for one wake, not for all.
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "raster.h"

namespace gxr {

namespace {

constexpr u32 kMostWorkers = 8;
constexpr u32 kGroupsPerWorker = 2;
constexpr u32 kJobs = 1u << 14;                   // queued between joins at most
constexpr u32 kBatchJobs = 32, kBatchRows = 256;  // published together at most
constexpr size_t kChunk = size_t{1} << 20;        // job memory is taken in chunks this big
constexpr u32 kSpins = 64;                        // pauses before a wait sleeps (about a microsecond)

struct Job {
  DrawJob draw;
  const void* data;
  s32 y0, y1;
};

struct alignas(64) Group {
  std::atomic<u32> drawn{0};  // sequence number of the first job it has not drawn
  std::atomic<bool> busy{false};
};

// A futex on a 32-bit atomic: sleeps while it holds `seen` (or until a wake), wakes n sleepers.
u32* word(std::atomic<u32>& a) { return reinterpret_cast<u32*>(&a); }
void futexSleep(std::atomic<u32>& a, u32 seen) {
  syscall(SYS_futex, word(a), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}
void futexWake(std::atomic<u32>& a, int n) { syscall(SYS_futex, word(a), FUTEX_WAKE_PRIVATE, n, nullptr, nullptr, 0); }

// Spins until `a` no longer holds `seen`, for a few microseconds at most; true when it changed.
bool spinWhile(const std::atomic<u32>& a, u32 seen) {
  for (u32 i = 0; i < kSpins; ++i) {
    if (a.load(std::memory_order_acquire) != seen) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  return a.load(std::memory_order_acquire) != seen;
}

// What the workers only read between joins, what the queuing thread changes at each job and
// what each side polls are kept on cache lines of their own: a line the queuing thread
// writes at every job would otherwise be taken back from the workers reading it each time.
u32 wanted = 0;  // hostGxSetDrawWorkers: 0 from the environment or the processors
u32 count = 0;   // the workers there are (1: none, the queuing thread draws alone); 0: not decided yet
std::vector<std::thread> workers;
std::unique_ptr<Group[]> groups;  // groupCount: count x kGroupsPerWorker
u32 groupCount = 0;
u32 first = 0;  // sequence number of jobs[0]
alignas(64) Job jobs[kJobs];

// The queuing thread's own.
alignas(64) u32 queued = 0;  // sequence number of the next job queued
u32 rowsQueued = 0;          // rows of the jobs not yet published
u32 preparing = 0;           // primitives being set up: their job memory must stay
std::vector<std::unique_ptr<u8[]>> chunks;
size_t chunkAt = 0, chunkUsed = 0;

// Changed at a publication, polled by the workers.
alignas(64) std::atomic<u32> published{0};
std::atomic<u32> wake{0};  // changes at each publication and at the stop
std::atomic<bool> stopping{false};
alignas(64) std::atomic<u32> sleepers{0};  // workers asleep on `wake`
// The class and nice value the workers draw at, packed (Priority): each takes it when it wakes.
std::atomic<u32> priorityWanted{0};
alignas(64) std::atomic<u32> joining{0};  // the joining thread asleep on a group's `drawn`

// Every worker looks again, asleep or not: at `stopping`, the priority wanted.
void wakeEveryWorker() {
  wake.fetch_add(1, std::memory_order_seq_cst);
  futexWake(wake, INT_MAX);
}

bool before(u32 a, u32 b) { return static_cast<s32>(b - a) > 0; }  // sequence numbers wrap

// Draws the group's jobs up to upTo unless someone else holds it; true when it drew any.
bool drawGroup(u32 g, u32 upTo) {
  Group& group = groups[g];
  if (!before(group.drawn.load(std::memory_order_acquire), upTo)) return false;
  if (group.busy.exchange(true, std::memory_order_acquire)) return false;
  u32 next = group.drawn.load(std::memory_order_relaxed);
  const bool any = before(next, upTo);
  const Band band{g, groupCount};
  for (; before(next, upTo); ++next) {
    const Job& j = jobs[next - first];
    if (band.nextRow(j.y0) < j.y1) j.draw(j.data, band);
  }
  group.drawn.store(next, std::memory_order_seq_cst);
  group.busy.store(false, std::memory_order_release);
  if (joining.load(std::memory_order_seq_cst)) futexWake(group.drawn, INT_MAX);
  return any;
}

// One pass over the groups from `start`; true when it drew any.
bool drawGroups(u32 start, u32 upTo) {
  bool any = false;
  for (u32 k = 0; k < groupCount; ++k) any |= drawGroup((start + k) % groupCount, upTo);
  return any;
}

// The workers draw for the thread that queues: they run at its scheduling class and nice
// value, read when they start (a thread may start its children at the ordinary class) and
// again when it asks (hostGxDrawWorkersFollowPriority). Where a worker may not take them, it
// draws at the class it has.
struct Priority {
  int policy = SCHED_OTHER;
  sched_param param{};
  int nice = 0;
};

Priority priorityNow() {
  Priority p;
  p.policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
  sched_getparam(0, &p.param);
  p.nice = getpriority(PRIO_PROCESS, 0);  // this thread's, on Linux
  return p;
}

// Policy (8 bits), priority (8 bits) and nice value + 20 (8 bits) in one word.
u32 packed(const Priority& p) {
  return static_cast<u32>(p.policy & 0xff) | static_cast<u32>(p.param.sched_priority & 0xff) << 8 |
         static_cast<u32>((p.nice + 20) & 0xff) << 16;
}
Priority unpacked(u32 w) {
  Priority p;
  p.policy = static_cast<int>(w & 0xff);
  p.param.sched_priority = static_cast<int>(w >> 8 & 0xff);
  p.nice = static_cast<int>(w >> 16 & 0xff) - 20;
  return p;
}

void takePriority(const Priority& p) {
  const Priority now = priorityNow();
  if (p.policy != now.policy || p.param.sched_priority != now.param.sched_priority) {
    sched_setscheduler(0, p.policy, &p.param);
  }
  if (p.nice != now.nice) setpriority(PRIO_PROCESS, 0, p.nice);
}

void work(u32 index) {
  pthread_setname_np(pthread_self(), "quiz draw");
  u32 priority = ~0u;
  for (;;) {
    const u32 signal = wake.load(std::memory_order_acquire);
    if (stopping.load(std::memory_order_acquire)) return;
    if (const u32 p = priorityWanted.load(std::memory_order_relaxed); p != priority)
      takePriority(unpacked(priority = p));
    if (drawGroups(index * kGroupsPerWorker, published.load(std::memory_order_acquire))) continue;
    if (spinWhile(wake, signal)) continue;
    sleepers.fetch_add(1, std::memory_order_seq_cst);
    futexSleep(wake, signal);
    sleepers.fetch_sub(1, std::memory_order_seq_cst);
    // Woken for a publication it has not seen: the others asleep are woken for it too.
    if (wake.load(std::memory_order_acquire) != signal && sleepers.load(std::memory_order_seq_cst)) futexWake(wake, 2);
  }
}

// Publishes the jobs queued and wakes `wakes` sleeping workers (a batch: one, which wakes
// the others; a join: all, so that the joining thread does not draw most groups alone).
void publish(int wakes) {
  rowsQueued = 0;
  if (published.load(std::memory_order_relaxed) != queued) {
    published.store(queued, std::memory_order_release);
    wake.fetch_add(1, std::memory_order_seq_cst);
  }
  if (sleepers.load(std::memory_order_seq_cst)) futexWake(wake, wakes);
}

// Draws alongside the workers until every group has drawn every job queued; the queue then
// starts again at its first slot, and outside a primitive the job memory is free again.
void waitForWorkers() {
  if (first == queued) return;
  publish(INT_MAX);
  while (drawGroups(0, queued)) {
  }
  for (u32 g = 0; g < groupCount; ++g) {
    std::atomic<u32>& drawn = groups[g].drawn;
    for (u32 d; (d = drawn.load(std::memory_order_acquire)) != queued;) {
      if (drawGroup(g, queued) || spinWhile(drawn, d)) continue;
      joining.fetch_add(1, std::memory_order_seq_cst);
      if (drawn.load(std::memory_order_seq_cst) == d) futexSleep(drawn, d);
      joining.fetch_sub(1, std::memory_order_seq_cst);
    }
  }
  first = queued;
  if (preparing == 0) chunkAt = 0, chunkUsed = 0;
}

void stopWorkers() {
  waitForWorkers();
  if (workers.empty()) return;
  stopping.store(true, std::memory_order_release);
  wakeEveryWorker();
  for (std::thread& w : workers) w.join();
  workers.clear();
  stopping.store(false, std::memory_order_relaxed);
}

// A child of fork has only the thread that forked: the workers are forgotten there (their
// thread objects left as they are) and start again when it draws.
void forgetWorkers() {
  for (std::thread& w : workers) new std::thread(std::move(w));
  workers.clear();
}

// Nothing queued crosses a fork.
struct ForkGuard {
  ForkGuard() { pthread_atfork(waitForWorkers, nullptr, forgetWorkers); }
} forkGuard;

u32 processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<u32>(CPU_COUNT(&set));
  const u32 n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

// QUIZ_DRAW_WORKERS: a count from 1 to kGivenWorkers, else 0 (said once, with the count used instead).
constexpr unsigned long kGivenWorkers = 64;
u32 givenCount(const char* text, u32 instead) {
  char* end = nullptr;
  const unsigned long n = text[0] >= '0' && text[0] <= '9' ? std::strtoul(text, &end, 10) : 0;
  if (end && *end == '\0' && n >= 1 && n <= kGivenWorkers) return static_cast<u32>(n);
  static bool said = false;
  if (!said)
    std::fprintf(stderr,
                 "host: QUIZ_DRAW_WORKERS=%s is not a number of drawing workers from 1 to %lu: up to %u are used\n",
                 text, kGivenWorkers, instead);
  said = true;
  return 0;
}

u32 decideCount() {
  const u32 most = std::min(processors(), kMostWorkers);
  u32 n = wanted;
  if (const char* e = std::getenv("QUIZ_DRAW_WORKERS"); !n && e && *e) n = givenCount(e, most);
  return n ? n : most;
}

// The workers stop when the program ends, before the objects made before them (the decoded
// textures they read) go.
void startWorkers() {
  static const bool stopAtExit = std::atexit(stopWorkers) == 0;
  (void)stopAtExit;
  groupCount = count * kGroupsPerWorker;
  priorityWanted.store(packed(priorityNow()), std::memory_order_relaxed);
  groups = std::make_unique<Group[]>(groupCount);
  for (u32 g = 0; g < groupCount; ++g) groups[g].drawn.store(queued, std::memory_order_relaxed);
  for (u32 i = 0; i < count; ++i) workers.emplace_back(work, i);
}

}  // namespace

u32 drawWorkers() {
  if (count == 0) count = decideCount();
  return count;
}

void* jobMemory(size_t bytes) {
  bytes = (bytes + 63) & ~size_t{63};  // the jobs' types are far smaller than a chunk
  if (chunkAt < chunks.size() && chunkUsed + bytes > kChunk) ++chunkAt, chunkUsed = 0;
  if (chunkAt == chunks.size()) chunks.push_back(std::make_unique<u8[]>(kChunk));
  u8* p = chunks[chunkAt].get() + chunkUsed;
  chunkUsed += bytes;
  return p;
}

void beginPrimitive() { ++preparing; }

void endPrimitive() { --preparing; }

void queueJob(DrawJob draw, const void* data, s32 y0, s32 y1) {
  if (workers.empty()) startWorkers();
  if (queued - first == kJobs) waitForWorkers();
  jobs[queued - first] = Job{draw, data, y0, y1};
  ++queued;
  rowsQueued += static_cast<u32>(y1 - y0);
  if (queued - published.load(std::memory_order_relaxed) >= kBatchJobs || rowsQueued >= kBatchRows) publish(1);
}

void joinDrawing() { waitForWorkers(); }

void onWorkers(DrawJob job, const void* data, s32 y0, s32 y1) {
  if (drawWorkers() == 1 || y1 - y0 <= kBandRows) {  // a band or less: not worth the others' time
    waitForWorkers();
    return job(data, Band{0, 1});
  }
  queueJob(job, data, y0, y1);
  waitForWorkers();
}

}  // namespace gxr

void hostGxSetDrawWorkers(u32 n) {
  gxr::stopWorkers();
  gxr::groups.reset();
  gxr::groupCount = 0;
  gxr::wanted = std::min<u32>(n, gxr::kGivenWorkers);
  gxr::count = 0;
}

u32 hostGxDrawWorkers() { return gxr::drawWorkers(); }

void hostGxDrawWorkersFollowPriority() {
  gxr::priorityWanted.store(gxr::packed(gxr::priorityNow()), std::memory_order_relaxed);
  // The sleeping ones wake to take it (a class held asleep costs nothing, but is held).
  gxr::wakeEveryWorker();
}
