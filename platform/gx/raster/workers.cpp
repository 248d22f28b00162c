// The drawing workers: a pool of plain threads that only draw. The thread that queues (the
// game's) sets each triangle up, puts it in job memory and queues it; every worker runs the
// queued jobs in order on its own bands of rows. Jobs are published a batch at a time (a
// number of jobs or of rows), and a join waits until each worker has drawn everything queued. The workers start at the first
// job, as many as the processors this process may run on (at most kMostWorkers), unless
// hostGxSetDrawWorkers or QUIZ_DRAW_WORKERS says otherwise; with one, nothing is queued.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "raster.h"

namespace gxr {

namespace {

constexpr u32 kMostWorkers = 8;
constexpr u32 kJobs = 1u << 14;        // queued between joins at most
constexpr u32 kBatchJobs = 32, kBatchRows = 256;  // published together at most
constexpr size_t kChunk = size_t{1} << 20;       // job memory is taken in chunks this big

struct Job {
  DrawJob draw;  // nullptr: the worker stops
  const void* data;
  s32 y0, y1;
};

struct alignas(64) Worker {
  std::atomic<u32> drawn{0};  // sequence number of the first job it has not drawn
  std::thread thread;
};

u32 wanted = 0;  // hostGxSetDrawWorkers: 0 from the environment or the processors
u32 count = 0;   // 0: not decided yet
std::vector<std::unique_ptr<Worker>> workers;
Job jobs[kJobs];
u32 first = 0;  // sequence number of jobs[0]
u32 queued = 0;  // sequence number of the next job queued
std::atomic<u32> published{0};
u32 rowsQueued = 0;  // rows of the jobs not yet published
u32 preparing = 0;  // primitives being set up: their job memory must stay

std::vector<std::unique_ptr<u8[]>> chunks;
size_t chunkAt = 0, chunkUsed = 0;

void work(Worker& me, Band band) {
  u32 next = me.drawn.load(std::memory_order_relaxed);
  for (;;) {
    const u32 upTo = published.load(std::memory_order_acquire);
    if (upTo == next) {
      published.wait(upTo, std::memory_order_acquire);
      continue;
    }
    for (; next != upTo; ++next) {
      const Job& j = jobs[next - first];
      if (!j.draw) {
        me.drawn.store(next + 1, std::memory_order_release);
        me.drawn.notify_all();
        return;
      }
      if (band.nextRow(j.y0) < j.y1) j.draw(j.data, band);
    }
    me.drawn.store(next, std::memory_order_release);
    me.drawn.notify_all();
  }
}

void publish() {
  rowsQueued = 0;
  if (published.load(std::memory_order_relaxed) == queued) return;
  published.store(queued, std::memory_order_release);
  published.notify_all();
}

// Waits until every worker has drawn every job queued; the queue starts again at its first
// slot, and outside a primitive the job memory is free again.
void waitForWorkers() {
  if (first == queued) return;
  publish();
  for (const auto& w : workers) {
    for (u32 d; (d = w->drawn.load(std::memory_order_acquire)) != queued;) w->drawn.wait(d, std::memory_order_acquire);
  }
  first = queued;
  if (preparing == 0) chunkAt = 0, chunkUsed = 0;
}

void stopWorkers() {
  waitForWorkers();
  if (workers.empty()) return;
  jobs[0] = Job{nullptr, nullptr, 0, 0};
  ++queued;
  publish();
  for (const auto& w : workers) w->thread.join();
  workers.clear();
  first = queued;
}

// A child of fork has only the thread that forked: the workers are forgotten there (their
// thread objects left as they are) and start again when it draws.
void forgetWorkers() {
  for (auto& w : workers) new std::thread(std::move(w->thread));
  workers.clear();
  first = queued;
  published.store(queued, std::memory_order_relaxed);
}

// Stops the workers when the program ends; nothing queued crosses a fork.
struct Stopper {
  Stopper() { pthread_atfork(waitForWorkers, nullptr, forgetWorkers); }
  ~Stopper() { stopWorkers(); }
} stopper;

u32 processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<u32>(CPU_COUNT(&set));
  const u32 n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

u32 decideCount() {
  if (wanted) return wanted;
  if (const char* e = std::getenv("QUIZ_DRAW_WORKERS")) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(e, &end, 10);
    if (end != e && *end == '\0' && n >= 1 && n <= 64) return static_cast<u32>(n);
  }
  const u32 n = processors();
  return n < kMostWorkers ? n : kMostWorkers;
}

void startWorkers() {
  for (u32 i = 0; i < count; ++i) {
    workers.push_back(std::make_unique<Worker>());
    Worker& w = *workers.back();
    w.drawn.store(queued, std::memory_order_relaxed);
    w.thread = std::thread(work, std::ref(w), Band{i, count});
  }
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
  if (queued - published.load(std::memory_order_relaxed) >= kBatchJobs || rowsQueued >= kBatchRows) publish();
}

void joinDrawing() { waitForWorkers(); }

}  // namespace gxr

void hostGxSetDrawWorkers(u32 n) {
  gxr::stopWorkers();
  gxr::wanted = n;
  gxr::count = 0;
}
