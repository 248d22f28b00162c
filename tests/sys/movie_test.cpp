// Movie player over movies written by the test: decoder, opening checks, streaming,
// sound mixing and the glue that scene modules call.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/include/ai.h"
#include "platform/include/ax.h"
#include "common/byteorder.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "srcSys/VEKSimple/VEKSimple.h"
#include "srcSys/main/main.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/mvvek.h"
#include "tests/support/sys_fixture.h"
#include "tests/support/video_start.h"
#include "tools/vekmake/vekwrite.h"
#include "platform/include/vek.h"
#include "platform/include/vi.h"

namespace {

using Bytes = std::vector<u8>;

// Gives each test a disc directory of its own and a player that can be opened on it. Tests write
// their movies with put() before opening them.
class MovieTest : public SysTest {
 protected:
  std::string dir;
  void SetUp() override {
    SysTest::SetUp();
    // Process id and test name together keep tests that run at the same time from sharing or
    // deleting each other's files.
    dir = std::string(TEST_BINARY_DIR) + "/movie_disc_" + std::to_string(getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(hostDiscSetRoot(dir.c_str()));
    startVideo();
    dvdromSysInit();
    mvVekSysInit();
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal, so the base class still
    // gets its TearDown.
    std::filesystem::remove_all(dir, ec);
    SysTest::TearDown();
  }
  void put(const char* name, const Bytes& b) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be opened by the player straight away.
    std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  // Player started without an audio system, movie opened and its memory carved.
  std::vector<u8> memory;
  // The order is fixed: the memory need is computed from the header of the open movie and is 0
  // before that. On false nothing has been carved.
  bool openPlayer(const char* name) {
    if (!VEKSimpleInit(0) || !VEKSimpleOpen(name)) return false;
    // The 32 extra bytes leave room to round the start up to a 32-byte boundary, for example from
    // 0x1005 to 0x1020. The vector is a member because the player works in this memory until it is
    // closed.
    memory.assign(VEKSimpleCalcNeedMemory() + 32, 0);
    VEKSimpleSetBuffer(reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(memory.data()) + 31) & ~uintptr_t{31}));
    return true;
  }
  // Loading has to stop before the close, since VEKSimpleClose refuses while the movie is still
  // streaming.
  void closePlayer() {
    VEKSimpleAudioStop();
    VEKSimpleLoadStop();
    VEKSimpleClose();
    VEKSimpleQuit();
  }
};

// Disc reads and sound output move on with the retraces, so tests call this to let them catch up.
void retrace(int n) {
  for (int i = 0; i < n; ++i) VIWaitForRetrace();
}

Bytes patternMovie(u32 frames, u32 tracks, u32 samples = 534) {
  return vekwrite::write(vekwrite::pattern(32, 16, frames, tracks, samples));
}

// Offset of frame n in a written movie.
u32 frameOffset(const Bytes& m, u32 n) {
  // The header holds the offset of the first frame at 40 and its size at 24. After that, each
  // frame starts with the size of the one following it.
  u32 at = be32(&m[40]);
  u32 size = be32(&m[24]);
  for (u32 i = 0; i < n; ++i) {
    at += size;
    // On the right-hand side size is still that of the frame just passed, so at - size is its
    // start. With a first frame at 100 of 64 bytes, at becomes 164 and the next size is read at
    // 100.
    size = be32(&m[at - size]);
  }
  return at;
}

