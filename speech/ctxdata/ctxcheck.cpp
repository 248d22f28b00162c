// Checks of a big-endian context blob before use, its native copy, and the check of a
// context's items against its language.
#include <cstring>

#include "common/byteorder.h"
#include "speech/ctxdata/ctxdata.h"
#include "speech/ctxdata/ctxlayout.h"
#include "speech/langdata/blobcheck.h"

namespace C = ctxlayout;

namespace {

// Carries what the checking pass learned to the conversion, so that convert() swaps just the
// ranges run() has measured and needs no tests of its own. The contents count only after run() has
// returned DATACHECK_OK, because a failed run leaves them partly filled.
struct Layout {
  u32 Size = 0;
  C::Sections S{};
  u64 BeginEntries = 0, SyntaxEntries = 0;
  u32 NbrWord = 0;
};

class ContextCheck : public blobcheck::Checker {
 public:
  using Checker::Checker;

  s32 run(Layout& lay) {
    // This comes before the first field read, so that all header fields lie inside the blob.
    if (size_ < C::Lexicon) return fail(DATACHECK_ERR_TRUNCATED, 0, "shorter than the header");
    if (r32(C::DataType) != CONTEXT_DATATYPE) return fail(DATACHECK_ERR_DATATYPE, 0, "DataType");
    RET(checkSize(C::Lexicon));
    lay.Size = static_cast<u32>(size_);
    const u32 nItem = r32(C::NbrItem), nWord = r32(C::NbrWord), nPron = r32(C::NbrPron);
    // Compiled contexts size their word masks and mean branching by the word count.
    if (nWord == 0) return fail(DATACHECK_ERR_COUNT, C::NbrWord, "NbrWord is 0");
    // The offsets are 64-bit, so counts near the 32-bit limit cannot wrap to a small offset and
    // slip past the range checks.
    const C::Sections s = C::sections(nItem, nWord, nPron);
    lay.S = s;
    lay.NbrWord = nWord;
    // Each pronunciation adds one kind word to the lexicon on top of its items.
    const u64 nLex = u64(nItem) + nPron;
    RET(need(s.Lexicon, s.BeginOfWords - s.Lexicon, "lexicon"));
    // Words own the pronunciations in order, all of them; each pronunciation is its kind
    // word and at least one item.
    const u64 pronStart = u64(nWord) + 1;
    // Word begins are indices into the begin table itself, where the pronunciation begins follow
    // the NbrWord + 1 word entries. With 2 words and 3 pronunciations the word entries run from 3
    // to 6, and the table has 3 + 3 + 1 = 7 entries.
    RET(beginTable32(s.BeginOfWords, nWord, pronStart, pronStart + nPron, 0, true, "word begins"));
    RET(beginTable32(s.BeginOfWords + 4 * pronStart, nPron, blobcheck::kAny, nLex, 2, false, "pronunciation begins"));
    lay.BeginEntries = pronStart + nPron + 1;
    RET(need(s.WordProp, s.Syntax - s.WordProp, "word properties"));
    // Syntax: follower lists inside the same array, behind its NbrWord + 1 index entries.
    RET(beginTable32(s.Syntax, nWord, blobcheck::kAny, blobcheck::kAny, 0, false, "syntax"));
    // Follower positions count u32 entries from the start of the syntax section, index included.
    // With 2 words, first = 3 and last = 7, the followers are entries 3 to 6 and the section needs
    // 28 bytes.
    const u64 first = r32(s.Syntax), last = r32(s.Syntax + 4ull * nWord);
    if (first < pronStart) return fail(DATACHECK_ERR_BEGINTABLE, s.Syntax, "syntax");
    // The extent has to be confirmed before the loop reads the followers.
    RET(need(s.Syntax, 4 * last, "syntax followers"));
    for (u64 i = first; i < last; ++i)
      if (r32(s.Syntax + 4 * i) >= nWord) return fail(DATACHECK_ERR_INDEX, s.Syntax + 4 * i, "follower");
    lay.SyntaxEntries = last;
    return DATACHECK_OK;
  }
};

// Each section is swapped at its own element width, 16 bits for lexicon and word properties, 32
// bits for the rest. Bytes outside these ranges, the version text among them, stay as copied.
// memcpy needs separate blocks, so dst must either equal src or not overlap it.
void convert(const u8* src, u8* dst, const Layout& lay) {
  using blobcheck::swap16;
  using blobcheck::swap32;
  if (dst != src) std::memcpy(dst, src, lay.Size);  // a copy in place needs only the swaps
  swap32(src, dst, C::DataType, 8);
  // These 48 bytes are the twelve header fields from TS to ContextType.
  swap32(src, dst, C::TS, C::Lexicon - C::TS);
  swap16(src, dst, lay.S.Lexicon, lay.S.BeginOfWords - lay.S.Lexicon);
  swap32(src, dst, lay.S.BeginOfWords, 4 * lay.BeginEntries);
  swap16(src, dst, lay.S.WordProp, lay.S.Syntax - lay.S.WordProp);
  swap32(src, dst, lay.S.Syntax, 4 * lay.SyntaxEntries);
}

// Shared body of the plain check and the native copy. The destination is tested only once the blob
// has passed, since its Size is known then, and nothing is written to it on failure.
s32 check(const void* pBuf, u32 u32BufLen, void* pDst, u32 u32DstLen, _DATACHECK* pCheck, bool copy) {
  Layout lay;
  ContextCheck c(pBuf, u32BufLen, pCheck);
  s32 r = c.start();
  if (r == DATACHECK_OK) r = c.run(lay);
  if (copy && r == DATACHECK_OK && (!pDst || u32DstLen < lay.Size))
    r = c.fail(DATACHECK_ERR_OUTBUF, 0, "native copy buffer too small");
  if (copy && r == DATACHECK_OK) convert(static_cast<const u8*>(pBuf), static_cast<u8*>(pDst), lay);
  return c.finish(r);
}

}  // namespace

