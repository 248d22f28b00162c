// SHA-256 against the standard's test vectors, whole and fed in pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/sha256.h"

namespace {

// Hashes a text in pieces of a given size and returns lowercase hex, so the test can compare
// one-shot and piecewise hashing with the same digests. The piece size must not be zero, or the
// loop never advances.
std::string hexDigest(const std::string& text, size_t piece) {
  Sha256 sha;
  for (size_t at = 0; at < text.size(); at += piece) {
    // The last piece may be short: a million bytes in sevens ends with a single byte.
    const size_t n = text.size() - at < piece ? text.size() - at : piece;
    sha.add(reinterpret_cast<const u8*>(text.data() + at), n);
  }
  u8 d[Sha256::kSize];
  sha.finish(d);
  std::string hex;
  for (const u8 b : d) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

TEST(Sha256, MatchesTheStandardsVectors) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hexDigest(c.text, 1000000), c.digest) << c.text.size() << " bytes";
    // Seven does not divide the 64-byte block, so the tenth piece, bytes 63 to 69, straddles a
    // block boundary.
    EXPECT_EQ(hexDigest(c.text, 7), c.digest) << c.text.size() << " bytes in pieces of 7";
  }
}

}  // namespace
