// Lexicon and word list of a trained language (user files of speechrec and speechtrain): a
// units line, then WORD<TAB>UNITS lines over those units; the pronunciations in context units.
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "tools/speechlang/speechlang.h"

namespace {
void run(const u8* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  speechlang::Lexicon lex;
  std::string err;
  if (!speechlang::parseLexicon(text, "fuzz.lex", true, &lex, &err)) return;
  for (const speechlang::Lexicon::Entry& e : lex.Entries) (void)lex.inContext(e.Units);
  speechlang::parseLexicon(text, "fuzz.lex", false, &lex, &err);
}
std::vector<fuzz::Bytes> seeds() {
  const std::string lex = "# lexicon\nunits sil k a t sil^k+a a+t k^a t+sil\ncat\tk a t\nkaka\tk a k a\n";
  return {fuzz::Bytes(lex.begin(), lex.end())};
}
}  // namespace

FUZZ_TARGET(lexicon_text, run, seeds);
