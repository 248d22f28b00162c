// Hand-held link: the link threads' commands against the simulated hand-held, and the
// per-frame link exchange with its packets, synchronisation and block transfer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "platform/include/host.h"
#include "platform/include/lyx.h"
#include "platform/include/os.h"
#include "platform/include/si.h"
#include "srcSys/cajsys/cajsys.h"
#include "srcSys/lyxthread/lyxthread.h"
#include "srcSys/syssub/pad.h"
#include "srcSys/syssub/task.h"
#include "tests/support/sys_fixture.h"
#include "platform/include/vi.h"

namespace {

// Tests drive the link in one of two ways. They either post a command straight to port 0's thread
// and count the retraces it takes, or register the per-frame task with cajSysEntry and step whole
// frames. A simulated hand-held is normally attached first, and its counters, context and last
// packet are then compared with the console's side. That side lives in globals (Param, LyxContext,
// cajSysTransBuf), so the fixture clears the thread records and transfer buffer before a test and
// stops the threads after it. Time is simulated, so limits in milliseconds appear as numbers of
// retraces.
constexpr u32 kGameCode = 0x47515A4A;  // "GQZJ", the host disc's identity
constexpr s32 kTask = 30;

// A small program image with a sound header: the complement byte is set for its bytes.
std::vector<u8> makeImage(size_t size) {
  std::vector<u8> img(size);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a stray write is
  // likely to show.
  for (size_t i = 0; i < size; ++i) img[i] = static_cast<u8>(i * 7 + 3);
  return img;
}

class Link : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    // These records outlive a test. Clearing them also nulls openCallback, which makes runCommand
    // initialise the thread afresh.
    for (LyxThreadParam& p : Param) p = LyxThreadParam{};
    cajSysTransBuf = CajSysTransBuf{};
    mainPadInit(0);
    DiskId = DVDGetCurrentDiskID();
  }
  void TearDown() override {
    // Runs even when the test never entered the task or has already left it, so cajSysExit has to
    // accept both.
    cajSysExit(kTask);
    for (int n = 0; n < 4; ++n) LyxThreadStop(&Param[n], &Thread[n]);
    SysTest::TearDown();
  }
  // The pads are read before the task runs, so the task sees a pad's removal in the same frame.
  // The link threads then advance during the wait for the retrace.
  static void frame() {
    mainPadRead();
    taskcbCont();
    VIWaitForRetrace();
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs a command on port 0's thread to its end; returns the retraces it took.
  static int runCommand(u32 cmd, u8* image = nullptr, s32 length = 0) {
    // A null openCallback stands for a thread not yet initialised. Later calls in the same test
    // reuse the thread, so their image and length arguments have no effect.
    if (Param[0].openCallback == nullptr) {
      // The stack argument is the high end of the first stack area, because the stack grows
      // downward.
      LyxThreadInit(0, &Param[0], &Thread[0], ThreadStack + LYX_THREAD_STACK_SIZE, LYX_THREAD_STACK_SIZE,
                    LYX_THREAD_PRIORITY, OpenCallback, image, length);
    }
    // The message is the command number itself, not a pointer to it.
    OSSendMessage(&Param[0].mq, reinterpret_cast<OSMessage>(static_cast<uintptr_t>(cmd)), OS_MESSAGE_BLOCK);
    // Lets the thread take the command before working is looked at; otherwise the loop could end
    // before the command began. A command that finishes here counts as 0 retraces.
    hostPump();
    int n = 0;
    // The bound keeps a command that never ends from hanging the test; the return value is then
    // 200.
    while (Param[0].working && n < 200) {
      VIWaitForRetrace();
      ++n;
    }
    return n;
  }
  // A hand-held whose program already runs, with recognisable cartridge fields. Tests that need it
  // bound to a session or a host set those context fields afterwards.
  static HostLinkPeer runningPeer(u32 initialCode) {
    HostLinkPeer peer;
    peer.running = TRUE;
    peer.initialCode = initialCode;
    peer.context[LYX_CTX_CARTRIDGE] = 5;
    putBe32(peer.context + LYX_CTX_CART_INITIAL_CODE, 0x41424344);
    return peer;
  }
};

