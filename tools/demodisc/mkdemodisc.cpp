// mkdemodisc QUESTIONS VOICE HOSTLINES LANGUAGE DEFAULTWORDS OUTDIR: writes the items of the demo disc's
// data groups into OUTDIR (OUTDIR/gN/ITEM.bin) with one item list per group (OUTDIR/gN.list,
// for ecdarc @LIST):
//   group 1: placeholders, and at 57 to 64 the message-window and microphone-warning cells
//            (pictures.cpp);
//   group 2: the host's spoken lines (the streams of HOSTLINES), at 646 to 649 the sound data of the audio start-up
//            and at 651 the arrangement of song 1 (sound.cpp: the effects and the song, synthesised);
//   group 4: the question records of QUESTIONS at the special sequence's items (8011 on);
//   group 5: the speech language LANGUAGE and the default context (0 to 3), and each
//            question's context, action table and word list (24037 + 3n on);
//   group 7: the top show's question windows, answer plate, cursor and timer digits, the
//            genre plates and the microphone indicator (pictures.cpp), and a small stand-in
//            cell picture for every other picture set and picture row of the quiz tables;
//   group 9: the host figure (host.cpp).
// Items a disc does not hold are empty (size 0), which the game reads as absent.
//
// QUESTIONS: one line per question, '#' starts a comment:
//   q LEVEL GENRE PARAM1 | question | hint | right answer | wrong 1 | wrong 2 | wrong 3
// Texts are UTF-8, written to the records as Shift-JIS; \xNN gives any byte, \n the line-break code.
// A damage line spoils the question that follows it (for the refusal tests):
//   short N      its record is cut to N bytes
//   longwords    its word list is longer than the question slot's field
// A nopicture line leaves a picture item of group 7 off the disc: nopicture ITEM.
// A words line sets the next question's word ranges (default 1 1: word 0 passes on, word 1 answers):
//   words PASS ANSWERS   the pass-on words come first, the answer words follow them
//
// VOICE: one line of answer words per question, in the order of QUESTIONS (see voice.txt);
// the contexts compiled from them are read from OUTDIR/voice/N.ctx, the default context
// (of the comma-separated DEFAULTWORDS) from OUTDIR/voice.ctx; the build makes them with
// `speechtrain context`.
//
// HOSTLINES: one line per stream, ITEM TEXT (see host_lines.txt); the build has espeak-ng
// speak each text into OUTDIR/host/ITEM.wav, which becomes the stream's DSP-ADPCM item.
#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "srcApp/apqsub/qsanime.h"
#include "tools/demodisc/pictures.h"
#include "tools/demodisc/sound.h"
#include "tools/demodisc/scene/scene.h"
#include "tools/dspadpcm/encode.h"
#include "tools/dspadpcm/wav.h"
#include "tools/gimfix/gimwriter.h"
#include "tools/sjis/sjis.h"
#include "tools/speechdata/speechdata.h"

namespace {

namespace fs = std::filesystem;
namespace sd = speechdata;
using Bytes = std::vector<u8>;

[[noreturn]] void die(const std::string& msg) {
  std::fprintf(stderr, "mkdemodisc: %s\n", msg.c_str());
  std::exit(1);
}

// ---- Items of one group -----------------------------------------------------------------
class Group {
 public:
  Group(fs::path dir, int num) : dir_(std::move(dir)), num_(num) {}
  void put(int item, Bytes bytes) {
    if (items_.count(item)) die("group " + std::to_string(num_) + " item " + std::to_string(item) + " written twice");
    items_[item] = std::move(bytes);
  }
  bool has(int item) const { return items_.count(item) != 0; }
  void drop(int item) { items_.erase(item); }
  // Writes the items and the list of items 0 .. last (missing ones empty).
  void write(int last) const {
    const fs::path g = dir_ / ("g" + std::to_string(num_));
    fs::create_directories(g);
    std::ofstream list(dir_ / ("g" + std::to_string(num_) + ".list"));
    for (int i = 0; i <= last; ++i) {
      auto it = items_.find(i);
      if (it == items_.end()) {
        list << "empty.bin\n";
        continue;
      }
      const std::string name = "g" + std::to_string(num_) + "/" + std::to_string(i) + ".bin";
      writeFile(dir_ / name, it->second);
      list << name << "\n";
    }
    if (!list) die("cannot write the list of group " + std::to_string(num_));
  }
  static void writeFile(const fs::path& p, const Bytes& b) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!f) die("cannot write " + p.string());
  }

 private:
  fs::path dir_;
  int num_;
  std::map<int, Bytes> items_;
};

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// ---- Cell pictures ------------------------------------------------------------------------
void put32(Bytes& b, u32 v) {
  b.resize(b.size() + 4);
  putBe32(&b[b.size() - 4], v);
}

