// Question loader: whole questions from the disc, one cycle through a level, the weighted
// genre draw, the special sequence, records and blocks that do not fit, text conversion,
// and shutting down with reads outstanding.
#include <algorithm>
#include <bit>
#include <cstring>
#include <set>
#include <vector>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "srcApp/apgsub2/questread.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/task.h"
#include "tests/app/quiz/quiz_fixture.h"

using namespace std::string_literals;

namespace {

constexpr s32 kSpecialText = 8011;
constexpr s32 kSpecialSpeech = 24037;
constexpr s32 kSpecialCount = 7;  // n = 1 has an oversized context block

void putText(Item& rec, s32 off, const std::string& s) { std::memcpy(rec.data() + off, s.data(), s.size()); }

Item record(s32 level, s32 genre, s32 n) {
  Item rec(QUEST_RECORD_SIZE, 0);
  const s32 words[7] = {level, genre, n % 2, 7, 3, 9, 2};
  for (int i = 0; i < 7; ++i) putBe32(rec.data() + 4 * i, static_cast<u32>(words[i]));
  putText(rec, 0x01C, "Q" + std::to_string(n) + "\x05\r\x88\x9f");
  putText(rec, 0x1AC, "H\x05" + std::to_string(n));
  putText(rec, 0x274, "B" + std::to_string(n));
  putText(rec, 0x2B0, "A1");
  return rec;
}

void buildDisc() {
  static bool built = false;
  if (built) return;
  built = true;
  std::vector<Item> text(kSpecialText + kSpecialCount), speech(kSpecialSpeech + 3 * kSpecialCount);
  for (s32 n = 0; n < 577; ++n) {
    const s32 level = n < 163 ? 0 : n < 358 ? 1 : n < 486 ? 2 : 3;
    text[n] = record(level, 1, n);
    for (int k = 0; k < 3; ++k) speech[4 + 3 * n + k] = textItem("CGW"[k] + std::to_string(n));
  }
  for (s32 n = 0; n < kSpecialCount; ++n) {
    text[kSpecialText + n] = record(0, 12, n);
    for (int k = 0; k < 3; ++k) speech[kSpecialSpeech + 3 * n + k] = textItem("cgw"[k] + std::to_string(n));
  }
  speech[kSpecialSpeech + 3] = Item(1300, 0xAA);  // n = 1: longer than the context field
  QuizDiscTest::writeGroup(4, text);
  QuizDiscTest::writeGroup(5, speech);
}

class QuestReadTest : public QuizDiscTest {
 protected:
  void SetUp() override {
    QuizDiscTest::SetUp();
    buildDisc();
    loadHead(4);
    loadHead(5);
    std::memset(msgWorkBuf, 0, sizeof(msgWorkBuf));
    QuestReadEntry();
    frame();
    ASSERT_EQ(questBuf.seq, 6);
  }
  static std::string text(const u8* p) { return std::string(reinterpret_cast<const char*>(p)); }
};

TEST_F(QuestReadTest, ALevelYieldsEveryQuestionOnceAndLoadsThemWhole) {
  questReadStartNew(1, nullptr);
  std::vector<s32> drawn;
  s32 popAt164 = -1;
  bool checked = false;
  for (int f = 0; f < 20000 && drawn.size() < 164; ++f) {
    frame();
    if (questBuf.seq == 1 && questBuf.reqProcLevel == 0) {
      drawn.push_back(questBuf.reqNo);
      if (drawn.size() == 164) {
        popAt164 = 0;
        for (u32 w : questReadMemo00[0][0]) popAt164 += std::popcount(w);
      }
    }
    for (s32 s; (s = questDataGet(0)) != -1;) {
      const QuestWork* w = questBufAddr(s);
      if (!checked) {
        checked = true;
        EXPECT_EQ(w->lev, 0);
        EXPECT_EQ(w->genre, 1);
        EXPECT_EQ(w->param1, w->no % 2);
        EXPECT_EQ(w->addbnfcount, 2);
        EXPECT_EQ(text(w->quizBuf), "Q" + std::to_string(w->no) + "\x05\x88\x9f\x01");
        EXPECT_EQ(text(w->hintBuf), "H" + std::to_string(w->no) + "\x01");
        EXPECT_EQ(text(w->bingoBuf), "B" + std::to_string(w->no) + "\x01");
        EXPECT_EQ(text(w->ctxBuf), "C" + std::to_string(w->no));
        EXPECT_EQ(text(w->wrdBuf), "W" + std::to_string(w->no));
        EXPECT_EQ(questBuf.ctxlength, 32);
      }
      EXPECT_EQ(questBuf.flag[0][s], 7u);
      questReadFree(s);
    }
  }
  ASSERT_EQ(drawn.size(), 164u);
  std::vector<s32> first(drawn.begin(), drawn.begin() + 163);
  std::sort(first.begin(), first.end());
  for (s32 i = 0; i < 163; ++i) ASSERT_EQ(first[i], i);
  EXPECT_EQ(popAt164, 1);  // a new cycle began with the 164th
  EXPECT_TRUE(checked);
  // Left alone, levels 1 to 3 fill from their own question ranges.
  for (int f = 0; f < 2000 && questBuf.flag[3][4] != 3; ++f) frame();
  EXPECT_EQ(questReadPoolChk(), 1);
  EXPECT_GE(questBufAddr(5)->no, 163);
  EXPECT_LT(questBufAddr(5)->no, 358);
  EXPECT_EQ(questBufAddr(19)->lev, 3);
  // Every range the loader read has been released.
  EXPECT_EQ(ecdExLoadBufCnt, 0);
}

TEST_F(QuestReadTest, WeightedDrawFollowsTheWeights) {
  s32 weights[12] = {1, 11, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5};
  questReadStartNew(0, weights);
  int genre2 = 0;
  const int draws = 2100;
  for (int i = 0; i < draws; ++i) {
    QuestReadProcSeq00();  // items of genres 2 to 11 are not on this disc: nothing is claimed
    if (questBuf.reqGenre == 1) ++genre2;
    ASSERT_EQ(questBuf.flag[0][0] == 0, questBuf.reqGenre != 0);
    questBuf.flag[0][0] = 0;
    questBuf.seq = 0;
  }
  EXPECT_NEAR(genre2, draws * 11 / 21, 80);
  // Without any positive weight each genre can still be drawn.
  s32 none[12] = {};
  std::memcpy(questGenreRnd, none, sizeof(none));
  std::set<s32> rows;
  for (int i = 0; i < 400; ++i) {
    QuestReadProcSeq00();
    rows.insert(questBuf.reqGenre);
    questBuf.flag[0][0] = 0;
    questBuf.seq = 0;
  }
  EXPECT_EQ(rows.size(), 11u);
}

std::string reports;
void keepReport(const char* text) { reports += text; }

TEST_F(QuestReadTest, SpecialSequenceFillsLevelZeroInOrderSkippingWhatDoesNotFit) {
  hostOsSetReportSink(keepReport);
  questReadStartNew(QUEST_GENRE_SPECIAL, nullptr);
  for (int f = 0; f < 400 && questReadPoolChk() == 0; ++f) frame();
  ASSERT_EQ(questReadPoolChk(), 1);
  // The question given up is named once (its item as the archive holds it, padded to 32 bytes).
  hostOsSetReportSink(nullptr);
  EXPECT_EQ(reports,
            "quest: add05dat.bin item 24040 refused: 1312 bytes, more than its buffer's 1280; the question is given "
            "up\n");
  std::vector<s32> nos;
  for (s32 s; (s = questDataGet(0)) != -1;) nos.push_back(questBufAddr(s)->no);
  EXPECT_EQ(nos, (std::vector<s32>{0, 2, 3, 4, 5}));  // n = 1 was given up
  EXPECT_EQ(questDataGet(1), -1);
  EXPECT_EQ(questBuf.flag[1][0], 0u);
  EXPECT_EQ(text(questBufAddr(0)->ctxBuf), "c0");
  EXPECT_EQ(questBufAddr(1)->genre, 12);
  // The sixth waits for a slot; the seventh is past the disc's items and never claimed.
  questReadFree(2);
  for (int f = 0; f < 400; ++f) frame();
  EXPECT_EQ(questBufAddr(2)->no, 6);
  EXPECT_EQ(questBuf.flag[0][2], 3u);
  questReadFree(3);
  frame(50);
  EXPECT_EQ(questBuf.flag[0][3], 0u);
  EXPECT_EQ(questNoConst, kSpecialCount);
  EXPECT_EQ(quizDvdAccessBusyChk(), 0);
  // The ended sequence loads nothing more: the pool, a slot short, is as full as it gets.
  EXPECT_EQ(questReadPoolChk(), 1);
  // No question can come once the last one ready is taken.
  EXPECT_EQ(questReadDryChk(0), 0);
  EXPECT_EQ(questDataGet(0), 2);
  EXPECT_EQ(questReadDryChk(0), 1);
  questReadStartNew(0, nullptr);  // not idle: ignored, still dry
  EXPECT_EQ(questReadDryChk(0), 1);
}

TEST_F(QuestReadTest, PoolAccessSkipsClaimedAndHandedSlotsAndANewStartWaitsForIdle) {
  questReadStartNew(1, nullptr);
  questBuf.flag[2][0] = 1;
  questBuf.flag[2][1] = 7;
  questBuf.flag[2][2] = 3;
  EXPECT_EQ(questDataGet(2), 12);
  EXPECT_EQ(questBuf.flag[2][2], 7u);
  EXPECT_EQ(questDataGet(2), -1);
  questReadStartNew(QUEST_GENRE_SPECIAL, nullptr);  // already filling: ignored
  EXPECT_EQ(questGenre, 1);
}

TEST_F(QuestReadTest, ExitReleasesFinishedReadsAndCancelsTheRest) {
  questReadStartNew(QUEST_GENRE_SPECIAL, nullptr);
  while (questBuf.seq != 2) frame();
  frame(3);  // the record and perhaps a block are in, the word list is still queued
  ASSERT_NE(questBuf.evnoWrd, -1);
  ASSERT_NE(quizDvdAccessBusyChk(), 0);
  QuestReadExit();
  EXPECT_FALSE(taskcbCheck(11));
  framesUntilIdle();
  EXPECT_EQ(ecdExLoadBufCnt, 0);
  int freeNodes = 0;
  for (const QdvdCb* p = qdvdBuf.freeP; p; p = p->queP) ++freeNodes;
  EXPECT_EQ(freeNodes, QDVD_NODE_NUM);
}

TEST(CharDataGet, ConvertsForTheMessageWindowsWithinTheField) {
  struct Case {
    std::string src;
    s32 len, param;
    std::string out;  // the field afterwards ('.' is an untouched byte)
  } cases[] = {
      {"ab\x05"
       "c\0"
       "d\0\0"s,
       8, 0,
       "ab\x05"
       "c\x01"
       "d\0\0"s},
      {"ab\x05"
       "c\0"
       "x"s,
       6, 1,
       "abc\x01"
       "x."s},
      {"a\r\r"
       "b\0"
       "y"s,
       6, 0,
       "ab\x01"
       "y.."s},
      {"\x0b\x00\x05\x88\x00\0"s, 6, 1, "\x0b\x00\x05\x88\x00\x01"s},
      {"abcd\x88"s, 5, 0, "abcd\x01"s},        // a character cut by the field's end
      {"abc\x88\x9f"s, 5, 0, "abc\x01\x9f"s},  // no end code: one inside the field
      {"ab\x0b"
       "x"s,
       4, 0, "ab\x01."s},
  };
  for (const Case& c : cases) {
    const std::string& src = c.src;
    ASSERT_EQ(src.size(), static_cast<size_t>(c.len));
    std::vector<u8> field(static_cast<size_t>(c.len), '.');
    charDataGet(field.data(), c.len, reinterpret_cast<const u8*>(src.data()), c.param);
    EXPECT_EQ(std::string(field.begin(), field.end()), c.out) << c.src;
  }
}

}  // namespace
