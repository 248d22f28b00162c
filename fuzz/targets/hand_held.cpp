// The hand-held's side of the link: its running program, initial code and context, and
// the packets it sends back, met by the link task over frames of plain exchange, a
// synchronisation and a block transfer into destinations of exactly the block's size.
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "fuzz/fuzz.h"
#include "platform/include/host.h"
#include "platform/include/lyx.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"
#include "srcSys/cajsys/cajsys.h"
#include "srcSys/lyxthread/lyxthread.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"

namespace {
constexpr s32 kTask = 30;
constexpr size_t kHead = 1 + 4 + 32 + 1;  // flags, initial code, context, block size

// The hand-held's replies, 32 bytes each, taken from the input in turn; once they are used
// up it echoes what it received, so that markers and block pieces come back.
struct Replies {
  const u8* p;
  size_t left;
};
void reply(s32, const u8* received, u8* out, void* user) {
  Replies& r = *static_cast<Replies*>(user);
  if (r.left == 0) {
    std::memcpy(out, received, 32);
    return;
  }
  const size_t n = r.left < 32 ? r.left : 32;
  std::memset(out, 0, 32);
  std::memcpy(out, r.p, n);
  r.p += n;
  r.left -= n;
}

void frame() {
  mainPadRead();
  taskcbCont();
  VIWaitForRetrace();
}

void run(const u8* data, size_t size) {
  static void (*const quiet)(const char*) = [](const char*) {};
  hostReset();
  OSInit();
  hostOsSetReportSink(quiet);
  memHeapAlloc();
  taskcbInit();
  for (LyxThreadParam& p : Param) p = LyxThreadParam{};
  cajSysTransBuf = CajSysTransBuf{};
  mainPadInit(0);
  DiskId = DVDGetCurrentDiskID();

  fuzz::Bytes head(data, data + (size < kHead ? size : kHead));
  head.resize(kHead, 0);
  HostLinkPeer peer;
  peer.running = head[0] & 1;
  peer.refuseBoot = (head[0] >> 1) & 1;
  peer.initialCode = be32(&head[1]);
  std::memcpy(peer.context, &head[5], 32);
  Replies r{data + kHead, size > kHead ? size - kHead : 0};
  hostLinkAttach(0, peer);
  hostLinkSetReply(0, reply, &r);
  std::vector<u8> image(0x200, 0x5A);
  cajSysEntry(kTask, 0x100, image.data(), static_cast<s32>(image.size()), 0x1, 0);
  for (int i = 0; i < 6; ++i) frame();
  for (int i = 0; i < 8 && cajSysTransSyncChk(0x1, 7) != 1; ++i) frame();
  const s32 blockSize = head[kHead - 1] % 120;
  std::vector<u8> src(blockSize, 0x33), dst(blockSize);
  for (int i = 0; i < 12 && cajSysTransBlkChk(0x1, src.data(), dst.data(), nullptr, nullptr, nullptr, blockSize) != -1;
       ++i)
    frame();
  cajSysExit(kTask);
  for (int n = 0; n < 4; ++n) LyxThreadStop(&Param[n], &Thread[n]);
  hostReset();
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes booted(kHead + 32 * 4, 0);
  booted[kHead - 1] = 60;
  fuzz::Bytes running(kHead + 32 * 8, 0);
  running[0] = 1;
  putBe32(&running[1], LYX_CODE_ACCEPTED);
  running[5 + LYX_CTX_CARTRIDGE] = 5;
  putBe32(&running[kHead + 4], CAJ_SYNC_MARKER);
  running[kHead + 8] = 7;
  putBe32(&running[kHead + 32 + 4], CAJ_BLOCK_MARKER);
  running[kHead - 1] = 100;
  return {booted, running};
}
}  // namespace

FUZZ_TARGET(hand_held, run, seeds);
