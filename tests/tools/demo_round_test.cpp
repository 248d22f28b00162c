// The demo disc's two rounds, the top show and the bingo game, played by quizmain itself
// through a pad script, and by voice on a microphone recording: the questions come from the
// disc in the loader's order (the two damaged records refused), their texts reach the glyph
// objects, the verdicts and timers follow the script, the bingo game's split screen, song,
// cover watcher, vibration and microphone warning do their part, and after each round
// nothing is left behind and the scene module is unloaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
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
// A bingo verdict: the seat, its quadrant then (x, y, w, h) and its reaches and misses.
struct BingoVerdict {
  int seat;
  char verdict;
  float quadrant[4];
  int reaches, misses;
};
struct Round {
  int status = -1;
  std::string summary, trace;
  std::vector<Question> questions;  // both rounds
  std::vector<Verdict> verdicts;    // both rounds
  std::vector<BingoVerdict> bingo;
  std::vector<int> hostLines;  // the stream of each question's line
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
  const std::regex h(R"(host reads question \d+: stream (\d+))");
  const std::regex v(R"(verdict \d+ (.) frames (\d+) timer used (\d+) left (\d+) host mouth open (\d+) frames)");
  const std::regex b(
      R"(bingo: seat (\d) (.), quadrant ([-.\d]+) ([-.\d]+) ([-.\d]+) ([-.\d]+), reaches (\d) misses (\d))");
  std::istringstream lines(r.trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, q)) r.questions.push_back({m[2], std::stoi(m[1])});
    if (std::regex_search(line, m, g)) r.greeting = {m[2], std::stoi(m[1])};
    if (std::regex_search(line, m, h)) r.hostLines.push_back(std::stoi(m[1]));
    if (std::regex_search(line, m, v)) {
      r.verdicts.push_back({m[1].str()[0], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
    }
    if (std::regex_search(line, m, b)) {
      r.bingo.push_back({std::stoi(m[1]),
                         m[2].str()[0],
                         {std::stof(m[3]), std::stof(m[4]), std::stof(m[5]), std::stof(m[6])},
                         std::stoi(m[7]),
                         std::stoi(m[8])});
    }
  }
  return r;
}

const std::string kPads = DEMO_ROUND_PADS;

