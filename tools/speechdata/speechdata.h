// Fixture writers for the speech engine's outside data: language blobs, recognition-context
// blobs, action and parameter tables (GCD blocks) and word lists (WRD blocks), all written
// big-endian from a readable description. Counts and begin tables are derived from the
// description, so a written blob is consistent; tests that need a broken blob patch the bytes
// of a good one at the offsets the writer reports.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/types.h"

namespace speechdata {

// ---- Language ----

struct CodeBook {
  u32 Dim = 12;
  u32 CompStart = 0;
  u32 FirstSize = 2;
  u32 NbrInSecSearch = 2;
  u32 SecondSize = 4;
  u32 NbrVennox = 3;
  std::vector<f32> First;   // FirstSize x Dim
  std::vector<u32> Index;   // FirstSize x NbrInSecSearch second-level word numbers
  std::vector<f32> Second;  // SecondSize x Dim
  std::vector<u8> Labels;   // SecondSize label bytes
  std::vector<u8> Prob;     // SecondSize rows of the stored row width
  std::vector<f32> Smooth;  // SecondSize x SecondSize, written with the smoothing flag
};

// A code book with deterministic contents: distinct code words, candidate lists that
// cycle through the second level, label i for word i, probability bytes from a small formula.
CodeBook makeCodeBook(u32 dim, u32 compStart, u32 firstSize, u32 nbrInSecSearch, u32 secondSize, u32 nbrVennox,
                      u32 bitField);

struct SpeechUnit {
  u16 Left = 0;
  u16 Right = 0;  // the unit's tone in a tonal language
  std::vector<u16> Phonemes;
};

struct ToneData {
  u16 D0 = 0, D1 = 0, D2 = 0;
  u16 OffsetForFinals = 0;
  std::vector<u16> Matrix;  // D0 x D1 x D2 entries (missing ones are 0)
};

struct ExtraEventData {
  s32 LeadingPenalty = 0, TrailingPenalty = 0, RejectionPenalty = 0, RejectionPathPenalty = 0;
  u32 SilencePhenome = 0;
  u32 LeadingWord = 0, TrailingWord = 0, RejectionWord = 0;
  // Word -> pronunciations -> speech units.
  std::vector<std::vector<std::vector<u16>>> Words;
};

struct Warp {
  u32 GenderMask;
  f32 Factor;
};

using Prons = std::vector<std::vector<u16>>;

struct Language {
  std::string Version = "test language 1.0";
  u32 BitField = 0;  // bit 4 follows GenderCodeBook, bit 64 follows ExtraEvent
  u32 NbrNonErgodicPhenomes = 0;
  u32 NbrErgodicPhenomes = 0;
  u32 SilencePhenome = 0, UWSilencePhenome = 0, AdaptSilState = 0;
  u32 SingleWordGarbagePhenome = 0, SentenceGarbagePhenome = 0, AnySpeechGarbagePhenome = 0;
  u32 NbrSpeechUnitClass = 1;
  u32 UserWordSpeechUnitClass = 0;
  u32 NbrTones = 0;  // the tone section is written when nonzero
  s16 RecogWTP = 0, SpellingWTP = 0;
  std::vector<Warp> Warps;
  std::vector<std::vector<u16>> TiedStates;       // one row per state, one entry per code book
  std::vector<std::vector<u16>> ErgodicStates;    // members (tied-state rows) per ergodic state
  std::vector<std::vector<u16>> ErgodicPhenomes;  // members (ergodic states) per ergodic phoneme
  std::vector<s16> ErgodicPenalties;              // one per ergodic-phoneme member (default 0)
  std::vector<CodeBook> CodeBooks;
  std::optional<CodeBook> GenderCodeBook;  // sets bit 4; block 12 then follows section 11
  std::optional<CodeBook> Block12;         // block 12's contents (default: the gender book)
  std::vector<SpeechUnit> SpeechUnits;
  std::vector<Prons> TransWords;  // word -> pronunciations -> phonemes
  std::vector<u16> PhenUserWordTraining;
  ToneData Tones;
  std::optional<ExtraEventData> ExtraEvent;  // sets bit 64
};

// Where the writer put each section (offsets from the blob start).
struct LanguageLayout {
  u32 Warp = 0, Vennox = 0, ErgodicStates = 0, ErgodicPhenomes = 0, ErgodicPenalty = 0;
  std::vector<u32> CodeBooks;  // regular books, then the gender book
  u32 SpeechUnits = 0, TransWord = 0, PhenUserWordTraining = 0, Block12 = 0, Tones = 0;
  u32 ExtraEvent = 0, End = 0;
};

std::vector<u8> writeLanguage(const Language& lang, LanguageLayout* layout = nullptr);

// Prefixes the 16-byte wrapper (first word 0x00091874) that a language buffer may carry.
std::vector<u8> wrapLanguage(const std::vector<u8>& blob);

// Two code books of dimension 12, three warp entries (masks 1, 2, 4), six phonemes (two
// ergodic), four tied states, three speech units in two classes, four transcription words,
// two user-word training phonemes; no tones, no extra events.
Language minimalLanguage();

// ---- Context ----

struct Pron {
  u16 Kind = 1;  // 1 speech units, 2 phonemes
  std::vector<u16> Items;
};

struct ContextWord {
  u16 Props = 0;  // 0x01 start word, 0x02 stop word, 0x80 menu word
  std::vector<Pron> Prons;
  std::vector<u32> Followers;
};

struct Context {
  std::string Version = "test language 1.0";
  u32 TS = 200, Accuracy = 300, Rejection = 40, Garbage = 40;
  u32 GarbageWordID = 0;
  u32 ContextType = 0;  // 1 spelling, 2 isolated word
  std::vector<ContextWord> Words;
};

struct ContextLayout {
  u32 Lexicon = 0, BeginOfWords = 0, WordProps = 0, Syntax = 0, End = 0;
};

std::vector<u8> writeContext(const Context& ctx, ContextLayout* layout = nullptr);

// Three words over the minimal language: a start silence, one menu word with two
// pronunciations, and a stop silence; start -> menu word -> stop.
Context smallContext();

// ---- Action and parameter table (GCD) and word list (WRD) ----

struct GcdSub {
  u32 Type = 0;
  std::vector<u8> Body;  // after the 8-byte type and size
};

constexpr u32 kGcdParams = 18;

GcdSub gcdParams(u32 usedMask, const std::array<u32, kGcdParams>& params);
GcdSub gcdActionArray(const std::vector<u32>& actions);
GcdSub gcdActionList(const std::vector<u32>& wordIds, const std::vector<u32>& actions);
struct WordWithPos {
  u32 Pos;
  u32 WordId;
};
GcdSub gcdActionPosList(const std::vector<WordWithPos>& words, const std::vector<u32>& actions);

std::vector<u8> writeGcd(const std::vector<GcdSub>& subs);
std::vector<u8> writeWrd(const std::vector<std::string>& words);

}  // namespace speechdata

namespace speechdata {

// Parses a readable description (format at the head of speechdata_text.cpp) and writes the
// block it describes; throws std::invalid_argument on a malformed description.
std::vector<u8> writeFromText(const std::string& text);

}  // namespace speechdata
