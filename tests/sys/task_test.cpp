// Task scheduler: run order, creation and removal during the walk, sleep and pause.
#include <gtest/gtest.h>

#include <string>

#include "srcSys/syssub/task.h"
#include "tests/support/sys_fixture.h"

namespace {

// Checks the order in which the scheduler walks its tasks by letting each task add a letter to
// this string. A test creates tasks with a slot number, a function and a priority, runs one frame
// with taskcbCont and compares the letters. The string is shared by all tasks and is emptied
// before each test, and between frames where a test looks at one frame alone.
std::string trace;

// Each letter gives a separate plain function, since a task takes a function pointer and has no
// place for an argument.
template <char C>
void mark() {
  trace += C;
}

class Task : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    trace.clear();
  }
};

TEST_F(Task, EqualPrioritiesRunInCreationOrder) {
  taskcbExec(7, taskFuncPtr(mark<'a'>), 5);
  taskcbExec(3, taskFuncPtr(mark<'b'>), 5);
  taskcbExec(9, taskFuncPtr(mark<'c'>), 5);
  taskcbExec(1, taskFuncPtr(mark<'z'>), 0xFFFF);
  taskcbExec(2, taskFuncPtr(mark<'0'>), 0);
  taskcbExec(4, taskFuncPtr(mark<'d'>), 5);
  taskcbCont();
  // Priority decides first, 0 before 5 before 0xFFFF. Within priority 5 the creation order counts,
  // not the slot numbers 7, 3, 9 and 4.
  EXPECT_EQ(trace, "0abcdz");
}

TEST_F(Task, CreatedBehindTheRunnerRunsThisFrameAheadOfItNextFrame) {
  static s32 created = 0;
  // Static because a lambda with captures would not convert to a function pointer; set again here
  // so that a repeated run starts afresh.
  created = 0;
  auto creator = [] {
    trace += 'c';
    if (!created) {
      created = 1;
      taskcbExec(10, taskFuncPtr(mark<'s'>), 3);  // same priority: right after the creator
      taskcbExec(11, taskFuncPtr(mark<'e'>), 2);  // earlier priority: from the next frame
    }
  };
  taskcbExec(5, taskFuncPtr(static_cast<TaskFunc>(creator)), 3);
  taskcbExec(6, taskFuncPtr(mark<'x'>), 4);
  taskcbCont();
  EXPECT_EQ(trace, "csx");
  trace.clear();
  taskcbCont();
  EXPECT_EQ(trace, "ecsx");
}

TEST_F(Task, KillingTheNextTaskOrItselfKeepsTheWalkGoing) {
  auto killer = [] {
    trace += 'k';
    taskcbKill(21);
  };
  auto suicide = [] {
    trace += 's';
    taskcbKill(taskcbNumGet());
  };
  taskcbExec(20, taskFuncPtr(static_cast<TaskFunc>(killer)), 1);
  taskcbExec(21, taskFuncPtr(mark<'v'>), 2);
  taskcbExec(22, taskFuncPtr(static_cast<TaskFunc>(suicide)), 3);
  taskcbExec(23, taskFuncPtr(mark<'t'>), 4);
  taskcbCont();
  EXPECT_EQ(trace, "kst");
  EXPECT_EQ(taskcbCheck(21), 0);
  EXPECT_EQ(taskcbCheck(22), 0);
  trace.clear();
  taskcbCont();
  // The second kill of slot 21 finds it empty and does no harm.
  EXPECT_EQ(trace, "kt");
  // A killed slot can be created again with a new priority.
  taskcbExec(21, taskFuncPtr(mark<'v'>), 0);
  trace.clear();
  taskcbCont();
  EXPECT_EQ(trace, "vkt");
}

TEST_F(Task, PauseSleepAndEmptyFunctionsSkipTasks) {
  taskcbExec(0, taskFuncPtr(mark<'m'>), 0);
  taskcbExec(1, taskFuncPtr(mark<'r'>), 0xFFFF);
  // Takes task 1 out of the system pause, so it alone runs below.
  taskcbPauseSet(1, 0);
  taskcbExec(2, taskFuncPtr(mark<'q'>), 1);
  taskcbSysPauseSet(1);
  taskcbCont();
  EXPECT_EQ(trace, "r");

  taskcbSysPauseSet(0);
  taskcbSleep(2);
  taskcbExec(2, taskFuncPtr(mark<'X'>), 9);  // a sleeping slot is in use: ignored
  taskcbSysSleep();
  EXPECT_EQ(taskcbCheck(0), 1);
  trace.clear();
  taskcbCont();
  EXPECT_EQ(trace, "r");

  taskcbWakeup(2);
  taskcbSysFuncSet(taskFuncPtr(mark<'M'>));
  trace.clear();
  taskcbCont();
  // Task 2 comes back with its old function and priority, and giving task 0 a new function also
  // ends its sleep.
  EXPECT_EQ(trace, "Mqr");
}

TEST_F(Task, FuncSetResetsThePhase) {
  taskcbExec(4, taskFuncPtr(mark<'a'>), 1);
  taskcbPhaseSet(4, 7);
  EXPECT_EQ(taskcbPhaseGet(4), 7);
  taskcbFuncSet(4, taskFuncPtr(mark<'b'>));
  EXPECT_EQ(taskcbPhaseGet(4), 0);
  taskcbCont();
  EXPECT_EQ(trace, "b");
  EXPECT_EQ(taskcbNumGet(), 4);
}

}  // namespace
