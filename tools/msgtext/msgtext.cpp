/*
 * Turns lines of UTF-8 message text into the byte strings of the message window and prints them as
 * C++ tables. parse() splits a file into ids and texts and passes each text to encode(), whose
 * Encoder walks it once, writing characters as Shift-JIS and {codes} as a code byte with operands.
 * Failures travel as a reason string, empty for success; parse() adds file and line and goes on
 * with the next line. merge() then leaves one message per id, and tablesSource() relies on ids
 * that parse() has already bounded.
 */
#include "tools/msgtext/msgtext.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <sstream>

#include "srcApp/apgsub2/msgctrl.h"
#include "srcSys/syssub/font.h"
#include "tools/sjis/sjis.h"

namespace msgtext {

namespace {

// The high byte of an id is the table and the low byte the entry, so this is the last entry of the
// last table.
constexpr int kIdMax = MSG_TABLE_NUM * MSG_TABLE_ENTRY_NUM - 1;

// A character the system font draws (one Shift-JIS character of one or two bytes); the font
// shows any other as a filled square.
bool inFont(const std::string& sjis) {
  // The casts keep bytes from 0x80 up from turning negative. Two bytes are joined lead first: 0x82
  // and 0xA0 make 0x82A0.
  u32 code = static_cast<unsigned char>(sjis[0]);
  if (sjis.size() == 2) code = code << 8 | static_cast<unsigned char>(sjis[1]);
  return fontGlyphOfCode(code) >= 0;
}
constexpr const char* kFontHolds = ": it would show as a filled square (the font has no level-2 kanji)";

// Bytes of the UTF-8 character that starts with lead, 0 when lead cannot start one.
size_t utf8Length(unsigned char lead) {
  // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 would be overlong forms of ASCII, and leads
  // above 0xF4 would pass U+10FFFF.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// A decimal number within [lo, hi].
bool number(const std::string& s, long lo, long hi, long& v) {
  // Signs and blanks are refused, and six digits at most keep stol from overflowing. A value out
  // of range is still stored in v, so callers must go by the result.
  if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  v = std::stol(s);
  return v >= lo && v <= hi;
}

// Splits at runs of whitespace, so extra blanks inside a code's braces do no harm.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Encodes a single text, since its counters start at zero and are not reset between runs. After an
// error the output holds the part encoded so far.
class Encoder {
 public:
  explicit Encoder(std::vector<uint8_t>& out) : out_(out) {}

  std::string run(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
      // Tested at the start of a step, so a text may stop right after {end} or {end-erase}, but
      // nothing may follow.
      if (ended_) return "text goes on after its {end}";
      std::string why;
      // The doubled brace must be tested before the code branch, which would otherwise look for a
      // closing brace. A lone '}' is an ordinary character.
      if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '{') {
        why = character("{");
        i += 2;
      } else if (text[i] == '{') {
        const size_t close = text.find('}', i);
        if (close == std::string_view::npos) return "'{' without '}' (write {{ for the character)";
        why = code(std::string(text.substr(i + 1, close - i - 1)));
        i = close + 1;
      } else {
        const size_t n = utf8Length(static_cast<unsigned char>(text[i]));
        // The length test comes before the continuation bytes are read, so a sequence cut off by
        // the end of the text is refused.
        if (n == 0 || i + n > text.size()) return "not UTF-8";
        for (size_t k = 1; k < n; ++k) {
          if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return "not UTF-8";
        }
        why = character(text.substr(i, n));
        i += n;
      }
      if (!why.empty()) return why;
    }
    // A text that does not end itself gets the plain end code, so every encoded message is
    // terminated.
    if (!ended_) out_.push_back(MSG_CODE_END);
    return "";
  }