TEST(VekDecoder, RetilesPlanesAndChecksPayloads) {
  vekwrite::Movie m = vekwrite::pattern(16, 8, 1, 1, 3);
  // Each Y value is its own linear index, row * 16 + column, so the checks below can read the
  // source position from the value.
  for (u32 i = 0; i < 128; ++i) m.frames[0].y[i] = static_cast<u8>(i);
  const Bytes video = vekwrite::videoPayload(m, m.frames[0]);
  // A 16 x 8 picture needs 128 bytes of Y and 8 x 4 = 32 bytes for each chroma plane, exactly one
  // tile.
  alignas(32) u8 y[128], u[32], v[32];
  ASSERT_EQ(VEKVideoDecode(video.data(), static_cast<u32>(video.size()), 16, 8, y, u, v, nullptr), 0);
  // Tile 0 holds columns 0-7 of rows 0-3, tile 1 columns 8-15; the second tile row follows.
  EXPECT_EQ(y[0], 0);
  EXPECT_EQ(y[8], 16);   // row 1, column 0
  EXPECT_EQ(y[32], 8);   // tile 1: row 0, column 8
  EXPECT_EQ(y[64], 64);  // tile row 1: row 4, column 0
  EXPECT_EQ(u[0], 64);
  EXPECT_EQ(v[31], 128);
  // Short data, another picture size, a size the tiles cannot hold: refused.
  EXPECT_NE(VEKVideoDecode(video.data(), static_cast<u32>(video.size()) - 1, 16, 8, y, u, v, nullptr), 0);
  EXPECT_NE(VEKVideoDecode(video.data(), static_cast<u32>(video.size()), 32, 8, y, u, v, nullptr), 0);
  // Half of 8 is 4, so the chroma planes of this size would not fill an 8-wide tile.
  EXPECT_NE(VEKVideoDecode(video.data(), static_cast<u32>(video.size()), 8, 8, y, u, v, nullptr), 0);

  const Bytes audio = vekwrite::audioPayloads(m.frames[0], 1)[0];
  // Room for three stereo pairs, left before right; the last element is the right side of sample
  // 2, hence -2 below.
  s16 out[6];
  ASSERT_EQ(VEKAudioDecode(out, 3, audio.data(), static_cast<u32>(audio.size()), 0), 3u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[5], -2);
  // A buffer that is too small yields 0 rather than a partial decode.
  EXPECT_EQ(VEKAudioDecode(out, 2, audio.data(), static_cast<u32>(audio.size()), 0), 0u);  // does not fit
  EXPECT_EQ(VEKAudioDecode(out, 3, audio.data(), 15, 0), 0u);                              // short
}

TEST_F(MovieTest, DamagedHeadersAreRefusedAndClosed) {
  const Bytes good = patternMovie(2, 1);
  // The list begins with the component count, followed by one byte per kind; picture and sound
  // details start at 20 and 32 bytes past it. The table uses these offsets, so 0x01010000 at comp
  // + 4 declares the first two components as sound.
  const u32 comp = be32(&good[32]);
  struct Case {
    const char* what;
    u32 at;
    u32 value;
  } cases[] = {
      {"magic", 0, 0x56454B58},
      {"version", 4, 0x00010000},
      {"no frames", 20, 0},
      {"first frame larger than the buffers", 24, 0x100000},
      {"frame buffers too large", 8, 0x7FFFFFFF},
      {"component list past the end", 32, 0x7FFFFFF0},
      {"too many components", comp, 17},
      {"unknown component kind", comp + 4, 0x02010000},
      {"two audio components", comp + 4, 0x01010000},
      {"picture width not a tile multiple", comp + 20, 40},
      {"no sound tracks", comp + 32 + 12, 0},
  };
  ASSERT_TRUE(VEKSimpleInit(0));
  for (const Case& c : cases) {
    // Every case patches one word of a fresh copy, so a refusal can only come from that word.
    Bytes bad = good;
    putBe32(&bad[c.at], c.value);
    put("bad.vek", bad);
    EXPECT_FALSE(VEKSimpleOpen("bad.vek")) << c.what;
    // A refused open has to clean up after itself: the loop goes straight on to the next open
    // without a close.
    EXPECT_EQ(SimpleControl.open, 0) << c.what;
    EXPECT_EQ(SimpleControl.fileInfo.hostFile, -1) << c.what;
  }
  put("good.vek", good);
  // The same player, never restarted, still accepts an undamaged movie after all the refusals.
  EXPECT_TRUE(VEKSimpleOpen("good.vek"));
  EXPECT_TRUE(VEKSimpleClose());
  VEKSimpleQuit();
}

TEST_F(MovieTest, MemoryNeedFollowsTheHeader) {
  const Bytes silent = patternMovie(2, 0);
  const Bytes sound = patternMovie(2, 2, 100);
  put("silent.vek", silent);
  put("sound.vek", sound);
  ASSERT_TRUE(VEKSimpleInit(0));
  EXPECT_EQ(VEKSimpleCalcNeedMemory(), 0u);
  ASSERT_TRUE(VEKSimpleOpen("silent.vek"));
  const u32 buf = (be32(&silent[8]) + 31) & ~31u;
  // Ten frame buffers, each rounded up to 32 bytes, then one picture: 32 * 16 = 512 bytes of Y and
  // 16 * 8 = 128 for U and for V.
  EXPECT_EQ(VEKSimpleCalcNeedMemory(), 10 * buf + 512 + 2 * 128 + 4096);
  EXPECT_TRUE(VEKSimpleClose());
  ASSERT_TRUE(VEKSimpleOpen("sound.vek"));
  const u32 buf2 = (be32(&sound[8]) + 31) & ~31u;
  // Sound adds three buffers of 100 stereo pairs, 400 bytes rounded up to 416. The second track
  // adds nothing.
  EXPECT_EQ(VEKSimpleCalcNeedMemory(), 10 * buf2 + 512 + 2 * 128 + 3 * 416 + 4096);
  EXPECT_TRUE(VEKSimpleClose());
  VEKSimpleQuit();
}

