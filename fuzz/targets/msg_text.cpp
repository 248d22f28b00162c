// Message texts: a text in a buffer of exactly its size laid out by the message window
// engine at full speed, with key waits, choices and inserts answered by the pad.
#include <cstdlib>

#include "fuzz/fuzz.h"
#include "platform/include/pad.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/objcb.h"

namespace {
u16 key = 0;
u16 pad(MsgCb*) { return key; }

void run(const u8* data, size_t size) {
  fuzz::hostDrawing();
  static const bool entered = (msgCtrlEntry(), true);
  (void)entered;
  // The counts take a terminated text (their callers check for the terminator first).
  fuzz::Bytes terminated(data, data + size);
  terminated.push_back(0);
  const fuzz::Exact counted(terminated.data(), terminated.size());
  msgCtrlLineCountGet(counted.data());
  msgCtrlCharCountGet(counted.data(), 0);
  msgCtrlCharCountGet(counted.data(), 1);
  const fuzz::Exact in(data, size);
  MsgCb* m = msgCtrlSetDataPtrSize(in.data(), static_cast<s32>(in.size()), 100, 200, 5);
  if (msgCtrlIsBlock(m)) {
    static s8 insert[] = "ins\x01";
    msgCtrlSetInsertData(0, insert, m);
    msgCtrlPadFuncSet(pad, m);
    msgCtrlSetSpeed(0, m);
    static const u16 keys[] = {0, PAD_BUTTON_A, PAD_BUTTON_DOWN, 0, PAD_BUTTON_A, PAD_BUTTON_B};
    for (int i = 0; i < 16 && msgCtrlCheck(m) != 0; ++i) {
      key = keys[i % 6];
      msgCtrlCont();
    }
    msgCtrlSelResultGet(m);
    msgCtrlSetClearForce(m);
    msgCtrlCont();
  }
  // The pool is set up once; a run that left objects behind gets a fresh one.
  if (objcbCnt > 64) msgCtrlEntry();
}

std::vector<fuzz::Bytes> seeds() {
  return {{'A', 0x82, 0xA0, 0x05, 'C', 0x01},
          {'Q', 0x82, 0xA2, 0x02, 'B', 0x03, 0x0B, 0x30, 0x31, 'x', 0x01},
          {0x82, 0xA0, 0x0D, 'a', 0x06, 0x00, 'b', 0x01}};
}
}  // namespace

FUZZ_TARGET(msg_text, run, seeds);
