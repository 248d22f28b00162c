// Message window engine: layout, pace, codes, choices, ruby, inserts, pool and texts
// that end early.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "srcApp/apgsub2/msgctrl.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/objcb.h"
#include "tests/app/msg_fixture.h"

namespace {

// Drives the message window one step at a time and reads the block's phase, glyph objects and
// choice fields straight from its record. Each test hands a byte text to start(), which opens a
// block on a stored copy and hooks up the test's pad function, and then calls step(), which offers
// one key for a single engine call. A step runs the engine as a whole, so earlier blocks that are
// still in the pool take part in later steps too.
u16 testKey = 0;
u16 testPad(MsgCb*) { return testKey; }

// "あ" and "い" in Shift-JIS.
constexpr u8 kA1 = 0x82, kA2 = 0xA0, kI1 = 0x82, kI2 = 0xA2;

class MsgCtrl : public MsgFixture {
 protected:
  void SetUp() override {
    MsgFixture::SetUp();
    testKey = 0;
  }
  // Starts a copy of text held in a buffer of exactly its size.
  MsgCb* start(std::vector<u8> text, s32 speed = 0, f32 x = 100, f32 y = 200) {
    // Moving a vector hands over its heap buffer, so the bytes of earlier texts stay at the same
    // address when this list grows and their blocks can still point at them.
    texts.push_back(std::move(text));
    std::vector<u8>& t = texts.back();
    MsgCb* m = msgCtrlSetDataPtrSize(t.data(), static_cast<s32>(t.size()), x, y, 5);
    // A helper that returns a value cannot use ASSERT, which returns from a void function, so a
    // failed start is only recorded here.
    EXPECT_TRUE(msgCtrlIsBlock(m));
    msgCtrlPadFuncSet(testPad, m);
    msgCtrlSetSpeed(speed, m);
    return m;
  }
  void step(u16 key = 0) {
    testKey = key;
    msgCtrlCont();
    testKey = 0;
  }
  // Gives the font record in slot 0 of glyph i's display object, where size, colour and alpha can
  // be read; i must be below cbcnt.
  static const FntCb* text(const MsgCb* m, s32 i) {
    return static_cast<const FntCb*>(objcbSlotRecord(m->cbp[i], 0, OBJCB_TYPE_FNT));
  }
  std::vector<std::vector<u8>> texts;
};

// Glyph cells and lines are both 20 wide here: A at x 100, the two-byte character at 120, then
// code 0x05 returns to x 100 and drops y from 200 to 220. Code 0x01 ends the page and leaves it on
// screen.
TEST_F(MsgCtrl, LaysOutAPageInOneStepAtSpeedZero) {
  MsgCb* m = start({'A', kA1, kA2, 0x05, 'C', 0x01});
  step();
  ASSERT_EQ(m->cbcnt, 3);
  EXPECT_EQ(m->phase, MSG_PHASE_END);
  EXPECT_STREQ(reinterpret_cast<const char*>(m->moji[1]), "\x82\xA0");
  EXPECT_FLOAT_EQ(m->cbp[0]->tx, 100);
  EXPECT_FLOAT_EQ(m->cbp[1]->tx, 120);
  EXPECT_FLOAT_EQ(m->cbp[2]->tx, 100);
  EXPECT_FLOAT_EQ(m->cbp[2]->ty, 220);
  EXPECT_FLOAT_EQ(m->cbp[2]->tz, 5);
  EXPECT_EQ(m->cbp[2]->grp, 255);
  EXPECT_EQ(text(m, 2)->flag & FNTCB_FLAG_LOCK, FNTCB_FLAG_LOCK);
  EXPECT_FLOAT_EQ(text(m, 2)->fontSizex, 20);
  EXPECT_EQ(msgCtrlCheck(m), 0);
  EXPECT_EQ(m->status, 1);  // a finished text keeps its record
}

// The step number is noted whenever cbcnt grows, so the list holds the pace itself: 1, then 1 + 3,
// then 4 + 3.
TEST_F(MsgCtrl, SpeedThreeShowsAGlyphEveryThirdStep) {
  MsgCb* m = start({'A', 'B', 'C', 0x01}, 3);
  std::vector<s32> shownAt;
  for (s32 s = 1; s <= 8; ++s) {
    const s32 before = m->cbcnt;
    step();
    if (m->cbcnt != before) shownAt.push_back(s);
  }
  EXPECT_EQ(shownAt, (std::vector<s32>{1, 4, 7}));
}

// Code 0x03 takes a two-byte count, high byte first: 0x00 0x3C is 60. The first step only reads
// the code, the next 61 show nothing and the one after shows A. The bound of 100 keeps a wait that
// never ends from hanging the test.
TEST_F(MsgCtrl, TimedWaitHoldsForItsCountPlusOne) {
  MsgCb* m = start({0x03, 0x00, 0x3C, 'A', 0x01});
  step();
  EXPECT_EQ(m->phase, MSG_PHASE_TIMER);
  s32 held = 0;
  while (m->cbcnt == 0 && held < 100) {
    step();
    if (m->cbcnt == 0) ++held;
  }
  EXPECT_EQ(held, 61);
}

// The step that takes A only puts the block back in the run phase; the next glyph needs one more
// step.
TEST_F(MsgCtrl, KeyWaitsGoOnWithA) {
  MsgCb* m = start({'A', 0x02, 'B', 0x01});
  step();
  EXPECT_EQ(m->phase, MSG_PHASE_KEY);
  EXPECT_EQ(msgCtrlWaitButtonOnCheck(m), 0);
  step(MSG_KEY_B);
  EXPECT_EQ(m->phase, MSG_PHASE_KEY);
  step(MSG_KEY_A);
  EXPECT_EQ(m->phase, MSG_PHASE_RUN);
  step();
  EXPECT_EQ(m->cbcnt, 2);
  // This text has no code that leads to the last key wait, so the phase is set by hand.
  m->phase = MSG_PHASE_LAST_KEY;
  step(MSG_KEY_A);
  EXPECT_EQ(m->phase, MSG_PHASE_END);
}

TEST_F(MsgCtrl, ChoiceMovesWrapsAndDecides) {
  struct Case {
    u8 type;
    std::vector<u16> keys;
    s32 posNo, result;
  };
  // With two items LEFT from 0 wraps to 1. Type 1 lets B decide 1 while the cursor stays at 0,
  // type 255 makes B do nothing, and A pressed together with LEFT decides before the cursor can
  // move. A result of -1 means undecided.
  const Case cases[] = {
      {1, {MSG_KEY_LEFT}, 1, -1},
      {1, {MSG_KEY_LEFT, MSG_KEY_RIGHT}, 0, -1},
      {1, {MSG_KEY_RIGHT, MSG_KEY_A}, 1, 1},
      {1, {MSG_KEY_B}, 0, 1},
      {255, {MSG_KEY_B}, 0, -1},
      {1, {MSG_KEY_A | MSG_KEY_LEFT}, 0, 0},
  };
  for (const Case& c : cases) {
    MsgCb* m = start({'Q', 0x08, c.type, 2, 0, 3, 1, 9, 1, 0x00});
    step();
    ASSERT_EQ(m->phase, MSG_PHASE_SELECT);
    EXPECT_FLOAT_EQ(m->selPosX[1], 100 + 9 * 20);
    EXPECT_FLOAT_EQ(m->selPosY[0], 200 + 20);
    for (u16 k : c.keys) step(k);
    EXPECT_EQ(m->selPosNo, c.posNo);
    EXPECT_EQ(msgCtrlSelResultGet(m), c.result);
    if (c.result != -1) {
      EXPECT_EQ(m->phase, MSG_PHASE_RUN);
      step();  // the code 0x00 after the choice erases the window
      EXPECT_EQ(m->phase, MSG_PHASE_END);
      EXPECT_EQ(m->cbcnt, 0);
    }
    // An undecided choice would stay live and answer the next case's keys as well.
    msgCtrlSetClearForce(m);
  }
}

// Code 0x0B takes the number of base characters, the number of ruby characters and then the ruby.
// Two half-size glyphs are 20 wide over a base of 40, so they start at 100 + (40 - 20) / 2 = 110,
// and sit 10 above the line.
TEST_F(MsgCtrl, RubyIsCentredOverItsBaseOrSkipped) {
  const std::vector<u8> t = {'A', 'B', 0x0B, 2, 2, kA1, kA2, kI1, kI2, 'C', 0x01};
  MsgCb* m = start(t);
  step();
  ASSERT_EQ(m->cbcnt, 5);
  EXPECT_FLOAT_EQ(m->cbp[2]->tx, 100 + 40 - 30);
  EXPECT_FLOAT_EQ(m->cbp[3]->tx, 100 + 40 - 20);
  EXPECT_FLOAT_EQ(m->cbp[2]->ty, 200 - 10);
  EXPECT_FLOAT_EQ(text(m, 3)->fontSizex, 10);
  EXPECT_FLOAT_EQ(m->cbp[4]->tx, 140);  // ruby does not advance the line

  // With ruby off its bytes must still be passed over, or they would show up as ordinary text
  // before C.
  MsgCb* off = start(t);
  msgCtrlSetRubyDispOff(off);
  step();
  EXPECT_EQ(off->cbcnt, 3);
  EXPECT_FLOAT_EQ(off->cbp[2]->tx, 140);
}

TEST_F(MsgCtrl, InsertStringsAreLaidOutAtTheBlocksSpeed) {
  MsgCb* m = start({0x09, 0, 0x09, 1, 'Z', 0x01}, 1);
  s8 empty[] = "";
  s8 two[] = "X\x82\xA0";
  // Inserts have to be set after the start, because starting a block resets them to the default
  // text.
  msgCtrlSetInsertData(0, empty, m);
  msgCtrlSetInsertData(1, two, m);
  step();  // the empty string moves on at once
  EXPECT_EQ(m->cbcnt, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(m->moji[0]), "X");
  step();
  EXPECT_STREQ(reinterpret_cast<const char*>(m->moji[1]), "\x82\xA0");
  step();
  EXPECT_EQ(m->cbcnt, 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(m->moji[2]), "Z");

  // A fresh start gives every insert string the default text.
  MsgCb* d = start({0x09, 4, 0x01});
  step();
  EXPECT_EQ(d->cbcnt, 6);
}

// A pause request waits for the gap between two glyphs. Speed 3 has such a gap after A; once
// released, the full wait of three steps runs before B appears.
TEST_F(MsgCtrl, PauseIsTakenAtTheNextCharacterWait) {
  MsgCb* fast = start({'A', 'B', 'C', 0x01}, 1);
  msgCtrlPauseSet(fast);
  step();
  step();
  EXPECT_EQ(fast->cbcnt, 2);  // speed 1 never waits

  MsgCb* m = start({'A', 'B', 0x01}, 3);
  msgCtrlPauseSet(m);
  step();
  EXPECT_EQ(m->phase, MSG_PHASE_PAUSE);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(m->cbcnt, 1);
  msgCtrlPauseReset(m);
  EXPECT_EQ(m->phase, MSG_PHASE_SPEED);
  step();
  step();
  step();
  EXPECT_EQ(m->cbcnt, 2);
}

TEST_F(MsgCtrl, EraseCodesAndWindowMoves) {
  // Code 0x04 drops A and B and returns to the window's origin, so C lands at x 100. Code 0x06
  // colours D with the three bytes after it, and 0x07 brings E back to 255.
  MsgCb* m = start({'A', 'B', 0x04, 'C', 0x06, 10, 20, 30, 'D', 0x07, 'E', 0x01});
  step();
  ASSERT_EQ(m->cbcnt, 3);
  EXPECT_FLOAT_EQ(m->cbp[0]->tx, 100);
  EXPECT_EQ(text(m, 1)->colG, 20);
  EXPECT_EQ(text(m, 2)->colG, 255);
  // The glyphs already laid out move with the base: E goes from 140 to 145, and with the base at 0
  // it keeps its own offset of 40.
  msgCtrlAddBasePos(5, -7, m);
  EXPECT_FLOAT_EQ(m->cbp[2]->tx, 145);
  EXPECT_FLOAT_EQ(m->cbp[2]->ty, 193);
  msgCtrlChangeBasePos(0, 0, m);
  EXPECT_FLOAT_EQ(m->cbp[2]->tx, 40);
  msgCtrlSetColor(1, 2, 3, m);
  msgCtrlSetAlpha(9, m);
  EXPECT_EQ(text(m, 0)->colB, 3);
  EXPECT_EQ(text(m, 2)->alpha, 9);
}

TEST_F(MsgCtrl, PoolLimitsAndNoText) {
  // An id outside the tables gives the no-text marker and takes no block, while a full pool gives
  // null, so callers have to tell the two apart.
  EXPECT_EQ(msgCtrlSetDataNum(-1, 0, 0, 0), msgCtrlNoText());
  EXPECT_EQ(msgCtrlSetDataNum(0x1300, 0, 0, 0), msgCtrlNoText());
  for (s32 i = 0; i < MSGCB_NUM; ++i) EXPECT_EQ(msgcb[i].status, 0);
  EXPECT_EQ(msgCtrlCheck(msgCtrlNoText()), 0);
  msgCtrlSetClearForce(msgCtrlNoText());

  static u8 one[] = {'A', 0x01};
  for (s32 i = 0; i < MSGCB_NUM; ++i) ASSERT_TRUE(msgCtrlIsBlock(msgCtrlSetDataPtr(one, 0, 0, 0)));
  EXPECT_EQ(msgCtrlSetDataPtr(one, 0, 0, 0), nullptr);
  step();
  // Every block now holds one glyph object, so clearing block 10 returns exactly one. The other
  // texts have ended but keep their records, which leaves 10 as the one free place.
  const u32 inUse = objcbCnt;
  msgCtrlSetClearForce(&msgcb[10]);
  EXPECT_EQ(objcbCnt, inUse - 1);
  EXPECT_EQ(msgCtrlSetDataPtr(one, 0, 0, 0), &msgcb[10]);
}

// Texts of known size that end in the middle of a character or a code stop at their end.
TEST_F(MsgCtrl, TextsCutShortStopAtTheirEnd) {
  // Each text opens with a whole A, so at least one glyph must survive the cut. The last one has
  // no end code at all and stops by its size alone.
  const std::vector<std::vector<u8>> cut = {
      {'A', kA1},
      {'A', 0x03, 0x00},
      {'A', 0x06, 1, 2},
      {'A', 0x08, 0, 3, 0, 1, 1},
      {'A', 0x09},
      {'A', 0x0B, 1, 2, kA1, kA2, kI1},
      {'A'},
  };
  for (const auto& t : cut) {
    MsgCb* m = start(t);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(m->phase, MSG_PHASE_END) << t.size();
    EXPECT_GE(m->cbcnt, 1);
    msgCtrlSetClearForce(m);
  }
}

TEST_F(MsgCtrl, LimitsOfGlyphsChoicesAndInserts) {
  std::vector<u8> many(300, 'A');
  many.push_back(0x01);
  MsgCb* m = start(many);
  step();
  EXPECT_EQ(m->cbcnt, MSG_GLYPH_NUM);
  EXPECT_EQ(m->phase, MSG_PHASE_END);
  msgCtrlSetClearForce(m);

  // Seven items are announced with starting item 6. Only MSG_SEL_NUM are kept, so the start falls
  // back to 0, yet all seven pairs are read: the last line, 4, gives the offset 80. LEFT then
  // wraps from 0 to 4.
  MsgCb* c = start({0x08, 0, 7, 6, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 4, 0x01});
  step();
  EXPECT_EQ(c->selCount, MSG_SEL_NUM);
  EXPECT_EQ(c->selPosNo, 0);
  EXPECT_FLOAT_EQ(c->selPosDatY, 80);
  step(MSG_KEY_LEFT);
  EXPECT_EQ(c->selPosNo, 4);

  // Insert 12 and the operand 40 of code 0x0A are out of range and add no glyph, but their bytes
  // are consumed and A still appears.
  MsgCb* ins = start({0x09, 12, 0x0A, 40, 'A', 0x01});
  std::vector<s8> longText(100, 'x');
  longText.push_back(0);
  msgCtrlSetInsertData(2, longText.data(), ins);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(ins->insert[2])), 63u);
  step();
  EXPECT_EQ(ins->cbcnt, 1);
}

