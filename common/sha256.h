// SHA-256 (FIPS 180-4), fed in pieces. Used where the host must know that a block of bytes
// is the one that was written (the digest a scene-module image carries).
#pragma once

#include <cstddef>

#include "common/types.h"

// Gathers input in a 64-byte block and folds each full block into eight 32-bit state words, so
// memory use stays fixed however long the input is. Pieces may be split anywhere without changing
// the digest. Padding goes through add() as well, so finish() changes the buffer, the state and
// the bit count.
class Sha256 {
 public:
  static constexpr size_t kSize = 32;

  void add(const u8* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      block_[fill_++] = data[i];
      if (fill_ == sizeof block_) {
        compress();
        fill_ = 0;
      }
    }
    bits_ += static_cast<u64>(size) * 8;
  }

  // The digest of everything added; the object is spent afterwards.
  void finish(u8 (&out)[kSize]) {
    // Taken before padding, because add() counts the padding bytes too and the trailer must hold
    // the message's length alone.
    const u64 bits = bits_;
    const u8 one = 0x80, zero = 0;
    // After 3 message bytes, this makes fill_ 4, 52 zeros bring it to 56, and the 8 length bytes
    // complete the block. From 60 bytes, the zeros first fill and compress this block, then run on
    // to 56 in the next.
    add(&one, 1);
    while (fill_ != 56) add(&zero, 1);
    u8 length[8];
    for (int i = 0; i < 8; ++i) length[i] = static_cast<u8>(bits >> (56 - 8 * i));
    add(length, sizeof length);
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<u8>(h_[i] >> (24 - 8 * j));
    }
  }

 private:
  // n must be 1 to 31: at 0 the left shift would be by 32, which is undefined for a u32.
  static u32 rotr(u32 x, int n) { return (x >> n) | (x << (32 - n)); }

  void compress() {
    static constexpr u32 k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    u32 w[64];
    for (int i = 0; i < 16; ++i) {
      w[i] = (static_cast<u32>(block_[4 * i]) << 24) | (static_cast<u32>(block_[4 * i + 1]) << 16) |
             (static_cast<u32>(block_[4 * i + 2]) << 8) | block_[4 * i + 3];
    }
    for (int i = 16; i < 64; ++i) {
      const u32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const u32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    u32 a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
    for (int i = 0; i < 64; ++i) {
      const u32 t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const u32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
    h_[5] += f;
    h_[6] += g;
    h_[7] += h;
  }

  u32 h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  u8 block_[64] = {};
  // Below 64 between calls, since add() compresses and resets as soon as the block fills.
  size_t fill_ = 0;
  u64 bits_ = 0;
};
