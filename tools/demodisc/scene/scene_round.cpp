// The demo round: the quiz services started together and stepped as a show steps them.
// The host's greeting first, in the question window. Per question: read it from the pool,
// slide the window in with the genre plate, type the question out (and the answers in pad
// mode), count the answer time down while the host's line plays, take the answer (pad
// cursor or voice), show the right answer, slide out and give the question back. In the
// bingo game a contestant first takes the question and its quadrant of the split screen
// expands, and shrinks back after the answer. At the end every service is ended, the disc
// and heaps are checked and the game goes back to the menu.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/vi.h"
#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/uvrs.h"
#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub2/questread.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apgsub4/pause.h"
#include "srcApp/apqsub/chairmouth.h"
#include "srcApp/apqsub/qsanime.h"
#include "srcApp/apqsub/qscommand.h"
#include "srcApp/apqsub/qscontext.h"
#include "srcApp/apqsub/qsdvd.h"
#include "srcApp/apqsub/qsmic.h"
#include "srcApp/apqsub/qsmodel.h"
#include "srcApp/apqsub/qsmsg.h"
#include "srcApp/apqsub/qsparam.h"
#include "srcApp/apqsub/qsse.h"
#include "srcApp/apqsub/qsstream.h"
#include "srcApp/apqsub/qstime.h"
#include "srcApp/apqsub/qsvoice.h"
#include "srcApp/apqsub/qswin.h"
#include "srcCom/commain/commain.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/boxf.h"
#include "srcSys/syssub/drawscr.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpcg.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/mode.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/task.h"
#include "tools/demodisc/scene/scene.h"
#include "tools/sjis/sjis.h"

