// The recognizer's network: its blocks, queues with their writers and readers, the profile
// table of every id, and the host callbacks through which the runtime reaches the engine.
#include "speech/asrspi93/rec9300/engine.h"
#include "speech/blocks/delayblock.h"
#include "speech/blocks/exev_dp.h"
#include "speech/blocks/isoword.h"
#include "speech/blocks/nbestdp.h"
#include "speech/blocks/flblocks/acne.h"
#include "speech/blocks/flblocks/combiner.h"
#include "speech/blocks/flblocks/dctlift.h"
#include "speech/blocks/flblocks/fftmod.h"
#include "speech/blocks/flblocks/lookahead.h"
#include "speech/blocks/flblocks/median.h"
#include "speech/blocks/flblocks/mel.h"
#include "speech/blocks/flblocks/pitchcomb.h"
#include "speech/blocks/flblocks/pitchdp.h"
#include "speech/blocks/flblocks/pitchwin.h"
#include "speech/blocks/flblocks/shsvuv.h"
#include "speech/blocks/flblocks/specsub.h"
#include "speech/blocks/flblocks/stationarity.h"
#include "speech/blocks/flblocks/undersampler.h"
#include "speech/blocks/flblocks/vq.h"
#include "speech/blocks/flblocks/window.h"
#include "speech/blocks/dpgenuw.h"
#include "speech/blocks/dpscoreuw.h"

