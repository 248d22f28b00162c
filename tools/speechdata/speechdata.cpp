// Writers of language, context, GCD and WRD blocks from their descriptions.
#include "tools/speechdata/speechdata.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "common/byteorder.h"

namespace speechdata {

namespace {

// Growing big-endian buffer behind the block writers in this namespace. Each write appends at the
// end through grow, so pos() before a write is the offset where that value will land, which is how
// section offsets get recorded; at32 alone goes back to bytes already written.
class Out {
 public:
  // Keeps only the low 16 bits, so counts and begins passed here must stay at or below 65535.
  void u16v(u32 v) { putBe16(grow(2), static_cast<u16>(v)); }
  void u32v(u32 v) { putBe32(grow(4), v); }
  void s32v(s32 v) { u32v(static_cast<u32>(v)); }
  void f32v(f32 v) { putBef32(grow(4), v); }
  void byte(u8 v) { *grow(1) = v; }
  // The field has a fixed width and must keep at least one zero after the text: with width 128,
  // 127 characters fit and 128 are refused. The rest is already zero from grow.
  void text(const std::string& s, size_t width) {
    if (s.size() >= width) throw std::invalid_argument("version text too long");
    u8* p = grow(width);
    std::memcpy(p, s.data(), s.size());
  }
  // Aligns to the start of the whole buffer, not to the start of the current section.
  void pad4() {
    while (b_.size() % 4) byte(0);
  }
  // count is the number of 16-bit values just written; an odd run gets one zero value. The result
  // is 4-byte aligned only if the run itself began on such a boundary.
  void padEven16(size_t count) {
    if (count % 2) u16v(0);
  }
  u32 pos() const { return static_cast<u32>(b_.size()); }
  // Overwrites four bytes that must already exist; used for size words that are known only once
  // everything is written.
  void at32(u32 off, u32 v) { putBe32(&b_[off], v); }
  std::vector<u8>& bytes() { return b_; }