namespace {

constexpr s32 kTopQuestions = 4, kBingoQuestions = 2;  // questions of each round
constexpr s32 kAnswerSeconds = 8;                      // answer time
constexpr f32 kWinSpeed = 16.0f;    // the top show's window slide; the bingo game's is the game's own
constexpr s32 kGreeting = 0x0200;   // the host's greeting, a text of the message tables
constexpr s32 kGreetingSpeed = 2;   // frames per glyph
constexpr s32 kGreetingHold = 120;  // frames it stays once typed out
constexpr s32 kSeRight = 17, kSeWrong = 18;
constexpr u32 kMenuMode = 21;
constexpr s32 kHost = 4, kHostTask = 30;  // the host figure and its avatar's task
// The microphone indicator at the right, clear of the timer: below the bingo window, and
// below the top show's, whose timer badge stands over its right end.
constexpr f32 kMicX = 560.0f, kMicYBingo = 300.0f, kMicYTop = 440.0f;
// Host motion codes: standing, talking, saluting a right answer, missing a wrong one.
constexpr s32 kHostStand = 200, kHostTalk = 1200, kHostSalute = 700, kHostMiss = 900;

// The picture sets the round shows: quiz disc data set, picture table rows, cell bank.
struct PictureSet {
  s32 map;
  QsAnime2dData* rows;
  s32 first, count, bank;
};
const PictureSet kTopSets[] = {
    {4, qsAnimeVoldane2dDat, 0, 11, 1},   // question window and timer digits, voice mode
    {5, qsAnimeVoldane2dDat, 11, 13, 2},  // the same, pad mode, with the answer plate
    {26, qsAnimeBase2dDat, 34, 11, 3},    // genre plates
    {3, qsAnimeBase2dDat, 12, 7, 4},      // microphone indicator
};
const PictureSet kBingoSets[] = {
    {6, qsAnimeBingo2dDat, 0, 1, 1},     // question window frame, voice mode
    {7, qsAnimeBingo2dDat, 1, 3, 2},     // the same in pad mode, answer plate, answer cursor
    {8, qsAnimeBingo2dDat, 4, 17, 5},    // timer digits, window back plate
    {10, qsAnimeBingo2dDat, 21, 17, 6},  // answer panels and effects, player frames, lines
    {9, qsAnimeBingo2dDat, 38, 21, 7},   // player numbers, answer numbers, their glows
    {11, qsAnimeBingo2dDat, 59, 5, 8},   // reach marks and sparkles
    {26, qsAnimeBase2dDat, 34, 11, 3},   // genre plates
    {3, qsAnimeBase2dDat, 12, 7, 4},     // microphone indicator
};

struct Round {
  bool started;
  bool bingo;  // the bingo game, else the top show
  std::span<const PictureSet> sets;
  s32 questions;
  s32 seat;  // bingo: the contestant who took the question
  void (*step)();
  s32 frames;  // frames in the current step
  s32 question;
  bool reading;  // a question read is under way
  QuestWork* q;
  u32 answerStart;  // retrace count when the answers opened
  bool voice;
  char heard;  // the verdict should the time run out: T, or L or ? when the last answer heard was too loud or unclear
  s32 mouthOpen;                     // frames of the question with the host's mouth open
  MsgCb* greeting;                   // in the window from the fade-in on
  s32 heap1Free, heap2Free, ranges;  // at the round's start
};
Round r;

s32 rangesHeld() {
  s32 n = 0;
  for (s32 i = 0; ecdExLoadBufp && i < ecdExLoadBufSize; ++i) n += ecdExLoadBufp[i].grpNum != -1 ? 1 : 0;
  return n;
}

void hostMotion(s32 code) {
  qsModelOldMotClear(kHost);
  qsModelMotSet(kHost, code);
}

f32 winSpeed() { return r.bingo ? QsWinQuizBingoSpeed : kWinSpeed; }

void go(void (*step)()) {
  r.step = step;
  r.frames = 0;
}

// The managers a show steps every frame.
void serviceCtrl() {
  qsDvdCtrl();
  if (r.bingo) sceneBingoCtrl();
  qsContextCtrl();
  qsSeCtrl();
  qsStreamCtrl();
  qsModelCtrl();  // with the host's mouth sync
  qsWinQuizCtrl();
  qsQuizTimeCtrl();
  qsQuizGenreCtrl();
  qsQuizGenrePosUpdate();
  qsMsgCtrl();
  qsCommandCtrl();
  if (r.voice) {
    qsMicInputCtrl();
    qsMicVoiceCtrl();
  }
}

// The text as its glyph objects hold it (control codes are not glyphs), in UTF-8; a glyph
// whose bytes are not a Shift-JIS character shows them as \xNN.
std::string glyphText(const MsgCb* m, s32* glyphs) {
  std::string out;
  *glyphs = 0;
  for (s32 i = 0; m && i < m->cbcnt && i < MSG_GLYPH_NUM; ++i) {
    if (m->mojiCbKnd[i] != 0 || !m->cbp[i]) continue;
    const auto* f = static_cast<const FntCb*>(objcbSlotRecord(m->cbp[i], 0, OBJCB_TYPE_FNT));
    if (!f || !f->strbufp) continue;
    ++*glyphs;
    const std::string_view bytes(reinterpret_cast<const char*>(f->strbufp));
    if (sjis::toUtf8(bytes, out)) continue;
    for (const char c : bytes) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<u8>(c));
      out += hex;
    }
  }
  return out;
}

// The greeting's glyphs on the trace, then it goes.
void endGreeting() {
  if (!msgCtrlIsBlock(r.greeting)) return;
  s32 glyphs = 0;
  const std::string text = glyphText(r.greeting, &glyphs);
  sceneTrace("host line 0x%04X glyphs %d text '%s'", kGreeting, glyphs, text.c_str());
  msgCtrlSetClearForce(r.greeting);
  r.greeting = nullptr;
}

void hideAnswerPlate() {
  if (qsWinQuizDef.cbSelect) dtsAnmcgDispSet(qsWinQuizDef.cbSelect, 0, 1);
}

