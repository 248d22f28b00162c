// Cooperative threads, message queues and alarms on virtual time.
#include <gtest/gtest.h>

#include <string>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"

namespace {

class OsThread : public ::testing::Test {
 protected:
  void SetUp() override {
    hostReset();
    log.clear();
  }
  void TearDown() override { hostReset(); }

 public:
  static std::string log;
};
std::string OsThread::log;

struct Worker {
  OSThread thread;
  OSMessageQueue mq;
  OSMessage slot[1];
  char name;
};

// Logs its name and every message it takes; blocks on its queue in between.
void* workerMain(void* p) {
  Worker* w = static_cast<Worker*>(p);
  OsThread::log += w->name;
  for (;;) {
    OSMessage m;
    OSReceiveMessage(&w->mq, &m, OS_MESSAGE_BLOCK);
    if (m == nullptr) return w;
    OsThread::log += static_cast<char>(reinterpret_cast<uintptr_t>(m));
  }
}

void start(Worker* w, char name, s32 priority) {
  w->name = name;
  OSInitMessageQueue(&w->mq, w->slot, 1);
  ASSERT_TRUE(OSCreateThread(&w->thread, workerMain, w, nullptr, 4096, priority, 0));
  OSResumeThread(&w->thread);
}

OSMessage msg(char c) { return reinterpret_cast<OSMessage>(static_cast<uintptr_t>(c)); }

TEST_F(OsThread, RunnableThreadsRunAtPumpPointsByPriority) {
  Worker low, a, b;
  start(&low, 'l', 20);
  start(&a, 'a', 8);
  start(&b, 'b', 8);
  EXPECT_EQ(log, "");  // nothing runs before a pump point
  hostPump();
  EXPECT_EQ(log, "abl");
  EXPECT_EQ(OSGetCurrentThread()->priority, OS_PRIORITY_DEFAULT);
  // A message wakes a thread; it runs at the next pump point, not inside the send.
  EXPECT_TRUE(OSSendMessage(&low.mq, msg('1'), OS_MESSAGE_NOBLOCK));
  EXPECT_TRUE(OSSendMessage(&a.mq, msg('2'), OS_MESSAGE_NOBLOCK));
  EXPECT_FALSE(OSSendMessage(&a.mq, msg('3'), OS_MESSAGE_NOBLOCK));  // one slot, still full
  EXPECT_EQ(log, "abl");
  VIWaitForRetrace();
  EXPECT_EQ(log, "abl21");
}

TEST_F(OsThread, BlockingSendWaitsForTheReceiver) {
  Worker w;
  start(&w, 'w', 8);
  EXPECT_TRUE(OSSendMessage(&w.mq, msg('1'), OS_MESSAGE_BLOCK));
  EXPECT_TRUE(OSSendMessage(&w.mq, msg('2'), OS_MESSAGE_BLOCK));  // full: the worker runs first
  EXPECT_EQ(log, "w1");
  EXPECT_TRUE(OSSendMessage(&w.mq, nullptr, OS_MESSAGE_BLOCK));
  hostPump();
  EXPECT_EQ(log, "w12");
  EXPECT_TRUE(OSIsThreadTerminated(&w.thread));
  EXPECT_EQ(w.thread.val, &w);
}

struct Sleeper {
  OSThread thread;
  OSAlarm alarm;
  int wakes = 0;
  int levelAfterWake = -1;
};
Sleeper* sleeper = nullptr;

void wakeSleeper(OSAlarm*, OSContext*) {
  EXPECT_NE(hostOsInterruptLevel(), 0);  // interrupt time
  OSResumeThread(&sleeper->thread);
}

// Sleeps 15 ms three times the way a retry loop does: arm and suspend with interrupts off.
void* sleeperMain(void* p) {
  Sleeper* s = static_cast<Sleeper*>(p);
  for (int i = 0; i < 3; ++i) {
    const BOOL level = OSDisableInterrupts();
    OSSetAlarm(&s->alarm, OSMillisecondsToTicks(15), wakeSleeper);
    OSSuspendThread(&s->thread);
    s->levelAfterWake = hostOsInterruptLevel();
    OSRestoreInterrupts(level);
    ++s->wakes;
  }
  return nullptr;
}

TEST_F(OsThread, AlarmResumesASleepingThreadAtTheNextPumpPoint) {
  Sleeper s;
  sleeper = &s;
  OSCreateAlarm(&s.alarm);
  ASSERT_TRUE(OSCreateThread(&s.thread, sleeperMain, &s, nullptr, 4096, 8, 0));
  OSResumeThread(&s.thread);
  hostPump();  // arms the first alarm and sleeps
  EXPECT_EQ(s.wakes, 0);
  EXPECT_EQ(hostOsInterruptLevel(), 0);  // each thread keeps its own interrupt state
  hostPump();                            // no virtual time has passed
  EXPECT_EQ(s.wakes, 0);
  VIWaitForRetrace();  // 16.7 ms
  EXPECT_EQ(s.wakes, 1);
  EXPECT_EQ(s.levelAfterWake, 1);
  VIWaitForRetrace();
  VIWaitForRetrace();
  EXPECT_EQ(s.wakes, 3);
  EXPECT_TRUE(OSIsThreadTerminated(&s.thread));
}

TEST_F(OsThread, CancelEndsAThreadWhereItStandsAndTheRecordCanBeReused) {
  Worker w;
  start(&w, 'w', 8);
  hostPump();
  OSCancelThread(&w.thread);
  EXPECT_TRUE(OSIsThreadTerminated(&w.thread));
  EXPECT_TRUE(OSSendMessage(&w.mq, msg('x'), OS_MESSAGE_NOBLOCK));
  hostPump();
  EXPECT_EQ(log, "w");
  OSThread never{};
  OSCancelThread(&never);  // never created: nothing happens
  EXPECT_EQ(OSResumeThread(&never), 0);
  start(&w, 'v', 8);
  hostPump();
  EXPECT_EQ(log, "wv");
}

std::string alarmLog;
void logAlarm(OSAlarm* a, OSContext*) { alarmLog += static_cast<char>('0' + a->period / OSMillisecondsToTicks(10)); }

TEST_F(OsThread, AlarmsFireInTimeOrderAndPeriodicOnesRepeat) {
  alarmLog.clear();
  OSAlarm once, every10, every20;
  OSCreateAlarm(&once);
  OSCreateAlarm(&every10);
  OSCreateAlarm(&every20);
  OSSetAlarm(&once, OSMillisecondsToTicks(25), logAlarm);
  OSSetPeriodicAlarm(&every20, OSGetTime() + OSMillisecondsToTicks(20), OSMillisecondsToTicks(20), logAlarm);
  OSSetPeriodicAlarm(&every10, OSGetTime() + OSMillisecondsToTicks(10), OSMillisecondsToTicks(10), logAlarm);
  hostOsAdvanceTime(OSMillisecondsToTicks(40));
  hostPump();
  // 10: every10; 20: every20 (armed first), every10; 25: once; 30: every10; 40: every20, every10.
  EXPECT_EQ(alarmLog, "1210121");
  OSCancelAlarm(&every10);
  OSCancelAlarm(&every20);
  hostOsAdvanceTime(OSMillisecondsToTicks(40));
  hostPump();
  EXPECT_EQ(alarmLog, "1210121");
}

OSMessageQueue* alarmQueue = nullptr;
void postFromAlarm(OSAlarm*, OSContext*) { OSSendMessage(alarmQueue, msg('!'), OS_MESSAGE_NOBLOCK); }

TEST_F(OsThread, ABlockedMainThreadIdlesToTheNextAlarm) {
  OSMessageQueue mq;
  OSMessage slot[1];
  OSInitMessageQueue(&mq, slot, 1);
  alarmQueue = &mq;
  OSAlarm alarm;
  OSCreateAlarm(&alarm);
  OSSetAlarm(&alarm, OSMillisecondsToTicks(100), postFromAlarm);
  OSMessage m = nullptr;
  EXPECT_TRUE(OSReceiveMessage(&mq, &m, OS_MESSAGE_BLOCK));
  EXPECT_EQ(m, msg('!'));
  EXPECT_EQ(OSGetTime(), OSMillisecondsToTicks(100));
}

}  // namespace
