// Big-endian loads and stores, at odd addresses too.
#include <gtest/gtest.h>

#include "common/byteorder.h"

// Checks big-endian loads, stores and float bits against hand-written bytes, at offsets that rule
// out relying on alignment.
TEST(ByteOrder, LoadsAreBigEndianAndUnaligned) {
  const u8 bytes[] = {0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF, 0xFE};
  EXPECT_EQ(be16(bytes + 1), 0x1234);
  EXPECT_EQ(be32(bytes + 1), 0x12345678u);
  // 0xFFFE must be sign-extended, giving -2 rather than 65534.
  EXPECT_EQ(bes16(bytes + 6), -2);
  EXPECT_EQ(bes32(bytes + 4), static_cast<s32>(0x789AFFFEu));
}

TEST(ByteOrder, StoresRoundTrip) {
  u8 buf[9] = {};
  putBe32(buf + 1, 0xDEADBEEFu);
  EXPECT_EQ(buf[1], 0xDE);
  EXPECT_EQ(buf[4], 0xEF);
  EXPECT_EQ(be32(buf + 1), 0xDEADBEEFu);
  putBe16(buf + 5, 0xA1B2);
  EXPECT_EQ(buf[5], 0xA1);
  EXPECT_EQ(be16(buf + 5), 0xA1B2);
}

TEST(ByteOrder, FloatsKeepTheirBits) {
  u8 buf[5] = {};
  putBef32(buf + 1, -1.5f);
  // Sign bit, exponent 127 and the top fraction bit make -1.5 0xBFC00000.
  EXPECT_EQ(be32(buf + 1), 0xBFC00000u);
  EXPECT_EQ(bef32(buf + 1), -1.5f);
}
