// The demo disc's two rounds, the top show and the bingo game, played by quizmain itself
// through a pad script, and by voice on a microphone recording: the questions come from the
// disc in the loader's order (the two damaged records refused), their texts reach the glyph
// objects, the verdicts and timers follow the script, the bingo game's split screen, song,
// cover watcher, vibration and microphone warning do their part, and after each round
// nothing is left behind and the scene module is unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/sndbank.h"
#include "tests/support/disc_file.h"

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
  // The host speaks the greeting of each round (stream 1) and reads each question: the
  // stream of its record (stream 2 for record 0 on).
  EXPECT_EQ(count(r.trace, "host greets: stream 1"), 2u) << r.trace;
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
  const Round r = play("--frames 4200 --pads " + kPads);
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
  // A file of each test's own: the tests run at the same time.
  const std::string base =
      std::string(TEST_BINARY_DIR) + "/VoiceAnswer-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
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
  std::ofstream(pads) << "565 mic\n735 -mic\n1025 mic\n1195 -mic\n"      // questions 1 and 2
                         "2255 0 START\n2257 0 -\n2355 0 A\n2357 0 -\n"  // question 4: pause,
                         "2395 mic\n2565 -mic\n"                         // then the answer
                         "3260 0 A\n3262 0 -\n"                          // bingo 1: taken,
                         "3410 mic unplug\n3470 mic plug\n"              // warned,
                         "3500 mic\n3670 -mic\n"                         // answered
                         "4010 0 A\n4012 0 -\n4180 mic\n4350 -mic\n";    // bingo 2
  const Round r = play("--frames 4950 --mic " + wav + " --pads " + pads);
  EXPECT_EQ(count(r.trace, "round starts, voice answers"), 2u) << r.trace;
  expectRounds(r, "RWTR", "RW");
  expectHeld(r, {false, false, false, true, true, false});
  const size_t shown = r.trace.find("bingo: microphone warning shown");
  EXPECT_NE(shown, std::string::npos) << r.trace;
  EXPECT_NE(r.trace.find("bingo: microphone warning gone", shown), std::string::npos) << r.trace;
}

// Too loud (a whistle near full scale), and the button still held: the round asks again at
// once and the rest of the recording is heard: the right answer, or nothing, when the
// question ends as too loud.
TEST(DemoRound, AfterATooLoudStartTheRestIsHeardWhileTheButtonStaysHeld) {
  const struct {
    const char* word;
    char verdict;
  } cases[] = {{"りんご", 'R'}, {nullptr, 'L'}};
  for (const auto& c : cases) {
    std::vector<int16_t> s;
    for (int n = 0; n < 11000 * 3 / 10; ++n)
      s.push_back(static_cast<int16_t>(32000 * std::sin(n * 2 * M_PI * 4000 / 11000)));
    if (c.word) {
      ASSERT_NO_FATAL_FAILURE(spoken(s, c.word));
    }
    const std::string wav = std::string(TEST_BINARY_DIR) + "/TooLoudFirst.wav";
    writeWav(wav, s);
    const Round r = play("--frames 1000 --mic " + wav + " --pads " + kPads);
    EXPECT_NE(r.trace.find("judge 1: 0x20,"), std::string::npos) << r.trace;
    ASSERT_FALSE(r.verdicts.empty()) << r.trace;
    EXPECT_EQ(r.verdicts[0].verdict, c.verdict) << c.verdict << r.trace;
    EXPECT_NE(r.summary.find(std::string("verdicts ") + c.verdict), std::string::npos) << r.summary;
  }
}

