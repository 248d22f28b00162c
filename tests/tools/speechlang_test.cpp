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

// The Japanese language and a context of four answers built for the version of `language`
// (the shipped blob when empty).
struct Japanese {
  std::vector<u8> language, context;
  const std::vector<std::string> answers = {"やま", "ぼうし", "かわ", "うみ"};
};
Japanese japanese(std::vector<u8> language = {}) {
  Japanese j;
  speechlang::Lexicon lex;
  std::string err;
  if (language.empty()) {
    EXPECT_TRUE(speechlang::readFile(JA_LANGUAGE, &language, &err)) << err;
  }
  EXPECT_TRUE(speechlang::readLexicon(speechlang::lexiconPathFor(JA_LANGUAGE), &lex, &err)) << err;
  j.language = std::move(language);
  EXPECT_TRUE(speechlang::buildAnswerContext(lex, speechlang::languageVersion(j.language), j.answers, &j.context, &err))
      << err;
  return j;
}

std::vector<s16> fixture(const std::string& name) {
  std::vector<s16> samples;
  std::string err;
  EXPECT_TRUE(speechlang::readWav(TEST_FIXTURE_DIR "/speech/" + name, &samples, &err)) << err;
  return samples;
}

// A language as a disc holds it, behind its 16-byte wrapper: the contexts built for it carry
// the version of the blob behind the wrapper, so the engine takes them and hears the answer.
TEST(SpeechFiles, AWrappedLanguageHearsItsAnswers) {
  std::vector<u8> plain;
  std::string err;
  ASSERT_TRUE(speechlang::readFile(JA_LANGUAGE, &plain, &err)) << err;
  const std::vector<u8> wrapped = speechdata::wrapLanguage(plain);
  EXPECT_EQ(speechlang::languageVersion(wrapped), speechlang::languageVersion(plain));
  const Japanese j = japanese(wrapped);
  speechlang::Recognition r;
  ASSERT_TRUE(speechlang::recognise(j.language, j.context, fixture("f4-boushi.wav"), 4, &r, &err,
                                    speechlang::Listening::PushToTalk))
      << err;
  EXPECT_EQ(r.Answer, 1);
}

// Files heard one after another in a batch are each heard as alone: an answer, another
// speaker's, room hum and a file of another word, in both orders and both listening modes.
TEST(SpeechFiles, ABatchHearsEachFileAsAlone) {
  const Japanese j = japanese();
  const std::vector<std::vector<s16>> files = {fixture("f4-boushi.wav"), fixture("m7-fujisan.wav"),
                                               fixture("ja-hum.wav"), fixture("ja-00.wav")};
  const auto fields = [](const speechlang::Recognition& r) {
    return std::vector<int>{r.Answer, r.Conf, r.TimedOut, r.TooLoud, r.Listened, r.Condition};
  };
  for (const speechlang::Listening how : {speechlang::Listening::ButtonFree, speechlang::Listening::PushToTalk}) {
    std::vector<std::vector<int>> alone;
    std::string err;
    for (const std::vector<s16>& f : files) {
      speechlang::Recognition r;
      ASSERT_TRUE(speechlang::recognise(j.language, j.context, f, 4, &r, &err, how)) << err;
      alone.push_back(fields(r));
    }
    for (const bool reversed : {false, true}) {
      speechlang::Listener listener(j.language, j.context, 4, how);
      for (size_t n = 0; n < files.size(); ++n) {
        const size_t i = reversed ? files.size() - 1 - n : n;
        speechlang::Recognition r;
        ASSERT_TRUE(listener.hear(files[i], &r, &err)) << err;
        EXPECT_EQ(fields(r), alone[i]) << "file " << i << (reversed ? " reversed" : "")
                                       << (how == speechlang::Listening::PushToTalk ? " push-to-talk" : "");
      }
    }
  }
}

}  // namespace