namespace {

// Each list holds key and value pairs and ends at key 0, so 0 can't serve as a parameter key,
// while a value of 0 is ordinary data, as in {1, 0u} at the head of ini13U. The number in a list's
// name is the first id that uses it in IniFile. The suffix U or F gives the value type. Keys
// needn't be in ascending order.
constexpr _KEYVAL_U32 ini1U[] = {{2, 256u}, {0, 0}};
// Key 5 stands in this list and in ini2F with the same value, 40000, once as an integer and once
// as a float. Changing one list leaves the other at the old value.
constexpr _KEYVAL_U32 ini2U[] = {{6, 256u}, {4, 256u}, {5, 40000u}, {0, 0}};
constexpr _KEYVAL_FLT ini2F[] = {{1, 400.0f}, {2, 4500.0f}, {5, 40000.0f}, {0, 0.0f}};
// Shared by the three branch blocks 3, 4 and 5, so an edit here changes all of them alike. To tune
// a single branch, give it a list of its own in IniFile.
constexpr _KEYVAL_U32 ini3U[] = {{3, 129u}, {4, 21u}, {0, 0}};
constexpr _KEYVAL_FLT ini3F[] = {{2, 5500.0f}, {0, 0.0f}};
constexpr _KEYVAL_FLT ini6F[] = {{36, 15.0f}, {0, 0.0f}};
constexpr _KEYVAL_U32 ini7U[] = {{1, 5u}, {0, 0}};
constexpr _KEYVAL_U32 ini8U[] = {{6, 3u}, {30, 3u}, {31, 10u}, {32, 16u}, {33, 21u}, {0, 0}};
constexpr _KEYVAL_FLT ini8F[] = {{2, 0.02f}, {7, 0.84f}, {3, 1.5f}, {0, 0.0f}};
// Ids 6 and 11 are both built by ConstructVad, and their parameter lists are what sets them apart
// in these tables: 6 gets only ini6F, 11 gets this list and ini11F.
constexpr _KEYVAL_U32 ini11U[] = {{39, 1u}, {40, 0u}, {42, 1u}, {37, 1u}, {13, 2000u}, {45, 3u}, {0, 0}};
constexpr _KEYVAL_FLT ini11F[] = {{36, 15.0f}, {43, 26.525f}, {0, 0.0f}};
constexpr _KEYVAL_U32 ini12U[] = {{1, 2u}, {0, 0}};
constexpr _KEYVAL_FLT ini12F[] = {{2, 2.0f}, {0, 0.0f}};
// Used by 13, 14 and 15. As with ini2U, key 5 is given here and in ini13F with one value, 50.
constexpr _KEYVAL_U32 ini13U[] = {{1, 0u}, {6, 15u}, {2, 50u}, {5, 50u}, {0, 0}};
constexpr _KEYVAL_FLT ini13F[] = {{3, 6.0f}, {4, -15.0f}, {5, 50.0f}, {0, 0.0f}};
constexpr _KEYVAL_U32 ini16U[] = {{1, 21u}, {4, 1u}, {2, 13u}, {0, 0}};
constexpr _KEYVAL_U32 ini19U[] = {{6, 14u}, {5, 2u}, {1, 50u}, {0, 0}};
// A key has meaning only for the block that receives it: key 2 carries 11000 here but 88 in
// ini22U, so entries can't be copied between lists by key number.
constexpr _KEYVAL_U32 ini21U[] = {{1, 110u}, {2, 11000u}, {3, 2000u}, {0, 0}};
constexpr _KEYVAL_U32 ini22U[] = {{1, 6u}, {2, 88u}, {0, 0}};
constexpr _KEYVAL_U32 ini23U[] = {{1, 2200u}, {3, 110u}, {4, 11000u}, {0, 0}};
constexpr _KEYVAL_FLT ini23F[] = {{2, 0.04f}, {0, 0.0f}};
constexpr _KEYVAL_U32 ini24U[] = {{7, 0u}, {4, 128u}, {6, 88u}, {0, 0}};
constexpr _KEYVAL_U32 ini25U[] = {{2, 2200u}, {3, 65u}, {0, 0}};
constexpr _KEYVAL_U32 ini26U[] = {{2, 500u}, {3, 65u}, {4, 15u}, {0, 0}};
constexpr _KEYVAL_FLT ini26F[] = {{9, 0.01f}, {0, 0.0f}};
constexpr _KEYVAL_U32 ini27U[] = {{2, 88u}, {0, 0}};
constexpr _KEYVAL_U32 ini29U[] = {{3, 2u}, {1, 152u}, {2, 20u}, {0, 0}};
constexpr _KEYVAL_U32 ini30U[] = {{2, 5u}, {1, 43u}, {0, 0}};
constexpr _KEYVAL_U32 ini31U[] = {{32, 5u}, {30, 0u}, {31, 0u}, {19, 32u}, {20, 0u}, {0, 0}};
constexpr _KEYVAL_U32 ini32U[] = {{6, 60u}, {11, 5000u}, {9, 300u}, {14, 512u}, {7, 10u}, {15, 5u}, {0, 0}};
constexpr _KEYVAL_FLT ini32F[] = {{10, 0.2f}, {0, 0.0f}};
constexpr _KEYVAL_U32 ini33U[] = {{19, 1u}, {20, 120u}, {35, 900u}, {0, 0}};
constexpr _KEYVAL_U32 ini34U[] = {{19, 1u}, {0, 0}};
// Serves both 35 and 36, the isolated-word search and the extra-event search, so key 15 stays
// equal for the two.
constexpr _KEYVAL_U32 ini35U[] = {{15, 5u}, {0, 0}};
constexpr _KEYVAL_U32 ini38U[] = {{1, 9u}, {0, 0}};
constexpr _KEYVAL_U32 ini39U[] = {{17, 30u}, {3, 10u}, {4, 45u}, {14, 100u}, {6, 10u}, {0, 0}};
constexpr _KEYVAL_FLT ini39F[] = {{9, 3.0f}, {8, 1.0f}, {12, 10.5f}, {13, 31.0f}, {0, 0.0f}};
// A queue list rather than a block list: the ids from 40 up are queues. Ten of them share it (48,
// 52 to 59 and 73), so a new value for one queue needs a separate list.
constexpr _KEYVAL_U32 ini48U[] = {{4, 45u}, {0, 0}};
constexpr _KEYVAL_U32 ini69U[] = {{2, 5u}, {0, 0}};

// Works because Tos is the first member of _ENGINE, so both have the same address. A field placed
// ahead of Tos would make every callback below read the wrong memory.
_ENGINE* engineOf(_TOS* pTos) { return reinterpret_cast<_ENGINE*>(pTos); }

// Every state change goes to the host with the current time in samples.
u8 cbStateHandler(_TOS* pTos, u16 NewState) {
  _ENGINE* e = engineOf(pTos);
  // One frame counts as 110 samples, which at 11000 Hz is 10 ms: at FrameCount 250 the host is
  // given 27500, or 2.5 seconds. A nonzero answer from the host is latched as a callback error.
  if (e->CRecogCallBacks.cbState != nullptr)
    casrLatchCallbackErr(e, e->CRecogCallBacks.cbState(NewState, e->FrameCount * 110, &e->UserData));
  // The runtime is told 0 whatever the host answered. The host's error is kept in the engine, not
  // passed back through this return value.
  return 0;
}

// The engine reads one queue (labels) and writes four.
u8 cbInitArchitectureQueues(_TOS*, u8 NbrInputs, u8 NbrOutputs) { return NbrInputs == 1 && NbrOutputs == 4 ? 0 : 1; }

// Has a single slot, and a second call would overwrite it. That fits QueueReaders, where id 0
// appears in one row, {69, 0}, and cbInitArchitectureQueues, which accepts exactly one input.
u8 cbRegisterInputQueue(_TOS* pTos, _QUEUE* pQueue, u16 ReadPos) {
  _ENGINE* e = engineOf(pTos);
  e->LabelInQueue.pQ = pQueue;
  e->LabelInQueue.ReadPos = ReadPos;
  return 0;
}

// Writer rows of id 0 arrive in table order: samples, silence flags, cepstra, labels.
u8 cbRegisterOutputQueue(_TOS* pTos, _QUEUE* pQueue) {
  _ENGINE* e = engineOf(pTos);
  // The order here must match the order of the id 0 rows in QueueWriters: 40, 48, 67, 69. The
  // queue's id is not checked, so swapping two rows would, for example, send cepstra into the
  // label queue without any error.
  _OUTPUTQUEUE* slots[] = {&e->SampleOutQueue, &e->SilOutQueue, &e->CepstraOutQueue, &e->LabelOutQueue};
  for (_OUTPUTQUEUE* s : slots) {
    // A set pQ marks a slot as taken, so the four pointers must be null before the first
    // registration. The first call then fills SampleOutQueue, the second SilOutQueue, and so on.
    if (s->pQ != nullptr) continue;
    s->pQ = pQueue;
    return 0;
  }
  // All four slots are taken: a fifth queue is refused and the slots stay as they were.
  return 1;
}

}  // namespace

