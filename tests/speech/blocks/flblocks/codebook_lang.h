// Test languages whose code books the test spells out: the minimal language with its code
// books replaced (tied-state rows widened to match), checked and converted to native order.
#pragma once

#include <vector>

#include "tests/speech/langdata_support.h"
#include "tools/speechdata/speechdata.h"

// A code book of dimension `dim` from explicit words: first-stage words, for each the
// second-stage word numbers searched, second-stage words and their labels.
inline speechdata::CodeBook explicitBook(u32 dim, u32 compStart, std::vector<std::vector<f32>> first,
                                         std::vector<std::vector<u32>> cand, std::vector<std::vector<f32>> second,
                                         std::vector<u8> labels) {
  speechdata::CodeBook c = speechdata::makeCodeBook(dim, compStart, static_cast<u32>(first.size()),
                                                    cand.empty() ? 0 : static_cast<u32>(cand[0].size()),
                                                    static_cast<u32>(second.size()), 3, 0);
  c.First.clear();
  c.Index.clear();
  c.Second.clear();
  for (auto& w : first) c.First.insert(c.First.end(), w.begin(), w.end());
  for (auto& l : cand) c.Index.insert(c.Index.end(), l.begin(), l.end());
  for (auto& w : second) c.Second.insert(c.Second.end(), w.begin(), w.end());
  c.Labels = labels;
  return c;
}

inline speechdata::Language languageWithBooks(std::vector<speechdata::CodeBook> books) {
  speechdata::Language l = speechdata::minimalLanguage();
  l.CodeBooks = std::move(books);
  for (auto& row : l.TiedStates) row.assign(l.CodeBooks.size(), 0);
  return l;
}