TEST_F(Link, ImagePatchAndCrc) {
  std::vector<u8> img = makeImage(0x100);
  char name[4] = {'A', 'B', 'C', 'D'};
  AdjustLyxImageRegistry(img.data(), name);
  EXPECT_EQ(be32(img.data() + 0xAC), 0x41424344u);
  u32 sum = 0;
  // 0xBD is included: it is the header's check byte, chosen so that the bytes from 0xA0 to 0xBD
  // plus 0x19 come to 0 modulo 256. The sum alone is therefore 0x100 - 0x19 = 0xE7.
  for (int i = 0xA0; i <= 0xBD; ++i) sum += img[i];
  EXPECT_EQ(sum & 0xFF, 0xE7u);
  EXPECT_EQ(img[0xBE], static_cast<u8>(0xBE * 7 + 3));  // nothing else changes
  EXPECT_EQ(CalcCrc(0x1234), 0x26);
  EXPECT_EQ(CalcCrc(0x0001), 0x98);
  EXPECT_EQ(CalcCrc(0xFFFF), 0x55);
}

TEST_F(Link, ConsoleBootedSessionExchangesPacketsEveryFrame) {
  hostLinkAttach(0, HostLinkPeer{});
  std::vector<u8> img = makeImage(0x400);
  // Gives the clock a known value before the link starts; HostID is expected to equal it below.
  hostOsAdvanceTime(12345);
  // The 0x1 is a port mask with bit n for port n: 0x2 is port 1 alone, and 0x5 is ports 0 and 2.
  cajSysEntry(kTask, 0x100, img.data(), static_cast<s32>(img.size()), 0x1, 0);
  // Static so that the lambdas, which capture nothing, can reach them. They are reset by
  // assignment because a static keeps its value when the test is repeated in one process.
  static u8 lastSeen;
  static u8 counter;
  lastSeen = counter = 0;
  cajSendPadFuncSet([](s32) { cajSysTransBuf.sendBuf[0] = ++counter; });
  cajRecvPadFuncSet([](s32 chan) { lastSeen = chan == 0 ? cajSysTransBuf.recvBuf[0] : 0xEE; });
  frames(4);  // probe, boot with the session check, first exchange, first packet back
  EXPECT_EQ(cajConnectChk(0), 1);
  ASSERT_EQ(hostLinkBootCount(0), 1u);
  u32 len = 0;
  const u8* booted = hostLinkBootImage(0, &len);
  ASSERT_EQ(len, img.size());
  EXPECT_EQ(be32(booted + 0xAC), kGameCode);
  EXPECT_EQ(be32(booted + 0xC8), HostID);
  EXPECT_EQ(HostID, 12345u);
  EXPECT_EQ(Param[0].showJbResult, 0);
  u8 ctx[32];
  hostLinkPeerContext(0, ctx);
  EXPECT_EQ(be32(ctx + LYX_CTX_SESSION_ID), be32(LyxContext[0] + LYX_CTX_SESSION_ID));
  EXPECT_EQ(Param[0].sessionIdB, be32(LyxContext[0] + LYX_CTX_SESSION_ID));
  const u32 before = hostLinkExchangeCount(0);
  frames(10);
  EXPECT_EQ(hostLinkExchangeCount(0), before + 10);
  EXPECT_EQ(cajSysTransBuf.errorFlag, 0);
  // The echoing hand-held returns each packet one exchange later.
  EXPECT_EQ(lastSeen, counter - 2);
  // A failed exchange sends the port back to probing, then booting finds the program
  // running and the same session continues.
  Param[0].isConnected = 0;
  frames(6);
  EXPECT_EQ(cajConnectChk(0), 1);
  // Still one boot: the port came back by connecting to the running program.
  EXPECT_EQ(hostLinkBootCount(0), 1u);
}

