// The host's messages: one line each, at most a set length, and a long path never pushes the
// reason out of it. What gives way is the longest word (a path, in practice), cut in its
// middle, so that both where it starts and the file's own name stay readable.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/internal.h"

namespace {

// A word is shortened to no fewer bytes than this; a message still too long after that is
// cut at its end.
constexpr size_t kShortestWord = 48;
constexpr char kCut[] = "...";

}  // namespace

std::string hostFitMessage(std::string text, size_t most) {
  const bool line = !text.empty() && text.back() == '\n';
  if (line) text.pop_back();
  if (line && most > 0) --most;  // room for the line's end
  while (text.size() > most) {
    // The longest run of bytes without a space.
    size_t best = 0, bestLen = 0;
    for (size_t i = 0; i < text.size();) {
      const size_t end = std::min(text.find(' ', i), text.size());
      if (end - i > bestLen) best = i, bestLen = end - i;
      i = end + 1;
    }
    const size_t excess = text.size() - most, cut = sizeof kCut - 1;
    const size_t keep = std::max(kShortestWord, bestLen > excess + cut ? bestLen - excess - cut : 0);
    if (keep + cut >= bestLen) {  // no word left to shorten
      text.resize(hostCharStart(text, most));
      break;
    }
    // A third of what is kept from the word's start, the rest from its end (the file's name).
    const size_t head = hostCharStart(text, best + keep / 3) - best;
    const size_t tail = hostCharStart(text, best + bestLen - (keep - keep / 3));
    text.replace(best + head, tail - (best + head), kCut);
  }
  if (line) text.push_back('\n');
  return text;
}

std::string hostFormatMessage(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), fmt, ap);
  text.pop_back();
  return text;
}

void hostMessage(char* out, int size, const char* fmt, ...) {
  if (!out || size <= 0) return;
  va_list ap;
  va_start(ap, fmt);
  const std::string text = hostFitMessage(hostFormatMessage(fmt, ap), static_cast<size_t>(size) - 1);
  va_end(ap);
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
}
