// The readable description format of the speech fixtures, parsed into the writers' records.
//
// One item per line, '#' starts a comment. The first line names the block: "language",
// "context", "gcd" or "wrd". Lists of pronunciations are separated by '|'.
//
// language                          context
//   version TEXT                      version TEXT
//   bits N (before the code books)    settings TS ACCURACY REJECTION GARBAGE
//   phonemes NONERGODIC ERGODIC       garbageword N
//   silence SIL UWSIL ADAPTSILSTATE   type N
//   garbage SINGLE SENTENCE ANY       word PROPS [FOLLOWER...] = KIND ITEM... | KIND ITEM...
//   classes N USERWORDCLASS
//   wtp RECOG SPELLING              gcd
//   warp MASK FACTOR                  params ID=VALUE...
//   tied COLUMN...                    array ACTION...
//   ergstate STATE...                 list WORD:ACTION...
//   ergphen ERGSTATE...               poslist POS:WORD:ACTION...
//   penalties VALUE...
//   codebook D COMPSTART F N S G    wrd
//   gendercodebook D COMPSTART F N S G   word TEXT (the rest of the line; may be empty)
//   block12 D COMPSTART F N S G
//   unit LEFT RIGHT PHONEME...
//   transword PHONEME... | PHONEME...   (an empty list: a word without phonemes)
//   uwphonemes PHONEME...
//   tones NBRTONES D0 D1 D2 OFFSETFORFINALS ENTRY...
//   extraevent LEAD TRAIL REJ REJPATH SILENCE LEADWORD TRAILWORD REJWORD
//   exevword UNIT... | UNIT...
#include <sstream>
#include <stdexcept>

#include "tools/speechdata/speechdata.h"