// A 4-bit cell image of 64 x 16 texels (two rows of eight cells), every texel colour 1.
Bytes cellImage() {
  Bytes b(32 + 512, 0x11);
  std::fill(b.begin(), b.begin() + 32, 0);
  b[3] = 7;
  putBe32(&b[4], 4);
  putBe32(&b[8], 64);
  putBe32(&b[12], 16);
  return b;
}

// Two 16-entry RGB5A3 palettes: entry 0 clear, the others opaque white.
Bytes cellPalette() {
  Bytes b(32 + 64, 0);
  putBe32(&b[4], 32);
  for (int e = 0; e < 32; ++e) {
    if (e % 16) putBe16(&b[32 + 2 * e], 0xFFFF);
  }
  return b;
}

// `count` patterns, pattern p one 16 x 16 part showing cell p mod 8.
Bytes cellPatterns(int count) {
  Bytes b(8 + 4 * count, 0);
  for (int p = 0; p < count; ++p) {
    putBe32(&b[8 + 4 * p], static_cast<u32>(b.size()));
    put32(b, 1);
    put32(b, 16u | 16u << 8);
    put32(b, static_cast<u32>(p % 8));
  }
  return b;
}

// `count` modes of two keys each (patterns 0 and 1, four frames each), looping to key 0.
Bytes cellTimes(int count) {
  Bytes b(8 + 4 * count, 0);
  for (int m = 0; m < count; ++m) {
    putBe32(&b[8 + 4 * m], static_cast<u32>(b.size()));
    put32(b, 2);
    put32(b, 0);
    put32(b, 0);
    for (u32 k = 0; k < 2; ++k) {
      put32(b, k);
      put32(b, 4);
    }
  }
  return b;
}

// The pattern and time items the picture rows name, with as many patterns or modes as the
// rows use (at least 32 patterns and 4 modes, so that every row finds its own).
struct CellNeeds {
  std::map<int, int> patterns, modes;  // item -> count needed
  void row(const QsAnime2dData& r) {
    if (r.grpNum != 7 || r.datNum <= 0) return;
    int& p = patterns[r.datNum];
    p = std::max({p, 32, r.timNum ? 0 : static_cast<int>(r.patNum) + 1});
    if (r.timNum > 0) {
      int& m = modes[r.timNum];
      m = std::max({m, 4, static_cast<int>(r.patNum) + 1});
    }
  }
  template <size_t N>
  void table(const QsAnime2dData (&t)[N]) {
    for (const QsAnime2dData& r : t) row(r);
  }
};

void cellGroup(Group& g7) {
  for (auto& [item, bytes] : demodisc::quizPictures()) g7.put(item, std::move(bytes));
  CellNeeds need;
  need.table(qsAnimeTelop2dDat);
  need.table(qsAnimeBingo2dDat);
  need.table(qsAnimeBase2dDat);
  need.table(qsAnimeName2dDat);
  need.table(qsAnimeVoldane2dDat);
  need.table(qsAnimeRoulette2dDat);
  need.table(qsAnimeItem2dDat);
  std::set<int> images, palettes;
  for (const QsDvdMap& m : qsDvdMapDat) {
    if (m.imgGrp == 7) images.insert(m.imgDat);
    if (m.colGrp == 7) palettes.insert(m.colDat);
  }
  for (int i : images) {
    if (!g7.has(i)) g7.put(i, cellImage());
  }
  for (int i : palettes) {
    if (!g7.has(i)) g7.put(i, cellPalette());
  }
  for (auto [item, n] : need.patterns) {
    if (!g7.has(item)) g7.put(item, cellPatterns(n));
  }
  for (auto [item, n] : need.modes) {
    if (!g7.has(item)) g7.put(item, cellTimes(n));
  }
}

// Group 1's cells: image 57, palette 58, patterns 59, time items 60 to 64.
void systemCells(Group& g1) {
  for (auto& [item, bytes] : demodisc::systemPictures()) g1.put(item, std::move(bytes));
}

// ---- The host's lines ----------------------------------------------------------------
// The stream items of HOSTLINES: each spoken line with the quiet before and after the
// speech cut off (so that the host's mouth, which moves while the stream plays, opens and
// shuts with his voice), as one DSP-ADPCM channel that serves both sides of the stream.
Bytes hostLine(const fs::path& wav) {
  dspadpcm::Sound sound;
  std::string error;
  if (!dspadpcm::readWav(wav.string(), &sound, &error)) die(error);
  const std::vector<s16>& pcm = sound.pcm;
  s32 peak = 0;
  for (s16 v : pcm) peak = std::max(peak, std::abs(s32{v}));
  if (peak < 1000) die(wav.string() + ": no speech in it");
  auto loud = [&](s16 v) { return std::abs(s32{v}) * 50 >= peak; };  // 2 % of the peak
  const size_t first = static_cast<size_t>(std::find_if(pcm.begin(), pcm.end(), loud) - pcm.begin());
  const size_t last = pcm.size() - static_cast<size_t>(std::find_if(pcm.rbegin(), pcm.rend(), loud) - pcm.rbegin());
  const size_t before = sound.rate / 50, after = sound.rate / 20;  // 20 ms and 50 ms kept
  const std::vector<s16> speech(pcm.begin() + static_cast<std::ptrdiff_t>(first > before ? first - before : 0),
                                pcm.begin() + static_cast<std::ptrdiff_t>(std::min(pcm.size(), last + after)));
  return dspadpcm::encode(speech, sound.rate);
}