 private:
  std::string character(std::string_view utf8) {
    const auto c = static_cast<unsigned char>(utf8[0]);
    if (c < 0x20 || c == 0x7F) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "control character 0x%02X in the text (codes are written {name})", c);
      return buf;
    }
    std::string bytes;
    if (!sjis::fromUtf8(utf8, bytes)) return "'" + std::string(utf8) + "' has no Shift-JIS code";
    // One byte from 0x80 up is a half-width katakana in Shift-JIS; the other characters outside
    // ASCII take two bytes.
    if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80) {
      return "half-width katakana '" + std::string(utf8) +
             "': the window reads its byte as the first of two (use the full-width letter)";
    }
    if (!inFont(bytes)) return "'" + std::string(utf8) + "' is not in the system font" + kFontHolds;
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    ++before_;
    return glyphs(1);
  }

  // Adds to the count since the last {erase} and refuses the first glyph over the limit. Pictures
  // and ruby letters count like characters.
  std::string glyphs(int n) {
    shown_ += n;
    if (shown_ > MSG_GLYPH_NUM) {
      return "more than " + std::to_string(MSG_GLYPH_NUM) + " glyphs without an {erase} (the window holds " +
             std::to_string(MSG_GLYPH_NUM) + ")";
    }
    return "";
  }

  // Appends the code with its operand bytes.
  void put(uint8_t c, std::initializer_list<long> operands = {}) {
    out_.push_back(c);
    for (long v : operands) out_.push_back(static_cast<uint8_t>(v));
  }

  std::string code(const std::string& inner) {
    const std::vector<std::string> w = words(inner);
    if (w.empty()) return "empty code {}";
    const std::string& name = w[0];
    const size_t args = w.size() - 1;
    // Any code breaks the run of characters, so the count is saved for {ruby} and cleared at once.
    // "AB{ruby 2 ...}" sees 2, while "AB{line}{ruby 1 ...}" sees 0 and is refused.
    const int before = before_;
    before_ = 0;
    long a = 0, b = 0, c = 0;
    auto noArgs = [&](uint8_t byte) -> std::string {
      if (args != 0) return "{" + name + "} takes no arguments";
      put(byte);
      return "";
    };
    if (name == "end-erase" || name == "end") {
      ended_ = true;
      return noArgs(name == "end" ? MSG_CODE_END : MSG_CODE_END_ERASE);
    }
    if (name == "key") return noArgs(MSG_CODE_KEY);
    if (name == "line") return noArgs(MSG_CODE_LINE);
    if (name == "default-color") return noArgs(MSG_CODE_COLOR_DEF);
    if (name == "erase") {
      shown_ = 0;
      return noArgs(MSG_CODE_ERASE);
    }
    if (name == "wait") {
      if (args != 1 || !number(w[1], 0, 65535, a)) return "{wait F} takes a number of frames from 0 to 65535";
      // High byte first: 300 frames become 1 and 44.
      put(MSG_CODE_WAIT, {a >> 8, a & 0xFF});
      return "";
    }
    if (name == "color") {
      if (args != 3 || !number(w[1], 0, 255, a) || !number(w[2], 0, 255, b) || !number(w[3], 0, 255, c)) {
        return "{color R G B} takes three numbers from 0 to 255";
      }
      put(MSG_CODE_COLOR, {a, b, c});
      return "";
    }
    if (name == "insert") {
      if (args != 1 || !number(w[1], 0, (MSG_INSERT_NUM - 1), a))
        return "{insert N} takes an insert string number from 0 to 9";
      put(MSG_CODE_INSERT, {a});
      return "";
    }
    if (name == "picture") {
      if (args != 1 || !number(w[1], 0, MSG_GAIJI_NUM - 1, a)) return "{picture N} takes a picture number from 0 to 10";
      put(MSG_CODE_GAIJI, {a});
      // A picture fills one glyph of the window but does not add to before_, so {ruby} cannot
      // cover it.
      return glyphs(1);
    }
    if (name == "choice") return choice(w);
    if (name == "ruby") return ruby(w, before);
    return "unknown code {" + name + "}";
  }

  // Writes the code, B, the number of cells, P and then the cells. "{choice none 0 1,2 3,4}" gives
  // the operands 255, 2, 0, 1, 2, 3, 4.
  std::string choice(const std::vector<std::string>& w) {
    const std::string usage = "{choice B P X,Y ...} takes B (0 to 254 or none), P and 1 to 5 cells X,Y (0 to 255)";
    if (w.size() < 4) return usage;
    const size_t n = w.size() - 3;
    if (n > MSG_SEL_NUM) return "{choice} has " + std::to_string(n) + " positions (at most 5)";
    // 255 is the stored form of "none", which is why a given B ends at 254.
    long cancel = 255, first = 0;
    if (w[1] != "none" && !number(w[1], 0, 254, cancel)) return usage;
    if (!number(w[2], 0, static_cast<long>(n) - 1, first)) {
      return "{choice}: first position " + w[2] + " is not one of its " + std::to_string(n) + " positions";
    }
    put(MSG_CODE_SELECT, {cancel, static_cast<long>(n), first});
    for (size_t i = 3; i < w.size(); ++i) {
      // The first comma divides the cell; a second one ends up in the Y part, where number()
      // refuses it.
      const size_t comma = w[i].find(',');
      long x = 0, y = 0;
      if (comma == std::string::npos || !number(w[i].substr(0, comma), 0, 255, x) ||
          !number(w[i].substr(comma + 1), 0, 255, y)) {
        return usage;
      }
      // put() serves here just to append two bytes; x is a coordinate, not a code.
      put(static_cast<uint8_t>(x), {y});
    }
    return "";
  }

  // Stands after the characters it covers and writes the code, their number, the number of reading
  // letters and the letters. Three letters over two characters give 2, 3 and six bytes.
  std::string ruby(const std::vector<std::string>& w, int before) {
    long n = 0;
    if (w.size() != 3 || !number(w[1], 1, 255, n)) return "{ruby N READING} takes a character count and a reading";
    if (before == 0) return "{ruby} must follow a character";
    // The reading cannot reach back over a code: with three characters since the last code, N may
    // be 1 to 3.
    if (n > before) {
      return "{ruby " + w[1] + "} covers " + w[1] + " characters but " + std::to_string(before) + " precede it";
    }
    std::string reading;
    if (!sjis::fromUtf8(w[2], reading)) return "ruby '" + w[2] + "' has no Shift-JIS code";
    std::vector<uint8_t> chars;
    for (size_t i = 0; i < reading.size(); i += 2) {
      if (static_cast<unsigned char>(reading[i]) < 0x80 || i + 1 >= reading.size()) {
        return "ruby '" + w[2] + "' must be two-byte characters";
      }
      if (!inFont(reading.substr(i, 2))) return "ruby '" + w[2] + "' is not all in the system font" + kFontHolds;
      chars.push_back(static_cast<uint8_t>(reading[i]));
      chars.push_back(static_cast<uint8_t>(reading[i + 1]));
    }
    const long m = static_cast<long>(chars.size() / 2);
    if (m > 255) return "ruby '" + w[2] + "' is longer than 255 characters";
    put(MSG_CODE_RUBY, {n, m});
    out_.insert(out_.end(), chars.begin(), chars.end());
    return glyphs(static_cast<int>(m));
  }

  std::vector<uint8_t>& out_;
  bool ended_ = false;
  int shown_ = 0;   // glyphs since the last erase
  int before_ = 0;  // characters right before the read position, with no code between
};