s32 contextCheckData(const void* pBuf, u32 u32BufLen, _DATACHECK* pCheck) {
  return check(pBuf, u32BufLen, nullptr, 0, pCheck, false);
}

s32 contextMakeNativeCopy(const void* pBuf, u32 u32BufLen, void* pDst, u32 u32DstLen, _DATACHECK* pCheck) {
  return check(pBuf, u32BufLen, pDst, u32DstLen, pCheck, true);
}

s32 contextCheckForLanguage(PCTX pCtx, PLANG pLang, _DATACHECK* pCheck) {
  s32 r = DATACHECK_OK;
  u64 off = 0;
  const char* what = "";
  if (!pCtx || !pCtx->pCtx || !pLang || !pLang->pLang) {
    r = DATACHECK_ERR_NULL;
    what = "NULL context or language";
  } else {
    const u16* lex = pCtx->contextGetpLex(pCtx);
    const u32 nWord = pCtx->contextGetNbrWord(pCtx), nPron = pCtx->contextGetNbrPron(pCtx);
    // Skips the NbrWord + 1 word entries to reach the pronunciation begins. Their closing entry
    // makes pron[k + 1] readable for the last pronunciation too.
    const u32* pron = pCtx->contextGetpBeginOfWords(pCtx) + nWord + 1;
    const u32 nUnit = pLang->langGetNbrSpeechUnit(pLang), nPhen = pLang->langGetNbrPhenome(pLang);
    for (u32 k = 0; k < nPron && r == DATACHECK_OK; ++k) {
      // The first lexicon entry of a pronunciation is its kind, which picks the limit; the items
      // start one entry later.
      const u32 limit = lex[pron[k]] == 1 ? nUnit : nPhen;
      for (u32 i = pron[k] + 1; i < pron[k + 1]; ++i)
        if (lex[i] >= limit) {
          r = DATACHECK_ERR_INDEX;
          // Byte offset of the offending item in the blob: lexicon index 10 gives 184 + 20 = 204.
          off = C::Lexicon + 2ull * i;
          what = lex[pron[k]] == 1 ? "speech unit not below NbrSpeechUnit" : "phoneme not below NbrPhenome";
          break;
        }
    }
  }
  if (pCheck) *pCheck = {r, static_cast<u32>(off), 0, what};
  return r;
}
