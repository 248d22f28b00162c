// Debug trace and data taps switched on: trace lines at the levels asked for, the kit's entry
// and exit wrapping through a real engine, output tap formats, the hex input reader, the
// engine's sample tap, and assertions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/dbgspi/dbgspi.h"
#include "tests/speech/tap_support.h"
#include "tests/speech/tree_support.h"
#include "tests/support/speech_fixture.h"
#include "tools/speechdata/speechdata.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

s32 quiet(u32, _USERDATA*) { return 0; }
s32 anyResult(_CASRRESULT*, _USERDATA*) { return 0; }
const _CRECOGCALLBACKS kHost = {quiet, quiet, anyResult, nullptr, quiet, nullptr, nullptr, nullptr};

class DbgTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    dir = fs::temp_directory_path() / ("dbgtest_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    stream = std::tmpfile();
  }
  void TearDown() override {
    dbg_Close();
    std::fclose(stream);
    fs::remove_all(dir);
    SpeechTest::TearDown();
  }
  std::string traced() {
    std::fflush(stream);
    std::rewind(stream);
    std::string s;
    for (int c; (c = std::fgetc(stream)) != EOF;) s += char(c);
    return s;
  }
  void writeInput(const DBG_LISTENTRY& t, const std::string& text) {
    std::ofstream(dir / (std::string(t.Module) + "_" + t.SubModule + "_" + t.Function + "_" + t.Entry + ".txt"))
        << text;
  }
  // An engine with the tree language listens to the samples, then closes.
  void listenTo(const void* pcm, u32 bytes) {
    _ENGINE* e = casrOpen(hHeap, &kHost, 0);
    ASSERT_NE(e, nullptr);
    const std::vector<u8> langBlob = speechdata::writeLanguage(treeLanguage());
    _DATAIMPORT* lang = casrImportData(hHeap, langBlob.data());
    ASSERT_EQ(casrActivateData(e, lang), 0);
    const std::vector<u8> ctxBlob = speechdata::writeContext(treeContext({{{1, {1}}}, {{1, {2}}}}));
    _CTXIMPORT* ctx = casrImportContext(hHeap, ctxBlob.data());
    ASSERT_EQ(casrActivateContext(e, ctx, 0), 0);
    ASSERT_EQ(casrStart(e), 0);
    ASSERT_EQ(casrAcquisition(e, PCM_16_11KHZ, pcm, bytes), 0);
    casrStop(e);
    EXPECT_EQ(casrClose(e), 0);
    casrCloseContext(ctx);
    casrCloseData(lang);
  }
  std::string tapFile(const DBG_LISTENTRY& t) { return slurp(tapPath(dir, t)); }

  fs::path dir;
  FILE* stream = nullptr;
};

TEST_F(DbgTest, TraceLinesFollowTheLevelMask) {
  ASSERT_EQ(dbg_Init(0, stream, nullptr, nullptr, 0, nullptr, nullptr, 0), 0);
  dbg_TraceIn(DBG_LEVEL_INOUT, "????", "TOS", nullptr, "f", "file.cpp", 7);
  EXPECT_EQ(traced(), "");  // level 2 against a mask of 0
  ASSERT_EQ(dbg_Init(DBG_LEVEL_INOUT | DBG_LEVEL_FAIL, stream, nullptr, nullptr, 0, nullptr, nullptr, 0), 0);
  dbg_TraceIn(DBG_LEVEL_INOUT, "????", "TOS", (void*)0x1234, "f", "file.cpp", 7);
  dbg_TraceOut(DBG_LEVEL_INOUT, "????", "TOS", (void*)0x1234, "f", "file.cpp", 9);
  dbg_Trace(DBG_LEVEL_DETAIL, "????", "TOS", nullptr, "g", "file.cpp", 8);  // not asked for
  dbg_TraceArg(DBG_LEVEL_FAIL, "????", "TOS", nullptr, "h", "file.cpp", 10, "value %d\n", 42);
  EXPECT_EQ(traced(),
            "       TOS i:      1234 > f (file.cpp:7)\n"
            "       TOS i:      1234 < f (file.cpp:9)\n"
            "       TOS i:         0 f:h value 42\n");
  dbg_Close();
  EXPECT_EQ(gv_bDBGInitialised, 0);
}

