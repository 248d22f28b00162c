// speechrec: runs WAV files through the game's voice front end and speech API as the game
// hears a spoken answer and prints one line per file: the file, the recognised answer (or -
// when rejected) and the confidence (0 to 10000); a rejected answer's line goes on with why.
//   speechrec --language LANG.lng --answers W1,W2,... [--lexicon WORDS.lex] [--threshold N]
//             [--push-to-talk] FILE.wav ...
// The game listens push-to-talk (the button held over the whole file with --push-to-talk);
// by default the file is heard button-free, the engine finding the start and end of speech.
// An answer is rejected when no result came back or its confidence is below the threshold
// (default 3600, the least confidence the quiz judge accepts an answer with).
// The answers' pronunciations come from the language's lexicon (LANG.lex beside LANG.lng);
// --lexicon adds the words of a word list (WORD<TAB>UNITS lines over the language's units),
// or replaces the lexicon when the file has a units line of its own. An answer is found
// as the lexicon spells it. The game listens for at most five seconds: a longer recording
// gets a warning (button-free its start is heard; push-to-talk it times out). A language
// file is checked as the engine checks it before the lexicon beside it is looked for.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/speechlang/speechlang.h"

namespace {

constexpr const char* kUsage =
    "usage: speechrec --language LANG.lng --answers W1,W2,... [--lexicon WORDS.lex] [--threshold N] "
    "[--push-to-talk] FILE.wav ...\n";

int usage(const char* what) {
  std::fprintf(stderr, "speechrec: %s\n%s", what, kUsage);
  return 2;
}

int help() {
  std::printf(
      "%s"
      "Runs each WAV file through the game's voice front end and speech API and prints one line\n"
      "per file: the file, the answer (or - when there is none) and its confidence (0 to 10000);\n"
      "a rejected answer's line goes on with why.\n"
      "  --language LANG.lng  the trained language (its lexicon LANG.lex beside it)\n"
      "  --answers W1,W2,...  the answers listened for, as the lexicon spells them\n"
      "  --lexicon WORDS.lex  adds words (WORD<TAB>UNITS lines); with a units line, replaces the lexicon\n"
      "  --threshold N        the least confidence accepted (default 3600, the quiz judge's)\n"
      "  --push-to-talk       hears each file as the game does, the button held over the whole file\n"
      "                       (default: button-free, the engine finding the start and end of speech)\n",
      kUsage);
  return 0;
}

std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string w; std::getline(in, w, ',');)
    if (!w.empty()) out.push_back(w);
  return out;
}

bool hasUnitsLine(const std::string& path) {
  std::string text, err;
  if (!speechlang::readText(path, &text, &err)) return false;  // reported when it is read as a word list
  return text.rfind("units ", 0) == 0 || text.find("\nunits ") != std::string::npos;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Why an answer has no pronunciation: the lexicon lacks the word as spelt, perhaps naming
// the spelling it has.
std::string missingWord(const speechlang::Lexicon& lex, const std::string& lexPath, const std::string& word) {
  std::string msg = "no pronunciation for " + word + ": the lexicon " + lexPath + " has no word spelt " + word;
  for (const auto& e : lex.Entries)
    if (lower(e.Word) == lower(word)) return msg + " (it has " + e.Word + ")";
  return msg + " (add it with --lexicon)";
}

// Why a file got no answer: the front end's failed outcome (too loud, time-out), the best
// answer under the threshold, else what the engine reported while listening (its last
// abnormal condition), or that it heard nothing it could recognise. Push-to-talk the game
// switches the speech trigger off (no start or end of speech is looked for), so the engine
// reports nothing about sound that is not speech: a noise gets the best answer at the
// confidence shown, which the judge takes as a wrong answer.
std::string rejection(const speechlang::Recognition& r, const std::vector<std::string>& answers) {
  static const char* const kConditions[speechlang::kAbnormalConditions] = {"bad-snr",   "too-loud",      "too-quiet",
                                                                           "no-signal", "garbled-sound", "poor-mic"};
  if (r.TooLoud) return "too-loud";
  if (r.TimedOut) return "timed-out";
  if (r.Answer >= 0) return "below-threshold " + answers[r.Answer];
  if (r.Condition >= 0) return kConditions[r.Condition];
  return "nothing-heard";
}

// A recording longer than the game listens: button-free the engine hears its start (and
// times out if the speech goes on); held down for the whole file, the button outlasts the
// listening, and the engine's time-out gives the game no answer.
void warnTooLong(const std::string& file, size_t samples, speechlang::Listening how) {
  if (samples <= size_t(speechlang::kListenSeconds) * 11000) return;
  std::fprintf(stderr, "speechrec: %s: %.1f s is longer than the game listens (%u s); %s\n", file.c_str(),
               double(samples) / 11000.0, speechlang::kListenSeconds,
               how == speechlang::Listening::PushToTalk
                   ? "the button held for all of it, the engine times out there and the game takes no answer"
                   : "only its start is heard");
}

}  // namespace

