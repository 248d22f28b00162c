// Lexicon of trained languages: pronunciations in context units, word lists added.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/speechdata/speechdata.h"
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

// A file is read whole up to the bound (a device of endless zeros is refused there) and a
// failure says why, as the system does.
TEST(SpeechFiles, ReadsAreBoundedAndSayWhy) {
  std::vector<u8> bytes;
  std::string err;
  EXPECT_FALSE(speechlang::readFile("/dev/zero", &bytes, &err));
  EXPECT_EQ(err, "/dev/zero: larger than the 64 MiB read at most");
  EXPECT_FALSE(speechlang::readFile("/nonexistent.lng", &bytes, &err));
  EXPECT_EQ(err, "/nonexistent.lng: cannot read: No such file or directory");
  EXPECT_FALSE(speechlang::readFile(testing::TempDir(), &bytes, &err));
  EXPECT_NE(err.find(": cannot read: Is a directory"), std::string::npos) << err;
}

// What the engine's language check finds in a blob that is not a language: its code in hex
// and where.
TEST(SpeechFiles, LanguageRefusalNamesTheCheck) {
  const std::vector<u8> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(speechlang::languageRefusal(wav), "0x80100001, shorter than the header at byte 0");
  std::vector<u8> longer(4096, 0);
  EXPECT_EQ(speechlang::languageRefusal(longer), "0x80100002, DataType at byte 0");
}

// A language as a disc holds it, behind its 16-byte wrapper: the contexts built for it carry
// the version of the blob behind the wrapper, so the engine takes them and hears the answer.
TEST(SpeechFiles, AWrappedLanguageHearsItsAnswers) {
  std::vector<u8> plain;
  std::vector<s16> samples;
  speechlang::Lexicon lex;
  std::string err;
  ASSERT_TRUE(speechlang::readFile(JA_LANGUAGE, &plain, &err)) << err;
  ASSERT_TRUE(speechlang::readLexicon(speechlang::lexiconPathFor(JA_LANGUAGE), &lex, &err)) << err;
  ASSERT_TRUE(speechlang::readWav(TEST_FIXTURE_DIR "/speech/f4-boushi.wav", &samples, &err)) << err;
  const std::vector<u8> wrapped = speechdata::wrapLanguage(plain);
  const std::string version = speechlang::languageVersion(wrapped);
  EXPECT_EQ(version, speechlang::languageVersion(plain));
  const std::vector<std::string> answers = {"やま", "ぼうし", "かわ", "うみ"};
  std::vector<u8> ctx;
  ASSERT_TRUE(speechlang::buildAnswerContext(lex, version, answers, &ctx, &err)) << err;
  speechlang::Recognition r;
  ASSERT_TRUE(speechlang::recognise(wrapped, ctx, samples, 4, &r, &err, speechlang::Listening::PushToTalk)) << err;
  EXPECT_EQ(r.Answer, 1);
}

}  // namespace
