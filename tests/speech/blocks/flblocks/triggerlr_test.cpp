// Speech trigger block: set-up and parameters, start, end-of-speech and garbled-sound events
// over scripted frames, failed dispatches, session data, and the input readers per utterance.
#include "speech/blocks/flblocks/triggerlr.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "speech/blocks/flblocks/vad.h"
#include "tests/speech/block_rig.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"

namespace {

constexpr u8 kTrigger = 39;
// One decibel of power as a natural logarithm, ln(10)/10, so the 10 dB noise sensitivity becomes
// about 2.303 in the block's log energies.
constexpr float kDbToLn = 0.23025851f;

// One scripted frame: ratio, energy, noise threshold, smoothed energy, tone amplitude.
struct Frame {
  float lr, e, noise, smoothed, amp;
};
// The ratio of -1 lies below the low threshold log(1) = 0, so the frame counts as silent. The
// amplitude of 100 selects random noise in samplesFor.
constexpr Frame kSilence{-1.0f, 8.0f, 8.0f, 8.0f, 100.0f};
// The ratio of 5 lies above the high threshold log(3), about 1.10, so one such frame can open an
// episode. The amplitude of 8000 selects the periodic tone that the voicing measure needs.
constexpr Frame kSpeech{5.0f, 20.0f, 8.0f, 20.0f, 8000.0f};

// Makes the 110 samples (10 ms at 11 kHz) that go with a scripted frame. Seeding the generator
// with the frame number makes each run repeat the same noise.
std::vector<s16> samplesFor(const Frame& f, u32 frameNo) {
  std::vector<s16> x(110);
  std::mt19937 rng(frameNo);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (u32 n = 0; n < 110; n++) {
    // Time runs on from frame to frame, so the tone has no phase jump at frame borders. Its period
    // of 11000 / 130, about 85 samples, is about 42 after 2:1 subsampling, inside the lag range of
    // 27 to 77.
    const double t = double(frameNo * 110 + n) / 11000.0;
    x[n] = s16(f.amp * (f.amp > 1000.0f ? std::sin(2 * M_PI * 130.0 * t) : noise(rng)));
  }
  return x;
}

// Runs the block directly, without queues: each feed hands over one frame's four inputs, and the
// events it raises collect in raised. Frames count from 1 after TRIGGER_NEW_UTTERANCE, so expected
// event times are sums of the frames fed.
class TriggerTest : public BlockRig {
 protected:
  // The recognizer's keys for the trigger.
  _TRIGGERLR* build(std::vector<_KEYVAL_U32> extra = {}) {
    std::vector<_KEYVAL_U32> u = {{profile::TRIGGERLR_TSCOUNT, 30},
                                  {profile::TRIGGERLR_MAXSILENCEGAP, 10},
                                  {profile::TRIGGERLR_MAXJUMPBACK, 45},
                                  {profile::TRIGGERLR_NBHISTOBINS, 100},
                                  {profile::TRIGGERLR_NOISESENSITIVITY, 10}};
    u.insert(u.end(), extra.begin(), extra.end());
    keys(kTrigger, u,
         {{profile::TRIGGERLR_HIGHLRTHRESHOLD, 3.0f},
          {profile::TRIGGERLR_LOWLRTHRESHOLD, 1.0f},
          {profile::TRIGGERLR_LOGELOW, 10.5f},
          {profile::TRIGGERLR_LOGEHIGH, 31.0f}});
    t = make<_TRIGGERLR>(kTrigger, 4, 0, ProcessTriggerLR, InitTriggerLR, ControlTriggerLR);
    return t;
  }
  void TearDown() override {
    // Destruction also follows a failed init, so the control must cope with a block that is only
    // partly set up.
    if (t) control(CTRL_DESTRUCT);
    BlockRig::TearDown();
  }
  void feed(const Frame& f) {
    std::vector<s16> x = samplesFor(f, frameNo++);
    _VADLEVELS levels{f.e, 0, 0, f.noise, 0, 0};
    float lr = f.lr, s = f.smoothed;
    // The order is fixed by the block's inputs: samples, levels, likelihood ratio, smoothed
    // energy. The pointers refer to locals, so they are good for this call only.
    process({x.data(), &levels, &lr, &s});
  }
  void feed(const Frame& f, int n) {
    for (int i = 0; i < n; i++) feed(f);
  }
  // Reduces each raised event to its control ID and two parameters, so a whole sequence can be
  // compared at once.
  std::vector<std::vector<TOSPARAM>> events() const {
    std::vector<std::vector<TOSPARAM>> r;
    for (const Raised& e : raised) r.push_back({e.ControlID, e.CParam1, e.CParam2});
    return r;
  }
  _TRIGGERLR* t = nullptr;
  u32 frameNo = 0;
};

TEST_F(TriggerTest, SetUpFromTheRecognizerKeys) {
  build();
  ASSERT_EQ(initResult, 0);
  EXPECT_EQ(block->InputQueues[0].Size, 220);
  EXPECT_EQ(block->InputQueues[1].Size, 24);
  EXPECT_EQ(block->InputQueues[2].Size, 4);
  EXPECT_EQ(block->InputQueues[3].Size, 4);
  // The absolute threshold starts as -72 dB. Dividing by 10/ln(10) = 4.3429 turns it into log
  // energy: 27.37 - 16.58 = 10.79.
  EXPECT_NEAR(t->AbsThr, 27.37 - 72.0 / 4.3429446, 1e-5);
  EXPECT_FLOAT_EQ(t->HighThresLogLR, std::log(3.0f));
  EXPECT_EQ(t->LowThresLogLR, 0.0f);
  EXPECT_FLOAT_EQ(t->MinimalLogLR, std::log(100.0f));
  EXPECT_FLOAT_EQ(t->NoiseSensitivity, 10 * kDbToLn);
  EXPECT_FLOAT_EQ(t->PeakSensitivity, 15 * kDbToLn);
  EXPECT_FLOAT_EQ(t->logVoicingThreshold, std::log(0.70f));
  EXPECT_EQ(t->MaxSilGap, 10u);
  EXPECT_EQ(t->TSCount, 30u);
  EXPECT_EQ(t->bDoStartDetection, 1);
  EXPECT_EQ(t->bDoStopDetection, 1);

  _PARAMLIST_TRIGGER p{};
  EXPECT_EQ(control(TRIGGER_GET_PARAM, TOSPARAM(&p)), 1);
  EXPECT_EQ(p.DoStartDetection, 1u);
  // Parameters are exchanged in milliseconds while the block counts 10 ms frames: 30 frames read
  // back as 300. The level is in hundredths of a decibel, so -7200 below means -72 dB.
  EXPECT_EQ(p.TSCount, 300u);
  EXPECT_EQ(p.Sensitivity, 50u);
  EXPECT_EQ(p.MinSpeechDur, 60u);
  EXPECT_EQ(p.AbsTriggThreshold, -7200);

  u32* pBegin = nullptr;
  EXPECT_EQ(control(TRIGGER_GET_PBEGINTIME, TOSPARAM(&pBegin)), 1);
  // The control hands out the address of the live field, not a copy, so the holder sees later
  // updates.
  EXPECT_EQ(pBegin, &t->BeginTime);
  u32 offset = 12;
  // With a NULL base the export only advances the offset by the record size. The 88 bytes are a
  // 4-byte peak flag followed by the 84-byte histogram record.
  EXPECT_EQ(control(TRIGGER_GET_SESSION, 0, TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 12u + 88u);
  EXPECT_EQ(control(99), 0);
}

TEST_F(TriggerTest, ParametersMapSensitivityAndMilliseconds) {
  build();
  struct Case {
    u32 sens;
    float peakDb;
    float voicing;
  };
  // Sensitivity acts linearly at these points: the peak distance is 5 dB + 0.2 dB per step and the
  // voicing threshold 0.75 - 0.001 per step, so 50 gives 15 dB and 0.70.
  for (const Case& c : {Case{0, 5, 0.75f}, Case{50, 15, 0.70f}, Case{100, 25, 0.65f}}) {
    _PARAMLIST_TRIGGER p{0, 1, 205, c.sens, 99, -3000};
    EXPECT_EQ(control(TRIGGER_SET_PARAM, TOSPARAM(&p)), 1);
    EXPECT_NEAR(t->PeakSensitivity, c.peakDb * kDbToLn, 1e-5) << c.sens;
    EXPECT_NEAR(t->logVoicingThreshold, std::log(c.voicing), 1e-5) << c.sens;
    // Milliseconds are cut down to whole frames: 205 gives 20 and 99 gives 9.
    EXPECT_EQ(t->TSCount, 20u);
    EXPECT_EQ(t->MinSpeechDur, 9u);
    EXPECT_NEAR(t->AbsThr, 27.37 - 30.0 / 4.3429446, 1e-5);
    _PARAMLIST_TRIGGER back{};
    control(TRIGGER_GET_PARAM, TOSPARAM(&back));
    // The caller's values come back unrounded, 205 and not 200, so they cannot be rebuilt from the
    // frame counts.
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
  }
}

TEST_F(TriggerTest, UtteranceGivesStartThenEndOfSpeech) {
  build();
  ASSERT_TRUE(dispatchBuilt());
  ASSERT_EQ(control(TRIGGER_NEW_UTTERANCE), 1);
  feed(kSilence, 20);
  feed(kSpeech, 5);
  EXPECT_TRUE(raised.empty());  // an episode needs 6 frames
  EXPECT_EQ(t->bVoicedState, 1);
  feed(kSpeech);
  // Frame 26: the episode began at 21, with 10 frames of leading silence before it.
  EXPECT_EQ(events(), (std::vector<std::vector<TOSPARAM>>{{TRIGGER_START_DETECTED, 15, 26}}));
  EXPECT_EQ(t->BeginTime, 11u);
  EXPECT_EQ(t->TriggerState, TRIGGERLR_TS_DETECTION);
  // This makes 20 speech frames in all, ending at frame 40, so the 31st silent frame is number 71.
  feed(kSpeech, 14);
  raised.clear();
  // 11 silent frames close the segment and enter its peak; the end comes once more than
  // 30 silent frames are counted: frame 71.
  feed(kSilence, 11);
  EXPECT_EQ(t->BufferState, BUFFER_STATE_LEADINGSILENCE);
  EXPECT_EQ(t->bPeakIsValid, 1);
  EXPECT_EQ(t->NbInHisto, 1u);
  // The peak is read from a histogram, so it is only as exact as a bin: 20.0 lies nearest to bin
  // 46, whose centre is about 20.03.
  EXPECT_NEAR(t->currentPeak, 20.0f, t->BinsWidth);
  feed(kSilence, 19);
  EXPECT_TRUE(raised.empty());
  feed(kSilence);
  EXPECT_EQ(events(), (std::vector<std::vector<TOSPARAM>>{{TRIGGER_TS_DETECTED, 71, 0}}));
  EXPECT_EQ(t->TriggerState, TRIGGERLR_IDLE);
  feed(kSpeech, 30);
  feed(kSilence, 40);
  EXPECT_EQ(raised.size(), 1u);  // idle: no more events
}

TEST_F(TriggerTest, FailedDispatchesAreRepeated) {
  build();
  ASSERT_TRUE(dispatchBuilt());
  control(TRIGGER_NEW_UTTERANCE);
  int refuse = 2;
  // A nonzero result refuses the event. The counter is captured by reference, so setting refuse
  // again later arms a new refusal.
  onRaise = [&](const Raised&) -> u8 { return refuse-- > 0 ? 1 : 0; };
  feed(kSilence, 20);
  feed(kSpeech, 8);
  // The begin stays at frame 11 while the current frame moves on, so the distance back grows with
  // each retry. The state changes only once a dispatch is accepted.
  EXPECT_EQ(events(),
            (std::vector<std::vector<TOSPARAM>>{
                {TRIGGER_START_DETECTED, 15, 26}, {TRIGGER_START_DETECTED, 16, 27}, {TRIGGER_START_DETECTED, 17, 28}}));
  EXPECT_EQ(t->TriggerState, TRIGGERLR_TS_DETECTION);
  raised.clear();
  refuse = 1;
  feed(kSilence, 32);
  // Speech ended at frame 28, so the 31st silent frame is 59; the refused event comes again one
  // frame later.
  EXPECT_EQ(events(), (std::vector<std::vector<TOSPARAM>>{{TRIGGER_TS_DETECTED, 59, 0}, {TRIGGER_TS_DETECTED, 60, 0}}));
}

TEST_F(TriggerTest, ShortLoudBurstIsGarbledSound) {
  build();
  ASSERT_TRUE(dispatchBuilt());
  control(TRIGGER_NEW_UTTERANCE);
  feed(kSilence, 20);
  feed(kSpeech, 3);
  feed(kSilence, 10);
  EXPECT_TRUE(raised.empty());
  feed(kSilence);  // MaxSilGap + 1 silent frames after the burst
  // Three speech frames are fewer than the six a start needs, so the episode ends as garbled
  // sound. The second parameter is the current frame, 20 + 3 + 11 = 34.
  EXPECT_EQ(events(), (std::vector<std::vector<TOSPARAM>>{{TRIGGER_GARBLED_SOUND_DETECTED, 70, 34}}));
  EXPECT_EQ(t->BufferState, BUFFER_STATE_LEADINGSILENCE);
  EXPECT_EQ(t->bPeakIsValid, 0);  // never speech-like: no peak entered
}

TEST_F(TriggerTest, ThresholdBoundaries) {
  build();
  control(TRIGGER_NEW_UTTERANCE);
  feed(kSilence, 5);
  Frame f = kSpeech;
  f.lr = t->HighThresLogLR;  // at the high threshold: no episode
  feed(f);
  EXPECT_EQ(t->BufferState, BUFFER_STATE_LEADINGSILENCE);
  // The next float above the threshold shows that the comparison is strict.
  f.lr = std::nextafter(t->HighThresLogLR, 10.0f);
  // AbsThr, about 10.79, is higher here than the noise level plus the 10 dB sensitivity, 8 + 2.30
  // = 10.30.
  f.e = t->AbsThr;  // exactly at the final threshold counts
  feed(f);
  EXPECT_EQ(t->BufferState, BUFFER_STATE_MAYBESPEECH);
  EXPECT_EQ(t->PeakDuration, 1u);
  f.lr = t->LowThresLogLR;  // at the low threshold the episode falls silent
  feed(f);
  EXPECT_EQ(t->BufferState, BUFFER_STATE_SILENCEAFTERMAYBESPEECH);
  EXPECT_EQ(t->SilenceDuration, 1u);
}

TEST_F(TriggerTest, FrameWithoutAllItsInputsIsPassedOver) {
  build();
  control(TRIGGER_NEW_UTTERANCE);
  std::vector<s16> x(110, 0);
  float lr = 5.0f, s = 20.0f;
  // The levels are left out, so neither this call nor the tick after it may advance the frame
  // counter.
  process({x.data(), nullptr, &lr, &s});
  tick();
  EXPECT_EQ(t->FrameCounter, 0u);
}

TEST_F(TriggerTest, WaveModeRaisesItsOwnStart) {
  build();
  ASSERT_TRUE(dispatchBuilt());
  EXPECT_EQ(control(TRIGGER_SET_WAVEMODE, 1), 1);
  control(TRIGGER_NEW_UTTERANCE);
  feed(kSilence, 20);
  feed(kSpeech, 6);
  // Wave mode changes the event's ID but not its timing: the parameters match those of the
  // ordinary start event.
  EXPECT_EQ(events(), (std::vector<std::vector<TOSPARAM>>{{TRIGGER_START_DETECTED_WAVE, 15, 26}}));
}

TEST_F(TriggerTest, SessionCarriesThePeak) {
  build();
  control(TRIGGER_NEW_UTTERANCE);
  feed(kSilence, 20);
  feed(kSpeech, 20);
  // Twelve silent frames exceed the gap of 10, which closes the segment and enters its peak;
  // before that there would be nothing to save.
  feed(kSilence, 12);
  ASSERT_EQ(t->bPeakIsValid, 1);
  const float peak = t->currentPeak;
  // The 8 bytes in front check that the record is written at the offset and not at the base.
  std::vector<u8> rec(8 + 88);
  u32 offset = 8;
  EXPECT_EQ(control(TRIGGER_GET_SESSION, TOSPARAM(rec.data()), TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 96u);

  // A NULL import resets the adaptation and leaves the offset alone.
  offset = 8;
  EXPECT_EQ(control(TRIGGER_PUT_SESSION, 0, TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 8u);
  EXPECT_EQ(t->bPeakIsValid, 0);
  EXPECT_EQ(t->NbInHisto, 0u);

  EXPECT_EQ(control(TRIGGER_PUT_SESSION, TOSPARAM(rec.data()), TOSPARAM(&offset)), 1);
  EXPECT_EQ(offset, 96u);
  EXPECT_EQ(t->bPeakIsValid, 1);
  // The 88 bytes are used up by the flag, the ring position and 20 bins, so the peak value has to
  // come back from the restored histogram.
  EXPECT_EQ(t->currentPeak, peak);

  // A peak flag without any entry is no peak.
  std::vector<u8> empty(88);
  const s32 one = 1, none = -1;
  std::memcpy(empty.data(), &one, 4);
  // Empty slots must be -1, because the zeros of a fresh vector would be 20 valid entries in bin
  // 0. The bins start at byte 8, after the flag and the ring position.
  for (u32 i = 0; i < 20; i++) std::memcpy(empty.data() + 8 + 4 * i, &none, 4);
  offset = 0;
  EXPECT_EQ(control(TRIGGER_PUT_SESSION, TOSPARAM(empty.data()), TOSPARAM(&offset)), 1);
  EXPECT_EQ(t->bPeakIsValid, 0);

  // A bin index out of range is refused and leaves the session reset.
  std::vector<u8> bad(rec.begin() + 8, rec.end());
  // With 100 bins the highest valid index is 99.
  const s32 bin = 100;
  std::memcpy(bad.data() + 8, &bin, 4);
  offset = 0;
  EXPECT_EQ(control(TRIGGER_PUT_SESSION, TOSPARAM(bad.data()), TOSPARAM(&offset)), 0);
  // The offset passes over a refused record too, so a caller can go on to whatever follows it.
  EXPECT_EQ(offset, 88u);
  EXPECT_EQ(t->bPeakIsValid, 0);
  EXPECT_EQ(t->NbInHisto, 0u);
  EXPECT_EQ(tos.ErrorLog, u32(kTrigger) * 65536u + ERR_INCOMPATIBLESESSIONDATA);
}

TEST_F(TriggerTest, AllocationFailureFailsInit) {
  // The small heap must be in place before build, which allocates from it; the huge count in the
  // extra key then cannot be met.
  useHeapOfSize(128 * 1024);
  build({{11, 0x3FFFFFF}});
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(tos.ErrorLog, u32(kTrigger) * 65536u + ERR_ALLOC);
}

// Through the runtime: the readers each new utterance starts or disables.
class TriggerQueuesTest : public SpeechTest {
 protected:
  void SetUp() override {
    SpeechTest::SetUp();
    hp = std::make_unique<SpeechBlockHarness>(ConstructTriggerLR, 4, 0, "TriggerLR", kTrigger);
    hp->keyU32(kTrigger, profile::TRIGGERLR_MAXSILENCEGAP, 10);
    ASSERT_EQ(hp->init(hHeap), 0);
    t = reinterpret_cast<_TRIGGERLR*>(hp->block());
  }
  void TearDown() override {
    hp.reset();  // the runtime goes before its heap
    SpeechTest::TearDown();
  }
  enum Reader { kStopped, kDisabled, kActive };
  // Derives the reader's state from its queue pointer: null means stopped, the address of the
  // queue's own pElements field marks it disabled, and anything else is a real read position.
  Reader reader(int i) {
    const _INPUTQUEUE& in = hp->block()->InputQueues[i];
    _QUEUEELEM* p = in.pQ->pReadPtrs[in.ReadPos];
    if (!p) return kStopped;
    return p == reinterpret_cast<_QUEUEELEM*>(&in.pQ->pElements) ? kDisabled : kActive;
  }
  std::vector<Reader> readers() { return {reader(0), reader(1), reader(2), reader(3)}; }
  // Sets only the two detection switches to new values; a TRIGGER_NEW_UTTERANCE has to follow
  // before the tests look at the readers.
  void detections(u32 start, u32 stop) {
    _PARAMLIST_TRIGGER p{start, stop, 300, 50, 60, -7200};
    ASSERT_EQ(hp->control(TRIGGER_SET_PARAM, TOSPARAM(&p)), 1);
  }
  void feed(const Frame& f, int n) {
    for (int i = 0; i < n; i++) {
      const std::vector<s16> x = samplesFor(f, frameNo++);
      const _VADLEVELS levels{f.e, 0, 0, f.noise, 0, 0};
      hp->feed(0, x.data());
      hp->feed(1, &levels);
      hp->feed(2, &f.lr);
      hp->feed(3, &f.smoothed);
      hp->run();
    }
  }
  std::unique_ptr<SpeechBlockHarness> hp;
  _TRIGGERLR* t = nullptr;
  u32 frameNo = 0;
};

TEST_F(TriggerQueuesTest, DetectionSwitchesChooseTheReaders) {
  EXPECT_EQ(readers(), (std::vector<Reader>{kActive, kActive, kActive, kActive}));
  // Only stop detection: inputs 1 to 3 start, the sample input keeps its state.
  for (int i = 0; i < 4; i++) hp->control(QUE_DISABLE_READER, hp->block()->InputQueues[i].ReadPos, 0, hp->inputId(i));
  detections(0, 1);
  EXPECT_EQ(hp->control(TRIGGER_NEW_UTTERANCE), 1);
  EXPECT_EQ(t->TriggerState, TRIGGERLR_TS_DETECTION);
  EXPECT_EQ(readers(), (std::vector<Reader>{kDisabled, kActive, kActive, kActive}));
  // Neither: everything disabled and nothing runs.
  detections(0, 0);
  EXPECT_EQ(hp->control(TRIGGER_NEW_UTTERANCE), 1);
  EXPECT_EQ(t->TriggerState, TRIGGERLR_IDLE);
  EXPECT_EQ(readers(), (std::vector<Reader>{kDisabled, kDisabled, kDisabled, kDisabled}));
  feed(kSpeech, 3);
  EXPECT_EQ(t->FrameCounter, 0u);
  // Start detection alone: the start event ends the utterance for the block.
  detections(1, 0);
  EXPECT_EQ(hp->control(TRIGGER_NEW_UTTERANCE), 1);
  EXPECT_EQ(readers(), (std::vector<Reader>{kActive, kActive, kActive, kActive}));
  feed(kSilence, 20);
  feed(kSpeech, 6);
  ASSERT_EQ(hp->controls.size(), 1u);
  EXPECT_EQ(hp->controls[0], (RaisedControl{kTrigger, TRIGGER_START_DETECTED, 15, 26}));
  EXPECT_EQ(readers(), (std::vector<Reader>{kDisabled, kDisabled, kDisabled, kDisabled}));
  // The state is not set to idle here; the disabled readers are what keeps further frames out.
  EXPECT_EQ(t->TriggerState, TRIGGERLR_START_DETECTION);
  feed(kSpeech, 3);
  // The three frames after the event are not consumed, so the counter stays at the 20 + 6 frames
  // of this utterance.
  EXPECT_EQ(t->FrameCounter, 26u);
}

}  // namespace
