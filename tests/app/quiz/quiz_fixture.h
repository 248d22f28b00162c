// Quiz disc tests: a host at power-on on a disc folder of archives written by the test,
// with the disc load queue (task 2) and the quiz read queue (task 9) running.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"
#include "tests/support/sys_fixture.h"

struct QuizCalls {
  s32 streamCheck = -1;          // what apAudStreamCheck answers (-1: no stream)
  s32 qsStream = 0;              // what qsStreamCheck answers
  s32 modelRead = 0;             // what qsModelReadCheck answers
  std::vector<std::string> log;  // "streamStop", "img 3 7 12", ...
};
extern QuizCalls quizCalls;

using Item = std::vector<u8>;

class QuizDiscTest : public SysTest {
 public:
  void SetUp() override;
  // The folder that serves as the disc, one per test process.
  static const std::string& discDir();
  // Writes data group grp's archive (its file name as the game knows it) with ecdarc.
  static void writeGroup(s32 grp, const std::vector<Item>& items);
  // Loads the group's offset table through the disc load queue.
  static void loadHead(s32 grp);
  // One frame: every task once, then the retrace (due disc completions run).
  static void frame(int n = 1);
  // Frames until the quiz read queue is idle and its reads are done; the count.
  static int framesUntilIdle(int limit = 200);
};

Item textItem(const std::string& s);
