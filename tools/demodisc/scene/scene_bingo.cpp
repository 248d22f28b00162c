// The bingo game's own pieces: four contestants on a split screen (seat 0 the player, seats
// 1 to 3 computers), each quadrant with its own backdrop; the first human to press A takes
// the question and its quadrant expands; a right answer brings a reach mark and a short
// rumble, a wrong one a miss and a strong rumble; then the quadrant shrinks back. The game
// also plays a song, watches the disc cover and, in voice mode, warns when the microphone
// is pulled.
#include "platform/include/pad.h"
#include "srcApp/apgsub/warning.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apqsub/qsbingo.h"
#include "srcApp/apqsub/qsinput.h"
#include "srcApp/apqsub/qsopencover.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qstime.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/task.h"
#include "tools/demodisc/scene/scene.h"

namespace {

constexpr s32 kSeats = 4;
constexpr s32 kSongItem = 650 + kSceneSong;
constexpr s32 kCoverTask = 31;  // the cover watcher's task
constexpr u16 kCoverPrio = 0x300;
constexpr s32 kWarnWatchTask = 32;  // notes the microphone warning; runs on through its pause
constexpr u16 kWarnWatchPrio = 0x300;
constexpr s32 kOverlayScreens = 1 << 4;            // render screen 4: the 2D pictures over the quadrants
constexpr s32 kRumbleRight = 2, kRumbleWrong = 4;  // short and strong sequences
// The genre plate over the question window's pictures (groups 40 to 43): answered by voice
// it stands on the window's top band, over the back plate.
constexpr s32 kGenreGrp = 44;

// Backdrop of each quadrant, drawn on its own render screen: bright for seats 0 and 3, dim
// for seats 1 and 2, so that a frame shows where the split point is.
constexpr u8 kBackdrop[kSeats][3] = {{40, 90, 200}, {20, 30, 50}, {20, 50, 30}, {200, 120, 40}};

struct Bingo {
  ObjCb* backdrop[kSeats];
  s32 songRead;  // read request of the song's data, -1 none
  bool songLoaded;
  s32 reaches[kSeats];
  bool warned;  // the microphone warning is up
} b;

void warnWatch() {
  const bool up = uWarningDispCk() != 0;
  if (up != b.warned) sceneTrace("bingo: microphone warning %s", up ? "shown" : "gone");
  b.warned = up;
}

}  // namespace

void sceneBingoStart() {
  b = Bingo{};
  b.songRead = quizDvdAccessSetAddData(2, kSongItem, kSongItem, dvdromBufCode(1));
  gamePrm.xGameMode = 0;
  qsParameterPlayerInit(2);  // story mode: seat 0 the player, the others computers
  for (s32 p = 0; p < kSeats; ++p) qsParameterPlayerSet(p, p);
  qsVibrateInit();
  qsOpenCoverEntry(kCoverTask, kCoverPrio);
}

bool sceneBingoReady() {
  if (!b.songLoaded) {
    if (quizDvdAccessEndChk(b.songRead) != 0) return false;
    b.songLoaded = true;
  }
  return true;
}

void sceneBingoSetUp(bool voice) {
  for (s32 p = 0; p < kSeats; ++p) {
    ObjCb* o = boxfcgInitBoxFill(nullptr, 0, 640, 480, kBackdrop[p][0], kBackdrop[p][1], kBackdrop[p][2], 255);
    if (o) {
      o->scr = 1 << p;
      o->tz = 1.0f;
    }
    b.backdrop[p] = o;
  }
  qsBingoSplitInit();
  qsBingoSplitDirectDisp();
  qsQuizGenreScreen(kGenreGrp, kOverlayScreens);
  if (voice) {
    uWarningReq(kOverlayScreens);
    taskcbExec(kWarnWatchTask, taskFuncPtr(warnWatch), kWarnWatchPrio);
    uWarningExceptTaskReq(kWarnWatchTask);
  }
  char humans[kSeats + 1] = {};
  for (s32 p = 0; p < kSeats; ++p) humans[p] = qsPlayerHumanChk(p) ? 'H' : 'C';
  sceneTrace("bingo: seats %s, cover watcher %s", humans,
             dvdromLoadErrorNotifyFuncp == qsOpenCoverCallBack ? "hooked" : "not hooked");
}

void sceneBingoMusic() {
  qsMusicStart(kSceneSong);
  sceneTrace("bingo: music %d", qsMusicNumberGet());
}

void sceneBingoCtrl() { qsBingoSplitCtrl(); }

s32 sceneBingoBuzz() {
  for (s32 p = 0; p < kSeats; ++p) {
    if (qsPlayerHumanChk(p) && (qsInput(p) & PAD_BUTTON_A)) return p;
  }
  return -1;
}

void sceneBingoExpand(s32 seat) { qsBingoSplitSet(seat, 10); }
void sceneBingoShrink(s32 seat) { qsBingoSplitSet(seat, 20); }
bool sceneBingoMoving() { return qsBingoSplitCheck() != 0; }

void sceneBingoVerdict(s32 seat, char verdict) {
  if (verdict == 'R') {
    qsBingoSplitReachCntSet(seat, ++b.reaches[seat]);
    qsSeStart(kSceneSeReach);
  } else {
    qsBingoSplitMissCntSet(seat, 1);
  }
  qsVibrateStart(seat, verdict == 'R' ? kRumbleRight : kRumbleWrong);
  const QsBingoRect& q = qsBingoSplitDef.rect[seat];
  sceneTrace("bingo: seat %d %c, quadrant %.2f %.2f %.2f %.2f, reaches %d misses %d", seat, verdict, q.x, q.y, q.w, q.h,
             qsBingoSplitDef.reachCnt[seat], qsBingoSplitDef.missCnt[seat]);
}

void sceneBingoMusicEnd() { qsMusicExit(); }
bool sceneBingoMusicPlays() { return qsMusicCheck() != 0; }

void sceneBingoExit() {
  uWarningStop();
  taskcbKill(kWarnWatchTask);
  qsVibrateExit();
  qsOpenCoverExit();
  qsBingoSplitExit();
  for (ObjCb*& o : b.backdrop) {
    if (o) objcbClear(o);
    o = nullptr;
  }
  if (b.songRead >= 0 && !b.songLoaded) quizDvdAccessCancel(b.songRead);
  if (b.songLoaded) quizDvdAccessFreeAddData(2, kSongItem, 0);
  b.songRead = -1;
  b.songLoaded = false;
  sceneTrace("bingo over: cover watcher %s", dvdromLoadErrorNotifyFuncp == nullptr ? "unhooked" : "still hooked");
}