// The greeting in the question window, where the question's text would stand: the window
// is shown at once (without its empty answer plate) and the greeting types out while the
// screen fades in.
void startGreeting() {
  qsWinQuizDirectDisp();
  hideAnswerPlate();
  const bool pad = !r.voice;
  const f32 y = r.bingo ? (pad ? 160.0f : 176.0f) : (pad ? 259.0f : 308.0f);
  r.greeting = qsMsgNumSet(kGreeting, 2, 32, 60, kGreetingSpeed, 28, 255, 255, 0, 40, y, 0, 0);
  if (msgCtrlIsBlock(r.greeting)) msgCtrlSetSize1(28, 44, r.greeting);  // room for the ruby between the lines
}

// The question types out on the window, the genre plate scales in over it.
void presentQuestion() {
  qsMsgQuizSet(r.q);
  qsQuizGenreSet(QS_WIN_IN, r.q->genre);
}

void stepFadeIn();
void stepGreeting();
void stepGreetingOut();
void stepRead();
void stepBuzz();
void stepExpand();
void stepPresent();
void stepSlideIn();
void stepLower();
void stepShrink();
void stepNext();
void stepShow();
void stepAnswer();
void stepDecided();
void stepSlideOut();
void stepFree();
void stepFadeOut();
void stepEnd();

// Waits for the voice front end's first run and the picture sets, then sets the screen up.
void stepBoot() {
  if (r.frames < 2) return;
  for (const PictureSet& s : r.sets) {
    if (qsDvdDatCheck(s.map) == 0) return;
  }
  if (qsModelDataCheck(kHost) == 0 || qsModelReadCheck() != 0) return;
  if (r.bingo && !sceneBingoReady()) return;
  for (const PictureSet& s : r.sets) {
    sceneTrace("picture set %d bank %d: %s", s.map, s.bank, dtscb.bank[s.bank].imgp ? "image" : "no image");
  }
  qsModelDisp(kHost, 0);
  r.voice = uVrsMicSetProbeCk() != 0;
  gamePrm.xQuizMode = r.voice ? 0 : 1;
  qsWinQuizInit();
  qsWinQuizReset();
  qsQuizTimeInit(kAnswerSeconds);
  qsQuizGenreInit();
  sceneStageStart();
  qsMsgInit();
  qsCommandInit(1);  // pad mode only: the cursor of pad 0 over the answer grid
  qsCommandPos(0, QS_COMMAND_GRID);
  qsCommandScreen(0, 2, 32);
  qsCommandReset(0);
  hostMotion(kHostStand);
  if (r.voice) {
    qsMicVoiceInit(2, 32, kMicX, r.bingo ? kMicYBingo : kMicYTop);
    qsMicInputReset();
  }
  if (r.bingo) sceneBingoSetUp(r.voice);
  qsContextGenreSet(QUEST_GENRE_SPECIAL);
  fadeScrColSet(0, 0, 0);
  fadeScrTimeSet(30);
  ufadeSet(0);  // the services start no sound while the screen is faded out
  startGreeting();
  sceneTrace("round starts, %s answers", r.voice ? "voice" : "pad");
  go(stepFadeIn);
}

// Once the screen is in, the host speaks his greeting (the stream services start no sound
// during a fade).
void stepFadeIn() {
  if (ufadeChk() != 0) return;
  if (r.bingo) sceneBingoMusic();
  qsStreamStart(kSceneGreetingLine);
  hostMotion(kHostTalk);
  sceneTrace("host greets: stream %d", kSceneGreetingLine);
  go(stepGreeting);
}

// Starts reading the next question, or sees whether it is in; true once it is.
bool questionIn() {
  if (r.q) return true;
  if (!r.reading) {
    if (qsContextGenrePullCheck() == 0) {
      qsContextGenreSet(QUEST_GENRE_SPECIAL);  // refused while the disc is busy: again
      return false;
    }
    qsContextDifficultySet(0);
    qsContextRead();
    r.reading = true;
    return false;
  }
  if (qsContextCheck() != 0) return false;
  r.reading = false;
  r.q = qsContextGet();
  return true;
}