// Columns are id, name, whether the block is on from the start, and constructor. Id 0 is the
// engine itself, so it has no constructor. The gender-branch blocks (3 to 5, 8 to 10, 13 to 18),
// the pitch blocks with their filter (21 to 28) and the user-word blocks 33 and 34 start at 0. One
// constructor may serve several ids, which then differ by their IniFile rows and queues. StopID
// ends the table.
const _PROCDESCRIP InitialProcs[] = {
    {0, "ArchitectureID", 1, nullptr},
    {1, "FrameWinID", 1, ConstructWindow},
    {2, "FFTModID", 1, ConstructFFTMod},
    {3, "mMelID", 0, ConstructMel},
    {4, "fMelID", 0, ConstructMel},
    {5, "cMelID", 0, ConstructMel},
    {6, "VadID", 1, ConstructVad},
    {7, "LookAheadID", 1, ConstructLookAhead},
    {8, "mSpecSubID", 0, ConstructSpecSub},
    {9, "fSpecSubID", 0, ConstructSpecSub},
    {10, "cSpecSubID", 0, ConstructSpecSub},
    {11, "Vad2ID", 1, ConstructVad},
    {12, "StationarityID", 1, ConstructStationarity},
    {13, "mAcneID", 0, ConstructAcne},
    {14, "fAcneID", 0, ConstructAcne},
    {15, "cAcneID", 0, ConstructAcne},
    {16, "mDCTLiftID", 0, ConstructDCTLift},
    {17, "fDCTLiftID", 0, ConstructDCTLift},
    {18, "cDCTLiftID", 0, ConstructDCTLift},
    {19, "GenderID", 1, ConstructGender},
    {20, "CombinerID", 1, ConstructCombiner},
    {21, "UndersamplerID", 0, ConstructUndersampler},
    {22, "UndersamplerDelayBlockID", 0, ConstructDelayBlock},
    {23, "PitchWindowID", 0, ConstructPitchWindow},
    {24, "PitchFFTID", 0, ConstructFFTMod},
    {25, "SHS_VUVID", 0, ConstructSHS_VUV},
    {26, "PitchDPID", 0, ConstructPitchDP},
    {27, "MelNormGenderFilterID", 0, ConstructGenderFilter},
    {28, "PitchCombinerID", 0, ConstructPitchCombiner},
    {29, "StackerID", 1, ConstructStacker},
    {30, "VqID", 1, ConstructVq},
    {31, "DistCalcID", 1, ConstructDistCalc},
    {32, "NBestDynProgID", 1, ConstructNBestDynProg},
    {33, "DpGenUwID", 0, ConstructDpGenUw},
    {34, "DpScoreUwID", 0, ConstructDpScoreUw},
    {35, "IsoWordTokenDpID", 1, ConstructIsoWordTokenDp},
    {36, "ExtraEventDpID", 1, ConstructExtraEventDp},
    {37, "LRGenderFilterID", 1, ConstructGenderFilter},
    {38, "LogEMedianID", 1, ConstructMedian},
    {39, "TriggerID", 1, ConstructTriggerLR},
    {StopID, "StopID", 0, nullptr},
};