TEST_F(Link, RunningProgramGetsANewSessionWithoutBoot) {
  hostLinkAttach(0, runningPeer(kGameCode));
  // Without an image there is nothing to boot, so the port can connect only to a program already
  // running.
  cajSysEntry(kTask, 0x100, nullptr, 0, 0x1, 0);
  frames(4);
  EXPECT_EQ(cajConnectChk(0), 1);
  EXPECT_EQ(hostLinkBootCount(0), 0u);
  u8 ctx[32];
  hostLinkPeerContext(0, ctx);  // the hand-held took this port's context
  EXPECT_EQ(std::memcmp(ctx, LyxContext[0], 32), 0);
  EXPECT_EQ(ctx[LYX_CTX_PORT_FIXED], 1);
  // This value came from the hand-held, while the port flag and host id came from the console, so
  // the shared context merges fields of both sides.
  EXPECT_EQ(ctx[LYX_CTX_CARTRIDGE], 5);
  EXPECT_EQ(be32(ctx + LYX_CTX_HOST_ID), HostID);
}

TEST_F(Link, InitialCodesOtherThanTheGameOrAcceptedOneNeverConnect) {
  struct Case {
    u32 code;
    u8 result;
  };
  for (const Case c :
       {Case{kGameCode, LYX_RESULT_OK}, Case{LYX_CODE_ACCEPTED, LYX_RESULT_OK}, Case{0x12345678, LYX_RESULT_TIMEOUT}}) {
    hostLinkAttach(0, runningPeer(c.code));
    const int took = runCommand(LYX_CMD_BOOT);  // no image: connect
    EXPECT_EQ(Param[0].result, c.result) << std::hex << c.code;
    EXPECT_EQ(Param[0].initialCodeRecv, c.code);
    // Both codes connect, but only the game's own clears showJbResult.
    EXPECT_EQ(Param[0].showJbResult, c.code == kGameCode ? 0 : 1);
    EXPECT_EQ(Param[0].isConnected, c.result == LYX_RESULT_OK);  // after the context exchange
    if (c.result == LYX_RESULT_TIMEOUT) {
      EXPECT_GE(took, 60);  // 1000 ms
    }
  }
}

TEST_F(Link, WaitGoneEndsOnceTheHandHeldStopsAnswering) {
  hostLinkAttach(0, HostLinkPeer{});
  const int took = runCommand(LYX_CMD_WAIT_GONE);
  EXPECT_EQ(Param[0].result, LYX_RESULT_CANCEL);  // still answering after 500 ms
  EXPECT_GE(took, 30);
  EXPECT_LE(took, 32);
  hostLinkDetach(0);
  // With nothing answering, the command ends while runCommand pumps, before a retrace is counted.
  EXPECT_EQ(runCommand(LYX_CMD_WAIT_GONE), 0);
  EXPECT_EQ(Param[0].result, LYX_RESULT_OK);
}

TEST_F(Link, ProbeRetriesWhileBusyUntilTheTimeLimit) {
  hostLinkAttach(0, HostLinkPeer{});
  hostLinkSetProbeBusy(0, 3);
  // The first probe comes before any retrace, so three busy answers put the successful fourth
  // probe at retrace 3.
  EXPECT_EQ(runCommand(LYX_CMD_PROBE), 3);  // one 15 ms retry per retrace
  EXPECT_EQ(Param[0].result, LYX_RESULT_OK);
  EXPECT_EQ(Param[0].usePadType, SI_TYPE_HANDHELD);
  // Far more busy answers than the time limit leaves room for, so the probe cannot succeed.
  hostLinkSetProbeBusy(0, 1000);
  const u32 probesBefore = hostLinkProbeCount(0);
  const int took = runCommand(LYX_CMD_PROBE);
  EXPECT_EQ(Param[0].result, LYX_RESULT_TIMEOUT);
  EXPECT_GE(took, 60);
  EXPECT_LE(took, 62);
  // One probe precedes the first retrace, so equal counts mean that the last round ends on the
  // time limit without probing again.
  EXPECT_EQ(hostLinkProbeCount(0) - probesBefore, static_cast<u32>(took));
}

TEST_F(Link, CancelEndsTheCommandAtItsNextRound) {
  hostLinkAttach(0, HostLinkPeer{});
  // Run for its side effect of starting the thread. The next command is posted directly because
  // runCommand would wait for its end.
  runCommand(LYX_CMD_PROBE);
  OSSendMessage(&Param[0].mq, reinterpret_cast<OSMessage>(LYX_CMD_WAIT_GONE), OS_MESSAGE_BLOCK);
  VIWaitForRetrace();
  VIWaitForRetrace();
  ASSERT_EQ(Param[0].working, 1);
  Param[0].cancel = 1;
  VIWaitForRetrace();
  EXPECT_EQ(Param[0].working, 0);
  // The wait's own time limit gives the same result, but that takes about 30 retraces and only
  // three have passed, so this one comes from the cancel flag.
  EXPECT_EQ(Param[0].result, LYX_RESULT_CANCEL);
}