// speechrec's push-to-talk hears a recording as the round's first question does (the pad
// script holds the button over its answer time, the recording heard from its start):
// espeak-ng's female variant f3 saying りんご as it comes and after half a second of silence,
// which the round judges right, and ばなな after that silence, which it judges wrong;
// speechrec's best answer agrees each time.
TEST(DemoRound, SpeechrecPushToTalkHearsARecordingAsTheRound) {
  const std::string base = std::string(TEST_BINARY_DIR) + "/PushToTalk";
  ASSERT_EQ(std::system(("espeak-ng -v ja+f3 -w " + base + ".wav りんご && sox " + base + ".wav -r 11000 -c 1 -b 16 " +
                         base + "-late.wav pad 0.5 0 && espeak-ng -v ja+f3 -w " + base + "-other.wav ばなな && sox " +
                         base + "-other.wav -r 11000 -c 1 -b 16 " + base + "-other-late.wav pad 0.5 0")
                            .c_str()),
            0);
  const struct {
    std::string wav;
    char verdict;
    std::string heard;
  } cases[] = {
      {base + ".wav", 'R', "りんご"}, {base + "-late.wav", 'R', "りんご"}, {base + "-other-late.wav", 'W', "ばなな"}};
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

namespace {

// The retrace count at the first scene trace line that holds `what`, -1 when none does.
int traceRetrace(const std::string& trace, const std::string& what) {
  const size_t at = trace.find(what);
  const size_t open = at == std::string::npos ? std::string::npos : trace.rfind("scene: [", at);
  return open == std::string::npos ? -1 : std::stoi(trace.substr(open + 8));
}

// The mixer's sum of voices on the left: each (sample, volume, pan) scaled as the sound
// system scales it.
s32 leftOf(std::initializer_list<std::array<s32, 3>> voices) {
  s32 sum = 0;
  for (const auto& [v, vol, pan] : voices) sum += v * vol / 127 * (127 - pan) / 127;
  return sum;
}

// Where in [from, to) the left channel `left` starts with `expected` (all of it), -1 none:
// the mix interpolates between a sound's samples, so each value heard lies between the
// expected one and the one before it (silence before the first), within one for rounding.
long findStart(const std::vector<s16>& left, const std::vector<s32>& expected, size_t from, size_t to) {
  auto between = [&](s32 v, size_t i) {
    const s32 before = i == 0 ? 0 : expected[i - 1];
    return v >= std::min(before, expected[i]) - 1 && v <= std::max(before, expected[i]) + 1;
  };
  for (size_t at = from; at < to && at + expected.size() <= left.size(); ++at) {
    size_t i = 0;
    while (i < expected.size() && between(left[at + i], i)) ++i;
    if (i == expected.size()) return static_cast<long>(at);
  }
  return -1;
}

}  // namespace

// The audio file runs from frame 1 at 32000 Hz (frame N from sample (N - 1) x 1600 / 3): the
// first decide effect, asked for as the host starts question 1, sounds its sample from the
// frame it was asked for, alone; so does the bingo game's song, its two first notes, from the
// frame the game starts it.
TEST(DemoRound, EffectsAndTheSongReachTheAudioFileAtTheirFrames) {
  const std::string wavPath = std::string(TEST_BINARY_DIR) + "/DemoRoundSound.wav";
  const Round r = play("--frames 3500 --pads " + kPads + " --audio-out " + wavPath);
  ASSERT_EQ(r.status, 0) << r.trace;
  const std::vector<u8> wav = readFile(wavPath);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, 32000);
  EXPECT_EQ(wav[22], 2);
  std::vector<s16> left;
  for (size_t i = 44; i + 4 <= wav.size(); i += 4) left.push_back(static_cast<s16>(wav[i] | wav[i + 1] << 8));
  EXPECT_EQ(left.size(), 3500u * 1600 / 3);

  const std::vector<u8> archive = readFile(std::string(TEST_BINARY_DIR) + "/disc/add02dat.bin");
  const std::vector<u8> project = archiveItem(archive, 647), dir = archiveItem(archive, 648),
                        samples = archiveItem(archive, 649), song = archiveItem(archive, 651);
  std::vector<sndbank::Effect> effects;
  std::vector<sndbank::Sample> directory;
  const u8* pcm = nullptr;
  u32 pcmBytes = 0;
  sndbank::Song arrangement;
  ASSERT_EQ(sndbank::readProject(project.data(), project.size(), 0, &effects), nullptr);
  ASSERT_EQ(sndbank::readDirectory(dir.data(), dir.size(), &directory), nullptr);
  ASSERT_EQ(sndbank::readSamples(samples.data(), samples.size(), &pcm, &pcmBytes), nullptr);
  ASSERT_EQ(sndbank::readSong(song.data(), song.size(), &arrangement), nullptr);
  auto sample = [&](u16 index, u32 k) { return static_cast<s32>(bes16(pcm + directory[index].offset + 2 * k)); };

  // Effect 1 at volume 127, pan 63 (the audio front end's), its own volume from the project.
  const sndbank::Effect* decide = nullptr;
  for (const sndbank::Effect& e : effects) decide = e.fxId == 1 ? &e : decide;
  ASSERT_NE(decide, nullptr);
  ASSERT_EQ(directory[decide->sample].rate, 32000u);
  std::vector<s32> expected;
  for (u32 k = 0; k < 400; ++k)
    expected.push_back(leftOf({{sample(decide->sample, k) * decide->volume / 127, 127, 63}}));
  const int asked = traceRetrace(r.trace, "host reads question 1:");
  ASSERT_GT(asked, 0);
  const size_t frameStart = static_cast<size_t>(asked - 1) * 1600 / 3;
  EXPECT_EQ(
      std::count(left.begin() + static_cast<long>(frameStart) - 1600, left.begin() + static_cast<long>(frameStart), 0),
      1600);  // quiet before
  const long at = findStart(left, expected, frameStart, frameStart + 534);
  EXPECT_NE(at, -1) << "decide effect not in the frame it was asked for (" << frameStart << ")";

  // The song: the notes at 0 ms at their volume, in the middle, at the song's full volume.
  std::vector<const sndbank::Note*> first;
  for (const sndbank::Note& n : arrangement.notes) {
    if (n.startMs == 0) first.push_back(&n);
    ASSERT_EQ(directory.at(n.sample).rate, 32000u);
  }
  ASSERT_EQ(first.size(), 2u);
  expected.clear();
  for (u32 k = 0; k < 2000; ++k) {
    s32 v = 0;
    for (const sndbank::Note* n : first) v += leftOf({{sample(n->sample, k) * n->volume / 127, 127, n->pan}});
    expected.push_back(v);
  }
  const int started = traceRetrace(r.trace, "bingo: music 1");
  ASSERT_GT(started, 0);
  const size_t songFrame = static_cast<size_t>(started - 1) * 1600 / 3;
  EXPECT_NE(findStart(left, expected, songFrame, songFrame + 534), -1)
      << "song not in the frame it was started in (" << songFrame << ")";
  std::remove(wavPath.c_str());
}