// Columns are queue id, name, whether it is on from the start, and the writing block. A queue with
// two possible sources has two rows: 48, 67 and 69 can also be written by the engine (id 0), and
// 71 by 33 or 34. The flag is separate from the writer's: 64 to 66 are on although their writers
// 16 to 18 start off, which is why an unused branch must have its input to the Gender block
// disabled.
const _QDESCRIP QueueWriters[] = {
    {40, "FrameQueueID", 1, 0},         {41, "WindowQueueID", 1, 1},
    {42, "LogEQueueID", 1, 2},          {43, "PowerSpecQueueID", 1, 2},
    {44, "mMelQueueID", 0, 3},          {45, "fMelQueueID", 0, 4},
    {46, "cMelQueueID", 0, 5},          {47, "VadQueueID", 1, 6},
    {48, "SilDetectQueueID", 1, 7},     {48, "SilDetectQueueID", 1, 0},
    {49, "mLogEQueueID", 0, 8},         {50, "fLogEQueueID", 0, 9},
    {51, "cLogEQueueID", 0, 10},        {52, "mMelSpecSubQueueID", 0, 8},
    {53, "fMelSpecSubQueueID", 0, 9},   {54, "cMelSpecSubQueueID", 0, 10},
    {55, "mNoiseSpecQueueID", 0, 8},    {56, "fNoiseSpecQueueID", 0, 9},
    {57, "cNoiseSpecQueueID", 0, 10},   {58, "Vad2QueueID", 1, 11},
    {59, "LevelsQueueID", 1, 11},       {60, "FrameWeightQueueID", 1, 12},
    {61, "mMelNormQueueID", 0, 13},     {62, "fMelNormQueueID", 0, 14},
    {63, "cMelNormQueueID", 0, 15},     {64, "mCepstraQueueID", 1, 16},
    {65, "fCepstraQueueID", 1, 17},     {66, "cCepstraQueueID", 1, 18},
    {67, "CepstraQueueID", 1, 19},      {67, "CepstraQueueID", 1, 0},
    {68, "CombinerQueueID", 1, 20},     {69, "LabelQueueID", 1, 30},
    {69, "LabelQueueID", 1, 0},         {70, "DistanceQueueID", 0, 31},
    {71, "ActDistQueueID", 0, 33},      {71, "ActDistQueueID", 0, 34},
    {72, "UndersamplerQueueID", 0, 21}, {73, "UndersamplerDelayBlockQueueID", 0, 22},
    {74, "PitchWindowQueueID", 0, 23},  {75, "PitchFFTQueueID", 0, 24},
    {76, "SHSQueueID", 0, 25},          {77, "PitchDPQueueID", 0, 26},
    {78, "VUVQueueID", 0, 25},          {79, "PitchCombinerQueueID", 0, 28},
    {80, "StackerQueueID", 1, 29},      {81, "mLRQueueID", 0, 8},
    {82, "fLRQueueID", 0, 9},           {83, "cLRQueueID", 0, 10},
    {84, "LRQueueID", 1, 37},           {85, "LogEMedianQueueID", 1, 38},
    {86, "MelNormQueueID", 0, 27},      {StopID, "StopID", 0, StopID},
};

// Pairs of queue and reading block. With QueueWriters they give the main path: 40, block 1, 41,
// block 2, 43, the branch blocks, 64 to 66, block 19, 67, block 20, 68, block 29, 80, block 30,
// then labels in 69 for the searches and the engine. Blocks 33 and 34 form a loop with 31, reading
// 70 and feeding 71 back. A row doesn't say which of a block's inputs it is, so keep the order,
// even where it isn't numeric: block 12 has 59 before 58.
const _QTARGETDESCRIP QueueReaders[] = {
    {40, 1},  {40, 21}, {40, 39}, {41, 2},          {42, 6},  {43, 3},  {43, 4},  {43, 5},  {44, 8},  {45, 9},
    {46, 10}, {47, 7},  {48, 8},  {48, 9},          {48, 10}, {48, 31}, {48, 32}, {48, 35}, {49, 11}, {50, 11},
    {51, 11}, {52, 13}, {53, 14}, {54, 15},         {55, 13}, {56, 14}, {57, 15}, {59, 12}, {58, 12}, {60, 13},
    {60, 14}, {60, 15}, {59, 13}, {59, 14},         {59, 15}, {59, 25}, {59, 39}, {59, 38}, {61, 16}, {61, 27},
    {62, 17}, {62, 27}, {63, 18}, {63, 27},         {60, 19}, {64, 19}, {65, 19}, {66, 19}, {67, 20}, {68, 29},
    {72, 22}, {73, 23}, {74, 24}, {75, 25},         {76, 26}, {77, 28}, {78, 28}, {79, 29}, {80, 30}, {69, 32},
    {69, 31}, {69, 0},  {69, 35}, {69, 36},         {70, 33}, {70, 34}, {71, 31}, {81, 37}, {82, 37}, {83, 37},
    {84, 39}, {85, 39}, {86, 28}, {StopID, StopID},
};

