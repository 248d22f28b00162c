// Lexicon of trained languages: pronunciations in context units, word lists added.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tools/speechlang/speechlang.h"

namespace {

speechlang::Lexicon lexicon(std::vector<std::string> units) {
  speechlang::Lexicon l;
  l.Units = std::move(units);
  return l;
}

std::vector<std::string> names(const speechlang::Lexicon& l, const std::vector<u16>& pron) {
  std::vector<std::string> out;
  for (u16 u : pron) out.push_back(l.Units.at(u));
  return out;
}

// A phone takes the unit of its two neighbours, else of its right one, else of its left
// one, else stays itself; the word's ends count as silence.
TEST(SpeechLexicon, PronunciationInContextUnits) {
  const speechlang::Lexicon l = lexicon({"sil", "k", "a", "t", "sil^k+a", "a+t", "k^a", "a^t", "t+sil"});
  EXPECT_EQ(names(l, l.inContext({1, 2, 3})), (std::vector<std::string>{"sil^k+a", "a+t", "t+sil"}));
  EXPECT_EQ(names(l, l.inContext({3, 2, 1})), (std::vector<std::string>{"t", "a", "k"}));
  EXPECT_EQ(names(l, l.inContext({1, 2})), (std::vector<std::string>{"sil^k+a", "k^a"}));
  EXPECT_EQ(names(l, l.inContext({2, 3, 2})), (std::vector<std::string>{"a+t", "a^t", "a"}));
}

TEST(SpeechLexicon, WordListNamesOnlyTheLanguagesUnits) {
  speechlang::Lexicon l = lexicon({"sil", "k", "a"});
  const std::string path = testing::TempDir() + "words.lex";
  std::string err;
  std::ofstream(path) << "# mine\nkaka\tk a k a\n";
  ASSERT_TRUE(speechlang::addWords(path, &l, &err)) << err;
  EXPECT_EQ(l.prons("kaka").size(), 1u);
  std::ofstream(path) << "kat\tk a t\n";
  EXPECT_FALSE(speechlang::addWords(path, &l, &err));
  EXPECT_NE(err.find("the pronunciation of kat names the unit t, which the language lacks"), std::string::npos) << err;
  std::ofstream(path) << "units k a t\n";
  EXPECT_FALSE(speechlang::addWords(path, &l, &err));
  std::remove(path.c_str());
}

}  // namespace