// HOSTLINES: the stream items it names, each read from OUTDIR/host/ITEM.wav.
void hostLines(const char* path, const fs::path& out, Group& g2) {
  std::ifstream in(path);
  if (!in) die(std::string("cannot read ") + path);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int item = -1;
    if (!(words >> item) || item < 1 || item > 645)
      die(std::string(path) + ": line " + std::to_string(lineNo) + ": ITEM 1 to 645 first");
    g2.put(item, hostLine(out / "host" / (std::to_string(item) + ".wav")));
  }
}

// ---- The host figure ---------------------------------------------------------------------
// Group 9, items 1170 to 1245 (host.cpp).
void hostFigure(Group& g9) {
  for (auto& [item, bytes] : demodisc::hostFigure()) g9.put(item, std::move(bytes));
}

// ---- Questions ----------------------------------------------------------------------------
struct Question {
  s32 level = 0, genre = 1, param1 = 0;
  std::string texts[7];  // question, hint, right, wrong 1 to 3, fourth answer
  s32 passWords = 1, answerWords = 1;
  std::vector<std::string> voiceWords;  // its line of VOICE, in Shift-JIS
  int cutTo = -1;                       // record bytes kept, -1 all
  bool longWords = false;
};

// UTF-8 text as Shift-JIS.
std::string shiftJis(const std::string& utf8, int line) {
  std::string out;
  if (!sjis::fromUtf8(utf8, out)) die("line " + std::to_string(line) + ": no Shift-JIS for '" + utf8 + "'");
  return out;
}

// A text of the question file: UTF-8, with \xNN for a raw byte and \n for the line break.
std::string unescape(const std::string& s, int line) {
  std::string out, run;
  auto flush = [&] {
    out += shiftJis(run, line);
    run.clear();
  };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      run += s[i];
      continue;
    }
    flush();
    if (s[i + 1] == 'n') {
      out += '\x05';
      ++i;
    } else if (s[i + 1] == 'x' && i + 3 < s.size() + 0 && std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 3]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      die("line " + std::to_string(line) + ": bad escape in '" + s + "'");
    }
  }
  flush();
  return out;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::vector<Question> readQuestions(const char* path, std::vector<int>* noPictures) {
  std::ifstream in(path);
  if (!in) die(std::string("cannot read ") + path);
  std::vector<Question> qs;
  Question next;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (const size_t h = line.find('#'); h != std::string::npos) line.erase(h);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    if (key == "short") {
      if (!(words >> next.cutTo) || next.cutTo < 0) die("line " + std::to_string(lineNo) + ": short N");
    } else if (key == "words") {
      if (!(words >> next.passWords >> next.answerWords))
        die("line " + std::to_string(lineNo) + ": words PASS ANSWERS");
    } else if (key == "nopicture") {
      int item = -1;
      if (!(words >> item) || item < 0) die("line " + std::to_string(lineNo) + ": nopicture ITEM");
      noPictures->push_back(item);
    } else if (key == "longwords") {
      next.longWords = true;
    } else if (key == "q") {
      if (!(words >> next.level >> next.genre >> next.param1))
        die("line " + std::to_string(lineNo) + ": q LEVEL GENRE PARAM1");
      std::string rest;
      std::getline(words, rest);
      std::istringstream parts(rest);
      std::string part;
      std::getline(parts, part, '|');  // before the first bar: nothing
      int n = 0;
      for (; n < 7 && std::getline(parts, part, '|'); ++n) next.texts[n] = unescape(trim(part), lineNo);
      if (n < 6) die("line " + std::to_string(lineNo) + ": a question needs six texts");
      qs.push_back(next);
      next = Question{};
    } else {
      die("line " + std::to_string(lineNo) + ": unknown '" + key + "'");
    }
  }
  return qs;
}