TEST_F(Link, StoppingASleepingThreadDisarmsItsAlarm) {
  hostLinkAttach(0, HostLinkPeer{});
  runCommand(LYX_CMD_PROBE);
  OSSendMessage(&Param[0].mq, reinterpret_cast<OSMessage>(LYX_CMD_WAIT_GONE), OS_MESSAGE_BLOCK);
  VIWaitForRetrace();
  ASSERT_TRUE(LyxAlarm[0].alarm.armed);
  LyxThreadStop(&Param[0], &Thread[0]);
  EXPECT_FALSE(LyxAlarm[0].alarm.armed);
  EXPECT_TRUE(OSIsThreadTerminated(&Thread[0]));
  // Gives an alarm left armed the chance to fire on the stopped thread.
  VIWaitForRetrace();
}

TEST_F(Link, UnknownSessionsStayUnconnected) {
  // A hand-held booted by another console: the port waits for it to go away.
  HostLinkPeer foreign = runningPeer(kGameCode);
  foreign.context[LYX_CTX_BOOT_METHOD] = 1;
  foreign.context[LYX_CTX_PORT_FIXED] = 1;
  putBe32(foreign.context + LYX_CTX_HOST_ID, 0xBADBAD);
  hostLinkAttach(0, foreign);
  const u32 resets = hostLinkResetCount(0);
  // The loop in runCommand covers both commands, so the result checked below is the wait's and not
  // the boot's.
  runCommand(LYX_CMD_BOOT);  // and the wait it posts, which times out: it keeps answering
  EXPECT_EQ(Param[0].isConnected, 0);
  EXPECT_EQ(Param[0].result, LYX_RESULT_CANCEL);
  EXPECT_GE(hostLinkResetCount(0) - resets, 30u);
  // A self-booted hand-held bound to another session: its context is reset, and the next
  // connect starts a new session.
  HostLinkPeer bound = runningPeer(kGameCode);
  bound.context[LYX_CTX_PORT_FIXED] = 1;
  putBe32(bound.context + LYX_CTX_SESSION_ID, 0x5E55);
  hostLinkAttach(0, bound);
  runCommand(LYX_CMD_BOOT);  // and the context reset it posts
  EXPECT_EQ(Param[0].isConnected, 0);
  u8 ctx[32];
  hostLinkPeerContext(0, ctx);
  // With this flag cleared the hand-held no longer counts as bound, which lets the next boot
  // command connect.
  EXPECT_EQ(ctx[LYX_CTX_PORT_FIXED], 0);
  runCommand(LYX_CMD_BOOT);  // a new session, with its context exchange
  EXPECT_EQ(Param[0].isConnected, 1);
  EXPECT_EQ(Param[0].result, LYX_RESULT_OK);
}

TEST_F(Link, PadPortIsProbedAgainOnlyAfterThePadGoes) {
  hostPadSetConnected(1, TRUE);
  PADReset(PAD_CHAN1_BIT);
  cajSysEntry(kTask, 0x100, nullptr, 0, 0x2, 0);
  frames(10);
  // Ten frames with a pad present cost a single probe.
  EXPECT_EQ(hostLinkProbeCount(1), 1u);
  EXPECT_EQ(Param[1].usePadType, SI_TYPE_PAD);
  hostPadSetConnected(1, FALSE);
  frames(2);  // the pad read notices it, then the port is probed (and keeps being probed)
  EXPECT_EQ(hostLinkProbeCount(1), 2u);
  EXPECT_EQ(Param[1].usePadType, 0u);
  EXPECT_EQ(cajConnectChk(1), 0);
}