// The greeting stays a while once typed out and until the host has spoken it (the first
// question is read meanwhile; its line would cut the greeting off); then the window slides
// away.
void stepGreeting() {
  questionIn();
  if (msgCtrlIsBlock(r.greeting) && msgCtrlCheck(r.greeting) != 0) r.frames = 0;
  if (r.frames < kGreetingHold || qsStreamDef.runFg != 0 || qsStreamCheck() != 0) return;
  hostMotion(kHostStand);
  endGreeting();
  qsWinQuizSet(QS_WIN_OUT, winSpeed());
  hideAnswerPlate();
  go(stepGreetingOut);
}

void stepGreetingOut() {
  questionIn();
  if (qsWinQuizCheck() != 0) return;
  qsWinQuizReset();
  go(stepRead);
}

void stepRead() {
  if (!questionIn()) {
    // The disc holds no further question (or a damaged archive, which the loader named):
    // the round ends here as it ends after its last question. A question the reader has
    // already taken from the pool is on its way, though no slot shows it as ready.
    if (!qsContextGet() && questReadDryChk(0) != 0) {
      sceneTrace("no question %d on the disc: the round ends", r.question + 1);
      go(stepFadeOut);
    }
    return;
  }
  if (r.bingo) sceneTrace("bingo: question %d waits for a contestant", r.question + 1);
  go(r.bingo ? stepBuzz : stepPresent);
}

// Bingo: the first human contestant to press A takes the question; its quadrant expands.
void stepBuzz() {
  r.seat = sceneBingoBuzz();
  if (r.seat < 0) return;
  sceneTrace("bingo: seat %d takes question %d", r.seat, r.question + 1);
  sceneBingoExpand(r.seat);
  go(stepExpand);
}

void stepExpand() {
  if (!sceneBingoMoving()) go(stepPresent);
}

// The window slides in. The top show's texts and genre plate ride on it; the bingo window's
// slide moves only its pictures, so its question and genre plate come once it stands.
void stepPresent() {
  qsWinQuizSet(QS_WIN_IN, winSpeed());
  if (!r.bingo) presentQuestion();
  qsQuizTimeReset();
  qsQuizTimeDisp();
  qsStreamStart(kSceneQuestionLine + r.q->no);  // the host reads the question out
  sceneTrace("host reads question %d: stream %d", r.question + 1, kSceneQuestionLine + r.q->no);
  hostMotion(kHostTalk);
  r.mouthOpen = 0;
  qsSeStart(1);
  ++sceneRound.shown;
  sceneReport();  // the summary counts a question from the moment it comes on screen
  go(r.bingo ? stepSlideIn : stepShow);
}

// In pad mode the bingo window then lowers to make room for the answers' cursor row; that
// move too carries only the pictures, so the question waits for it as well.
void stepSlideIn() {
  if (qsWinQuizCheck() != 0) return;
  if (!r.voice) {
    qsWinQuizSet(QS_WIN_DOWN, QsWinQuizBingoSpeedUpDown);
    go(stepLower);
    return;
  }
  presentQuestion();
  go(stepShow);
}

void stepLower() {
  if (qsWinQuizCheck() != 0) return;
  presentQuestion();
  go(stepShow);
}

// The question types out while the window rises; then the answers open and time runs.
void stepShow() {
  if (qsWinQuizCheck() != 0 || qsMsgQuizCheck() != 0) return;
  s32 glyphs = 0;
  const std::string text = glyphText(qsMsgDef.quiz, &glyphs);
  sceneTrace("question %d genre %d right answer at %d glyphs %d text '%s'", r.question + 1, r.q->genre,
             r.voice ? -1 : qsMsgCorrectNumGet(), glyphs, text.c_str());
  qsMsgAnswerRun();
  qsQuizTimeDec();
  uPauseEnable(0);
  if (!r.voice) qsCommandStart(0);
  r.answerStart = VIGetRetraceCount();
  if (r.voice) {
    uVrsReq();
    qsMicVoiceSet(10);
  }
  r.heard = 'T';
  go(stepAnswer);
}

