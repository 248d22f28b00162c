// Question records: the fields and the texts converted for the message windows, each text
// then laid out as the question window shows it.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub2/questread.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/objcb.h"

namespace {
void run(const u8* data, size_t size) {
  fuzz::hostDrawing();
  if (size < static_cast<size_t>(QUEST_RECORD_SIZE)) return;  // the reader refuses a short item
  const fuzz::Exact in(data, QUEST_RECORD_SIZE);
  static QuestWork w;
  questRecordGet(&w, in.data());
  static const bool entered = (msgCtrlEntry(), true);
  (void)entered;
  for (u8* text : {w.quizBuf, w.hintBuf, w.bingoBuf, w.ans01Buf, w.ans04Buf}) {
    MsgCb* m = msgCtrlSetDataPtr(text, 0, 0, 0);
    if (!msgCtrlIsBlock(m)) continue;
    msgCtrlSetSpeed(0, m);
    for (int i = 0; i < 4; ++i) msgCtrlCont();
    msgCtrlSetClearForce(m);
    msgCtrlCont();
  }
  // The pool is set up once; a run that left objects behind gets a fresh one.
  if (objcbCnt > 64) msgCtrlEntry();
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes r(QUEST_RECORD_SIZE, 0);
  const char* q = "\x82\xA0Question?\x05\x0D";
  std::memcpy(&r[0x1C], q, std::strlen(q));
  std::memcpy(&r[0x1AC],
              "hint\x05"
              "2",
              6);
  std::memcpy(&r[0x2B0],
              "\x82\xA2"
              "A1",
              4);
  r[3] = 2;
  r[7] = 5;
  return {r};
}
}  // namespace

FUZZ_TARGET(quest_record, run, seeds);
