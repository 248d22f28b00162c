// Lexicon files of trained languages, and answer contexts compiled from them.
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/speechdata/speechdata.h"
#include "tools/speechlang/speechlang.h"

namespace speechlang {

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
    const std::string l = i > 0 ? Units.at(pron[i - 1]) : "sil",
                      r = i + 1 < pron.size() ? Units.at(pron[i + 1]) : "sil";
    int k = -1;
    for (const std::string& name : {l + "^" + p + "+" + r, p + "+" + r, l + "^" + p})
      if (k < 0) k = unit(name);
    out.push_back(k < 0 ? pron[i] : static_cast<u16>(k));
  }
  return out;
}

namespace {

// Reads the lexicon lines of a file into *lex: a units line (allowed only when `units` is
// set) and WORD<TAB>UNITS lines over the units known by then.
bool parseLexicon(const std::string& path, bool units, Lexicon* lex, std::string* err) {
  std::ifstream in(path);
  if (!in) {
    *err = path + ": cannot read the lexicon";
    return false;
  }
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
      if (lex->Units.size() > 0xFFFF) return where("too many units");
      continue;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) return where("expected WORD<TAB>UNITS");
    Lexicon::Entry e{line.substr(0, tab), {}};
    std::istringstream s(line.substr(tab + 1));
    for (std::string u; s >> u;) {
      const int k = lex->unit(u);
      if (k < 0)
        return where("the pronunciation of " + e.Word + " names the unit " + u +
                     ", which the language lacks (its units are on the units line of its lexicon)");
      e.Units.push_back(static_cast<u16>(k));
    }
    if (e.Units.empty()) return where("empty pronunciation");
    lex->Entries.push_back(e);
  }
  return true;
}

}  // namespace

bool readLexicon(const std::string& path, Lexicon* lex, std::string* err) {
  *lex = Lexicon{};
  if (!parseLexicon(path, true, lex, err)) return false;
  if (lex->Units.empty()) {
    *err = path + ": no units line";
    return false;
  }
  return true;
}

bool addWords(const std::string& path, Lexicon* lex, std::string* err) { return parseLexicon(path, false, lex, err); }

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
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return languagePath + ".lex";
  return languagePath.substr(0, dot) + ".lex";
}

std::string languageVersion(const std::vector<u8>& blob) {
  constexpr size_t kAt = 8, kLen = 128;
  if (blob.size() < kAt + kLen) return {};
  const char* p = reinterpret_cast<const char*>(blob.data() + kAt);
  return std::string(p, strnlen(p, kLen));
}

bool buildAnswerContext(const Lexicon& lex, const std::string& version, const std::vector<std::string>& answers,
                        std::vector<u8>* blob, std::string* err, u32 contextType) {
  speechdata::Context c;
  c.Version = version;
  c.ContextType = contextType;
  const u32 stop = static_cast<u32>(answers.size()) + 1;
  speechdata::ContextWord start{0x01, {{1, {0}}}, {}};
  for (u32 i = 0; i < answers.size(); ++i) start.Followers.push_back(i + 1);
  c.Words.push_back(start);
  for (const std::string& a : answers) {
    const auto prons = lex.prons(a);
    if (prons.empty()) {
      *err = "no pronunciation for " + a;
      return false;
    }
    speechdata::ContextWord w{0x80, {}, {stop}};
    for (const auto& p : prons) w.Prons.push_back({1, lex.inContext(p)});
    c.Words.push_back(w);
  }
  c.Words.push_back({0x02, {{1, {0}}}, {}});
  *blob = speechdata::writeContext(c);
  return true;
}

bool readFile(const std::string& path, std::vector<u8>* bytes, std::string* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = path + ": cannot read";
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeFile(const std::string& path, const std::vector<u8>& bytes, std::string* err) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    *err = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace speechlang