Bytes record(const Question& q) {
  Bytes r(928, 0);
  const s32 words[7] = {q.level, q.genre, q.param1, 0, q.answerWords, 0, q.passWords};
  for (int i = 0; i < 7; ++i) putBe32(&r[4 * i], static_cast<u32>(words[i]));
  const struct {
    size_t at, size;
  } fields[7] = {{0x01C, 400}, {0x1AC, 200}, {0x274, 60}, {0x2B0, 60}, {0x2EC, 60}, {0x328, 60}, {0x364, 60}};
  for (int i = 0; i < 7; ++i) {
    if (q.texts[i].size() >= fields[i].size) die("text too long: " + q.texts[i]);
    std::memcpy(&r[fields[i].at], q.texts[i].data(), q.texts[i].size());
  }
  if (q.cutTo >= 0 && static_cast<size_t>(q.cutTo) < r.size()) r.resize(static_cast<size_t>(q.cutTo));
  return r;
}

Bytes readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) die("cannot read " + p.string());
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// VOICE: the answer words of each question, in question order.
void readVoice(const char* path, std::vector<Question>* qs) {
  std::ifstream in(path);
  if (!in) die(std::string("cannot read ") + path);
  size_t n = 0;
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> list;
    for (std::string w; words >> w;) list.push_back(shiftJis(w, lineNo));
    if (list.empty()) continue;
    if (n >= qs->size()) die(std::string(path) + ": more lines than questions");
    (*qs)[n++].voiceWords = std::move(list);
  }
  if (n != qs->size())
    die(std::string(path) + ": " + std::to_string(n) + " lines for " + std::to_string(qs->size()) + " questions");
}

// The speech blocks that go with a context of answer words (words 1 to n between the
// start and stop silences): actions 900 for the answer words, and the word list in word
// id order (Shift-JIS, as the disc's texts).
void speechBlocks(const std::vector<std::string>& words, bool longWords, Bytes* gcd, Bytes* wrd) {
  std::vector<u32> actions(words.size() + 2, 900);
  actions.front() = actions.back() = 0;
  *gcd = sd::writeGcd({sd::gcdActionArray(actions)});
  std::vector<std::string> list = {""};
  list.insert(list.end(), words.begin(), words.end());
  list.push_back("");
  if (longWords) list.push_back(std::string(1100, 'x'));
  *wrd = sd::writeWrd(list);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: mkdemodisc QUESTIONS VOICE HOSTLINES LANGUAGE DEFAULTWORDS OUTDIR\n");
    return 2;
  }
  const fs::path out = argv[6];
  fs::create_directories(out);
  Group::writeFile(out / "empty.bin", {});
  std::vector<int> noPictures;
  std::vector<Question> qs = readQuestions(argv[1], &noPictures);
  readVoice(argv[2], &qs);

  Group g1(out, 1), g2(out, 2), g4(out, 4), g5(out, 5), g7(out, 7), g9(out, 9);
  for (int i = 0; i < 57; ++i) g1.put(i, text("demo group 1 item " + std::to_string(i) + "\n"));
  systemCells(g1);
  hostLines(argv[3], out, g2);
  // The scene plays the greeting and the line of each question record it shows.
  auto needLine = [&](int item) {
    if (!g2.has(item)) die(std::string(argv[3]) + ": no line for stream " + std::to_string(item));
  };
  needLine(kSceneGreetingLine);
  for (size_t n = 0; n < qs.size(); ++n) needLine(kSceneQuestionLine + static_cast<int>(n));
  for (auto& [item, bytes] : demodisc::soundData()) g2.put(item, std::move(bytes));
  cellGroup(g7);
  for (int i : noPictures) g7.drop(i);
  hostFigure(g9);

  g5.put(0, readFile(argv[4]));
  std::vector<std::string> defaultWords;
  std::istringstream defaults(argv[5]);
  for (std::string w; std::getline(defaults, w, ',');) defaultWords.push_back(shiftJis(w, 0));
  Bytes gcd, wrd;
  speechBlocks(defaultWords, false, &gcd, &wrd);
  g5.put(1, readFile(out / "voice.ctx"));
  g5.put(2, gcd);
  g5.put(3, wrd);
  constexpr int kFirstText = 8011, kFirstSpeech = 24037;  // the special sequence's items
  for (size_t n = 0; n < qs.size(); ++n) {
    g4.put(kFirstText + static_cast<int>(n), record(qs[n]));
    speechBlocks(qs[n].voiceWords, qs[n].longWords, &gcd, &wrd);
    const int v = kFirstSpeech + 3 * static_cast<int>(n);
    g5.put(v, readFile(out / "voice" / (std::to_string(n) + ".ctx")));
    g5.put(v + 1, gcd);
    g5.put(v + 2, wrd);
  }
  g1.write(64);
  g2.write(651);
  g4.write(kFirstText + static_cast<int>(qs.size()) - 1);
  g5.write(kFirstSpeech + 3 * static_cast<int>(qs.size()) - 1);
  int last7 = 0;
  for (const QsDvdMap& m : qsDvdMapDat) last7 = std::max(last7, m.datEnd);
  g7.write(last7);
  g9.write(1245);
  return 0;
}
