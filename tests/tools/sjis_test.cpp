// The Shift-JIS conversions: a text goes there and back unchanged, and bytes that are not
// Shift-JIS characters are refused with the output left as it was.
#include <gtest/gtest.h>

#include <string>

#include "tools/sjis/sjis.h"

namespace {

TEST(Sjis, TextsGoThereAndBack) {
  for (const std::string utf8 : {"abc", "問１：赤くて丸い果物はどれ？", "ｱｲｳ", "■"}) {
    std::string bytes, back = "kept ";
    ASSERT_TRUE(sjis::fromUtf8(utf8, bytes)) << utf8;
    ASSERT_TRUE(sjis::toUtf8(bytes, back)) << utf8;
    EXPECT_EQ(back, "kept " + utf8);
  }
}

TEST(Sjis, BytesThatAreNoCharacterAreRefused) {
  // A lead byte without its trail byte, a byte no character starts with, a bad trail byte.
  for (const std::string bytes : {"\x96", "a\xFF", "\x81\x20"}) {
    std::string out = "kept";
    EXPECT_FALSE(sjis::toUtf8(bytes, out)) << bytes;
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
