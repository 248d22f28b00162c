// Pad script: the text form of scripted pad input (see host.h), parsed in full before any
// of it is played, so that a bad line is reported with its number up front.
#include "script.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "platform/include/pad.h"
#include "platform/host/internal.h"
#include "platform/host/restart.h"

namespace {

struct ButtonName {
  const char* name;
  u16 bit;
};
constexpr ButtonName kButtons[] = {
    {"LEFT", PAD_BUTTON_LEFT}, {"RIGHT", PAD_BUTTON_RIGHT}, {"DOWN", PAD_BUTTON_DOWN}, {"UP", PAD_BUTTON_UP},
    {"Z", PAD_TRIGGER_Z},      {"R", PAD_TRIGGER_R},        {"L", PAD_TRIGGER_L},      {"A", PAD_BUTTON_A},
    {"B", PAD_BUTTON_B},       {"X", PAD_BUTTON_X},         {"Y", PAD_BUTTON_Y},       {"START", PAD_BUTTON_START},
};

class Parser {
 public:
  Parser(const char* name, char* err, int errLen) : name_(name), err_(err), errLen_(errLen) {}

  bool fail(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char msg[192];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    if (err_ && errLen_ > 0) hostMessage(err_, errLen_, "%s:%d: %s", name_, line_, printable(msg).c_str());
    return false;
  }

  // The words of a line quoted in a message may be any bytes: control bytes and bytes
  // outside ASCII are written \xNN, so that a binary file cannot reach the terminal raw.
  static std::string printable(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
      const u8 c = static_cast<u8>(*p);
      if (c >= 0x20 && c < 0x7F) {
        out.push_back(*p);
      } else {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      }
    }
    return out;
  }

  // A whole number within [lo, hi]: decimal, or also 0x hex when `hex` (a leading zero
  // never means octal).
  bool number(const std::string& word, const char* what, long lo, long hi, long* out, bool hex = false) {
    char* end = nullptr;
    errno = 0;
    const bool isHex = hex && word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const long v = std::strtol(word.c_str() + (isHex ? 2 : 0), &end, isHex ? 16 : 10);
    if (end == word.c_str() || *end != '\0') return fail("%s '%s' is not a number", what, word.c_str());
    // Digits beyond a long's range are a number all the same, outside any range taken.
    if (errno != 0) return fail("%s %s is outside %ld to %ld", what, word.c_str(), lo, hi);
    if (v < lo || v > hi) return fail("%s %ld is outside %ld to %ld", what, v, lo, hi);
    *out = v;
    return true;
  }

  bool buttons(const std::string& word, u16* out) {
    if (word == "-") {
      *out = 0;
      return true;
    }
    if (word[0] >= '0' && word[0] <= '9') {
      long v = 0;
      if (!number(word, "buttons", 0, 0xFFFF, &v, true)) return false;
      *out = static_cast<u16>(v);
      return true;
    }
    u16 bits = 0;
    size_t start = 0;
    while (start <= word.size()) {
      size_t plus = word.find('+', start);
      if (plus == std::string::npos) plus = word.size();
      const std::string name = word.substr(start, plus - start);
      bool known = false;
      for (const ButtonName& b : kButtons) {
        if (strcasecmp(name.c_str(), b.name) == 0) {
          bits |= b.bit;
          known = true;
        }
      }
      if (!known) return fail("unknown button '%s' (LEFT RIGHT DOWN UP Z R L A B X Y START)", name.c_str());
      start = plus + 1;
    }
    *out = bits;
    return true;
  }

  bool line(const std::string& text, int part, std::vector<PadScriptEntry>* entries) {
    ++line_;
    if (text.size() > kHostTextLineMax) return fail("a line may hold at most %zu bytes", kHostTextLineMax);
    // A NUL byte would end the words early and hide the rest of the line.
    if (text.find('\0') != std::string::npos) return fail("a NUL byte is not text");
    std::string body = text.substr(0, text.find('#'));
    std::istringstream in(body);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return true;
    if (words.size() == 1 && strcasecmp(words[0].c_str(), "restart") == 0) {
      ++part_;
      lastFrame_ = 0;
      return true;
    }
    if (words.size() > 2 && strcasecmp(words[1].c_str(), "mic") == 0) {
      return micPlugLine(words, part, entries);
    }
    for (const FrameWord& w : kFrameWords) {
      if (strcasecmp(words.back().c_str(), w.word) == 0) return frameWordLine(words, w, part, entries);
    }
    if (words.size() < 3) {
      return fail(
          "expected FRAME PORT BUTTONS [sticks] [triggers], FRAME mic, FRAME -mic, FRAME mic unplug, FRAME mic "
          "plug, FRAME cover, FRAME -cover or 'restart'");
    }
    if (words.size() > 9) return fail("too many fields (at most FRAME PORT BUTTONS and six values)");
    long frame = 0, port = 0;
    if (!frameOf(words[0], &frame) || !number(words[1], "port", 0, 3, &port)) return false;
    PadScriptEntry e{static_cast<u32>(frame), static_cast<int>(port), PadScriptEntry::kInput, {}};
    if (strcasecmp(words[2].c_str(), "unplug") == 0 || strcasecmp(words[2].c_str(), "plug") == 0) {
      if (words.size() != 3) return fail("nothing may follow '%s'", words[2].c_str());
      e.kind = strcasecmp(words[2].c_str(), "plug") == 0 ? PadScriptEntry::kPlug : PadScriptEntry::kUnplug;
    } else {
      if (!buttons(words[2], &e.input.button)) return false;
      static const char* const kNames[] = {"stick x",    "stick y",      "substick x",
                                           "substick y", "left trigger", "right trigger"};
      s8* sticks[] = {&e.input.stickX, &e.input.stickY, &e.input.substickX, &e.input.substickY};
      u8* triggers[] = {&e.input.triggerLeft, &e.input.triggerRight};
      for (size_t i = 3; i < words.size(); ++i) {
        const size_t k = i - 3;
        long v = 0;
        if (k < 4) {
          if (!number(words[i], kNames[k], -128, 127, &v)) return false;
          *sticks[k] = static_cast<s8>(v);
        } else {
          if (!number(words[i], kNames[k], 0, 255, &v)) return false;
          *triggers[k - 4] = static_cast<u8>(v);
        }
      }
    }
    if (part_ == part) entries->push_back(e);
    return true;
  }