// Columns are float list, integer list and id, with null where there is none. Blocks and queues
// share one id range, and row n describes id n, from 0 to 86 without a gap. There is no end row,
// unlike in the tables above, so a new id needs its row at the matching position.
const _KEYVALS IniFile[] = {
    {nullptr, nullptr, 0},  {nullptr, ini1U, 1},    {ini2F, ini2U, 2},      {ini3F, ini3U, 3},
    {ini3F, ini3U, 4},      {ini3F, ini3U, 5},      {ini6F, nullptr, 6},    {nullptr, ini7U, 7},
    {ini8F, ini8U, 8},      {ini8F, ini8U, 9},      {ini8F, ini8U, 10},     {ini11F, ini11U, 11},
    {ini12F, ini12U, 12},   {ini13F, ini13U, 13},   {ini13F, ini13U, 14},   {ini13F, ini13U, 15},
    {nullptr, ini16U, 16},  {nullptr, ini16U, 17},  {nullptr, ini16U, 18},  {nullptr, ini19U, 19},
    {nullptr, nullptr, 20}, {nullptr, ini21U, 21},  {nullptr, ini22U, 22},  {ini23F, ini23U, 23},
    {nullptr, ini24U, 24},  {nullptr, ini25U, 25},  {ini26F, ini26U, 26},   {nullptr, ini27U, 27},
    {nullptr, nullptr, 28}, {nullptr, ini29U, 29},  {nullptr, ini30U, 30},  {nullptr, ini31U, 31},
    {ini32F, ini32U, 32},   {nullptr, ini33U, 33},  {nullptr, ini34U, 34},  {nullptr, ini35U, 35},
    {nullptr, ini35U, 36},  {nullptr, nullptr, 37}, {nullptr, ini38U, 38},  {ini39F, ini39U, 39},
    {nullptr, nullptr, 40}, {nullptr, nullptr, 41}, {nullptr, nullptr, 42}, {nullptr, nullptr, 43},
    {nullptr, nullptr, 44}, {nullptr, nullptr, 45}, {nullptr, nullptr, 46}, {nullptr, nullptr, 47},
    {nullptr, ini48U, 48},  {nullptr, nullptr, 49}, {nullptr, nullptr, 50}, {nullptr, nullptr, 51},
    {nullptr, ini48U, 52},  {nullptr, ini48U, 53},  {nullptr, ini48U, 54},  {nullptr, ini48U, 55},
    {nullptr, ini48U, 56},  {nullptr, ini48U, 57},  {nullptr, ini48U, 58},  {nullptr, ini48U, 59},
    {nullptr, nullptr, 60}, {nullptr, nullptr, 61}, {nullptr, nullptr, 62}, {nullptr, nullptr, 63},
    {nullptr, nullptr, 64}, {nullptr, nullptr, 65}, {nullptr, nullptr, 66}, {nullptr, nullptr, 67},
    {nullptr, nullptr, 68}, {nullptr, ini69U, 69},  {nullptr, nullptr, 70}, {nullptr, nullptr, 71},
    {nullptr, nullptr, 72}, {nullptr, ini48U, 73},  {nullptr, nullptr, 74}, {nullptr, nullptr, 75},
    {nullptr, nullptr, 76}, {nullptr, nullptr, 77}, {nullptr, nullptr, 78}, {nullptr, nullptr, 79},
    {nullptr, nullptr, 80}, {nullptr, nullptr, 81}, {nullptr, nullptr, 82}, {nullptr, nullptr, 83},
    {nullptr, nullptr, 84}, {nullptr, nullptr, 85}, {nullptr, nullptr, 86},
};

// The entries are matched by position. The counts accepted by cbInitArchitectureQueues, one input
// and four outputs, must equal the number of id 0 rows in QueueReaders and QueueWriters, so giving
// the engine another queue means changing the tables, that check and the register callbacks
// together.
const _TOSDATA EngineTosData = {
    cbStateHandler, cbInitArchitectureQueues, cbRegisterInputQueue, cbRegisterOutputQueue, nullptr, nullptr};
