// Voice front end on a disc: a speech language that the engine refuses is named once.
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/vrssys/vrssys.h"
#include "tests/app/quiz/quiz_fixture.h"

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

}  // namespace