namespace speechdata {

namespace {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

long long number(const std::string& s) {
  size_t used = 0;
  const long long v = std::stoll(s, &used, 0);
  if (used != s.size()) throw std::invalid_argument("not a number: " + s);
  return v;
}

std::vector<u16> u16s(const std::vector<std::string>& w, size_t from) {
  std::vector<u16> out;
  for (size_t i = from; i < w.size(); ++i) out.push_back(static_cast<u16>(number(w[i])));
  return out;
}

// "a b | c" -> {{a, b}, {c}}; an empty text is no list at all.
std::vector<std::vector<u16>> lists(const std::string& rest) {
  std::vector<std::vector<u16>> out;
  if (words(rest).empty()) return out;
  std::istringstream in(rest);
  for (std::string part; std::getline(in, part, '|');) out.push_back(u16s(words(part), 0));
  return out;
}

// The line's text after its first word, without the blanks that lead it.
std::string restAfter(const std::string& line, const std::string& key) {
  const std::string r = line.substr(line.find(key) + key.size());
  const size_t b = r.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : r.substr(b);
}

void need(const std::vector<std::string>& w, size_t n) {
  if (w.size() < n) throw std::invalid_argument("too few values for " + w[0]);
}

CodeBook codeBookLine(const std::vector<std::string>& w, u32 bits) {
  need(w, 7);
  auto v = [&](size_t i) { return static_cast<u32>(number(w[i])); };
  return makeCodeBook(v(1), v(2), v(3), v(4), v(5), v(6), bits);
}

std::vector<u8> language(const std::vector<std::string>& lines) {
  Language l;
  l.Warps.clear();
  for (const std::string& line : lines) {
    const auto w = words(line);
    const std::string& k = w[0];
    auto n = [&](size_t i) {
      need(w, i + 1);
      return number(w[i]);
    };
    if (k == "version")
      l.Version = restAfter(line, "version");
    else if (k == "bits")
      l.BitField = static_cast<u32>(n(1));
    else if (k == "phonemes") {
      l.NbrNonErgodicPhenomes = static_cast<u32>(n(1));
      l.NbrErgodicPhenomes = static_cast<u32>(n(2));
    } else if (k == "silence") {
      l.SilencePhenome = static_cast<u32>(n(1));
      l.UWSilencePhenome = static_cast<u32>(n(2));
      l.AdaptSilState = static_cast<u32>(n(3));
    } else if (k == "garbage") {
      l.SingleWordGarbagePhenome = static_cast<u32>(n(1));
      l.SentenceGarbagePhenome = static_cast<u32>(n(2));
      l.AnySpeechGarbagePhenome = static_cast<u32>(n(3));
    } else if (k == "classes") {
      l.NbrSpeechUnitClass = static_cast<u32>(n(1));
      l.UserWordSpeechUnitClass = static_cast<u32>(n(2));
    } else if (k == "wtp") {
      l.RecogWTP = static_cast<s16>(n(1));
      l.SpellingWTP = static_cast<s16>(n(2));
    } else if (k == "warp") {
      need(w, 3);
      l.Warps.push_back({static_cast<u32>(n(1)), std::stof(w[2])});
    } else if (k == "tied")
      l.TiedStates.push_back(u16s(w, 1));
    else if (k == "ergstate")
      l.ErgodicStates.push_back(u16s(w, 1));
    else if (k == "ergphen")
      l.ErgodicPhenomes.push_back(u16s(w, 1));
    else if (k == "penalties") {
      for (u16 v : u16s(w, 1)) l.ErgodicPenalties.push_back(static_cast<s16>(v));
    } else if (k == "codebook")
      l.CodeBooks.push_back(codeBookLine(w, l.BitField));
    else if (k == "gendercodebook")
      l.GenderCodeBook = codeBookLine(w, l.BitField);
    else if (k == "block12")
      l.Block12 = codeBookLine(w, l.BitField);
    else if (k == "unit") {
      need(w, 3);
      l.SpeechUnits.push_back({static_cast<u16>(n(1)), static_cast<u16>(n(2)), u16s(w, 3)});
    } else if (k == "transword")
      l.TransWords.push_back(lists(restAfter(line, "transword")));
    else if (k == "uwphonemes")
      l.PhenUserWordTraining = u16s(w, 1);
    else if (k == "tones") {
      need(w, 6);
      l.NbrTones = static_cast<u32>(n(1));
      l.Tones = {static_cast<u16>(n(2)), static_cast<u16>(n(3)), static_cast<u16>(n(4)), static_cast<u16>(n(5)),
                 u16s(w, 6)};
    } else if (k == "extraevent") {
      need(w, 9);
      ExtraEventData x;
      x.LeadingPenalty = static_cast<s32>(n(1));
      x.TrailingPenalty = static_cast<s32>(n(2));
      x.RejectionPenalty = static_cast<s32>(n(3));
      x.RejectionPathPenalty = static_cast<s32>(n(4));
      x.SilencePhenome = static_cast<u32>(n(5));
      x.LeadingWord = static_cast<u32>(n(6));
      x.TrailingWord = static_cast<u32>(n(7));
      x.RejectionWord = static_cast<u32>(n(8));
      if (l.ExtraEvent) x.Words = l.ExtraEvent->Words;
      l.ExtraEvent = x;
    } else if (k == "exevword") {
      if (!l.ExtraEvent) l.ExtraEvent = ExtraEventData{};
      l.ExtraEvent->Words.push_back(lists(restAfter(line, "exevword")));
    } else
      throw std::invalid_argument("unknown language item: " + k);
  }
  return writeLanguage(l);
}

std::vector<u8> context(const std::vector<std::string>& lines) {
  Context c;
  for (const std::string& line : lines) {
    const auto w = words(line);
    const std::string& k = w[0];
    if (k == "version")
      c.Version = restAfter(line, "version");
    else if (k == "settings") {
      need(w, 5);
      c.TS = static_cast<u32>(number(w[1]));
      c.Accuracy = static_cast<u32>(number(w[2]));
      c.Rejection = static_cast<u32>(number(w[3]));
      c.Garbage = static_cast<u32>(number(w[4]));
    } else if (k == "garbageword") {
      need(w, 2);
      c.GarbageWordID = static_cast<u32>(number(w[1]));
    } else if (k == "type") {
      need(w, 2);
      c.ContextType = static_cast<u32>(number(w[1]));
    } else if (k == "word") {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) throw std::invalid_argument("word without '='");
      const auto head = words(line.substr(0, eq));
      need(head, 2);
      ContextWord cw;
      cw.Props = static_cast<u16>(number(head[1]));
      for (size_t i = 2; i < head.size(); ++i) cw.Followers.push_back(static_cast<u32>(number(head[i])));
      for (const auto& p : lists(line.substr(eq + 1))) {
        if (p.empty()) throw std::invalid_argument("pronunciation without a kind");
        cw.Prons.push_back({p[0], std::vector<u16>(p.begin() + 1, p.end())});
      }
      c.Words.push_back(cw);
    } else
      throw std::invalid_argument("unknown context item: " + k);
  }
  return writeContext(c);
}

std::vector<u8> gcd(const std::vector<std::string>& lines) {
  std::vector<GcdSub> subs;
  for (const std::string& line : lines) {
    const auto w = words(line);
    std::vector<std::vector<u32>> fields;
    for (size_t i = 1; i < w.size(); ++i) {
      std::vector<u32> f;
      std::istringstream in(w[i]);
      for (std::string part; std::getline(in, part, w[0] == "params" ? '=' : ':');)
        f.push_back(static_cast<u32>(number(part)));
      fields.push_back(f);
    }
    auto column = [&](size_t col, size_t width) {
      std::vector<u32> out;
      for (const auto& f : fields) {
        if (f.size() != width) throw std::invalid_argument("wrong field count in " + w[0]);
        out.push_back(f[col]);
      }
      return out;
    };
    if (w[0] == "params") {
      std::array<u32, kGcdParams> params{};
      u32 used = 0;
      for (const auto& f : fields) {
        if (f.size() != 2 || f[0] >= kGcdParams) throw std::invalid_argument("bad parameter");
        used |= 1u << f[0];
        params[f[0]] = f[1];
      }
      subs.push_back(gcdParams(used, params));
    } else if (w[0] == "array") {
      subs.push_back(gcdActionArray(column(0, 1)));
    } else if (w[0] == "list") {
      subs.push_back(gcdActionList(column(0, 2), column(1, 2)));
    } else if (w[0] == "poslist") {
      std::vector<WordWithPos> wp;
      const auto pos = column(0, 3), word = column(1, 3);
      for (size_t i = 0; i < pos.size(); ++i) wp.push_back({pos[i], word[i]});
      subs.push_back(gcdActionPosList(wp, column(2, 3)));
    } else
      throw std::invalid_argument("unknown gcd item: " + w[0]);
  }
  return writeGcd(subs);
}

std::vector<u8> wrd(const std::vector<std::string>& lines) {
  std::vector<std::string> list;
  for (const std::string& line : lines) {
    if (words(line)[0] != "word") throw std::invalid_argument("unknown wrd item: " + words(line)[0]);
    list.push_back(restAfter(line, "word"));
  }
  return writeWrd(list);
}

}  // namespace

std::vector<u8> writeFromText(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (!words(line).empty()) lines.push_back(line);
  }
  if (lines.empty()) throw std::invalid_argument("empty description");
  const std::string kind = words(lines[0])[0];
  lines.erase(lines.begin());
  if (kind == "language") return language(lines);
  if (kind == "context") return context(lines);
  if (kind == "gcd") return gcd(lines);
  if (kind == "wrd") return wrd(lines);
  throw std::invalid_argument("unknown block kind: " + kind);
}

}  // namespace speechdata