TEST_F(MovieTest, LoopingPreloadWrapsAndStreamingFollowsDecoding) {
  put("loop.vek", patternMovie(4, 0));
  ASSERT_TRUE(openPlayer("loop.vek"));
  // Before the first decode there is no picture: the draw returns -1 and sends no primitive.
  EXPECT_EQ(VEKSimpleDrawCurrentFrame(&gpRenderModeObj, 0, 0, 32, 16), -1);
  EXPECT_TRUE(hostGxPending().empty());
  ASSERT_TRUE(VEKSimplePreLoad(1));
  // There are ten buffers but four frames, so a looping preload starts over at buffer 4.
  const s32 expected[10] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
  for (s32 i = 0; i < 10; ++i) EXPECT_EQ(SimpleControl.readBuffer[i].frameNumber, expected[i]) << i;
  // Each decode frees a buffer; the read chain refills it with the following frame.
  for (s32 i = 0; i < 12; ++i) {
    ASSERT_EQ(VEKSimpleDecode(0), 0) << i;
    // Twelve decodes outrun the ten preloaded buffers, so the last two succeed only if the freed
    // ones were refilled in the meantime.
    EXPECT_EQ(SimpleControl.textureSet.frameNumber, i % 4);
    retrace(2);
  }
  EXPECT_EQ(SimpleControl.dvdError, 0);
  EXPECT_FALSE(VEKSimpleClose());  // still streaming
  closePlayer();
  EXPECT_EQ(SimpleControl.open, 0);
}

TEST_F(MovieTest, DamagedFramesStopStreamingOrFailDecoding) {
  Bytes m = patternMovie(12, 0);
  // Frame 9 claims its successor is larger than any frame buffer; frame 1's video
  // component claims more data than the frame holds.
  putBe32(&m[frameOffset(m, 9)], 0x10000);
  // A frame's first component size sits 8 bytes in, after the two words at its start.
  putBe32(&m[frameOffset(m, 1) + 8], 0x10000);
  put("bad.vek", m);
  ASSERT_TRUE(openPlayer("bad.vek"));
  // The preload takes frames 0 to 9 and still succeeds, because the bad size in frame 9 matters
  // only when frame 10 is requested.
  ASSERT_TRUE(VEKSimplePreLoad(0));
  EXPECT_EQ(VEKSimpleDecode(0), 0);
  retrace(3);  // frame 10 cannot be read
  EXPECT_EQ(SimpleControl.dvdError, 1);
  // No read may stay in flight after the error, or the movie could not be closed.
  EXPECT_EQ(SimpleControl.readProgress, 0u);
  EXPECT_EQ(VEKSimpleDecode(0), 1);
  closePlayer();

  // A read that fails ends the read in flight: the movie can be stopped and closed.
  put("ok.vek", patternMovie(12, 0));
  ASSERT_TRUE(openPlayer("ok.vek"));
  ASSERT_TRUE(VEKSimplePreLoad(0));
  // Injected after the preload, so it hits the read that the next decode sets off.
  hostDiscInjectError(1);
  EXPECT_EQ(VEKSimpleDecode(0), 0);
  retrace(3);
  EXPECT_EQ(SimpleControl.dvdError, 1);
  EXPECT_EQ(SimpleControl.readProgress, 0u);
  EXPECT_TRUE(VEKSimpleLoadStop());
  EXPECT_TRUE(VEKSimpleClose());
  VEKSimpleQuit();
}

TEST_F(MovieTest, MixingAddsTheMovieAtFullVolumeAndClamps) {
  put("s.vek", patternMovie(3, 1, 100));
  ASSERT_TRUE(openPlayer("s.vek"));
  // 32768 stands for full volume, and the table follows the square of the index: 64 * 64 * 32768 /
  // (127 * 127) gives 8321.
  EXPECT_EQ(VolumeTable[127], 32768);
  EXPECT_EQ(VolumeTable[64], 8321);
  ASSERT_TRUE(VEKSimplePreLoad(0));
  ASSERT_EQ(VEKSimpleDecode(0), 0);
  VEKSimpleAudioStart();
  std::vector<s16> src(320), dst(320);
  for (u32 i = 0; i < 320; ++i) src[i] = static_cast<s16>(i % 2 ? 32000 : 7);
  // The mix asks for 160 pairs while the frame holds 100, so it crosses the point where the
  // movie's sound ends.
  MixAudio(dst.data(), src.data(), 160);
  EXPECT_EQ(dst[0], 7);                    // + movie sample 0 (frame 0, track 0)
  EXPECT_EQ(dst[2 * 99 + 1], 32000 - 99);  // right channel: -i
  EXPECT_EQ(dst[2 * 100], 7);              // movie sound ran out: the source as it is
  EXPECT_EQ(dst[2 * 159 + 1], 32000);
  // Without a source, the movie alone; clamped at the top.
  ASSERT_EQ(VEKSimpleDecode(0), 0);
  for (auto& s : src) s = 32767;
  // 32767 plus the movie's 1 would wrap to a negative value without the clamp.
  MixAudio(dst.data(), src.data(), 1);
  EXPECT_EQ(dst[0], 32767);
  MixAudio(dst.data(), nullptr, 1);
  EXPECT_EQ(dst[0], 1);  // frame 1, left
  closePlayer();
}

