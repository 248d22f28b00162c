// Free-microphone interview: scene data loading, one recognition and the host's comment.
#include "srcApp/apgsub3/freemic.h"

#include "srcApp/apgsub2/quizdvd.h"
#include "srcSys/syssub/cal.h"
#include "srcSys/syssub/ecd.h"

QfmBuf qfmBuf;

const s32 qfmConTextDataBlocNameTbl[QFM_SCENE_NUM][3] = {{6, 924, 926}, {6, 927, 929}, {6, 930, 932}, {6, 933, 935},
                                                         {6, 936, 938}, {6, 939, 941}, {6, 942, 944}, {6, 945, 947},
                                                         {6, 948, 950}, {6, 951, 953}};
const s32 qfmConTextCtxDataTbl[QFM_SCENE_NUM][2] = {{6, 924}, {6, 927}, {6, 930}, {6, 933}, {6, 936},
                                                    {6, 939}, {6, 942}, {6, 945}, {6, 948}, {6, 951}};

namespace {

constexpr u16 kBottom[QFM_SCENE_NUM][4] = {{23, 24, 25, 26}, {15, 16, 17}, {18, 19, 20}, {19, 20, 21}, {19, 20, 21},
                                           {19, 20, 21},     {15, 16, 17}, {0},          {0},          {0}};
constexpr s16 kBottomMax[QFM_SCENE_NUM] = {4, 3, 3, 3, 3, 3, 3, 1, 1, 1};
constexpr u16 kTimOut[QFM_SCENE_NUM][4] = {{19, 20, 21, 22}, {13, 14}, {16, 17}, {17, 18}, {17, 18},
                                           {17, 18},         {13, 14}, {0},      {0},      {0}};
constexpr s16 kTimOutMax[QFM_SCENE_NUM] = {4, 2, 2, 2, 2, 2, 2, 1, 1, 1};
constexpr u16 kTooLoud[QFM_SCENE_NUM] = {27, 18, 21, 22, 22, 22, 18, 0, 0, 0};

// Set when the last start found the scene's blocks unusable: no recognition was asked
// for, and the answer counts as unclear.
bool noData = false;

bool sceneOk(u32 scene) { return scene < QFM_SCENE_NUM; }
s32 first(u16 scene) { return qfmConTextDataBlocNameTbl[scene][1]; }

u16 judge(u16 scene) {
  QfmBuf& b = qfmBuf;
  if (uVrsResultGet(0)) {
    for (s32 i = 0; i < 3; ++i) b.vrp[i] = uVrsResultGet(i);
    if (b.vrp[0]->conf < QFM_CONF_SURE) return qfmFreeMicBottomCommentNoGet(scene);
    return qfmFreeMicCommentNoGet(scene);
  }
  b.errFlg = uVrsResultFlgGet();
  if (b.errFlg == UVRS_FLG_TIMEOUT) return qfmFreeMicTimOutCommentNoGet(scene);
  if (b.errFlg == UVRS_FLG_OVERLOAD) return qfmFreeMicTooLoudCommentNoGet(scene);
  return qfmFreeMicBottomCommentNoGet(scene);
}

// Hands the scene's blocks to the voice front end and asks for a recognition; false (and
// nothing asked) when the blocks would take the recognizer outside their items.
bool startRecognition(u16 scene) {
  noData = !qfmConTextDataFits(scene);
  if (noData) return false;
  uVrsContextEcdSet(qfmConTextCtxDataTbl[scene][0], qfmConTextCtxDataTbl[scene][1]);
  uVrsReq();
  return true;
}

}  // namespace

bool qfmConTextDataFits(s32 scene) {
  if (scene < 0 || scene >= QFM_SCENE_NUM) return false;
  const s32 grp = qfmConTextCtxDataTbl[scene][0];
  const s32 item = qfmConTextCtxDataTbl[scene][1];
  return uVrsContextFits(ecdDataOfsPointGet(grp, item), ecdDataSizeGet(grp, item), ecdDataOfsPointGet(grp, item + 1),
                         ecdDataSizeGet(grp, item + 1), ecdDataOfsPointGet(grp, item + 2),
                         ecdDataSizeGet(grp, item + 2));
}

u16 qfmFreeMicDataRead(u16 Scene) {
  // A scene without data has nothing to load or hear: comment 0 at once.
  if (!sceneOk(Scene)) return 1;
  QfmBuf& b = qfmBuf;
  u16 comment = 0;
  switch (b.maincno) {
    case 0:
      if (apg3DvdDataLoad(6, first(Scene), qfmConTextDataBlocNameTbl[Scene][2]) == 1) {
        uVrsStop();
        b.maincno = 1;
      }
      return 0;
    case 1:
      if (startRecognition(Scene)) {
        b.maincno = 2;
        return 0;
      }
      comment = qfmFreeMicBottomCommentNoGet(Scene);
      break;
    case 2:
      if (uVrsResultCk() == 0) return 0;
      comment = judge(Scene);
      break;
    default: return 0;
  }
  b = QfmBuf{};
  quizDvdAccessFreeAddData(6, first(Scene), 1);
  return static_cast<u16>(comment + 1);
}

u16 qfmFreeMicDataRead2(u16 Scene) {
  if (!sceneOk(Scene)) return 1;
  QfmBuf& b = qfmBuf;
  switch (b.maincno) {
    case 0:
      if (apg3DvdDataLoad(6, first(Scene), qfmConTextDataBlocNameTbl[Scene][2]) == 1) {
        uVrsInit2();
        b.maincno = 1;
      }
      return 0;
    case 1:
      // The scene's own read was collected in step 0; the queue's other finished reads
      // belong to their owners, who collect them by number.
      if (quizDvdAccessBusyChk() != 0) return 0;
      startRecognition(Scene);
      b.maincno = 0;
      return 1;
    default: return 0;
  }
}

u16 qfmFreeMicVoiceChk2(u16 Scene) {
  if (!sceneOk(Scene)) return 1;
  if (noData) return static_cast<u16>(qfmFreeMicBottomCommentNoGet(Scene) + 1);
  if (uVrsResultCk() == 0) return 0;
  return static_cast<u16>(judge(Scene) + 1);
}

void qfmFreeMicExit(u16 Scene) {
  uVrsInit2();
  qfmBuf = QfmBuf{};
  noData = false;
  if (sceneOk(Scene)) quizDvdAccessFreeAddData(6, first(Scene), 1);
}

u16 qfmFreeMicCommentNoGet(u32 Scene) {
  if (!sceneOk(Scene)) return 0;
  // No stored result, or a word the scene's list does not hold: the answer was unclear.
  const UVrsResult* r = qfmBuf.vrp[0];
  if (!r || r->wordID < 0 || r->wordID >= qfmConTextMax[Scene]) return qfmFreeMicBottomCommentNoGet(Scene);
  return qfmConTextTbl[Scene][static_cast<u32>(r->wordID)];
}

u16 qfmFreeMicBottomCommentNoGet(u32 Scene) {
  if (!sceneOk(Scene)) return 0;
  return kBottom[Scene][calRandom(kBottomMax[Scene])];
}

u16 qfmFreeMicTimOutCommentNoGet(u32 Scene) {
  if (!sceneOk(Scene)) return 0;
  return kTimOut[Scene][calRandom(kTimOutMax[Scene])];
}

u16 qfmFreeMicTooLoudCommentNoGet(u32 Scene) { return sceneOk(Scene) ? kTooLoud[Scene] : 0; }
