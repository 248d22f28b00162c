// The demo disc's round, played by quizmain itself through a pad script, and by voice on a
// microphone recording: the questions come from the disc in the loader's order (the two
// damaged records refused), their texts reach the glyph objects, the verdicts and timers
// follow the script, and after the round nothing is left behind and the scene module is
// unloaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Question {
  std::string text;
  int glyphs;
};
struct Verdict {
  char verdict;
  int frames, used, left;
  int mouthOpen;  // frames of the question with the host's mouth open (its line plays)
};
struct Round {
  int status = -1;
  std::string summary, trace;
  std::vector<Question> questions;
  std::vector<Verdict> verdicts;
  Question greeting;
};

// Runs quizmain with args; its output goes to files named after the test (tests run in
// parallel).
Round play(const std::string& args) {
  const std::string base =
      std::string(TEST_BINARY_DIR) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string out = base + ".out", err = base + ".err";
  const std::string cmd = "QUIZ_SCENE_TRACE=1 " + std::string(QUIZMAIN_PATH) + " " + args + " >" + out + " 2>" + err;
  Round r;
  r.status = std::system(cmd.c_str());
  std::ifstream o(out), e(err);
  for (std::string line; std::getline(o, line);) {
    if (line.rfind("frames ", 0) == 0) r.summary = line;  // the speech engine prints a line of its own
  }
  std::stringstream all;
  all << e.rdbuf();
  r.trace = all.str();
  const std::regex q(R"(question \d+ genre \d+ right answer at -?\d glyphs (\d+) text '(.*)')");
  const std::regex g(R"(host line 0x0200 glyphs (\d+) text '(.*)')");
  const std::regex v(R"(verdict \d+ (.) frames (\d+) timer used (\d+) left (\d+) host mouth open (\d+) frames)");
  std::istringstream lines(r.trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, q)) r.questions.push_back({m[2], std::stoi(m[1])});
    if (std::regex_search(line, m, g)) r.greeting = {m[2], std::stoi(m[1])};
    if (std::regex_search(line, m, v)) {
      r.verdicts.push_back({m[1].str()[0], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
    }
  }
  return r;
}

const std::string kPads = DEMO_ROUND_PADS;

// A UTF-8 text as the scene's trace shows the glyphs' Shift-JIS: printable ASCII as it is,
// every other byte as \xNN; *glyphs counts the characters.
std::string shiftJisTrace(const std::string& utf8, int* glyphs) {
  std::string sjis(utf8.size() * 2, '\0');
  iconv_t cd = iconv_open("CP932", "UTF-8");
  char* in = const_cast<char*>(utf8.data());
  char* out = sjis.data();
  size_t inLeft = utf8.size(), outLeft = sjis.size();
  const bool ok =
      cd != reinterpret_cast<iconv_t>(-1) && iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  sjis.resize(ok ? sjis.size() - outLeft : 0);
  std::string trace;
  *glyphs = 0;
  for (size_t i = 0; i < sjis.size(); ++i, ++*glyphs) {
    const unsigned char c = static_cast<unsigned char>(sjis[i]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    for (size_t k = 0; k < (lead ? 2u : 1u) && i + k < sjis.size(); ++k) {
      const unsigned char b = static_cast<unsigned char>(sjis[i + k]);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      trace += b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b)) : std::string(hex);
    }
    if (lead) ++i;
  }
  return trace;
}

