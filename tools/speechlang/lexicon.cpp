// Lexicon files of trained languages, and answer contexts compiled from them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "speech/langdata/langdata.h"
#include "tools/speechdata/speechdata.h"
#include "tools/speechlang/speechlang.h"

namespace speechlang {

// Turns lexicon text into unit numbers and builds from them a context that accepts one answer
// between two silences. Pronunciations are held as indexes into the lexicon's unit names, so
// reading a lexicon, which resets it, has to come before adding a word list, which only appends
// entries. Building a context looks up each answer's pronunciations, swaps in the
// context-dependent units and hands the finished words to the speechdata writer.
std::vector<std::vector<u16>> Lexicon::prons(const std::string& word) const {
  std::vector<std::vector<u16>> out;
  for (const Entry& e : Entries)
    if (e.Word == word) out.push_back(e.Units);
  return out;
}

int Lexicon::unit(const std::string& name) const {
  for (size_t i = 0; i < Units.size(); ++i)
    if (Units[i] == name) return static_cast<int>(i);
  return -1;
}

std::vector<u16> Lexicon::inContext(const std::vector<u16>& pron) const {
  std::vector<u16> out;
  for (size_t i = 0; i < pron.size(); ++i) {
    const std::string& p = Units.at(pron[i]);
    // Neighbours come from the plain pronunciation, not from the units already chosen. For the
    // pronunciation "a b", the first unit tries "sil^a+b", then "a+b", then "sil^a", and stays "a"
    // if the language has none of them.
    const std::string l = i > 0 ? Units.at(pron[i - 1]) : "sil",
                      r = i + 1 < pron.size() ? Units.at(pron[i + 1]) : "sil";
    int k = -1;
    for (const std::string& name : {l + "^" + p + "+" + r, p + "+" + r, l + "^" + p})
      if (k < 0) k = unit(name);
    out.push_back(k < 0 ? pron[i] : static_cast<u16>(k));
  }
  return out;
}

bool parseLexicon(const std::string& text, const std::string& path, bool units, Lexicon* lex, std::string* err) {
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const auto where = [&](const std::string& what) {
      *err = path + ":" + std::to_string(n) + ": " + what;
      return false;
    };
    if (line.rfind("units ", 0) == 0) {
      if (!units) return where("a word list takes no units line (the language's units are fixed)");
      std::istringstream s(line.substr(6));
      for (std::string u; s >> u;) lex->Units.push_back(u);
      // Unit numbers are stored as u16, so the list is bounded before an index could be cut short
      // by the cast below.
      if (lex->Units.size() > 0xFFFF) return where("too many units");
      continue;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) return where("expected WORD<TAB>UNITS");
    Lexicon::Entry e{line.substr(0, tab), {}};
    std::istringstream s(line.substr(tab + 1));
    for (std::string u; s >> u;) {
      // Names are resolved as the line is read, so the units line has to come before the words
      // that use it.
      const int k = lex->unit(u);
      if (k < 0)
        return where("the pronunciation of " + e.Word + " names the unit " + u +
                     ", which the language lacks (its units are on the units line of its lexicon)");
      e.Units.push_back(static_cast<u16>(k));
    }
    if (e.Units.empty()) return where("empty pronunciation");
    // Entries are appended line by line, so when a later line fails, the words before it remain in
    // the lexicon.
    lex->Entries.push_back(e);
  }
  return true;
}

namespace {

bool readLexiconFile(const std::string& path, bool units, Lexicon* lex, std::string* err) {
  std::string text;
  return readText(path, &text, err) && parseLexicon(text, path, units, lex, err);
}

}  // namespace

bool readLexicon(const std::string& path, Lexicon* lex, std::string* err) {
  *lex = Lexicon{};
  if (!readLexiconFile(path, true, lex, err)) return false;
  if (lex->Units.empty()) {
    *err = path + ": no units line";
    return false;
  }
  return true;
}

