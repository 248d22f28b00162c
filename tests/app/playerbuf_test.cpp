// Player records and the game parameter helpers over gamePrm.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "common/byteorder.h"
#include "srcApp/apgsub/gameprm.h"
#include "srcApp/apgsub/playerbuf.h"

namespace {

// Checks the player records in playerBuf and the helpers that move settings and event flags
// between record 0 and gamePrm. The fixture zeroes both globals, fills gamePrm and then
// initialises records 0 to 3, so each test starts from known defaults. The tests push counts,
// lists and indexes past their ends and expect clamping or no change. The last two pack a record
// into a big-endian image, read it back into another record, and expect a damaged image to leave
// the record as it was.
const char* str(const u8* p) { return reinterpret_cast<const char*>(p); }

class PlayerBufTest : public ::testing::Test {
 protected:
  // gamePrm has to be filled before the pbInit() loop: DefaultsByRecord expects quest level 1,
  // genre flags 2047 and the default versus names to turn up in record 1. Record 4 stays zeroed
  // here.
  void SetUp() override {
    std::memset(&gamePrm, 0, sizeof gamePrm);
    std::memset(playerBuf, 0, sizeof playerBuf);
    gamePrm.xQuestLevel = 1;
    gamePrm.xVsGenreFlg = 2047;
    gpEtcInit();
    gpCfgDefaultVsNameSet();
    for (s32 i = 0; i < 4; ++i) pbInit(i);
  }
};

TEST_F(PlayerBufTest, DefaultsByRecord) {
  EXPECT_STREQ(str(pbNameGet(0)), uDefaultNameAsciiTbl[3]);
  EXPECT_STREQ(str(pbNameGet(1)), uDefaultNameAsciiTbl[2]);
  EXPECT_STREQ(str(pbNameGet(3)), uDefaultNameAsciiTbl[5]);
  const PlayerBuf& r1 = playerBuf[1];
  EXPECT_EQ(0, std::memcmp(&r1.partsBuf, &pbDefaultPartsTbl[2], sizeof(PlayerParts)));
  EXPECT_EQ(r1.bgmType, 1);
  EXPECT_EQ(r1.saveMonth, 1);
  EXPECT_EQ(r1.saveDay, 1);
  EXPECT_EQ(r1.month, 2);
  // Own part bit, item 2 of the four clothes, bit 0 of the two item parts.
  EXPECT_EQ(r1.clothBuf.flgHead, (1 << 1) | (1 << 2));
  EXPECT_EQ(r1.clothBuf.flgAitm, 1);
  EXPECT_EQ(r1.clothBuf.flgFitm, 1);
  EXPECT_EQ(r1.cfgQuestLevel, 1);
  EXPECT_EQ(r1.cfgVsGenreFlg, 2047u);
  EXPECT_STREQ(str(r1.cfgVsName[10]), uDefaultNameAsciiTbl[10]);

  pbInit(4);
  EXPECT_STREQ(str(pbNameGet(4)), uDefaultNameAsciiTbl[0]);
  pbInit(5);  // not a record
  EXPECT_EQ(pbNameGet(5), nullptr);
}

TEST_F(PlayerBufTest, CountsClamp) {
  pbQuizVictoryCntCalc(1, 3);
  pbQuizVictoryCntCalc(1, -5);
  EXPECT_EQ(pbQuizVictoryCntGet(1), 0);
  pbQuizVictoryCntCalc(2, PB_VICTORY_MAX);
  pbQuizVictoryCntCalc(2, 1);
  EXPECT_EQ(pbQuizVictoryCntGet(2), PB_VICTORY_MAX);
  // Added to a count already at its top, this would pass the 32-bit range, so the clamp has to
  // hold without a wrapped sum turning negative.
  pbQuizVictoryCntCalc(2, 0x7FFFFFFF);
  EXPECT_EQ(pbQuizVictoryCntGet(2), PB_VICTORY_MAX);
  pbQuizVictoryCntCalc(0, 4);
  // A negative show number asks for the total: 0 from show 1, PB_VICTORY_MAX from show 2 and 4
  // from show 0. Unlike the question total below, it may exceed the limit of one count.
  EXPECT_EQ(pbQuizVictoryCntGet(-1), PB_VICTORY_MAX + 4);

  pbQuestionCntCalc(3, PB_COUNT_MAX);
  pbQuestionCntCalc(3, 1);
  EXPECT_EQ(pbQuestionCntGet(3), PB_COUNT_MAX);
  pbQuestionCntCalc(3, INT64_MAX);
  EXPECT_EQ(pbQuestionCntGet(3), PB_COUNT_MAX);
  pbQuestionCntCalc(4, 5);
  EXPECT_EQ(pbQuestionCntGet(0), PB_COUNT_MAX);  // the total clamps too
  pbQuestionCntCalc(4, -9);
  EXPECT_EQ(pbQuestionCntGet(4), 0);
  pbCorrectCntCalc(11, 7);
  pbCorrectCntCalc(1, 2);
  EXPECT_EQ(pbCorrectCntGet(-3), 9);
  pbCorrectCntCalc(12, 1);  // no such genre
  EXPECT_EQ(pbCorrectCntGet(12), 0);
}

TEST_F(PlayerBufTest, SupportGenresAndEntrants) {
  pbSupportGenreSet(2, 3);
  pbSupportGenreSet(2, 3);
  for (s32 g : {5, 6, 7, 8, 9}) pbSupportGenreSet(2, g);
  const std::vector<s32> slots(playerBuf[2].supportGenre, playerBuf[2].supportGenre + 5);
  // There are five slots: the second 3 is not stored twice, 5 to 8 fill the rest and 9 finds no
  // room.
  EXPECT_EQ(slots, (std::vector<s32>{3, 5, 6, 7, 8}));
  pbSupportGenreSet(1, 12);  // not a genre
  pbSupportGenreSet(1, -2);
  EXPECT_EQ(pbSupportGenreGet(1, 0), 0);
  // Genre 0 is not ignored like 12 and -2: slot 0 held 3 and must now read 0.
  pbSupportGenreSet(2, 0);
  EXPECT_EQ(pbSupportGenreGet(2, 0), 0);

  pbQuizEntryPlayerInit();
  for (s32 i = 0; i < 9; ++i) pbQuizEntryPlayerSet(10 + i);
  EXPECT_EQ(pbQuizEntryPlayerGet(0), 10);
  EXPECT_EQ(pbQuizEntryPlayerGet(7), 17);
  EXPECT_EQ(pbQuizEntryPlayerGet(8), -1);
}

TEST_F(PlayerBufTest, ClothesOfRecordZero) {
  EXPECT_EQ(pbClothCk(6, 0), 0);
  EXPECT_EQ(pbClothCk(0, 16), 0);
  EXPECT_EQ(pbClothCk(1, 9), 0);
  pbClothSet(1, 9);
  EXPECT_NE(pbClothCk(1, 9), 0);
  pbClothSet(0, 40);  // no such bit: no change, no fault
  // Part numbers past the 16-bit words (a record filled from outside) own nothing.
  playerBuf[3].partsBuf.head = 200;
  pbDefaultClothSet(3);
  // Bit 2 is the default item, also seen in record 1, where the own head part adds bit 1.
  EXPECT_EQ(playerBuf[3].clothBuf.flgHead, 1 << 2);
}

TEST_F(PlayerBufTest, History) {
  pbHistorySet(0, 4, 7);
  // Year 0 marks a free slot, so this call reuses slot 0, and the negative year is stored as
  // PB_YEAR_MAX.
  pbHistorySet(-1, 4, 7);
  EXPECT_EQ(pbHistoryYearGet(0), PB_YEAR_MAX);  // the year-0 entry counted as unused
  EXPECT_EQ(pbHistoryMonthGet(0), 4);
  EXPECT_EQ(pbHistoryEventGet(0), 7);
  for (s32 i = 1; i < PB_HISTORY_NUM; ++i) pbHistorySet(2000 + i, 1, i);
  pbHistorySet(3000, 1, 99);  // all used
  EXPECT_EQ(pbHistoryYearGet(PB_HISTORY_NUM - 1), 2000 + PB_HISTORY_NUM - 1);
  EXPECT_EQ(pbHistoryYearGet(PB_HISTORY_NUM), 0);
}

TEST_F(PlayerBufTest, EventFlags) {
  pbEventFlgSet(33);
  // Flag 33 is bit 1 of word 33 / 32 = 1, hence the value 2. Setting reaches the record, its
  // config copy and gamePrm; clearing leaves the last two alone, so they remember that the flag
  // was once set.
  EXPECT_EQ(playerBuf[0].eventFlg[1], 2u);
  EXPECT_EQ(playerBuf[0].cfgEventFlg[1], 2u);
  EXPECT_EQ(gpCfgEventFlgCk(33), 1);
  pbEventFlgClr(33);
  EXPECT_EQ(pbEventFlgCk(33), 0);
  EXPECT_EQ(playerBuf[0].cfgEventFlg[1], 2u);
  EXPECT_EQ(gpCfgEventFlgCk(33), 1);

  pbEventFlgSet(92);
  pbEventFlgSet(95);
  EXPECT_EQ(pbVoldaneTicketGet(), 2);
  pbEventOldFlgUpdate();
  EXPECT_EQ(pbEventOldFlgCk(95), 1);
  pbEventFlgSet(96);  // past the 96 flags
  pbEventFlgSet(-1);
  EXPECT_EQ(pbEventFlgCk(96), 0);
  EXPECT_EQ(gamePrm.xEventFlg[0], 0u);

  gpCfgEventFlgSet(5);
  playerBuf[0].cfgEventFlg[0] = 0x100;
  gpCfgEventFlgUpdate();
  // The update merges instead of overwriting: bit 5 gives 0x20, the record gives 0x100, together
  // 0x120.
  EXPECT_EQ(gamePrm.xEventFlg[0], 0x120u);
}

TEST_F(PlayerBufTest, VersusNames) {
  u8 a[20] = "abc";
  u8 b[20] = "abc";
  b[10] = 'x';  // after the terminator
  gpCfgVsNameInsert(3, a);
  EXPECT_EQ(gpCfgVsNameComp(3, a), 0);
  // The comparison covers bytes behind the terminator, where a string compare would call a and b
  // equal.
  EXPECT_EQ(gpCfgVsNameComp(3, b), 1);
  gpCfgDefaultVsNameSet();
  EXPECT_STREQ(str(gamePrm.xVsName[3]), uDefaultNameAsciiTbl[3]);

  std::memset(playerBuf[0].cfgVsName[2], 'z', 20);
  playerBuf[0].cfgQuestLevel = 2;
  gpCfgVsNameUpdate();
  gpCfgVsLevelUpdate();
  EXPECT_EQ(std::strlen(str(gamePrm.xVsName[2])), 19u);
  EXPECT_EQ(gamePrm.xQuestLevel, 2);

  u8 saveName[20] = "save name";
  gpLoadInfoSet(saveName, 1, 2, 3, 4, 5, 6, 7);
  EXPECT_STREQ(str(gpLoadInfopGet()->name), "save name");
  EXPECT_EQ(gpLoadInfopGet()->index, 7);
  gpLoadInfoClear();
  EXPECT_EQ(gpLoadInfopGet()->year, 0);
}

TEST_F(PlayerBufTest, SaveImageRoundTripBigEndian) {
  // The count needs more than 32 bits, so both halves of the 64-bit field go through the byte
  // order.
  pbQuestionCntCalc(2, 0x123456789LL);
  pbHistorySet(2004, 3, 81);
  std::vector<u8> img(PB_DATA_SIZE + 8);
  EXPECT_EQ(pbDataPut(0, img.data(), static_cast<u32>(img.size())), PB_DATA_SIZE);
  EXPECT_EQ(pbDataPut(0, img.data(), PB_DATA_SIZE - 1), 0u);
  EXPECT_STREQ(str(img.data()), uDefaultNameAsciiTbl[3]);
  EXPECT_EQ(be32(img.data() + 24), 1u);  // bgmType after the name and soundType

  const PlayerBuf before = playerBuf[0];
  pbInit(2);
  ASSERT_EQ(pbDataGet(2, img.data(), PB_DATA_SIZE), 0);
  // Record 2 was reset to its own defaults first, so a field that pbDataPut() or pbDataGet()
  // leaves out shows up wherever the two records differ.
  EXPECT_EQ(0, std::memcmp(&playerBuf[2], &before, sizeof before));
}

// An image from a card is outside input: a bad value refuses the whole image.
TEST_F(PlayerBufTest, SaveImageRefusesBadValues) {
  std::vector<u8> good(PB_DATA_SIZE);
  ASSERT_EQ(pbDataPut(0, good.data(), PB_DATA_SIZE), PB_DATA_SIZE);
  // Offsets follow the field order of the image.
  constexpr u32 kParts = 52, kVictory = 3344, kEntry = 3364, kQuestion = 3400, kGenre = 3592, kHistory = 3664,
                kVsName = 4644;
  // Each entry damages one field of an otherwise good image. Versus names take 20 bytes, so +200
  // is name 10. Twelve 8-byte counts take 96 bytes, so +96 + 8 is entry 1 of the table after the
  // question counts, and writing its upper word alone lifts it past the limit.
  const std::vector<std::function<void(u8*)>> faults = {
      [](u8* p) { std::memset(p, 'a', 20); },                      // name unterminated
      [](u8* p) { std::memset(p + kVsName + 200, 'a', 20); },      // versus name 10
      [](u8* p) { p[kParts] = 11; },                               // avatar kind
      [](u8* p) { p[kParts + 1] = 16; },                           // head part
      [](u8* p) { p[kParts + 6] = 7; },                            // fitm part
      [](u8* p) { putBe32(p + kVictory + 8, 1000000000); },        // victory count
      [](u8* p) { putBe32(p + kVictory, 0xFFFFFFFF); },            // negative victories
      [](u8* p) { putBe32(p + kEntry + 4, PB_RIVAL_MAX + 1); },    // entrant row
      [](u8* p) { putBe32(p + kQuestion, 0x80000000); },           // negative count
      [](u8* p) { putBe32(p + kQuestion + 96 + 8, 0x0DE0B6B4); },  // count past the top
      [](u8* p) { putBe32(p + kGenre + 16, 12); },                 // favourite genre
      [](u8* p) { putBe32(p + kHistory + 12, 0xFFFFFFFF); },       // history year
  };
  for (size_t i = 0; i < faults.size(); ++i) {
    std::vector<u8> bad = good;
    faults[i](bad.data());
    pbInit(1);
    const PlayerBuf before = playerBuf[1];
    EXPECT_EQ(pbDataGet(1, bad.data(), PB_DATA_SIZE), -1) << "fault " << i;
    // A refusal must leave no half-loaded record, even when the bad value sits near the end of the
    // image.
    EXPECT_EQ(0, std::memcmp(&playerBuf[1], &before, sizeof before)) << "fault " << i;
  }
  EXPECT_EQ(pbDataGet(1, good.data(), PB_DATA_SIZE - 1), -1);
  EXPECT_EQ(pbDataGet(5, good.data(), PB_DATA_SIZE), -1);
  EXPECT_EQ(pbDataGet(1, good.data(), PB_DATA_SIZE), 0);
}

}  // namespace