// What every round shows and leaves behind, whoever answers; `verdicts` as the summary
// line gives them.
void expectRound(const Round& r, const std::string& verdicts) {
  ASSERT_EQ(r.status, 0) << r.trace;
  // Slot 0 is refilled first, so after the first question the pool's newest record comes.
  const std::vector<std::string> texts = {"問１：赤くて丸い果物はどれ？", "問６：晴れた日の空は何色？",
                                          "問７：二たす二は？", "問８：冬に空から降る白いものは？"};
  ASSERT_EQ(r.questions.size(), texts.size()) << r.trace;
  for (size_t i = 0; i < texts.size(); ++i) {
    int glyphs = 0;
    EXPECT_EQ(r.questions[i].text, shiftJisTrace(texts[i], &glyphs)) << texts[i];
    EXPECT_EQ(r.questions[i].glyphs, glyphs) << texts[i];
  }
  // The host's greeting comes from the message tables, with the ruby "はい" over "杯".
  int glyphs = 0;
  EXPECT_EQ(r.greeting.text, shiftJisTrace("みなさん　こんにちは！クイズ　ミラゼル杯はいの　はじまりです！", &glyphs));
  EXPECT_EQ(r.greeting.glyphs, glyphs);
  // The genre plates' picture item is not on the disc: their bank is empty, the round goes on.
  for (const char* set :
       {"set 4 bank 1: image", "set 5 bank 2: image", "set 26 bank 3: no image", "set 3 bank 4: image"}) {
    EXPECT_NE(r.trace.find(std::string("picture ") + set), std::string::npos) << set;
  }
  EXPECT_EQ(r.trace.find("cut short"), std::string::npos);
  EXPECT_EQ(r.trace.find("past its field"), std::string::npos);

  ASSERT_EQ(r.verdicts.size(), verdicts.size()) << r.trace;
  for (size_t i = 0; i < verdicts.size(); ++i) {
    const Verdict& v = r.verdicts[i];
    EXPECT_EQ(v.verdict, verdicts[i]) << i;
    EXPECT_EQ(v.used + v.left, 480) << i;
    EXPECT_EQ(v.left == 0, v.verdict == 'T') << i;
    EXPECT_GT(v.mouthOpen, 0) << i;
  }
  EXPECT_NE(r.trace.find("round over: read queue idle, disc ranges held +0, heap 1 +0 bytes, heap 2 +0 bytes"),
            std::string::npos)
      << r.trace;
  EXPECT_GT(r.trace.find("epilog", r.trace.find("round over")), r.trace.find("round over"));
  EXPECT_NE(r.summary.find("mode 21, modules menu.rel*, task 0 in a scene module"), std::string::npos) << r.summary;
  EXPECT_NE(r.summary.find(", questions shown 4, verdicts " + verdicts), std::string::npos) << r.summary;
}

// The fourth question is paused for a while: its answer time stands still meanwhile.
void expectPausedFourth(const Round& r) {
  ASSERT_EQ(r.verdicts.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.verdicts[i].frames, r.verdicts[i].used) << i;
  EXPECT_GT(r.verdicts[3].frames - r.verdicts[3].used, 60);
}

TEST(DemoRound, PadAnswersRightWrongTimeOutAndPause) {
  const Round r = play("--frames 2200 --pads " + kPads);
  expectRound(r, "RWTR");
  expectPausedFourth(r);
}

// 11 kHz mono 16-bit: silence, or a word spoken by espeak-ng's Japanese voice (sox converts
// it to the microphone's rate).
void silence(std::vector<int16_t>& s, double seconds) { s.insert(s.end(), static_cast<size_t>(11000 * seconds), 0); }
void spoken(std::vector<int16_t>& s, const std::string& word) {
  const std::string base = std::string(TEST_BINARY_DIR) + "/VoiceAnswer";
  const std::string cmd = "espeak-ng -v ja -w " + base + ".wav '" + word + "' && sox " + base +
                          ".wav -t raw -r 11000 -c 1 -b 16 -e signed-integer " + base + ".raw";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(base + ".raw", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 2000u) << word;
  const size_t at = s.size();
  s.resize(at + bytes.size() / 2);
  std::memcpy(&s[at], bytes.data(), bytes.size() / 2 * 2);
}
void writeWav(const std::string& path, const std::vector<int16_t>& s) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(11000), u32(22000), u16(2),
      u16(16), f.write("data", 4), u32(bytes);
  f.write(reinterpret_cast<const char*>(s.data()), bytes);
}

// Push to talk: the microphone is heard only while its button is held, 170 frames per
// answer here, so each answer is a stretch of that length: a short silence, the word, and
// silence to the end. Question 1 hears its right answer (the first word of its line in
// voice.txt), question 2 a wrong one of its words, question 3 nothing in its time, and
// question 4 its right answer after the pause menu was opened and closed.
TEST(DemoRound, VoiceAnswersThroughTheSpeechEngine) {
  std::vector<int16_t> s;
  for (const char* word : {"りんご", "あか", "ゆき"}) {
    const size_t end = s.size() + 11000 * 170 / 60;
    silence(s, 0.5);
    ASSERT_NO_FATAL_FAILURE(spoken(s, word));
    ASSERT_LT(s.size(), end) << word;
    s.resize(end, 0);
  }
  const std::string wav = std::string(TEST_BINARY_DIR) + "/VoiceAnswers.wav";
  const std::string pads = std::string(TEST_BINARY_DIR) + "/VoiceAnswers.pads";
  writeWav(wav, s);
  std::ofstream(pads) << "230 mic\n400 -mic\n690 mic\n860 -mic\n"        // questions 1 and 2
                         "1920 0 START\n1922 0 -\n2020 0 A\n2022 0 -\n"  // question 4: pause,
                         "2060 mic\n2230 -mic\n";                        // then the answer
  const Round r = play("--frames 2600 --mic " + wav + " --pads " + pads);
  EXPECT_NE(r.trace.find("round starts, voice answers"), std::string::npos) << r.trace;
  expectRound(r, "RWTR");
  expectPausedFourth(r);
}

}  // namespace