// The characters of a UTF-8 text: the glyphs the message window makes of it.
int characters(const std::string& utf8) {
  int n = 0;
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What both rounds show and leave behind, whoever answers; `top` and `bingo` are the rounds'
// verdicts as the summary line gives them.
void expectRounds(const Round& r, const std::string& top, const std::string& bingo) {
  ASSERT_EQ(r.status, 0) << r.trace;
  // Slot 0 is refilled first, so after the first question the pool's newest record comes;
  // the bingo game reads the pool again from the start.
  const std::vector<std::string> texts = {"問１：赤くて丸い果物はどれ？", "問６：晴れた日の空は何色？",
                                          "問７：二たす二は？",           "問８：冬に空から降る白いものは？",
                                          "問１：赤くて丸い果物はどれ？", "問６：晴れた日の空は何色？"};
  ASSERT_EQ(r.questions.size(), texts.size()) << r.trace;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(r.questions[i].text, texts[i]);
    EXPECT_EQ(r.questions[i].glyphs, characters(texts[i])) << texts[i];
  }
  // The host reads each question: the stream of its record (stream 2 for record 0 on).
  EXPECT_EQ(r.hostLines, (std::vector<int>{2, 9, 10, 11, 2, 9})) << r.trace;
  // The host's greeting comes from the message tables, with the ruby "はい" over "杯".
  const std::string greeting = "みなさん　こんにちは！クイズ　ミラゼル杯はいの　はじまりです！";
  EXPECT_EQ(r.greeting.text, greeting);
  EXPECT_EQ(r.greeting.glyphs, characters(greeting));
  // Every picture set the round shows has its cell image.
  for (const char* set :
       {"set 4 bank 1: image", "set 5 bank 2: image", "set 26 bank 3: image", "set 3 bank 4: image"}) {
    EXPECT_NE(r.trace.find(std::string("picture ") + set), std::string::npos) << set;
  }
  EXPECT_EQ(r.trace.find("cut short"), std::string::npos);
  EXPECT_EQ(r.trace.find("past its field"), std::string::npos);

  const std::string verdicts = top + bingo;
  ASSERT_EQ(r.verdicts.size(), verdicts.size()) << r.trace;
  for (size_t i = 0; i < verdicts.size(); ++i) {
    const Verdict& v = r.verdicts[i];
    EXPECT_EQ(v.verdict, verdicts[i]) << i;
    EXPECT_EQ(v.used + v.left, 480) << i;
    EXPECT_EQ(v.left == 0, v.verdict == 'T') << i;
    EXPECT_GT(v.mouthOpen, 0) << i;
  }
  EXPECT_EQ(count(r.trace, "round over: read queue idle, disc ranges held +0, heap 1 +0 bytes, heap 2 +0 bytes"), 2u)
      << r.trace;
  EXPECT_GT(r.trace.rfind("epilog"), r.trace.rfind("round over"));
  EXPECT_NE(r.summary.find("mode 21, modules menu.rel*, task 0 in a scene module"), std::string::npos) << r.summary;

  // The bingo game: seat 0 the player against three computers, the cover watcher hooked
  // into the disc-error watch while the game runs, its song playing; each answer is given
  // with the answering seat's quadrant over the whole frame (the split point at the far
  // corner) and leaves a reach or a miss.
  EXPECT_NE(r.trace.find("bingo: seats HCCC, cover watcher hooked"), std::string::npos) << r.trace;
  EXPECT_NE(r.trace.find("bingo: music 1"), std::string::npos) << r.trace;
  EXPECT_NE(r.trace.find("bingo over: cover watcher unhooked"), std::string::npos) << r.trace;
  ASSERT_EQ(r.bingo.size(), bingo.size()) << r.trace;
  int reaches = 0, misses = 0, rumbles = 0;
  for (size_t i = 0; i < bingo.size(); ++i) {
    const BingoVerdict& v = r.bingo[i];
    EXPECT_EQ(v.seat, 0) << i;
    EXPECT_EQ(v.verdict, bingo[i]) << i;
    const float whole[4] = {0.0f, 0.0f, 1.01f, 1.01f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(v.quadrant[k], whole[k], 0.005f) << i << " " << k;
    reaches += bingo[i] == 'R' ? 1 : 0;
    misses = bingo[i] == 'R' ? misses : 1;
    EXPECT_EQ(v.reaches, reaches) << i;
    EXPECT_EQ(v.misses, misses) << i;
    // A right answer plays the short sequence (its motor starts twice: 5 frames on, 1 off,
    // for 12 frames), any other the strong one (four times: 8 on, 2 off, for 40).
    rumbles += bingo[i] == 'R' ? 2 : 4;
  }
  EXPECT_NE(r.summary.find(", rumble " + std::to_string(rumbles) + ", questions shown 4, verdicts " + top +
                           "; bingo: questions shown " + std::to_string(bingo.size()) + ", verdicts " + bingo),
            std::string::npos)
      << r.summary;
}

// Questions whose answer time stood still for a while (the pause menu open, the microphone
// warning up): their answers took more frames than the timer counted.
void expectHeld(const Round& r, const std::vector<bool>& held) {
  ASSERT_EQ(r.verdicts.size(), held.size());
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i]) {
      EXPECT_GT(r.verdicts[i].frames - r.verdicts[i].used, 50) << i;
    } else {
      EXPECT_EQ(r.verdicts[i].frames, r.verdicts[i].used) << i;
    }
  }
}