void decide(char verdict) {
  const s32 n = static_cast<s32>(std::strlen(sceneRound.verdicts));
  if (n + 1 < static_cast<s32>(sizeof sceneRound.verdicts)) sceneRound.verdicts[n] = verdict;
  const s32 left = qsQuizTimeGet();
  sceneReport();
  sceneTrace("verdict %d %c frames %u timer used %d left %d host mouth open %d frames", r.question + 1, verdict,
             VIGetRetraceCount() - r.answerStart, qsQuizTimeDef.timeMax - left, left, r.mouthOpen);
  hostMotion(verdict == 'R' ? kHostSalute : kHostMiss);
  if (r.bingo) sceneBingoVerdict(r.seat, verdict);
  uPauseEnable(1);
  qsQuizTimeStop();
  if (r.voice) {
    uVrsStop();
    qsMicVoiceSet(20);
  }
  qsMsgCorrectSet();
  qsQuizGenreSet(QS_WIN_OUT, r.q->genre);
  qsSeStart(verdict == 'R' ? kSeRight : kSeWrong);
  go(stepDecided);
}

// Pad mode: the answer cursor of pad 0 decides. Voice mode: the judge decides on each
// recognition result.
void stepAnswer() {
  if (!r.voice) {
    const s32 chosen = qsCommandResultGet(0);
    if (chosen >= 0) {
      qsCommandWait(0);
      decide(chosen == qsMsgCorrectNumGet() ? 'R' : 'W');
      return;
    }
  } else if (uVrsResultCk() != 0) {
    const s32 v = qsVoiceAnswerCheck(r.q, QS_VOICE_ANSWER);
    const UVrsResult* best = uVrsResultGet(0);
    sceneTrace("judge %d: 0x%X, best word %d confidence %d", r.question + 1, v, best ? best->wordID : -1,
               best ? best->conf : 0);
    if (v == QS_VOICE_RIGHT || v == QS_VOICE_WRONG || v == QS_VOICE_PASS) {
      decide(v == QS_VOICE_RIGHT ? 'R' : v == QS_VOICE_WRONG ? 'W' : 'P');
      return;
    }
    // Too loud, unclear or timed out: listen again while time is left; the last of them is
    // the question's verdict when the time runs out.
    if (v == QS_VOICE_LOUD || v == QS_VOICE_UNKNOWN || v == QS_VOICE_TIMEOUT) {
      r.heard = v == QS_VOICE_LOUD ? 'L' : v == QS_VOICE_UNKNOWN ? '?' : 'T';
    }
    uVrsReq();
  }
  if (qsQuizTimeGet() == 0) decide(r.heard);
}

// The right answer has gone with the answers: so goes the answer cursor, and the window.
void stepDecided() {
  if (qsMsgCorrectCheck() != 0 || qsQuizGenreCheck() != 0) return;
  qsCommandReset(0);
  qsWinQuizSet(QS_WIN_OUT, winSpeed());
  go(stepSlideOut);
}

void stepSlideOut() {
  if (qsWinQuizCheck() != 0) return;
  qsQuizTimeReset();
  hostMotion(kHostStand);
  if (r.bingo) {
    sceneBingoShrink(r.seat);
    go(stepShrink);
    return;
  }
  stepNext();
}

void stepShrink() {
  if (!sceneBingoMoving()) stepNext();
}

// The next question, or the end of the round.
void stepNext() {
  if (++r.question >= r.questions) {
    go(stepFadeOut);
    return;
  }
  qsContextFree();
  r.q = nullptr;
  go(stepFree);
}

void stepFree() {
  if (qsContextCheck() == 0) go(stepRead);
}

// The screen fades out and the song fades away.
void stepFadeOut() {
  if (r.frames == 0) {
    ufadeSet(1);
    if (r.bingo) sceneBingoMusicEnd();
  }
  if (ufadeChk() != 0 || (r.bingo && sceneBingoMusicPlays() && r.frames < 120)) return;
  go(stepEnd);
}

