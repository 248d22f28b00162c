// The built-in message tables as the build makes them from the project's message file:
// Shift-JIS texts with their control codes, the empty text everywhere else.
#include <gtest/gtest.h>

#include <vector>

#include "srcApp/apgsub2/msgctrl.h"
#include "srcSys/syssub/objcb.h"
#include "tests/app/msg_fixture.h"

namespace {

using Bytes = std::vector<u8>;

// The first n bytes of the text of a message id.
Bytes text(s32 id, size_t n) {
  const u8* p = mesgCtrlDataHeader[id >> 8][id & 0xFF];
  return Bytes(p, p + n);
}

TEST(MsgData, TablesHoldTheTextsWithTheirCodes) {
  struct Case {
    s32 id;
    Bytes bytes;
  };
  const Case cases[] = {
      // "プログレッシブモードで　表示しますか？", new line, "　　　　はい　　　　いいえ", a
      // choice at cells 3 and 9 of line 1 that B does not answer, and the end that erases.
      {0x001F, {0x83, 0x76, 0x83, 0x8D, 0x83, 0x4F, 0x83, 0x8C, 0x83, 0x62, 0x83, 0x56, 0x83, 0x75, 0x83,
                0x82, 0x81, 0x5B, 0x83, 0x68, 0x82, 0xC5, 0x81, 0x40, 0x95, 0x5C, 0x8E, 0xA6, 0x82, 0xB5,
                0x82, 0xDC, 0x82, 0xB7, 0x82, 0xA9, 0x81, 0x48, 0x05, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40,
                0x81, 0x40, 0x82, 0xCD, 0x82, 0xA2, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40, 0x82,
                0xA2, 0x82, 0xA2, 0x82, 0xA6, 0x08, 0xFF, 0x02, 0x00, 0x03, 0x01, 0x09, 0x01, 0x00}},
      // "インターレースモードに　セットされました"
      {0x0021, {0x83, 0x43, 0x83, 0x93, 0x83, 0x5E, 0x81, 0x5B, 0x83, 0x8C, 0x81, 0x5B, 0x83, 0x58,
                0x83, 0x82, 0x81, 0x5B, 0x83, 0x68, 0x82, 0xC9, 0x81, 0x40, 0x83, 0x5A, 0x83, 0x62,
                0x83, 0x67, 0x82, 0xB3, 0x82, 0xEA, 0x82, 0xDC, 0x82, 0xB5, 0x82, 0xBD, 0x01}},
      // The item award's name of kind 1, body variant 2: "パーカー".
      {0x0B51 + 15 + 2, {0x83, 0x70, 0x81, 0x5B, 0x83, 0x4A, 0x81, 0x5B, 0x01}},
      {0x0000, {0x00}},
      {0x0B51, {0x00}},
      {0x12FF, {0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.id, c.bytes.size()), c.bytes) << std::hex << c.id;
}

// The demo round's greeting: two lines, ruby over one kanji, laid out by the window.
TEST_F(MsgFixture, TheHostsGreetingLaysOutWithItsLineBreakAndRuby) {
  MsgCb* m = msgCtrlSetDataNum(0x0200, 100, 200, 0);
  ASSERT_TRUE(msgCtrlIsBlock(m));
  msgCtrlCont();
  EXPECT_EQ(m->phase, MSG_PHASE_END);
  // "みなさん　こんにちは！" 11, "クイズ　ミラゼル杯" 9 with "はい" over "杯", "の　はじまりです！" 9.
  ASSERT_EQ(m->cbcnt, 11 + 9 + 2 + 9);
  EXPECT_FLOAT_EQ(m->cbp[0]->ty, 200);
  EXPECT_FLOAT_EQ(m->cbp[11]->ty, 220);
  EXPECT_STREQ(reinterpret_cast<const char*>(m->moji[20]), "\x82\xCD");  // は, over 杯 (the 20th glyph)
  EXPECT_FLOAT_EQ(m->cbp[20]->ty, 220 - 10);
  EXPECT_FLOAT_EQ(m->cbp[22]->tx, 100 + 9 * 20);  // the line goes on after the kanji
}

}  // namespace
