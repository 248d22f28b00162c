// Free-microphone interview: loads an interview scene's recognition data from data group 6,
// runs one recognition through the voice front end and turns the outcome into a host
// comment number. The talk of the quiz services shares the scenes' data and word maps.
#pragma once

#include <array>
#include <cstddef>

#include "common/types.h"
#include "srcApp/apgsub/uvrs.h"

struct QfmBuf {
  u32 errFlg;          // failure flags of the last recognition without a result
  u16 maincno;         // step of qfmFreeMicDataRead / qfmFreeMicDataRead2
  UVrsResult* vrp[3];  // the three best results of the last recognition, best first
};
extern QfmBuf qfmBuf;

constexpr s32 QFM_SCENE_NUM = 10;
constexpr s32 QFM_WORD_MAX = 50;     // widest word comment table
constexpr s32 QFM_CONF_SURE = 4000;  // a best result below this confidence is unclear

// {group, first item, last item} and {group, context item} of each scene: items first,
// first + 1 and first + 2 are the context block, the grammar block and the word list.
extern const s32 qfmConTextDataBlocNameTbl[QFM_SCENE_NUM][3];
extern const s32 qfmConTextCtxDataTbl[QFM_SCENE_NUM][2];

namespace qfm_detail {
// Expands a scene's comment runs (the last word id of each comment, in comment order) into
// a table by word id.
template <std::size_t N>
constexpr std::array<u16, QFM_WORD_MAX> expand(const std::array<u16, N>& lastWord) {
  std::array<u16, QFM_WORD_MAX> t{};
  std::size_t w = 0;
  for (std::size_t c = 0; c < N; ++c) {
    for (; w <= lastWord[c]; ++w) t[w] = static_cast<u16>(c);
  }
  return t;
}
}  // namespace qfm_detail

// Word comments by word id of each scene's word list, and the list lengths.
inline constexpr std::array<std::array<u16, QFM_WORD_MAX>, QFM_SCENE_NUM> qfmConTextTbl = [] {
  using qfm_detail::expand;
  constexpr auto s0 =
      expand(std::array<u16, 19>{0, 2, 7, 9, 13, 15, 16, 18, 23, 25, 26, 28, 30, 32, 35, 38, 39, 42, 44});
  constexpr auto s1 = expand(std::array<u16, 13>{4, 7, 10, 16, 18, 20, 23, 26, 28, 32, 33, 34, 38});
  constexpr auto s2 = expand(std::array<u16, 16>{1, 4, 5, 7, 9, 12, 16, 21, 24, 26, 27, 31, 33, 38, 42, 46});
  constexpr auto s3 = expand(std::array<u16, 17>{4, 7, 9, 11, 12, 14, 16, 19, 21, 24, 27, 30, 32, 34, 35, 36, 38});
  constexpr auto s6 = expand(std::array<u16, 13>{2, 6, 12, 14, 18, 22, 25, 28, 30, 33, 35, 36, 38});
  constexpr auto one = expand(std::array<u16, 1>{0});
  return std::array<std::array<u16, QFM_WORD_MAX>, QFM_SCENE_NUM>{s0, s1, s2, s3, s3, s3, s6, one, one, one};
}();
inline constexpr std::array<u16, QFM_SCENE_NUM> qfmConTextMax = {45, 39, 47, 39, 39, 39, 39, 1, 1, 1};

// True when the scene's three blocks are loaded and each ends inside its item: the context
// and grammar blocks by the size word at their offset 4, the word list by its count of
// NUL-terminated words from offset 8. The recognizer reads them that far.
bool qfmConTextDataFits(s32 scene);

u16 qfmFreeMicDataRead(u16 Scene);
u16 qfmFreeMicDataRead2(u16 Scene);
u16 qfmFreeMicVoiceChk2(u16 Scene);
void qfmFreeMicExit(u16 Scene);
u16 qfmFreeMicCommentNoGet(u32 Scene);
u16 qfmFreeMicBottomCommentNoGet(u32 Scene);
u16 qfmFreeMicTimOutCommentNoGet(u32 Scene);
u16 qfmFreeMicTooLoudCommentNoGet(u32 Scene);