// The kit's functions trace their entry and exit; the sub-module filter picks which.
TEST_F(DbgTest, EngineFunctionsAreWrapped) {
  gv_szActiveSubModules = "REC";
  ASSERT_EQ(dbg_Init(DBG_LEVEL_INOUT, stream, nullptr, nullptr, 0, nullptr, nullptr, 0), 0);
  _ENGINE* e = casrOpen(hHeap, &kHost, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(casrClose(e), 0);
  gv_szActiveSubModules = "full";
  const std::string t = traced();
  EXPECT_NE(t.find("> casrOpen ("), std::string::npos) << t;
  EXPECT_NE(t.find("< casrOpen ("), std::string::npos);
  EXPECT_NE(t.find("> casrClose ("), std::string::npos);
  EXPECT_EQ(t.find("tosInit"), std::string::npos);  // TOS is filtered out
}

TEST_F(DbgTest, OutputTapFormats) {
  const DBG_LISTENTRY taps[] = {{"M", "S", "F", "A"}, {"M", "S", "F", "B"}};
  ASSERT_EQ(dbg_Init(0, stream, dir.c_str(), taps, 2, nullptr, nullptr, 0), 0);
  const u8 bytes[] = {0x0A, 0xFF};
  const u16 halves[] = {0x1234};
  const u32 words[] = {0xDEADBEEF, 0, 2};
  const float f[] = {1.0f};
  dbg_Output("M", "S", "F", "A", bytes, 2, E_U8);
  dbg_Output("M", "S", "F", "A", halves, 1, E_S16);
  dbg_Output("M", "S", "F", "A", words, 1, E_ENUM);
  dbg_Output("M", "S", "F", "A", words, 3, E_BOOL);
  dbg_Output("M", "S", "F", "A", "ab", 2, E_YKTCHAR);
  dbg_Output("M", "S", "F", "A", f, 1, E_FLOAT);
  dbg_Output("M", "S", "X", "A", bytes, 2, E_U8);  // no such tap
  dbg_OutputArg("M", "S", (void*)0xAB, "F", "B", "%d %d", 3, 4);
  dbg_Close();
  EXPECT_EQ(tapFile(taps[0]), "0a\nff\n1234\ndeadbeef\n1\n0\n1\nab\nLogging of this Data Type not supported\n");
  EXPECT_EQ(tapFile(taps[1]), "         S i:        ab f:F 3 4\n");
}

TEST_F(DbgTest, InputTapsReadHexNumbers) {
  const DBG_LISTENTRY tap = {"M", "S", "F", "In"};
  writeInput(tap, "x -1A, ff\n10 zz 7");
  ASSERT_EQ(dbg_Init(0, stream, nullptr, nullptr, 0, dir.c_str(), &tap, 1), 0);
  s16 v[2] = {99, 99};
  dbg_Input("M", "F", "In", v, 2, E_S16);  // the sub-module is not compared
  EXPECT_EQ(v[0], -26);
  EXPECT_EQ(v[1], 0xFF);
  u8 b = 0;
  dbg_Input("M", "F", "In", &b, 1, E_U8);
  EXPECT_EQ(b, 0x10);
  float untouched = 2.5f;
  dbg_Input("M", "F", "In", &untouched, 1, E_FLOAT);
  EXPECT_EQ(untouched, 2.5f);
  u32 w = 0;
  dbg_Input("M", "F", "In", &w, 1, E_U32);
  EXPECT_EQ(w, 7u);
  EXPECT_EXIT(dbg_Input("M", "F", "In", &w, 1, E_U32), testing::ExitedWithCode(255), "");
}

TEST_F(DbgTest, EngineSampleTapAndAssertion) {
  const DBG_LISTENTRY tap = {"REC", "casrAcquisition", "casrAcquisition", "Samples"};
  ASSERT_EQ(dbg_Init(0, stream, dir.c_str(), &tap, 1, nullptr, nullptr, 0), 0);
  std::vector<u8> pcm(220);
  for (u32 i = 0; i < pcm.size(); ++i) pcm[i] = u8(i);
  ASSERT_NO_FATAL_FAILURE(listenTo(pcm.data(), 220));
  const std::string lines = tapFile(tap);
  ASSERT_EQ(lines.size(), 220u * 3);
  EXPECT_EQ(lines.substr(0, 9), "00\n01\n02\n");
  EXPECT_DEATH(dbg_Assert("TOS", nullptr, "f", 12, "broken"), "");
}

// The front end's taps through a listening engine: the window table at Init, each emitted
// window, the energies, the look-ahead sums, the trigger's samples and the frame types.
TEST_F(DbgTest, FrontEndTapsThroughAnEngine) {
  TapsOn taps({{"????", "Window", "InitWindow", "S16Coef"},
               {"????", "Window", "ProcessWindow", "WindowedSamples"},
               {"????", "FFTMod", "ProcessFFTMod", "Energy_FFTModID"},
               {"????", "LookAhead", "ProcessLookAhead", "FormattedOutput"},
               {"????", "TriggerLR", "ProcessTriggerLR", "Input_Samples"},
               {"????", "Vad", "ProcessVad", "FrameType_VadID"}});
  ASSERT_TRUE(taps.ok());
  constexpr u32 kFrames = 30, kFrame = 110;
  std::vector<s16> pcm(kFrames * kFrame);
  u32 seed = 7;
  for (u32 i = 0; i < pcm.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    pcm[i] = s16(3000.0 * std::sin(0.3 * i) + double(s32(seed >> 16) % 801 - 400));
  }
  ASSERT_NO_FATAL_FAILURE(listenTo(pcm.data(), u32(2 * pcm.size())));
  auto lines = [&](size_t i) { return taps.lines(i); };
  auto values = TapsOn::values;

  // The Hamming window as a table of 16-bit fractions, pasted as it stands.
  const auto table = lines(0);
  ASSERT_EQ(table.size(), 258u);
  EXPECT_EQ(table.front(), "static const S16 window_coef[] = {");
  EXPECT_EQ(table.back(), "};");
  std::vector<double> hamming(256);
  for (u32 i = 0; i < 256; ++i) {
    hamming[i] = 0.54 - 0.46 * std::cos(2.0 * M_PI * i / 255.0);
    EXPECT_NEAR(std::stod(table[1 + i]), std::round(hamming[i] * 32768.0), 1.0) << i;  // single precision
  }

  // One window per frame after the first, and the flushed last one; the first is centred on frame 0, its left part a
  // copy of it, the pre-emphasised samples weighted by the window.
  const auto windows = lines(1);
  ASSERT_EQ(windows.size(), kFrames);
  std::vector<double> pre(pcm.size());
  for (u32 n = 0; n < pcm.size(); ++n) pre[n] = n == 0 ? 0.0 : double(pcm[n]) - double(pcm[n - 1]);
  const std::vector<double> first = values(windows[0]);
  ASSERT_EQ(first.size(), 256u);
  for (u32 k = 0; k < 256; ++k) {
    const double x = k < 73 ? pre[kFrame - 73 + k] : pre[k - 73];
    EXPECT_NEAR(first[k], x * hamming[k], 0.02 + 1e-4 * std::fabs(x)) << k;
  }
  EXPECT_EQ(lines(2).size(), windows.size());  // an energy per window, the flushed one's too

  // The look-ahead answers frame t at frame t + 5, and the held-back ones at the flush, with
  // the window sum and the byte.
  const auto ahead = lines(3);
  EXPECT_EQ(ahead.size(), kFrames);
  for (const std::string& l : ahead) {
    const std::vector<double> v = values(l);
    ASSERT_EQ(v.size(), 2u) << l;
    EXPECT_EQ(v[1], v[0] > 1.0 ? 1.0 : 0.0) << l;
  }

  // The trigger sees every sample, one 16-bit item a line.
  const auto samples = lines(4);
  ASSERT_EQ(samples.size(), pcm.size());
  char hex[8];
  for (u32 i = 0; i < pcm.size(); i += 97) {
    std::snprintf(hex, sizeof hex, "%04x", unsigned(u16(pcm[i])));
    EXPECT_EQ(samples[i], hex) << i;
  }

  // A frame type per frame; the first two frames after the reset are skipped with 0.01.
  const auto types = lines(5);
  ASSERT_EQ(types.size(), kFrames);
  for (u32 f = 0; f < kFrames; ++f) {
    const std::vector<double> v = values(types[f]);
    ASSERT_EQ(v.size(), 1u);
    if (f < 2) {
      EXPECT_NEAR(v[0], 0.01, 1e-6);
    }
    EXPECT_TRUE(v[0] >= 0.0 && v[0] <= 1.0);
  }
}

TEST_F(DbgTest, RefusedSetUpsLeaveItOff) {
  const DBG_LISTENTRY missing = {"M", "S", "F", "None"};
  EXPECT_EQ(dbg_Init(0, stream, nullptr, nullptr, 0, dir.c_str(), &missing, 1), 1);  // no such file
  EXPECT_EQ(gv_bDBGInitialised, 0);
  EXPECT_EQ(dbg_Init(0, stream, nullptr, &missing, 1, nullptr, nullptr, 0), 1);  // no folder
  EXPECT_EQ(gv_bDBGInitialised, 0);
}

}  // namespace