 private:
  // The frame of a line: a number, never below the line before it in this part.
  bool frameOf(const std::string& word, long* frame) {
    if (!number(word, "frame", 0, 0xFFFFFFFFL, frame)) return false;
    if (*frame < lastFrame_) return fail("frame %ld comes after frame %ld", *frame, lastFrame_);
    lastFrame_ = *frame;
    return true;
  }

  // FRAME WORD lines: the microphone's push button goes down / up, the disc cover opens /
  // closes.
  struct FrameWord {
    const char* word;
    PadScriptEntry::Kind kind;
    int port;
    const char* usage;
  };
  static constexpr const char* kMicUsage = "FRAME mic or FRAME -mic";
  static constexpr const char* kCoverUsage = "FRAME cover or FRAME -cover";
  static constexpr FrameWord kFrameWords[] = {{"mic", PadScriptEntry::kMicPress, kPadScriptMicSlot, kMicUsage},
                                              {"-mic", PadScriptEntry::kMicRelease, kPadScriptMicSlot, kMicUsage},
                                              {"cover", PadScriptEntry::kCoverOpen, 0, kCoverUsage},
                                              {"-cover", PadScriptEntry::kCoverClose, 0, kCoverUsage}};

  bool frameWordLine(const std::vector<std::string>& words, const FrameWord& w, int part,
                     std::vector<PadScriptEntry>* entries) {
    if (words.size() != 2) return fail("expected %s", w.usage);
    long frame = 0;
    if (!frameOf(words[0], &frame)) return false;
    if (part_ == part) entries->push_back(PadScriptEntry{static_cast<u32>(frame), w.port, w.kind, {}});
    return true;
  }

  // FRAME mic unplug | plug: the microphone is pulled from its slot or plugged back in.
  bool micPlugLine(const std::vector<std::string>& words, int part, std::vector<PadScriptEntry>* entries) {
    const bool unplug = words.size() == 3 && strcasecmp(words[2].c_str(), "unplug") == 0;
    const bool plug = words.size() == 3 && strcasecmp(words[2].c_str(), "plug") == 0;
    if (!unplug && !plug) return fail("expected FRAME mic unplug or FRAME mic plug");
    long frame = 0;
    if (!frameOf(words[0], &frame)) return false;
    const PadScriptEntry::Kind kind = plug ? PadScriptEntry::kMicPlug : PadScriptEntry::kMicUnplug;
    if (part_ == part) entries->push_back(PadScriptEntry{static_cast<u32>(frame), kPadScriptMicSlot, kind, {}});
    return true;
  }

  const char* name_;
  char* err_;
  int errLen_;
  int line_ = 0;
  int part_ = 0;
  long lastFrame_ = 0;
};

// The whole text, NUL bytes included, so that none of a file can go unread. A UTF-8
// byte-order mark at its start (some editors write one) is not part of the first line.
BOOL parseText(const std::string& text, const char* name, int part, char* err, int errLen) {
  Parser parser(name, err, errLen);
  std::vector<PadScriptEntry> entries;
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kBom) ? text.substr(kBom.size()) : text);
  for (std::string line; std::getline(in, line);) {
    if (!parser.line(line, part, &entries)) return FALSE;
  }
  if (part >= 0) hostPadScriptInstall(std::move(entries));
  return TRUE;
}

}  // namespace

BOOL hostPadScriptParse(const char* text, const char* name, int part, char* err, int errLen) {
  return parseText(text ? text : "", name, part, err, errLen);
}

namespace {

// The script's text as it was read: the run plays the text its check read, never a second
// read of the path (a pipe gives its bytes once, and a FIFO's second open waits for a writer
// for good), and a restart hands the text to the program run again.
struct Held {
  std::string path;
  std::string text;
  bool checked = false;  // read by a check, not yet played
};
Held& held() {
  static Held h;
  return h;
}

}  // namespace

BOOL hostPadScriptLoad(const char* path, int part, char* err, int errLen) {
  Held& h = held();
  std::string text;
  if (h.checked && h.path == path)
    text = std::move(h.text);
  else if (!hostRestartRead(&HostRestartRecord::pads, path, &text) &&
           !hostReadWholeFile(path, "pad script", kHostPadScriptMax, &text, err, errLen))
    return FALSE;
  h = Held{};
  if (!parseText(text, path, part, err, errLen)) return FALSE;
  h = Held{path, std::move(text), part < 0};
  return TRUE;
}

void hostPadScriptHeld(HostRestartRecord::Read* out) {
  const Held& h = held();
  *out = {h.path, h.text};
}
