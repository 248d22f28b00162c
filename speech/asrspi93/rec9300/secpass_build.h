// Working tables the second-pass builders share: the prefix tree of (word, pronunciation)
// nodes and its links, insertion of one word sequence, the start and stop word of a tree
// context, and a walk over a tree-search result entry's word chain.
#pragma once

#include "common/types.h"
#include "speech/asrspi93/rec9300/engine.h"

namespace secpass {

constexpr u16 kNone = 0xFFFF;  // no link; node and link indices stay below it

struct _NODE {
  u32 OldWordID;
  u32 OldPronID;
  u16 iVertex;  // first link, kNone for none
  u8 bEnd;      // a hypothesis ends at this node
};

struct _VERTEX {
  u16 iNode;
  u16 iVertex;         // next link of the same source node
  u16 TransWordIndex;  // transcription word on the link, kNone for a direct link
};

struct Tree {
  _NODE* pNodeTable;
  _VERTEX* pVertexTable;
  u32 NodeCap, VertexCap;
  u32 NextNode, NextVertex;
};

struct SeqWord {
  u32 WordID;
  u32 FirstPron;  // pronunciation index of the word's first pronunciation
  u32 NbrProns;
};

// Tables for nProns nodes below the root and nProns x hiPron links (at most 65535 of each).
u8 allocTree(_ENGINE* e, Tree& t, u64 nProns, u32 hiPron);
void freeTree(_ENGINE* e, Tree& t);
// Follows the sequence from the root through nodes of the words' first pronunciations; the
// number of words matched, and the last node matched (0, the root, for none) in *pCur.
u32 descend(const Tree& t, const SeqWord* seq, u32 n, u32* pCur);
// Merges one sequence into the tree. 0, or 1 when the tables would overflow.
u8 insertSequence(Tree& t, const SeqWord* seq, u32 n);

// The items of the context's pronunciation PronID (index from the first pronunciation), with
// its kind and item count.
const u16* pronItems(const _ASRSPI_CONTEXT* ctx, u32 PronID, u16* pKind, u32* pN);

struct StartStop {
  u32 Start, Stop;
};
// 0, or 1 when the context lacks either word or one has no pronunciation.
u8 findStartStop(const _ASRSPI_CONTEXT* ctx, StartStop* out);

// The words of one tree-search result entry, last word first.
class ChainWalk {
 public:
  ChainWalk(const _ENGINE* e, s32 id);
  bool next(u32* w);
  bool failed = false;

 private:
  const _ENGINE* e_;
  u32 idx_ = ISOWORD_NO_PREV, word_ = 0, steps_ = 0;
  bool single_ = false, done_ = false;
};

// Fills seq with the start word, the entry's words in spoken order and the stop word (the
// chain was checked); returns the length. bw is the context's begin table.
u32 framedSequence(const _ENGINE* e, const u32* bw, const StartStop& ends, s32 WordID, SeqWord* seq);

}  // namespace secpass