// Everything ended: wait for the read queue to settle, check what the round left behind and
// go back to the menu.
void stepEnd() {
  if (r.frames == 0) sceneRoundExit();
  if (quizDvdAccessBusyChk() != 0 && r.frames < 600) return;
  sceneTrace("round over: read queue %s, disc ranges held %+d, heap 1 %+d bytes, heap 2 %+d bytes",
             quizDvdAccessBusyChk() != 0 ? "busy" : "idle", rangesHeld() - r.ranges,
             r.heap1Free - OSCheckHeap(memHeapHandle1), r.heap2Free - OSCheckHeap(memHeapHandle2));
  sceneReport();
  comMainModeChg(kMenuMode, 0);
  taskcbSysFuncSet(taskFuncPtr(comMainCtrl));
}

// Quit from the pause menu: the round ends where it is.
void roundQuit() { go(stepEnd); }

}  // namespace

void sceneRoundStart() {
  r = Round{};
  r.bingo = comMainModeRead() == kSceneBingoMode;
  r.sets = r.bingo ? std::span<const PictureSet>(kBingoSets) : std::span<const PictureSet>(kTopSets);
  r.questions = r.bingo ? kBingoQuestions : kTopQuestions;
  sceneRound = SceneRound{};
  if (r.bingo) std::snprintf(sceneRound.before, sizeof sceneRound.before, "%s", hostSummaryNote());
  r.heap1Free = OSCheckHeap(memHeapHandle1);
  r.heap2Free = OSCheckHeap(memHeapHandle2);
  r.ranges = rangesHeld();
  r.started = true;
  sceneReport();

  // The scene's own drawing (the boot ended its hooks and its draw list), display pools in
  // heap 1 and the message window engine (task 14).
  gpDrawscrRunModeSet(1, nullptr, nullptr);
  gpcgSortInit(1024);
  objcbAlloc(1, 640);
  objcbAllInit();
  fntcgSysInit(512);
  dtscgSysInit(4, 96);
  gpBoxfSysInit(8);
  boxfcgSysInit(8);
  gimcgSysInit(64);
  msgCtrlEntry();  // binds bank 0 to the message cells of the resident group 1
  for (s32 s = 0; s < 6; ++s) gpDrawscrActiveSet(s, 1);

  gamePrm.xGameMode = 0;
  qsGameInit(r.bingo ? 1 : 0);
  uVrsEntry();
  QuestReadEntry();
  qsContextInit();
  qsDvdInit();
  for (const PictureSet& s : r.sets) qsDvdQueue(qsDvdMapDat, s.map, s.rows, s.first, s.count, s.bank, s.map);
  qsSeInit();
  qsMusicInit();
  qsStreamInit();
  qsModelInit();
  qsModelScreen(kHost, 1, r.bingo ? 0 : 1);  // the split screen has no room for the host: drawn on no screen
  qsModelTask(kHost, kHostTask, 0x200);
  qsModelRead(kHost, 0);
  uPauseEntry(0, 90, 32, reinterpret_cast<void*>(roundQuit), nullptr);
  if (r.bingo) sceneBingoStart();
  go(stepBoot);
}

void sceneRoundCtrl() {
  serviceCtrl();
  sceneStageCtrl();
  if (qsChairMouthStateGet() == QS_CHAIR_MOUTH_OPEN) ++r.mouthOpen;
  void (*const step)() = r.step;
  step();
  if (r.step == step) ++r.frames;
}

void sceneRoundExit() {
  if (!r.started) return;
  r.started = false;
  endGreeting();
  if (r.bingo) sceneBingoExit();
  uPauseExit();
  qsMsgExit();
  qsCommandExit();
  qsWinQuizExit();
  qsQuizTimeExit();
  qsQuizGenreExit();
  if (r.voice) qsMicVoiceExit();
  qsModelExit();
  qsStreamExit();
  qsSeExit();
  qsMusicExit();
  qsContextExit();
  QuestReadExit();
  uVrsExit();
  qsDvdExit();
  msgCtrlExit();
  objcbAllClear();
  gimcgSysExit();
  boxfcgSysExit();
  gpBoxfSysExit();
  dtscgSysExit();
  fntcgSysExit();
  objcbFree();
  gpcgSortExit();
  gpDrawscrRunModeSet(0, nullptr, nullptr);
}