// Takes 0x and one to four hex digits, so 0x5 and 0x0005 name the same message. The digits are
// checked first because stol would stop quietly at a wrong one.
bool messageId(const std::string& s, int& id) {
  if (s.size() < 3 || s.size() > 6 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  for (size_t i = 2; i < s.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  id = static_cast<int>(std::stol(s.substr(2), nullptr, 16));
  return id <= kIdMax;
}

std::string hex4(int id) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", id);
  return buf;
}

}  // namespace

// Works in a buffer of its own, so out stays unchanged when the text is refused.
std::string encode(std::string_view text, std::vector<uint8_t>& out) {
  std::vector<uint8_t> bytes;
  std::string why = Encoder(bytes).run(text);
  if (why.empty()) out = std::move(bytes);
  return why;
}

// Returns the accepted messages in file order. errors is added to, not cleared, so one list can
// gather the refusals of several files.
std::vector<Message> parse(std::string_view contents, const std::string& name, std::vector<std::string>& errors) {
  std::vector<Message> out;
  std::map<int, int> seen;  // id -> line
  int lineNo = 0;
  for (size_t at = 0; at < contents.size();) {
    size_t end = contents.find('\n', at);
    // The last line may lack its newline; at then moves past the end and the loop stops.
    if (end == std::string_view::npos) end = contents.size();
    std::string_view line = contents.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    const size_t start = line.find_first_not_of(" \t");
    // '#' opens a comment as the first character of a line; further on it is part of the text.
    if (start == std::string_view::npos || line[start] == '#') continue;
    auto refuse = [&](const std::string& why) { errors.push_back(name + ":" + std::to_string(lineNo) + ": " + why); };
    // With no blank after the id the search gives npos, which min turns into the line's end; the
    // line is later refused for having no text.
    const size_t idEnd = std::min(line.find_first_of(" \t", start), line.size());
    const std::string idText(line.substr(start, idEnd - start));
    int id = 0;
    if (!messageId(idText, id)) {
      refuse("'" + idText + "' is not a message id (0x0000 to 0x12FF: table x 256 + entry)");
      continue;
    }
    if (auto it = seen.find(id); it != seen.end()) {
      refuse("message 0x" + hex4(id) + " is given again (first on line " + std::to_string(it->second) + ")");
      continue;
    }
    const size_t textStart = line.find_first_not_of(" \t", idEnd);
    if (textStart == std::string_view::npos) {
      refuse("message 0x" + hex4(id) + " has no text");
      continue;
    }
    Message m{id, {}};
    const std::string why = encode(line.substr(textStart), m.bytes);
    if (!why.empty()) {
      refuse("message 0x" + hex4(id) + ": " + why);
      continue;
    }
    // Recorded after the text has passed, so a refused line does not make a later one with the
    // same id a duplicate.
    seen[id] = lineNo;
    out.push_back(std::move(m));
  }
  return out;
}

