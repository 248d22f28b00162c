// Message files: the texts of the message window engine's 19 built-in tables, written as
// UTF-8 with readable control codes, checked and turned into Shift-JIS texts and into the
// C++ source of the tables.
//
// The notation (one text a line: a message id and the text, codes in braces such as {line},
// {wait 60}, {color 255 0 0}, {choice none 0 3,1 9,1}, {ruby 1 はい}) is described at the top
// of the project's message file, data/messages/messages.txt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace msgtext {

struct Message {
  int id;
  std::vector<uint8_t> bytes;  // Shift-JIS with the codes and the end code
};

// Encodes one text; returns the empty string on success, else the reason it is refused.
std::string encode(std::string_view text, std::vector<uint8_t>& out);

// Reads a message file. Each refused line adds "NAME:LINE: reason" to errors.
std::vector<Message> parse(std::string_view contents, const std::string& name, std::vector<std::string>& errors);

// Later files replace the texts of the same id; the result is ordered by id.
std::vector<Message> merge(const std::vector<std::vector<Message>>& files);

// The C++ source of the tables t_quizemsgaddr0000 .. t_quizemsgaddr1200 and of
// mesgCtrlDataHeader; entries without a text point to the empty text (a lone end-erase code).
std::string tablesSource(const std::vector<Message>& messages, const std::string& origin);

}  // namespace msgtext
