// The simulated hand-held: probe answers, boot checks and the one-call word latency.
#include <gtest/gtest.h>

#include <vector>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "platform/include/lyx.h"
#include "platform/include/si.h"

namespace {

class LinkHost : public ::testing::Test {
 protected:
  void SetUp() override { hostReset(); }
  void TearDown() override { hostReset(); }
};

// Builds an image whose header check byte matches. The bytes from 0xA0 to 0xBC here add up to
// 0x2E5, so 0xBD becomes 0xE7 - 0xE5 = 0x02. The size must be at least 0xBE, as 0xBD is written
// without a bounds check.
std::vector<u8> soundImage(size_t size) {
  std::vector<u8> img(size, 0x11);
  putBe32(img.data() + 0xAC, 0x47515A4A);
  u32 sum = 0;
  for (int i = 0xA0; i <= 0xBC; ++i) sum += img[i];
  img[0xBD] = static_cast<u8>(0xE7 - sum);
  return img;
}

TEST_F(LinkHost, ProbeReportsWhatSitsOnThePort) {
  EXPECT_EQ(SIProbe(0), SI_TYPE_PAD);  // the power-on controller
  EXPECT_EQ(SIProbe(1), SI_ERROR_NO_RESPONSE);
  hostLinkAttach(1, HostLinkPeer{});
  // One busy answer is queued: the first probe uses it up and the second sees the device.
  hostLinkSetProbeBusy(1, 1);
  EXPECT_EQ(SIProbe(1), SI_ERROR_BUSY);
  EXPECT_EQ(SIProbe(1), SI_TYPE_HANDHELD);
  EXPECT_EQ(SIProbe(4), SI_ERROR_NO_RESPONSE);
  // Starts nonzero so that the 0 expected below proves the failed call wrote it.
  u8 status = 0xFF;
  EXPECT_EQ(LYXReset(2, &status), LYX_NO_RESPONSE);
  EXPECT_EQ(status, 0);
}

TEST_F(LinkHost, BootChecksTheImage) {
  struct Case {
    size_t size;
    bool spoil;
    BOOL refuse;
    s32 result;
  };
  for (const Case c : {Case{0x100, false, FALSE, LYX_READY}, Case{0xBF, false, FALSE, LYX_BOOT_REFUSED},
                       Case{0x40001, false, FALSE, LYX_BOOT_REFUSED}, Case{0x100, true, FALSE, LYX_BOOT_REFUSED},
                       Case{0x100, false, TRUE, LYX_BOOT_REFUSED}}) {
    HostLinkPeer peer;
    peer.refuseBoot = c.refuse;
    hostLinkAttach(0, peer);
    // The buffer never goes below 0xC0 bytes, so the 0xBF case is short only in the size passed to
    // the boot call.
    std::vector<u8> img = soundImage(c.size < 0xC0 ? 0xC0 : c.size);
    // 0xA5 lies in the summed range, so one flipped bit breaks the match with 0xBD.
    if (c.spoil) img[0xA5] ^= 1;
    u8 status = 0;
    EXPECT_EQ(LYXLinkBoot(0, 0, 2, img.data(), static_cast<s32>(c.size), &status), c.result) << c.size;
    if (c.result == LYX_READY) {
      EXPECT_EQ(status, 0x28);  // the program offers its initial code
      EXPECT_EQ(LYXLinkBoot(0, 0, 2, img.data(), static_cast<s32>(c.size), &status), LYX_BOOT_RUNNING);
    }
    // The fixture resets between tests, not between cases: each case needs a peer that has not
    // booted.
    hostLinkDetach(0);
  }
}

TEST_F(LinkHost, AWordWrittenIsTakenAtTheNextCall) {
  hostLinkAttach(0, HostLinkPeer{});
  std::vector<u8> img = soundImage(0x100);
  u8 status = 0;
  u8 w[4];
  ASSERT_EQ(LYXLinkBoot(0, 0, 2, img.data(), 0x100, &status), LYX_READY);
  ASSERT_EQ(LYXRead(0, w, &status), LYX_READY);
  EXPECT_EQ(be32(w), 0x47515A4Au);
  EXPECT_EQ(status, 0x20);
  putBe32(w, 0x47515A4A);
  LYXWrite(0, w, &status);
  EXPECT_EQ(status, 0x20 | LYX_STATUS_SEND);
  // No new word is sent here: this call lets the peer take the waiting one, which clears the send
  // bit and raises 0x10.
  LYXGetStatus(0, &status);
  EXPECT_EQ(status, 0x30);
  putBe32(w, 0xCAFE);  // a session id comes back as its echo
  LYXWrite(0, w, &status);
  EXPECT_EQ(status, 0x32);
  LYXGetStatus(0, &status);
  // 0x08 marks a word ready to read; the read below clears it.
  EXPECT_EQ(status, 0x38);
  LYXRead(0, w, &status);
  EXPECT_EQ(be32(w), 0xCAFEu);
  EXPECT_EQ(status, 0x30);
}

}  // namespace