bool addWords(const std::string& path, Lexicon* lex, std::string* err) {
  return readLexiconFile(path, false, lex, err);
}

bool writeLexicon(const std::string& path, const Lexicon& lex, std::string* err) {
  std::ofstream out(path);
  out << "# speech lexicon: unit names in unit order, then WORD<TAB>UNITS per pronunciation\nunits";
  for (const std::string& u : lex.Units) out << ' ' << u;
  out << '\n';
  for (const Lexicon::Entry& e : lex.Entries) {
    out << e.Word << '\t';
    for (size_t i = 0; i < e.Units.size(); ++i) out << (i ? " " : "") << lex.Units.at(e.Units[i]);
    out << '\n';
  }
  if (!out) {
    *err = path + ": cannot write the lexicon";
    return false;
  }
  return true;
}

std::string lexiconPathFor(const std::string& languagePath) {
  const size_t slash = languagePath.find_last_of('/');
  const size_t dot = languagePath.find_last_of('.');
  // A dot before the last slash belongs to a directory: "data.v2/LANG" becomes "data.v2/LANG.lex",
  // not "data.lex".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return languagePath + ".lex";
  return languagePath.substr(0, dot) + ".lex";
}

std::string languageVersion(const std::vector<u8>& blob) {
  constexpr size_t kAt = 8, kLen = 128;
  // The version of the blob the engine takes: behind the wrapper when the buffer has one.
  u32 size = 0;
  const u8* lang = static_cast<const u8*>(langUnwrapBuffer(blob.data(), static_cast<u32>(blob.size()), &size));
  // The version field ends at byte 136, so a shorter blob is turned away before the field is read.
  if (size < kAt + kLen) return {};
  const char* p = reinterpret_cast<const char*>(lang + kAt);
  // strnlen stops at the field's end, since a text that fills all 128 bytes has no terminator.
  return std::string(p, strnlen(p, kLen));
}

std::string languageRefusal(const std::vector<u8>& blob) {
  // The copy gives the check 4-byte alignment; the size passed with it is the blob's own, without
  // the padding.
  const std::vector<u32> words = aligned(blob);
  u32 size = 0;
  const void* lang = langUnwrapBuffer(words.data(), static_cast<u32>(blob.size()), &size);
  _DATACHECK check{};
  if (langCheckData(lang, size, &check) == DATACHECK_OK) return {};
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<u32>(check.Result));
  return std::string(code) + ", " + check.pWhat + " at byte " + std::to_string(check.Offset);
}

bool buildAnswerContext(const Lexicon& lex, const std::string& version, const std::vector<std::string>& answers,
                        std::vector<u8>* blob, std::string* err, u32 contextType) {
  speechdata::Context c;
  c.Version = version;
  c.ContextType = contextType;
  // Followers name words by their position in c.Words, so the pushes below must keep this order.
  // With 3 answers, the start is word 0, the answers are 1 to 3 and stop is 4.
  const u32 stop = static_cast<u32>(answers.size()) + 1;
  speechdata::ContextWord start{0x01, {{1, {0}}}, {}};
  for (u32 i = 0; i < answers.size(); ++i) start.Followers.push_back(i + 1);
  c.Words.push_back(start);
  for (const std::string& a : answers) {
    const auto prons = lex.prons(a);
    // The blob is written only after the loop, so an answer without a pronunciation leaves the
    // caller's blob untouched.
    if (prons.empty()) {
      *err = "no pronunciation for " + a;
      return false;
    }
    speechdata::ContextWord w{0x80, {}, {stop}};
    for (const auto& p : prons) w.Prons.push_back({1, lex.inContext(p)});
    c.Words.push_back(w);
  }
  // This word lands at index stop and has no followers, so each path through the context ends
  // here.
  c.Words.push_back({0x02, {{1, {0}}}, {}});
  *blob = speechdata::writeContext(c);
  return true;
}

}  // namespace speechlang