int main(int argc, char** argv) {
  std::string language, lexicon, answerList;
  long threshold = 3600;
  std::vector<std::string> files;
  speechlang::Listening listening = speechlang::Listening::ButtonFree;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h")
      return help();
    else if (a == "--language" && hasValue)
      language = argv[++i];
    else if (a == "--lexicon" && hasValue)
      lexicon = argv[++i];
    else if (a == "--answers" && hasValue)
      answerList = argv[++i];
    else if (a == "--push-to-talk")
      listening = speechlang::Listening::PushToTalk;
    else if (a == "--threshold" && hasValue) {
      char* end = nullptr;
      threshold = std::strtol(argv[++i], &end, 10);
      if (*end || threshold < 0 || threshold > 10000) return usage("--threshold takes 0 to 10000");
    } else if (a.rfind("--", 0) == 0)
      return usage(("unknown option or missing value: " + a).c_str());
    else
      files.push_back(a);
  }
  if (language.empty()) return usage("--language is required");
  const std::vector<std::string> answers = splitCommas(answerList);
  if (answers.empty()) return usage("--answers needs at least one word");
  for (size_t i = 0; i < answers.size(); ++i)
    if (std::find(answers.begin(), answers.begin() + static_cast<long>(i), answers[i]) !=
        answers.begin() + static_cast<long>(i))
      return usage(("the answer " + answers[i] + " is given twice").c_str());
  if (files.empty()) return usage("no WAV file given");

  std::string err;
  std::vector<u8> blob;
  speechlang::Lexicon lex;
  const bool whole = !lexicon.empty() && hasUnitsLine(lexicon);
  const std::string lexPath = whole ? lexicon : speechlang::lexiconPathFor(language);
  if (!speechlang::readFile(language, &blob, &err)) {
    std::fprintf(stderr, "speechrec: %s\n", err.c_str());
    return 1;
  }
  if (const std::string why = speechlang::languageRefusal(blob); !why.empty()) {
    std::fprintf(stderr, "speechrec: %s is not a speech language the engine takes (its language check: %s)\n",
                 language.c_str(), why.c_str());
    return 1;
  }
  if (!speechlang::readLexicon(lexPath, &lex, &err) ||
      (!lexicon.empty() && !whole && !speechlang::addWords(lexicon, &lex, &err))) {
    std::fprintf(stderr, "speechrec: %s\n", err.c_str());
    return 1;
  }
  for (const std::string& a : answers) {
    if (lex.prons(a).empty()) {
      std::fprintf(stderr, "speechrec: %s\n", missingWord(lex, lexicon.empty() ? lexPath : lexicon, a).c_str());
      return 1;
    }
  }
  std::vector<u8> ctx;
  if (!speechlang::buildAnswerContext(lex, speechlang::languageVersion(blob), answers, &ctx, &err)) {
    std::fprintf(stderr, "speechrec: %s\n", err.c_str());
    return 1;
  }
  // The engine prints trace lines of its own on stdout; the result lines go to the original
  // stdout, everything else of the engine's to nowhere.
  std::fflush(stdout);
  FILE* results = fdopen(dup(1), "w");
  if (!results || !std::freopen("/dev/null", "w", stdout)) {
    std::fprintf(stderr, "speechrec: cannot set up the output\n");
    return 1;
  }
  int status = 0;
  speechlang::Listener listener(blob, ctx, static_cast<u32>(answers.size()), listening);
  for (const std::string& f : files) {
    std::vector<s16> samples;
    speechlang::Recognition r;
    if (!speechlang::readWav(f, &samples, &err) || !listener.hear(samples, &r, &err)) {
      std::fprintf(stderr, "speechrec: %s\n", err.c_str());
      std::fprintf(results, "%s error\n", f.c_str());
      status = 1;
      continue;
    }
    warnTooLong(f, samples.size(), listening);
    if (r.Answer >= 0 && r.Conf >= threshold)
      std::fprintf(results, "%s %s %d\n", f.c_str(), answers[r.Answer].c_str(), r.Conf);
    else
      std::fprintf(results, "%s - %d %s\n", f.c_str(), r.Conf, rejection(r, answers).c_str());
    std::fflush(results);
  }
  return status;
}
