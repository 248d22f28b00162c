// Layout arithmetic of the context blob, shared by the accessors and the checks.
#pragma once

#include "common/types.h"

namespace ctxlayout {

// Header field offsets.
enum : u32 {
  DataType = 0,
  Size = 4,
  VersionInfo = 8,
  TS = 136,
  Accuracy = 140,
  Rejection = 144,
  Garbage = 148,
  NbrItem = 152,
  NbrWord = 156,
  NbrPron = 160,
  NbrFollower = 164,
  NbrStartWord = 168,
  NbrStopWord = 172,
  GarbageWordID = 176,
  ContextType = 180,
  Lexicon = 184,
};

struct Sections {
  u64 Lexicon, BeginOfWords, WordProp, Syntax;
};

inline Sections sections(u32 nItem, u32 nWord, u32 nPron) {
  Sections s;
  s.Lexicon = Lexicon;
  s.BeginOfWords = s.Lexicon + 2 * ((u64(nItem) + nPron + 1) & ~u64(1));
  s.WordProp = s.BeginOfWords + 4 * (u64(nWord) + 1) + 4 * (u64(nPron) + 1);
  s.Syntax = s.WordProp + 2 * ((u64(nWord) + 1) & ~u64(1));
  return s;
}

}  // namespace ctxlayout