 private:
  // The returned pointer holds only until the next grow, since the resize may move the storage;
  // callers fill it at once. n must not be 0.
  u8* grow(size_t n) {
    b_.resize(b_.size() + n, 0);
    return &b_[b_.size() - n];
  }
  std::vector<u8> b_;
};

// Bit 1 of the bit field packs two entries into a byte, rounding up: 3 entries take 2 bytes packed
// and 3 bytes otherwise.
u32 rowBytes(u32 nbrVennox, u32 bitField) { return (bitField & 1) ? (nbrVennox + 1) / 2 : nbrVennox; }

// The five arrays written for every book are checked before its first byte goes out; a wrong size
// throws std::invalid_argument. The Prob check depends on bitField, so a book has to be built with
// the same bit 1 as the language that holds it.
void writeCodeBook(Out& o, const CodeBook& c, u32 bitField) {
  const u32 start = o.pos();
  auto expect = [](size_t have, size_t want, const char* what) {
    if (have != want) throw std::invalid_argument(std::string("code book: wrong size of ") + what);
  };
  expect(c.First.size(), size_t(c.FirstSize) * c.Dim, "First");
  expect(c.Index.size(), size_t(c.FirstSize) * c.NbrInSecSearch, "Index");
  expect(c.Second.size(), size_t(c.SecondSize) * c.Dim, "Second");
  expect(c.Labels.size(), c.SecondSize, "Labels");
  expect(c.Prob.size(), size_t(c.SecondSize) * rowBytes(c.NbrVennox, bitField), "Prob");
  for (u32 v : {c.Dim, c.FirstSize, c.NbrInSecSearch, c.SecondSize, c.CompStart, c.NbrVennox}) o.u32v(v);
  for (f32 v : c.First) o.f32v(v);
  // A second-level record is Dim floats followed by one label word, hence the stride of Dim + 1:
  // with Dim 12, word 3 is stored as 39.
  for (u32 v : c.Index) o.u32v(v * (c.Dim + 1));  // stored as float positions
  for (u32 s = 0; s < c.SecondSize; ++s) {
    for (u32 j = 0; j < c.Dim; ++j) o.f32v(c.Second[s * c.Dim + j]);
    o.u32v(c.Labels[s]);
  }
  for (u8 v : c.Prob) o.byte(v);
  // Prob is a run of bytes, so the floats after it need padding, counted here from the start of
  // the book. Smooth is checked only under this flag; without it the array may have any size.
  if (bitField & 2) {
    while ((o.pos() - start) % 4) o.byte(0);
    expect(c.Smooth.size(), size_t(c.SecondSize) * c.SecondSize, "Smooth");
    for (f32 v : c.Smooth) o.f32v(v);
  }
}

// A u16 begin-table section: begin entries counted from the table's own start, then members.
void writeBeginTable16(Out& o, const std::vector<std::vector<u16>>& lists) {
  // The begin entries, closing one included, take up the first size + 1 places, so the first list
  // starts right after them. The lists {0} and {1, 2, 3} give begins 3, 4, 7 and then members 0,
  // 1, 2, 3.
  u32 begin = static_cast<u32>(lists.size()) + 1;
  for (const auto& l : lists) {
    o.u16v(begin);
    begin += static_cast<u32>(l.size());
  }
  o.u16v(begin);
  for (const auto& l : lists)
    for (u16 v : l) o.u16v(v);
}

}  // namespace

CodeBook makeCodeBook(u32 dim, u32 compStart, u32 firstSize, u32 nbrInSecSearch, u32 secondSize, u32 nbrVennox,
                      u32 bitField) {
  CodeBook c;
  c.Dim = dim;
  c.CompStart = compStart;
  c.FirstSize = firstSize;
  c.NbrInSecSearch = nbrInSecSearch;
  c.SecondSize = secondSize;
  c.NbrVennox = nbrVennox;
  for (u32 f = 0; f < firstSize; ++f)
    for (u32 j = 0; j < dim; ++j) c.First.push_back(static_cast<f32>(f) + 0.01f * static_cast<f32>(j));
  // With two first-level words, two candidates each and four second-level words the lists are 0, 1
  // and 1, 2. secondSize must not be 0 when there are candidates to fill in.
  for (u32 f = 0; f < firstSize; ++f)
    for (u32 k = 0; k < nbrInSecSearch; ++k) c.Index.push_back((f + k) % secondSize);
  for (u32 s = 0; s < secondSize; ++s) {
    for (u32 j = 0; j < dim; ++j) c.Second.push_back(0.5f * static_cast<f32>(s) + 0.001f * static_cast<f32>(j));
    c.Labels.push_back(static_cast<u8>(s));
  }
  // Uses the same row width as writeCodeBook, so the size check there passes as long as bit 1
  // agrees.
  const u32 row = rowBytes(nbrVennox, bitField);
  for (u32 s = 0; s < secondSize; ++s)
    for (u32 col = 0; col < row; ++col) c.Prob.push_back(static_cast<u8>(s * 16 + col * 3 + 1));
  // Filled whatever bitField says; writeCodeBook leaves it out unless bit 2 is set.
  for (u32 i = 0; i < secondSize; ++i)
    for (u32 j = 0; j < secondSize; ++j) c.Smooth.push_back(i == j ? 1.0f : 0.125f);
  return c;
}

// Writes the sections in a fixed order and notes each offset in a local layout, which is copied to
// the caller only at the end; if a check throws, the caller's layout is untouched. Optional
// sections that are not written keep offset 0, except ExtraEvent, which then equals End.
std::vector<u8> writeLanguage(const Language& lang, LanguageLayout* layout) {
  LanguageLayout lay;
  Out o;
  // Bits 4 and 64 given by the caller are dropped and set again from the optional members, so the
  // flags agree with the blocks that are written.
  u32 bits = lang.BitField & ~u32(4 | 64);
  if (lang.GenderCodeBook) bits |= 4;
  if (lang.ExtraEvent) bits |= 64;
  const u32 nCdb = static_cast<u32>(lang.CodeBooks.size());

  // Member totals over all lists, needed in the header before the lists themselves are written.
  u32 nStateErgStates = 0, nStateErgPhen = 0;
  for (const auto& l : lang.ErgodicStates) nStateErgStates += static_cast<u32>(l.size());
  for (const auto& l : lang.ErgodicPhenomes) nStateErgPhen += static_cast<u32>(l.size());
  if (lang.NbrErgodicPhenomes != lang.ErgodicPhenomes.size())
    throw std::invalid_argument("NbrErgodicPhenomes differs from the ergodic-phoneme lists");

  // Header.
  o.u32v(4099);
  o.u32v(0);  // Size, set at the end
  o.text(lang.Version, 128);
  for (u32 v : {nCdb,
                static_cast<u32>(lang.TiedStates.size()),
                lang.NbrNonErgodicPhenomes,
                static_cast<u32>(lang.ErgodicStates.size()),
                nStateErgStates,
                lang.NbrErgodicPhenomes,
                nStateErgPhen,
                lang.SilencePhenome,
                lang.UWSilencePhenome,
                lang.AdaptSilState,
                lang.SingleWordGarbagePhenome,
                lang.SentenceGarbagePhenome,
                lang.AnySpeechGarbagePhenome,
                static_cast<u32>(lang.SpeechUnits.size()),
                lang.NbrSpeechUnitClass,
                lang.NbrTones,
                lang.UserWordSpeechUnitClass,
                static_cast<u32>(lang.Warps.size()),
                static_cast<u32>(lang.TransWords.size()),
                static_cast<u32>(lang.PhenUserWordTraining.size()),
                bits})
    o.u32v(v);
  // Negative values go out in two's complement: -120 becomes 0xFF88.
  o.u16v(static_cast<u16>(lang.RecogWTP));
  o.u16v(static_cast<u16>(lang.SpellingWTP));

  lay.Warp = o.pos();
  for (const Warp& w : lang.Warps) {
    o.u32v(w.GenderMask);
    o.f32v(w.Factor);
  }
  lay.Vennox = o.pos();
  for (const auto& row : lang.TiedStates) {
    // nCdb counts the regular books only; a gender book adds no entry to the rows.
    if (row.size() != nCdb) throw std::invalid_argument("tied-state row needs one entry per code book");
    for (u16 v : row) o.u16v(v);
  }
  lay.ErgodicStates = o.pos();
  writeBeginTable16(o, lang.ErgodicStates);
  lay.ErgodicPhenomes = o.pos();
  writeBeginTable16(o, lang.ErgodicPhenomes);
  lay.ErgodicPenalty = o.pos();
  // One penalty for each ergodic-phoneme member, in list order. Missing ones are written as 0 and
  // surplus ones are ignored.
  for (u32 i = 0; i < nStateErgPhen; ++i)
    o.u16v(static_cast<u16>(i < lang.ErgodicPenalties.size() ? lang.ErgodicPenalties[i] : 0));
  // The sections since the warps are 16-bit values, while the code books start with 32-bit words.
  o.pad4();

  std::vector<const CodeBook*> books;
  for (const CodeBook& c : lang.CodeBooks) books.push_back(&c);
  // The gender book comes last, matching the order of LanguageLayout::CodeBooks, and is not part
  // of the header's book count.
  if (lang.GenderCodeBook) books.push_back(&*lang.GenderCodeBook);
  for (const CodeBook* c : books) {
    lay.CodeBooks.push_back(o.pos());
    writeCodeBook(o, *c, bits);
    o.pad4();
  }

  // Speech units: u32 begins in 16-bit units from the section start, then the records.
  lay.SpeechUnits = o.pos();
  // Each 32-bit begin counts as two units, and a record is Left, Right and its phonemes. Three
  // units with 1, 2 and 1 phonemes give begins 8, 11, 15, 18.
  u32 begin = 2 * (static_cast<u32>(lang.SpeechUnits.size()) + 1);
  for (const SpeechUnit& u : lang.SpeechUnits) {
    o.u32v(begin);
    begin += 2 + static_cast<u32>(u.Phonemes.size());
  }
  o.u32v(begin);
  for (const SpeechUnit& u : lang.SpeechUnits) {
    o.u16v(u.Left);
    o.u16v(u.Right);
    for (u16 p : u.Phonemes) o.u16v(p);
  }
  o.pad4();

  // Transcription words: counts, lexicon, word begins (positions in the table), pron begins.
  lay.TransWord = o.pos();
  u32 nPron = 0, nLex = 0;
  for (const Prons& w : lang.TransWords)
    for (const auto& p : w) {
      ++nPron;
      nLex += static_cast<u32>(p.size());
    }
  o.u32v(nPron);
  o.u32v(nLex);
  for (const Prons& w : lang.TransWords)
    for (const auto& p : w)
      for (u16 v : p) o.u16v(v);
  // Word begins point past the words + 1 word entries into the pronunciation begins, while those
  // count lexicon entries from 0. Four words with pronunciations {}, {3}, {4} {4 5}, {} give word
  // begins 5, 5, 6, 8, 8 and pronunciation begins 0, 1, 2, 4. A word without pronunciations shares
  // its begin with the next entry.
  u32 pos = static_cast<u32>(lang.TransWords.size()) + 1;
  for (const Prons& w : lang.TransWords) {
    o.u16v(pos);
    pos += static_cast<u32>(w.size());
  }
  o.u16v(pos);
  u32 lex = 0;
  for (const Prons& w : lang.TransWords)
    for (const auto& p : w) {
      o.u16v(lex);
      lex += static_cast<u32>(p.size());
    }
  o.u16v(lex);

  lay.PhenUserWordTraining = o.pos();
  for (u16 v : lang.PhenUserWordTraining) o.u16v(v);
  // Block12 contents are used only when a gender book is present; on their own they are ignored.
  if (lang.GenderCodeBook) {
    lay.Block12 = o.pos();
    writeCodeBook(o, lang.Block12 ? *lang.Block12 : *lang.GenderCodeBook, bits);
  }
  if (lang.NbrTones != 0) {
    lay.Tones = o.pos();
    const ToneData& t = lang.Tones;
    for (u32 v : {t.D0, t.D1, t.D2, t.OffsetForFinals}) o.u16v(v);
    // The product is cut to 16 bits and the stored count rounded up to a multiple of four: 1 x 2 x
    // 3 gives 6 used and 8 stored entries. Places past the used count are 0 even if Matrix is
    // longer.
    const u32 used = static_cast<u16>(u32(t.D0) * t.D1 * t.D2);
    const u32 stored = (used + 3) & ~3u;
    for (u32 i = 0; i < stored; ++i) o.u16v(i < t.Matrix.size() && i < used ? t.Matrix[i] : 0);
  } else {
    o.pad4();
  }

  lay.ExtraEvent = o.pos();
  if (lang.ExtraEvent) {
    const ExtraEventData& x = *lang.ExtraEvent;
    std::vector<u16> items;
    std::vector<u32> pronBegins, wordBegins;
    // The tables are collected first because the totals precede them in the section. Word begins
    // count from the start of the combined table: two words with one and two pronunciations give
    // 3, 4, 6.
    for (const auto& w : x.Words) {
      wordBegins.push_back(static_cast<u32>(x.Words.size() + 1 + pronBegins.size()));
      for (const auto& p : w) {
        pronBegins.push_back(static_cast<u32>(items.size()));
        items.insert(items.end(), p.begin(), p.end());
      }
    }
    wordBegins.push_back(static_cast<u32>(x.Words.size() + 1 + pronBegins.size()));
    // Taken before the closing entry is added, which would otherwise be counted as a
    // pronunciation.
    const u32 nProns = static_cast<u32>(pronBegins.size());
    pronBegins.push_back(static_cast<u32>(items.size()));
    o.s32v(x.LeadingPenalty);
    o.s32v(x.TrailingPenalty);
    o.s32v(x.RejectionPenalty);
    o.s32v(x.RejectionPathPenalty);
    for (u32 v :
         {x.SilencePhenome, static_cast<u32>(items.size()), nProns, x.LeadingWord, x.TrailingWord, x.RejectionWord})
      o.u32v(v);
    for (u16 v : items) o.u16v(v);
    o.padEven16(items.size());
    for (u32 v : wordBegins) o.u32v(v);
    for (u32 v : pronBegins) o.u32v(v);
  }
  lay.End = o.pos();
  o.at32(4, lay.End);
  if (layout) *layout = lay;
  // bytes() returns a reference, so the move is what avoids copying the whole blob.
  return std::move(o.bytes());
}

// The other 12 wrapper bytes stay zero. Offsets in LanguageLayout count from the blob, so add 16
// to use them on the wrapped buffer.
std::vector<u8> wrapLanguage(const std::vector<u8>& blob) {
  std::vector<u8> out(16 + blob.size(), 0);
  putBe32(out.data(), 0x00091874);
  std::copy(blob.begin(), blob.end(), out.begin() + 16);
  return out;
}

Language minimalLanguage() {
  Language l;
  l.Warps = {{1, 1.0f}, {2, 1.1f}, {4, 1.2f}};
  l.NbrErgodicPhenomes = 2;     // phonemes 0 and 1: garbage models
  l.NbrNonErgodicPhenomes = 4;  // phoneme 2 silence, 3 to 5 speech
  l.SilencePhenome = 2;
  l.UWSilencePhenome = 2;
  l.AdaptSilState = 0;
  l.SingleWordGarbagePhenome = 0;
  l.SentenceGarbagePhenome = 1;
  l.AnySpeechGarbagePhenome = 1;
  l.NbrSpeechUnitClass = 2;
  l.UserWordSpeechUnitClass = 1;
  l.RecogWTP = -120;
  l.SpellingWTP = 35;
  l.TiedStates = {{0, 0}, {1, 1}, {2, 0}, {1, 2}};
  l.ErgodicStates = {{0}, {1, 2, 3}};
  l.ErgodicPhenomes = {{0}, {0, 1}};
  l.ErgodicPenalties = {0, 4, -8};
  // Built with bit field 0, one byte per Prob entry; setting bit 1 in BitField means building
  // these books again with it.
  l.CodeBooks = {makeCodeBook(12, 0, 2, 2, 4, 3, 0), makeCodeBook(12, 12, 2, 2, 4, 3, 0)};
  l.SpeechUnits = {{0, 0, {2}}, {0, 1, {3, 4}}, {1, 0, {5}}};
  // The empty first and last words exercise words without a pronunciation.
  l.TransWords = {{}, {{3}}, {{4}, {4, 5}}, {}};
  l.PhenUserWordTraining = {3, 4};
  return l;
}

std::vector<u8> writeContext(const Context& ctx, ContextLayout* layout) {
  ContextLayout lay;
  Out o;
  // Start and stop words are counted from bits 1 and 2 of Props, so a word with both bits counts
  // in both totals.
  u32 nItem = 0, nPron = 0, nFollower = 0, nStart = 0, nStop = 0;
  for (const ContextWord& w : ctx.Words) {
    for (const Pron& p : w.Prons) {
      ++nPron;
      nItem += static_cast<u32>(p.Items.size());
    }
    nFollower += static_cast<u32>(w.Followers.size());
    nStart += (w.Props & 1) ? 1 : 0;
    nStop += (w.Props & 2) ? 1 : 0;
  }
  const u32 nWord = static_cast<u32>(ctx.Words.size());
  o.u32v(6);
  o.u32v(0);
  o.text(ctx.Version, 128);
  for (u32 v : {ctx.TS, ctx.Accuracy, ctx.Rejection, ctx.Garbage, nItem, nWord, nPron, nFollower, nStart, nStop,
                ctx.GarbageWordID, ctx.ContextType})
    o.u32v(v);

  lay.Lexicon = o.pos();
  std::vector<u32> pronBegins;
  for (const ContextWord& w : ctx.Words)
    for (const Pron& p : w.Prons) {
      // Begins are in 16-bit units from the lexicon start, and each pronunciation takes its Kind
      // plus its items. smallContext gives 0, 2, 5, 9 and the closing 11, an odd length that the
      // padding below evens out.
      pronBegins.push_back((o.pos() - lay.Lexicon) / 2);
      o.u16v(p.Kind);
      for (u16 v : p.Items) o.u16v(v);
    }
  pronBegins.push_back((o.pos() - lay.Lexicon) / 2);
  o.padEven16(nItem + nPron);

  lay.BeginOfWords = o.pos();
  // Same scheme as the transcription words, in 32-bit entries: three words with 1, 2 and 1
  // pronunciations give 4, 5, 7, 8.
  u32 entry = nWord + 1;
  for (const ContextWord& w : ctx.Words) {
    o.u32v(entry);
    entry += static_cast<u32>(w.Prons.size());
  }
  o.u32v(entry);
  for (u32 v : pronBegins) o.u32v(v);

  lay.WordProps = o.pos();
  for (const ContextWord& w : ctx.Words) o.u16v(w.Props);
  o.padEven16(nWord);

  lay.Syntax = o.pos();
  // Follower begins count from the start of this section: followers {1}, {2}, {} give 4, 5, 6, 6,
  // then the members 1, 2.
  u32 follower = nWord + 1;
  for (const ContextWord& w : ctx.Words) {
    o.u32v(follower);
    follower += static_cast<u32>(w.Followers.size());
  }
  o.u32v(follower);
  for (const ContextWord& w : ctx.Words)
    for (u32 f : w.Followers) o.u32v(f);
  lay.End = o.pos();
  o.at32(4, lay.End);
  if (layout) *layout = lay;
  return std::move(o.bytes());
}

Context smallContext() {
  Context c;
  c.GarbageWordID = 2;
  c.Words = {
      {0x01, {{1, {0}}}, {1}},
      {0x80, {{1, {1, 2}}, {2, {3, 4, 5}}}, {2}},
      {0x02, {{1, {0}}}, {}},
  };
  return c;
}

// The body is the mask and 18 words, 76 bytes; all parameters are written, whatever the mask says.
GcdSub gcdParams(u32 usedMask, const std::array<u32, kGcdParams>& params) {
  Out o;
  o.u32v(usedMask);
  for (u32 v : params) o.u32v(v);
  return {1, std::move(o.bytes())};
}

GcdSub gcdActionArray(const std::vector<u32>& actions) {
  Out o;
  o.u32v(static_cast<u32>(actions.size()));
  // Sub-block offsets include the 8-byte type and size that writeGcd puts in front: 8 plus the
  // count and this offset make 16.
  o.u32v(16);  // offset of the action array from the sub-block start
  for (u32 v : actions) o.u32v(v);
  return {2, std::move(o.bytes())};
}

GcdSub gcdActionList(const std::vector<u32>& wordIds, const std::vector<u32>& actions) {
  if (wordIds.size() != actions.size()) throw std::invalid_argument("action list sizes differ");
  const u32 n = static_cast<u32>(actions.size());
  Out o;
  o.u32v(n);
  o.u32v(20);
  // The actions follow n word ids of four bytes: for n = 3 the ids start at 20 and the actions at
  // 32.
  o.u32v(20 + 4 * n);
  for (u32 v : wordIds) o.u32v(v);
  for (u32 v : actions) o.u32v(v);
  return {3, std::move(o.bytes())};
}

GcdSub gcdActionPosList(const std::vector<WordWithPos>& words, const std::vector<u32>& actions) {
  if (words.size() != actions.size()) throw std::invalid_argument("action list sizes differ");
  const u32 n = static_cast<u32>(actions.size());
  Out o;
  o.u32v(n);
  o.u32v(20);
  // Each entry is a position and a word id, eight bytes, so for n = 3 the actions start at 44.
  o.u32v(20 + 8 * n);
  for (const WordWithPos& w : words) {
    o.u32v(w.Pos);
    o.u32v(w.WordId);
  }
  for (u32 v : actions) o.u32v(v);
  return {4, std::move(o.bytes())};
}

std::vector<u8> writeGcd(const std::vector<GcdSub>& subs) {
  Out o;
  o.u32v(0x20444347);
  o.u32v(0);
  for (const GcdSub& s : subs) {
    o.u32v(s.Type);
    // The size covers the type and size words as well as the body, so adding it to a sub-block's
    // start gives the next one.
    o.u32v(static_cast<u32>(8 + s.Body.size()));
    for (u8 b : s.Body) o.byte(b);
  }
  o.at32(4, o.pos());
  return std::move(o.bytes());
}

// Words are zero-terminated and stored back to back, so an empty word takes one byte and a word
// must not contain a zero itself. Only the end of the list is padded.
std::vector<u8> writeWrd(const std::vector<std::string>& words) {
  Out o;
  o.u32v(0);
  o.u32v(static_cast<u32>(words.size()));
  for (const std::string& w : words) {
    for (char ch : w) o.byte(static_cast<u8>(ch));
    o.byte(0);
  }
  o.pad4();
  return std::move(o.bytes());
}

}  // namespace speechdata