// Files are taken in order and a later one overwrites the pointer for its id. The result is sorted
// by id, and the pointers stay valid because files is not changed meanwhile.
std::vector<Message> merge(const std::vector<std::vector<Message>>& files) {
  std::map<int, const Message*> byId;
  for (const auto& f : files) {
    for (const Message& m : f) byId[m.id] = &m;
  }
  std::vector<Message> out;
  for (const auto& [id, m] : byId) out.push_back(*m);
  return out;
}

// Expects one message per id, as merge() gives: a repeated id would define the same array twice in
// the generated source.
std::string tablesSource(const std::vector<Message>& messages, const std::string& origin) {
  std::string entry[MSG_TABLE_NUM][MSG_TABLE_ENTRY_NUM];
  std::ostringstream s;
  s << "// Generated by mkmsgtables from " << origin << ": edit the message files, not this.\n"
    << "#include \"srcApp/apgsub2/msgctrl.h\"\n\nnamespace {\n\nu8 msgEmpty[] = {0x00};\n";
  for (const Message& m : messages) {
    const std::string label = "msg" + hex4(m.id);
    // Id 0x0105 goes to table 1, entry 5, under the label msg0105. The arrays are printed before
    // the tables because the tables refer to them by name.
    entry[m.id >> 8][m.id & 0xFF] = label;
    s << "u8 " << label << "[] = {";
    for (size_t i = 0; i < m.bytes.size(); ++i) {
      char b[8];
      std::snprintf(b, sizeof b, "%s0x%02X", i ? ", " : "", m.bytes[i]);
      s << b;
    }
    s << "};\n";
  }
  for (int t = 0; t < MSG_TABLE_NUM; ++t) {
    s << "\nu8* t_quizemsgaddr" << hex4(t * MSG_TABLE_ENTRY_NUM) << "[MSG_TABLE_ENTRY_NUM] = {\n";
    // An entry without a message points at the shared msgEmpty, so the generated tables hold no
    // null pointers. Entries are printed eight to a row.
    for (int e = 0; e < MSG_TABLE_ENTRY_NUM; ++e) {
      s << (e % 8 == 0 ? "    " : " ") << (entry[t][e].empty() ? "msgEmpty" : entry[t][e]) << ","
        << (e % 8 == 7 ? "\n" : "");
    }
    s << "};\n";
  }
  s << "\n}  // namespace\n\nu8** const mesgCtrlDataHeader[MSG_TABLE_NUM] = {\n";
  // The names must be built exactly as in the loop above, from the first id of each table, or the
  // generated source would not compile.
  for (int t = 0; t < MSG_TABLE_NUM; ++t) s << "    t_quizemsgaddr" << hex4(t * MSG_TABLE_ENTRY_NUM) << ",\n";
  s << "};\n";
  return s.str();
}

}  // namespace msgtext