TEST(DemoRound, PadAnswersRightWrongTimeOutAndPause) {
  const Round r = play("--frames 3800 --pads " + kPads);
  expectRounds(r, "RWTR", "RW");
  expectHeld(r, {false, false, false, true, false, false});
  // The cover opened while the host spoke the bingo game's second question: the disc error
  // stopped his line, so his mouth moved for a far shorter time than for the first.
  ASSERT_EQ(r.verdicts.size(), 6u);
  EXPECT_LT(r.verdicts[5].mouthOpen * 2, r.verdicts[4].mouthOpen);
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
// question 4 its right answer after the pause menu was opened and closed. In the bingo
// game, question 1 is answered right after the microphone was pulled out (the warning holds
// the game) and plugged back in, question 2 wrong.
TEST(DemoRound, VoiceAnswersThroughTheSpeechEngine) {
  std::vector<int16_t> s;
  for (const char* word : {"りんご", "あか", "ゆき", "りんご", "あか"}) {
    const size_t end = s.size() + 11000 * 170 / 60;
    silence(s, 0.5);
    ASSERT_NO_FATAL_FAILURE(spoken(s, word));
    ASSERT_LT(s.size(), end) << word;
    s.resize(end, 0);
  }
  const std::string wav = std::string(TEST_BINARY_DIR) + "/VoiceAnswers.wav";
  const std::string pads = std::string(TEST_BINARY_DIR) + "/VoiceAnswers.pads";
  writeWav(wav, s);
  std::ofstream(pads) << "400 mic\n570 -mic\n860 mic\n1030 -mic\n"       // questions 1 and 2
                         "2090 0 START\n2092 0 -\n2190 0 A\n2192 0 -\n"  // question 4: pause,
                         "2230 mic\n2400 -mic\n"                         // then the answer
                         "2930 0 A\n2932 0 -\n"                          // bingo 1: taken,
                         "3080 mic unplug\n3140 mic plug\n"              // warned,
                         "3170 mic\n3340 -mic\n"                         // answered
                         "3680 0 A\n3682 0 -\n3850 mic\n4020 -mic\n";    // bingo 2
  const Round r = play("--frames 4600 --mic " + wav + " --pads " + pads);
  EXPECT_EQ(count(r.trace, "round starts, voice answers"), 2u) << r.trace;
  expectRounds(r, "RWTR", "RW");
  expectHeld(r, {false, false, false, true, true, false});
  const size_t shown = r.trace.find("bingo: microphone warning shown");
  EXPECT_NE(shown, std::string::npos) << r.trace;
  EXPECT_NE(r.trace.find("bingo: microphone warning gone", shown), std::string::npos) << r.trace;
}

// speechrec's push-to-talk hears a recording as the round's first question does (the pad
// script holds the button over its answer time, the recording heard from its start): espeak-ng's female variant f3
// saying りんご as it comes, which the round judges right, and the same after half a second
// of silence, which it judges wrong; speechrec's best answer agrees both times.
TEST(DemoRound, SpeechrecPushToTalkHearsARecordingAsTheRound) {
  const std::string base = std::string(TEST_BINARY_DIR) + "/PushToTalk";
  ASSERT_EQ(std::system(("espeak-ng -v ja+f3 -w " + base + ".wav りんご && sox " + base + ".wav -r 11000 -c 1 -b 16 " +
                         base + "-late.wav pad 0.5 0")
                            .c_str()),
            0);
  const struct {
    std::string wav;
    char verdict;
    std::string heard;
  } cases[] = {{base + ".wav", 'R', "りんご"}, {base + "-late.wav", 'W', "ぶどう"}};
  for (const auto& c : cases) {
    const Round r = play("--frames 900 --mic " + c.wav + " --pads " + kPads);
    ASSERT_FALSE(r.verdicts.empty()) << c.wav << r.trace;
    EXPECT_EQ(r.verdicts[0].verdict, c.verdict) << c.wav;
    const std::string cmd = std::string(SPEECHREC_PATH) + " --language " + JA_LANGUAGE +
                            " --answers りんご,ばなな,みかん,ぶどう --threshold 0 --push-to-talk " + c.wav;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    EXPECT_EQ(pclose(p), 0);
    ASSERT_TRUE(got) << cmd;
    std::istringstream fields(line);
    std::string file, heard;
    fields >> file >> heard;
    EXPECT_EQ(heard, c.heard) << line;
  }
}

}  // namespace