TEST_F(MovieTest, GluePlaysCentredWithARandomTrackAndStopsAtTheEnd) {
  put("movie.vek", patternMovie(14, 3, 534));
  // Compared again after the exit, to show that everything the player took from the heap was given
  // back.
  const s32 freeBefore = OSCheckHeap(__OSCurrHeap);
  mvVekInit("movie.vek");
  EXPECT_EQ(mvVekBuf.status, 1);
  EXPECT_EQ(mvVekBuf.x, (gpRenderModeObj.fbWidth - 32u) / 2);
  EXPECT_EQ(mvVekBuf.y, (gpRenderModeObj.efbHeight - 16u) / 2);
  // The track is picked from the clock, so the tick is read directly before the start and must not
  // advance in between.
  const OSTick tick = OSGetTick();
  mvVekPlayStart(0);
  EXPECT_EQ(static_cast<u32>(mvVekBuf.audioTrack), tick % 3);
  s32 last = -1;
  bool heard = false;
  // Forty steps run well past the 14 frames, which covers what happens at the end too.
  for (int f = 0; f < 40; ++f) {
    mvVekCont();
    // A picture may be shown for several steps, but the count must not go back.
    EXPECT_GE(mvVekBuf.frameNowCnt, last);
    last = mvVekBuf.frameNowCnt;
    if (f == 0) {
      ASSERT_EQ(hostGxPending().size(), 1u);
      const HostGxPrimitive& q = hostGxPending()[0];
      EXPECT_EQ(q.vertices[0].pos[0], static_cast<f32>(mvVekBuf.x));
      EXPECT_EQ(q.vertices[2].pos[1], static_cast<f32>(mvVekBuf.y + 16));
      EXPECT_EQ(q.vertices[2].tex[0], 1.0f);
      EXPECT_EQ(q.state.texMap[0].format, static_cast<u32>(GX_TF_I8));
      EXPECT_EQ(q.state.texMap[1].width, 16);
      EXPECT_EQ(hostGxTexel(q.state.texMap[0], 3, 3).r, 16);  // frame 0's Y
      EXPECT_EQ(hostGxTexel(q.state.texMap[2], 3, 3).r, 128);
      EXPECT_EQ(SimpleControl.audioState, 1);
    }
    retrace(1);
    // The chosen track is heard: 1000 t + frame on the left, below zero on the right.
    for (const s16* out : SoundBuffer) {
      for (u32 i = 0; i < 160; ++i) {
        // The right channel is minus the sample number, so a negative value marks movie sound;
        // silence and sample 0 are both 0 and are skipped.
        if (out[2 * i + 1] >= 0) continue;
        heard = true;
        // Frame numbers stay below 1000, so the division leaves the track: 2005 is track 2, frame
        // 5.
        EXPECT_EQ(out[2 * i] / 1000, mvVekBuf.audioTrack);
      }
    }
  }
  // Guards against a silent run, in which the loop above would have checked nothing.
  EXPECT_TRUE(heard);
  EXPECT_EQ(last, 13);  // the last picture stays
  mvVekExit();
  EXPECT_EQ(mvVekBuf.status, 0);
  EXPECT_EQ(OSCheckHeap(__OSCurrHeap), freeBefore);
  EXPECT_FALSE(AXIsInit());
  // A second exit must find nothing left to release.
  mvVekExit();
  EXPECT_EQ(mvVekBuf.status, 0);
}

TEST_F(MovieTest, GlueFailuresAreFatal) {
  // Sixty-four zero bytes carry no valid magic, so the open is refused and the glue panics with
  // the text searched for here.
  put("bad.vek", Bytes(64, 0));
  EXPECT_NE(catchPanic([] { mvVekInit("bad.vek"); }).find("VEKSimpleOpen fail"), std::string::npos);
}

}  // namespace