TEST_F(MsgCtrl, CountsLinesAndCharacters) {
  struct Case {
    std::vector<u8> text;
    s32 lines, chars, charsNoRuby;
  };
  // The counters get no size, so these texts end in 0x00. Half a two-byte character counts as one,
  // and a ruby code cut off by the end adds none.
  const Case cases[] = {
      {{'A', 'B', 0x05, kA1, kA2, 0x00}, 2, 3, 3},
      {{kA1, kA2, 0x0B, 1, 1, kI1, kI2, 0x05, 0x05, 0x01, 0x00}, 3, 2, 1},
      {{'A', kA1, 0x00}, 1, 2, 2},
      {{'A', 0x0B, 0x00}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<u8> t = c.text;
    EXPECT_EQ(msgCtrlLineCountGet(t.data()), c.lines);
    EXPECT_EQ(msgCtrlCharCountGet(t.data(), 0), c.chars);
    EXPECT_EQ(msgCtrlCharCountGet(t.data(), 1), c.charsNoRuby);
  }
}

TEST_F(MsgCtrl, ProgressiveQuestionOfTheSystemTable) {
  MsgCb* q = msgCtrlSetDataNum(0x1F, 105, 355, 0);
  msgCtrlPadFuncSet(testPad, q);
  step();
  EXPECT_EQ(q->phase, MSG_PHASE_SELECT);
  EXPECT_EQ(q->selType, 255);
  EXPECT_EQ(q->selCount, 2);
  EXPECT_FLOAT_EQ(q->selPosX[0], 105 + 3 * 20);
  EXPECT_FLOAT_EQ(q->selPosX[1], 105 + 9 * 20);
  step(MSG_KEY_RIGHT);
  step(MSG_KEY_A);
  // The A press only decides; this step reads the 0x00 after the choice and erases the page.
  step();
  EXPECT_EQ(msgCtrlSelResultGet(q), 1);
  EXPECT_EQ(q->phase, MSG_PHASE_END);
  EXPECT_EQ(q->cbcnt, 0);

  MsgCb* r = msgCtrlSetDataNum(0x20, 105, 355, 0);
  step();
  EXPECT_EQ(r->phase, MSG_PHASE_END);
  EXPECT_EQ(r->cbcnt, 20);
}

TEST_F(MsgCtrl, SystemChoiceOnAFinishedText) {
  MsgCb* m = start({'A', 0x01});
  EXPECT_EQ(msgCtrlSetSystemSelect(1, m), 0);  // still running
  step();
  // The text has no choice code, so the item count is supplied by hand. Once decided, the block
  // returns to the end phase rather than running on.
  m->selCount = 2;
  EXPECT_EQ(msgCtrlSetSystemSelect(1, m), 1);
  EXPECT_EQ(m->phase, MSG_PHASE_SYS_SELECT);
  step(MSG_KEY_LEFT);
  step(MSG_KEY_A);
  EXPECT_EQ(m->selResult, 1);
  EXPECT_EQ(m->phase, MSG_PHASE_END);
}

}  // namespace
