// Message files: every control code turns into its bytes, every kind of bad line is refused
// with its file, line and reason, a later file replaces texts, and the build's tool fails
// on a bad file without writing the tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/msgtext/msgtext.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A text and the whole byte string that encode must give for it, closing byte included.
struct Good {
  const char* text;
  Bytes bytes;
};

// A text without an end code gets 0x01 added, the same byte {end} writes; {end-erase} closes it
// with 0x00 instead. The frame count of a wait takes two bytes, high byte first: {wait 300}
// becomes 0x03 0x01 0x2C, since 0x012C is 300.
TEST(MsgText, CodesAndCharactersBecomeTheirBytes) {
  // A doubled '{' gives one brace, while a lone '}' stands for itself. A choice writes the number
  // of its X,Y pairs between B and P, and "none" becomes 0xFF. A ruby writes how many characters
  // it covers, then the length of its reading in characters, not bytes: かんじ counts as 3 though it
  // takes six bytes.
  const Good cases[] = {
      {"A", {0x41, 0x01}},
      {"あ", {0x82, 0xA0, 0x01}},
      {"{{}", {0x7B, 0x7D, 0x01}},
      {"あ{end-erase}", {0x82, 0xA0, 0x00}},
      {"{end}", {0x01}},
      {"{key}{line}{erase}{default-color}", {0x02, 0x05, 0x04, 0x07, 0x01}},
      {"{wait 60}{wait 300}", {0x03, 0x00, 0x3C, 0x03, 0x01, 0x2C, 0x01}},
      {"{color 255 0 16}", {0x06, 0xFF, 0x00, 0x10, 0x01}},
      {"{insert 9}{picture 10}", {0x09, 0x09, 0x0A, 0x0A, 0x01}},
      {"{choice none 0 3,1 9,1}{end-erase}", {0x08, 0xFF, 0x02, 0x00, 0x03, 0x01, 0x09, 0x01, 0x00}},
      {"{choice 1 2 0,0 4,0 8,2}", {0x08, 0x01, 0x03, 0x02, 0x00, 0x00, 0x04, 0x00, 0x08, 0x02, 0x01}},
      {"漢字{ruby 2 かんじ}", {0x8A, 0xBF, 0x8E, 0x9A, 0x0B, 0x02, 0x03, 0x82, 0xA9, 0x82, 0xF1, 0x82, 0xB6, 0x01}},
      {"{ wait  1 }", {0x03, 0x00, 0x01, 0x01}},
  };
  for (const Good& c : cases) {
    Bytes out;
    // encode hands back its error as text, so an empty string means success.
    EXPECT_EQ(msgtext::encode(c.text, out), "") << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

struct Bad {
  const char* line;
  const char* reason;  // a part of the message
};

TEST(MsgText, EachKindOfBadLineIsRefusedWithItsLineAndReason) {
  // One glyph over the limit of 256.
  const std::string glyphs257(257, 'a');
  // 400 glyphs in total, but 200 on either side of the erase, so neither stretch reaches the
  // limit.
  const std::string erased = std::string(200, 'a') + "{erase}" + std::string(200, 'a');
  // Each row is a line and a part of the message it must cause. The last row shows that the glyphs
  // of a ruby reading count too: 1 + 254 + 2 = 257.
  const std::string bad[][2] = {
      {"001F x", "'001F' is not a message id"},
      {"0x1300 x", "'0x1300' is not a message id"},
      {"0x12345 x", "is not a message id"},
      {"0xZZ x", "is not a message id"},
      {"0x0001", "message 0x0001 has no text"},
      {"0x0001 a{bell}", "unknown code {bell}"},
      {"0x0001 a{}", "empty code {}"},
      {"0x0001 a{wait", "'{' without '}'"},
      {"0x0001 {wait}", "{wait F} takes a number of frames"},
      {"0x0001 {wait 65536}", "{wait F} takes a number of frames"},
      {"0x0001 {wait -1}", "{wait F} takes a number of frames"},
      {"0x0001 {key 1}", "{key} takes no arguments"},
      {"0x0001 {color 1 2}", "{color R G B} takes three numbers"},
      {"0x0001 {color 1 2 256}", "{color R G B} takes three numbers"},
      {"0x0001 {insert 10}", "{insert N} takes an insert string number"},
      {"0x0001 {picture 11}", "{picture N} takes a picture number"},
      {"0x0001 {choice 1 0}", "{choice B P X,Y ...}"},
      {"0x0001 {choice 1 0 1,1 2,1 3,1 4,1 5,1 6,1}", "has 6 positions (at most 5)"},
      {"0x0001 {choice 1 2 1,1 2,1}", "first position 2 is not one of its 2 positions"},
      {"0x0001 {choice 255 0 1,1}", "{choice B P X,Y ...}"},
      {"0x0001 {choice 1 0 1;1}", "{choice B P X,Y ...}"},
      {"0x0001 {choice 1 0 256,1}", "{choice B P X,Y ...}"},
      {"0x0001 {ruby 1 かな}", "{ruby} must follow a character"},
      {"0x0001 あ{line}{ruby 1 かな}", "{ruby} must follow a character"},
      {"0x0001 あい{ruby 3 かな}", "covers 3 characters but 2 precede it"},
      {"0x0001 あ{ruby 0 かな}", "{ruby N READING} takes"},
      {"0x0001 あ{ruby 1 ka}", "must be two-byte characters"},
      {"0x0001 あ{end}い", "text goes on after its {end}"},
      {"0x0001 あ{end-erase}{line}", "text goes on after its {end}"},
      {"0x0001 a\tb", "control character 0x09"},
      {"0x0001 ｱ", "half-width katakana"},
      {"0x0001 \xE2\x82\xAC", "has no Shift-JIS code"},  // the euro sign
      {"0x0001 \xF0\x9F\x98\x80", "has no Shift-JIS code"},
      {"0x0001 弌", "'弌' is not in the system font"},  // a level-2 kanji
      {"0x0001 髙", "'髙' is not in the system font"},  // a vendor extension
      {"0x0001 漢{ruby 1 かん弌}", "ruby 'かん弌' is not all in the system font"},
      {"0x0001 a\xE3\x81", "not UTF-8"},
      {"0x0001 a\xFF", "not UTF-8"},
      {"0x0001 " + glyphs257, "more than 256 glyphs without an {erase}"},
      {"0x0001 あ" + std::string(254, 'a') + "{ruby 1 かな}", "more than 256 glyphs"},
  };
  for (const auto& c : bad) {
    std::vector<std::string> errors;
    // The bad line stands third, after a comment and a blank line, so the expected prefix also
    // checks that skipped lines are counted. The good line behind it checks that parsing goes on
    // after an error.
    const auto messages = msgtext::parse("# comment\n\n" + c[0] + "\n0x0002 ok\n", "texts.txt", errors);
    // Fatal, because errors[0] is read next; a second entry would mean that one bad line was
    // reported twice.
    ASSERT_EQ(errors.size(), 1u) << c[0];
    // A result of 0 from this rfind means the message starts with the prefix.
    EXPECT_EQ(errors[0].rfind("texts.txt:3: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c[1]), std::string::npos) << c[0] << " gave " << errors[0];
    ASSERT_EQ(messages.size(), 1u) << c[0];  // the good line is kept
    EXPECT_EQ(messages[0].id, 2);
  }
  // Within the limit, and the glyph count starts again at an erase.
  std::vector<std::string> errors;
  msgtext::parse("0x0001 " + std::string(256, 'a') + "\n0x0002 " + erased + "\n", "t", errors);
  // The streamed errors[0] is evaluated only when the expectation fails, which is when there is an
  // element to read.
  EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST(MsgText, AnIdGivenTwiceIsRefusedAndALaterFileReplacesTexts) {
  std::vector<std::string> errors;
  // The spaces and the carriage return at the end of the second line must cause no error; the one
  // error expected belongs to the third line.
  const auto base = msgtext::parse("0x0001 a\n0x12FF b  \r\n0x0001 c\n", "base.txt", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "base.txt:3: message 0x0001 is given again (first on line 1)");
  const auto extra = msgtext::parse("0x12FF B\n0x0100 　\n", "extra.txt", errors);
  // Four kept texts share three ids. The result is ordered by id, not by file: 0x0100 comes before
  // 0x12FF although extra.txt gives it later.
  const auto all = msgtext::merge({base, extra});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].id, 0x0001);
  // 'a' and not 'c': within one file the first text of an id stays.
  EXPECT_EQ(all[0].bytes, (Bytes{'a', 0x01}));
  EXPECT_EQ(all[1].id, 0x0100);
  EXPECT_EQ(all[1].bytes, (Bytes{0x81, 0x40, 0x01}));  // a full-width space is text
  EXPECT_EQ(all[2].id, 0x12FF);
  EXPECT_EQ(all[2].bytes, (Bytes{'B', 0x01}));
}

TEST(MsgText, TheToolNamesEveryBadLineAndWritesNoTables) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(TEST_BINARY_DIR) / "msgtext_test";
  fs::create_directories(dir);
  const fs::path texts = dir / "bad.txt", out = dir / "tables.cpp";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool reads it.
  std::ofstream(texts) << "0x0001 a\n0x0002 {wait x}\n0x0003 b\n0x0004 {ruby 1 か}\n";
  // Tables left by an earlier run would make the last check fail.
  fs::remove(out);
  // popen reads standard output alone, so standard error is joined to it to catch the messages
  // wherever the tool prints them.
  const std::string cmd =
      std::string(TEST_BINARY_DIR) + "/tools/msgtext/mkmsgtables " + out.string() + " " + texts.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string said;
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) said.append(buf, n);
  // pclose gives the tool's exit status, and is called after the output has been read to its end.
  EXPECT_NE(pclose(p), 0);
  EXPECT_NE(said.find(texts.string() + ":2: message 0x0002: {wait F}"), std::string::npos) << said;
  EXPECT_NE(said.find(texts.string() + ":4: message 0x0004: {ruby} must follow a character"), std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