TEST_F(Link, SyncEndsThreeFramesAfterEveryPortIsIn) {
  hostLinkAttach(0, HostLinkPeer{});
  // One port has to boot its hand-held and the other connects to a running one, so both ways in
  // take part in the synchronisation.
  hostLinkAttach(2, runningPeer(LYX_CODE_ACCEPTED));
  std::vector<u8> img = makeImage(0x200);
  cajSysEntry(kTask, 0x100, img.data(), static_cast<s32>(img.size()), 0x5, 0);
  frames(5);
  ASSERT_EQ(cajConnectChk(0) + cajConnectChk(2), 2);
  int endSeen = -1;
  int done = -1;
  for (int f = 0; f < 20 && done < 0; ++f) {
    if (cajSysTransSyncChk(0x5, 7) == 1) done = f;
    // Read after the check in the same pass, so both indices count the same frames: an end first
    // seen at f = 4 must give done = 7.
    if (cajSysTransBuf.execEnd && endSeen < 0) endSeen = f;
    frame();
  }
  ASSERT_GE(endSeen, 0);
  EXPECT_EQ(done, endSeen + 3);
  EXPECT_EQ(cajSysTransBuf.mode[0], CAJ_MODE_PLAIN);
  u8 pkt[32];
  hostLinkLastPacket(2, pkt);
  EXPECT_EQ(be32(pkt + 4), CAJ_SYNC_MARKER);
  EXPECT_EQ(pkt[8], 7);
  EXPECT_EQ(pkt[9], 1);
}

// The hand-held side of a block transfer: its start marker once the console's arrives,
// then its own data; it keeps the console's pieces.
struct Partner {
  std::vector<u8> data;
  std::vector<u8> got;
  // Length of the block in both directions; it bounds what is kept in got as well as what is sent.
  size_t size = 0;
  bool started = false;
  size_t sent = 0;
};

void partnerReply(s32, const u8* received, u8* reply, void* user) {
  Partner& p = *static_cast<Partner*>(user);
  // Clearing the whole packet pads a short last piece with zeros and leaves no marker in a reply
  // sent before the start.
  std::memset(reply, 0, 32);
  const bool marker = be32(received + 4) == CAJ_BLOCK_MARKER;
  if (!p.started) {
    if (!marker) return;
    p.started = true;
    // The marker travels alone; data begins with the next reply.
    putBe32(reply + 4, CAJ_BLOCK_MARKER);
    return;
  }
  // Repeated markers are not data, and the size test ignores packets that arrive after the block
  // is complete.
  if (!marker && p.got.size() < p.size) {
    p.got.insert(p.got.end(), received + 4, received + 4 + std::min<size_t>(28, p.size - p.got.size()));
  }
  if (p.sent < p.size) {
    // A packet carries 28 bytes after its first four, so 100 bytes go out as 28, 28, 28 and 16.
    const size_t n = std::min<size_t>(28, p.size - p.sent);
    std::memcpy(reply + 4, p.data.data() + p.sent, n);
    p.sent += n;
  }
}

TEST_F(Link, BlockTransferMovesWholeBlocksBothWays) {
  constexpr s32 kSize = 100;  // not a multiple of 28: exact-size buffers suffice
  Partner a, b;
  for (Partner* p : {&a, &b}) {
    p->size = kSize;
    // Port 0's hand-held sends 0 to 99 and port 1's sends 200 down to 101. The ranges do not
    // overlap, so swapped destinations would fail the comparison.
    for (s32 i = 0; i < kSize; ++i) p->data.push_back(static_cast<u8>(p == &a ? i : 200 - i));
  }
  hostLinkAttach(0, HostLinkPeer{});
  hostLinkAttach(1, HostLinkPeer{});
  hostLinkSetReply(0, partnerReply, &a);
  hostLinkSetReply(1, partnerReply, &b);
  std::vector<u8> img = makeImage(0x200);
  cajSysEntry(kTask, 0x100, img.data(), static_cast<s32>(img.size()), 0x3, 0);
  frames(5);
  std::vector<u8> src(kSize), dst0(kSize), dst1(kSize);
  for (s32 i = 0; i < kSize; ++i) src[i] = static_cast<u8>(i * 3);
  int f = 0;
  // Called once a frame until it returns -1. The one source goes to both ports, while each port
  // has its own destination; ports 2 and 3 are outside the mask and pass null.
  while (cajSysTransBlkChk(0x3, src.data(), dst0.data(), dst1.data(), nullptr, nullptr, kSize) != -1 && f < 40) {
    frame();
    ++f;
  }
  EXPECT_LT(f, 40);
  EXPECT_EQ(dst0, a.data);
  EXPECT_EQ(dst1, b.data);
  EXPECT_EQ(a.got, src);
  EXPECT_EQ(b.got, src);
  EXPECT_EQ(cajSysTransBuf.phase, 0);
}

