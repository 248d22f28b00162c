// Fixture writers for the action and parameter table (GCD) and the word list (WRD).
#include <gtest/gtest.h>

#include "common/byteorder.h"
#include "tools/speechdata/speechdata.h"

using namespace speechdata;

namespace {

TEST(SpeechDataWriter, GcdWithParameterBlockAndActionTables) {
  // One value set among zeros, so a value written to the wrong slot shows.
  std::array<u32, kGcdParams> params{};
  params[9] = 6000;
  const std::vector<u8> g = writeGcd({gcdParams(1u << 9, params), gcdActionArray({10, 20, 30}),
                                      gcdActionList({5, 7}, {11, 22}), gcdActionPosList({{1, 5}, {3, 5}}, {10, 20})});
  // The 8-byte file header, then the four sub-blocks in the order they were passed: parameters,
  // array, list, position list.
  ASSERT_EQ(g.size(), 8u + 84 + 28 + 36 + 44);
  EXPECT_EQ(be32(&g[0]), 0x20444347u);
  EXPECT_EQ(be32(&g[4]), g.size());
  // Parameter block: the whole 84-byte record, used mask then the 18 values.
  EXPECT_EQ(be32(&g[8]), 1u);
  // 84 is four bytes each for type, size and mask, plus 18 values of four bytes.
  EXPECT_EQ(be32(&g[12]), 84u);
  // Bit n of the mask marks parameter n as used, so bit 9 goes with params[9].
  EXPECT_EQ(be32(&g[16]), 1u << 9);
  EXPECT_EQ(be32(&g[20 + 4 * 9]), 6000u);
  // Action array: count, offset of the actions from the sub-block start, actions.
  const u8* a = &g[92];
  EXPECT_EQ(be32(a), 2u);
  EXPECT_EQ(be32(a + 4), 28u);
  EXPECT_EQ(be32(a + 8), 3u);
  // The offset is read from the block rather than assumed; adding 8 reaches the third action.
  EXPECT_EQ(be32(a + be32(a + 12) + 8), 30u);
  // Action list: word ids and actions by offset.
  const u8* l = a + 28;
  EXPECT_EQ(be32(l), 3u);
  // Offsets count from the start of this sub-block, not of the file; adding 4 reaches the second
  // entry.
  EXPECT_EQ(be32(l + be32(l + 12) + 4), 7u);
  EXPECT_EQ(be32(l + be32(l + 16) + 4), 22u);
  // Position list: {pos, word id} pairs, then actions.
  const u8* p = l + 36;
  EXPECT_EQ(be32(p), 4u);
  EXPECT_EQ(be32(p + 4), 44u);
  // A pair takes eight bytes, so the second one has its position at 8 and its word id at 12.
  EXPECT_EQ(be32(p + be32(p + 12) + 8), 3u);
  EXPECT_EQ(be32(p + be32(p + 12) + 12), 5u);
  EXPECT_EQ(be32(p + be32(p + 16) + 4), 20u);
}

// The strings start at byte 8, each closed by a zero: "a" fills 8 and 9, "bc" 10 to 12, and the
// empty one is the single zero at 13. Those 14 bytes are then padded to a multiple of four.
TEST(SpeechDataWriter, WordListStringsFollowEachOther) {
  const std::vector<u8> w = writeWrd({"a", "bc", ""});
  EXPECT_EQ(be32(&w[4]), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w[8])), "a");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&w[10])), "bc");
  EXPECT_EQ(w[13], 0);  // the empty third string
  EXPECT_EQ(w.size() % 4, 0u);
}

}  // namespace

namespace {

// The expected side comes from the record writers, so this checks the text parser against them,
// not the byte layout itself.
TEST(SpeechDataText, DescriptionsWriteTheSameBlocksAsTheRecords) {
  const char* lang = R"(language
    version test language 1.0
    phonemes 4 2
    silence 2 2 0
    garbage 0 1 1
    classes 2 1
    wtp -120 35
    warp 1 1.0
    warp 2 1.1
    warp 4 1.2
    tied 0 0
    tied 1 1
    tied 2 0
    tied 1 2
    ergstate 0
    ergstate 1 2 3
    ergphen 0
    ergphen 0 1
    penalties 0 4 -8
    codebook 12 0 2 2 4 3    # dimension, start, first size, candidates, second size, columns
    codebook 12 12 2 2 4 3
    unit 0 0 2
    unit 0 1 3 4
    unit 1 0 5
    transword
    transword 3
    transword 4 | 4 5
    transword
    uwphonemes 3 4
  )";
  EXPECT_EQ(writeFromText(lang), writeLanguage(minimalLanguage()));

  // The third word leaves out the number before its '='.
  const char* ctx = R"(context
    garbageword 2
    word 0x01 1 = 1 0
    word 0x80 2 = 1 1 2 | 2 3 4 5
    word 0x02 = 1 0
  )";
  EXPECT_EQ(writeFromText(ctx), writeContext(smallContext()));

  // The text joins what the records keep in parallel arrays: 5:1 is word id 5 with action 1, and
  // 1:5:10 is position 1, word id 5, action 10.
  EXPECT_EQ(writeFromText("gcd\n array 10 20\n list 5:1 7:2\n poslist 1:5:10\n"),
            writeGcd({gcdActionArray({10, 20}), gcdActionList({5, 7}, {1, 2}), gcdActionPosList({{1, 5}}, {10})}));
  // A bare "word" stands for the empty string.
  EXPECT_EQ(writeFromText("wrd\nword a\nword bc\nword\n"), writeWrd({"a", "bc", ""}));
  // A known keyword with too few numbers is refused, as is an unknown kind of block on the next
  // line.
  EXPECT_THROW(writeFromText("language\ncodebook 12\n"), std::invalid_argument);
  EXPECT_THROW(writeFromText("song\n"), std::invalid_argument);
}

}  // namespace
