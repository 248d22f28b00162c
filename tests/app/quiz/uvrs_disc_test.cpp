// Voice front end on a disc: a speech language or a recognition context that the engine
// refuses is named once, with its archive and item.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/vrssys/vrssys.h"
#include "tests/app/quiz/quiz_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

std::string reported;
void keepReport(const char* text) { reported += text; }

TEST_F(QuizDiscTest, ARefusedSpeechLanguageIsNamedOnce) {
  writeGroup(5, {Item(256, 0x5A), textItem("ctx"), textItem("gcd"), textItem("wrd")});
  loadHead(5);
  ASSERT_NE(ecdExLoadSyncStart(5, 0, 3, dvdromBufCode(1)), nullptr);
  frame(3);
  ASSERT_NE(ecdDataOfsPointGet(5, 0), nullptr);
  reported.clear();
  hostOsSetReportSink(keepReport);
  vrsSysInit();
  for (int round = 0; round < 2; ++round) {
    uVrsEntry();
    frame(2);
    uVrsExit();
  }
  hostOsSetReportSink(nullptr);
  EXPECT_EQ(reported, "uvrs: add05dat.bin item 0 refused: not a speech language the engine can load\n");
}

// The default context (item 1) is handed over at each round's start and at every return to
// it, a question's at every request: each refused one is named once a run.
TEST_F(QuizDiscTest, ARefusedContextIsNamedOnceWithItsItem) {
  writeGroup(
      5, {speechdata::writeLanguage(speechdata::minimalLanguage()), Item(320, 0x5A), textItem("gcd"), textItem("wrd")});
  loadHead(5);
  ASSERT_NE(ecdExLoadSyncStart(5, 0, 3, dvdromBufCode(1)), nullptr);
  frame(3);
  reported.clear();
  hostOsSetReportSink(keepReport);
  vrsSysInit();
  hostMicSetDevice(1, HOST_MIC_PRESENT);
  auto voiceFrames = [](int n) {
    for (int i = 0; i < n; ++i) {
      vrsSysContBefore();
      frame();
      vrsSysContAfter();
    }
  };
  std::vector<u32> question(80, 0x5A5A5A5A);  // a question's context block, as read from item 24037
  for (int round = 0; round < 2; ++round) {
    uVrsEntry();
    voiceFrames(3);
    for (int ask = 0; ask < 2; ++ask) {
      uVrsContextSet(question.data(), 320, nullptr, 0, nullptr, 0, 5, 24037);
      uVrsReq();
      voiceFrames(3);
      uVrsInit2();
      voiceFrames(3);
    }
    EXPECT_NE(vrsContextRefusalGet(), 0);
    uVrsExit();
  }
  hostOsSetReportSink(nullptr);
  const std::string tail = " refused: not a recognition context the engine can use (engine error 0x";
  ASSERT_EQ(reported.rfind("uvrs: add05dat.bin item 1" + tail, 0), 0u) << reported;
  const size_t second = reported.find('\n') + 1;
  EXPECT_EQ(reported.find("uvrs: add05dat.bin item 24037" + tail, second), second) << reported;
  EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 2) << reported;
}

}  // namespace