TEST_F(Link, EmptyBlockEndsOnlyWhenEveryPortHasADestination) {
  // Their size stays 0, so they answer the start marker and exchange no data.
  Partner p0, p1;
  hostLinkAttach(0, runningPeer(kGameCode));
  hostLinkAttach(1, runningPeer(kGameCode));
  hostLinkSetReply(0, partnerReply, &p0);
  hostLinkSetReply(1, partnerReply, &p1);
  cajSysEntry(kTask, 0x100, nullptr, 0, 0x3, 0);
  frames(5);
  ASSERT_EQ(cajConnectChk(0) + cajConnectChk(1), 2);
  u8 src[1], dst[1];
  for (int f = 0; f < 10; ++f) {  // port 1 has no destination
    EXPECT_EQ(cajSysTransBlkChk(0x3, src, dst, nullptr, nullptr, nullptr, 0), 0);
    frame();
  }
  // A mask of the ports that have finished: port 0 is done and port 1 still holds the transfer
  // open.
  EXPECT_EQ(cajSysTransBuf.execCnt, 0x1);
  cajSysTransArbitraryChk(0x3);
  frames(2);
  // Clears started, without which the partners would not answer the second transfer's marker. It
  // is done after the two frames so that a marker still on its way cannot set it again.
  p0 = {};
  p1 = {};
  int f = 0;
  while (cajSysTransBlkChk(0x3, src, dst, dst, nullptr, nullptr, 0) != -1 && f < 10) {
    frame();
    ++f;
  }
  EXPECT_LT(f, 10);
}

TEST_F(Link, UnusableImagesAreNeitherPatchedNorBooted) {
  // 0xCB is one byte short of holding the host id word at 0xC8, which ends at 0xCC. The buffer
  // itself is larger, so a patch made despite the size would show in the comparison.
  for (s32 size : {0xCB, 0}) {
    hostLinkAttach(0, HostLinkPeer{});
    std::vector<u8> img = makeImage(0x100);
    const std::vector<u8> before = img;
    cajSysEntry(kTask, 0x100, img.data(), size, 0x1, 0);
    // Longer than the 60 or so retraces of the 1000 ms limit, so an attempt to connect has time to
    // run out.
    frames(70);
    EXPECT_EQ(img, before);
    EXPECT_EQ(hostLinkBootCount(0), 0u);
    EXPECT_EQ(cajConnectChk(0), 0);
    cajSysExit(kTask);
  }
}

TEST_F(Link, ErrorFlagAfterTenFramesWithoutAGoodExchangeAndExitStopsAll) {
  hostLinkAttach(0, HostLinkPeer{});
  std::vector<u8> img = makeImage(0x200);
  cajSysEntry(kTask, 0x100, img.data(), static_cast<s32>(img.size()), 0x1, 0);
  frames(5);
  ASSERT_EQ(cajConnectChk(0), 1);
  hostLinkDetach(0);
  // Two frames more than the ten after which the flag is due.
  frames(12);
  EXPECT_EQ(cajSysTransBuf.errorFlag, 1);
  EXPECT_EQ(cajConnectChk(0), 0);
  cajSysExit(kTask);
  EXPECT_EQ(taskcbCheck(kTask), 0);
  EXPECT_TRUE(OSIsThreadTerminated(&Thread[0]));
  EXPECT_TRUE(OSIsThreadTerminated(&Thread[1]));  // never started
  // A new entry starts the threads again on the same records.
  hostLinkAttach(0, HostLinkPeer{});
  cajSysEntry(kTask, 0x100, img.data(), static_cast<s32>(img.size()), 0x1, 0);
  frames(6);
  EXPECT_EQ(cajConnectChk(0), 1);
  EXPECT_EQ(cajSysTransBuf.errorFlag, 0);
}

}  // namespace
