// speechrec: runs WAV files through the game speech API as the game runs a spoken answer and
// prints one line per file: the file, the recognised answer (or - when rejected) and the
// confidence (0 to 10000).
//   speechrec --language LANG.lng --answers W1,W2,... [--lexicon LANG.lex] [--threshold N] FILE.wav ...
// An answer is rejected when no result came back or its confidence is below the threshold
// (default 3600, the least confidence the quiz judge accepts an answer with).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/speechlang/speechlang.h"

namespace {

int usage(const char* what) {
  std::fprintf(stderr,
               "speechrec: %s\nusage: speechrec --language LANG.lng --answers W1,W2,... "
               "[--lexicon LANG.lex] [--threshold N] FILE.wav ...\n",
               what);
  return 2;
}

std::vector<std::string> splitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string w; std::getline(in, w, ',');)
    if (!w.empty()) out.push_back(w);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string language, lexicon, answerList;
  long threshold = 3600;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--language" && hasValue)
      language = argv[++i];
    else if (a == "--lexicon" && hasValue)
      lexicon = argv[++i];
    else if (a == "--answers" && hasValue)
      answerList = argv[++i];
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
  if (files.empty()) return usage("no WAV file given");
  if (lexicon.empty()) lexicon = speechlang::lexiconPathFor(language);

  std::string err;
  std::vector<u8> blob;
  speechlang::Lexicon lex;
  if (!speechlang::readFile(language, &blob, &err) || !speechlang::readLexicon(lexicon, &lex, &err)) {
    std::fprintf(stderr, "speechrec: %s\n", err.c_str());
    return 1;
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
  for (const std::string& f : files) {
    std::vector<s16> samples;
    speechlang::Recognition r;
    if (!speechlang::readWav(f, &samples, &err) ||
        !speechlang::recognise(blob, ctx, samples, static_cast<u32>(answers.size()), &r, &err)) {
      std::fprintf(stderr, "speechrec: %s\n", err.c_str());
      std::fprintf(results, "%s error\n", f.c_str());
      status = 1;
      continue;
    }
    const bool accepted = r.Answer >= 0 && r.Conf >= threshold;
    std::fprintf(results, "%s %s %d\n", f.c_str(), accepted ? answers[r.Answer].c_str() : "-", r.Conf);
    std::fflush(results);
  }
  return status;
}
