// The pitch path's blocks built by their constructors, each in its own runtime, chained by
// hand frame by frame: a harmonic tone of known pitch in, its pitch track and voicing out.
#include <cmath>
#include <vector>

#include "speech/blocks/delayblock.h"
#include "speech/blocks/flblocks/fftmod.h"
#include "speech/blocks/flblocks/pitchdp.h"
#include "speech/blocks/flblocks/pitchwin.h"
#include "speech/blocks/flblocks/shsvuv.h"
#include "speech/blocks/flblocks/undersampler.h"
#include "speech/blocks/flblocks/vad.h"
#include "tests/speech/profile_keys.h"
#include "tests/support/speech_block_harness.h"
#include "tests/support/speech_fixture.h"

namespace {

// The test sends one synthetic tone through six blocks, each in its own harness, so the output
// bytes of one stage are copied by hand into the next. Two stages hold frames back: the delay
// block keeps six and the pitch tracker releases its values in bursts, so each needs a flush
// control and one more run before its count reaches 40. One output per input frame at the end lets
// pitch and voicing be checked by frame number.
class PitchChainTest : public SpeechTest {};

// One stage: feeds each element, runs, and hands on what came out.
std::vector<std::vector<u8>> pass(SpeechBlockHarness& h, int slot, const std::vector<std::vector<u8>>& in) {
  // Outputs are cleared only on entry, so a flush after the call adds to what the pass collected.
  // That is why the delay block shows 34 elements first and 40 after its flush.
  h.clearOutputs();
  for (const auto& e : in) {
    EXPECT_TRUE(h.feed(0, e.data()));
    h.run();
  }
  return h.outputs(slot);
}

TEST_F(PitchChainTest, HarmonicToneIsTrackedAtItsPitch) {
  SpeechBlockHarness under(ConstructUndersampler, 1, 1, "Undersampler", 21);
  under.keyU32(21, profile::INPUTFRAME_SAMPLELENGTH, 110);
  under.keyU32(21, profile::INPUT_SAMPLE_FREQUENCY, 11000);
  // The key asks for 2000 Hz, but the later stages are set for 2200: 110 samples at 11000 Hz last
  // 10 ms, which at 2200 Hz is 22 samples, or 88 bytes as 32-bit words.
  under.keyU32(21, profile::UNDERSAMPLER_FREQUENCY, 2000);
  SpeechBlockHarness delay(ConstructDelayBlock, 1, 1, "UndersamplerDelayBlock", 22);
  delay.keyU32(22, profile::BUFFER_LENGTH, 6);
  delay.keyU32(22, profile::BUFFER_SIZE, 88);
  SpeechBlockHarness window(ConstructPitchWindow, 1, 1, "PitchWindow", 23);
  window.keyU32(23, profile::INPUT_FREQUENCY, 2200);
  window.keyFloat(23, profile::PITCHWINDOW_TIMELENGTH, 0.04f);
  SpeechBlockHarness fft(ConstructFFTMod, 1, 1, "PitchFFT", 24);
  fft.keyU32(24, profile::FFTMOD_LOG_E_CALC, 0);
  fft.keyU32(24, profile::FFTMOD_FFTN, 128);
  fft.keyU32(24, profile::FFTMOD_WINDOWINLENGTH, 88);
  SpeechBlockHarness shs(ConstructSHS_VUV, 2, 2, "SHS_VUV", 25);
  shs.keyU32(25, profile::ACTUAL_SAMPLE_FREQUENCY, 2200);
  shs.keyU32(25, profile::MINIMUM_PITCH, 65);
  SpeechBlockHarness dp(ConstructPitchDP, 1, 1, "PitchDP", 26);
  dp.keyU32(26, profile::MAXIMUM_PITCH, 500);
  dp.keyU32(26, profile::MINIMUM_PITCH, 65);
  dp.keyU32(26, profile::PITCHDP_BUF_LENGTH, 15);
  dp.keyFloat(26, profile::FRAME_DURATION, 0.01f);
  for (SpeechBlockHarness* h : {&under, &delay, &window, &fft, &shs, &dp}) ASSERT_EQ(h->init(hHeap), 0);
  // Elements are handed over as bare pointers without a length, so these equal sizes are what
  // keeps one stage's bytes matched to the next one's reads.
  EXPECT_EQ(under.output(0)->Size, delay.input(0)->Size);
  EXPECT_EQ(window.output(0)->Size, fft.input(0)->Size);
  EXPECT_EQ(fft.output(0)->Size, shs.input(1)->Size);
  EXPECT_EQ(shs.output(0)->Size, dp.input(0)->Size);

  // 40 frames of a 160 Hz tone with harmonics below 1000 Hz.
  const double f0 = 160.0;
  std::vector<std::vector<u8>> frames;
  for (u32 f = 0; f < 40; f++) {
    std::vector<s16> x(110);
    for (u32 n = 0; n < 110; n++) {
      // Time runs on across frames, so the tone has no phase jump at a frame edge.
      const double t = (f * 110.0 + n) / 11000.0;
      double v = 0;
      for (u32 h = 1; h * f0 < 1000; h++) v += 3000.0 / h * std::sin(2 * M_PI * h * f0 * t);
      x[n] = s16(std::lround(v));
    }
    const u8* b = reinterpret_cast<const u8*>(x.data());
    frames.emplace_back(b, b + 220);
  }
  auto sums = pass(under, 0, frames);
  ASSERT_EQ(sums.size(), 40u);
  auto delayed = pass(delay, 0, sums);
  EXPECT_EQ(delayed.size(), 34u);
  delay.control(UNDERSAMPLER_DELAYBLOCK_FLUSH);
  delay.run();
  delayed = delay.outputs(0);
  ASSERT_EQ(delayed.size(), 40u);
  auto spectra = pass(fft, 0, pass(window, 0, delayed));
  ASSERT_EQ(spectra.size(), 40u);

  const _VADLEVELS levels{0, 1.0f, 0, 0, 0, 0};
  std::vector<u8> voicing;
  for (const auto& s : spectra) {
    // Both inputs are fed for each run, which pass() cannot do because it feeds slot 0 alone.
    shs.feed(0, &levels);
    shs.feed(1, s.data());
    shs.run();
  }
  for (const auto& v : shs.outputs(1)) voicing.push_back(v[0]);
  auto track = pass(dp, 0, shs.outputs(0));
  EXPECT_EQ(track.size(), 30u);  // two passes so far
  dp.control(PITCHDP_FLUSH);
  dp.run();
  const auto pitches = dp.outputsAs<float>(0);
  ASSERT_EQ(pitches.size(), 40u);
  // From the first window that holds four frames of the tone on.
  for (u32 t = 3; t < 40; t++) {
    // Candidates lie 50 to the octave, about 1.4 % apart, so 2 % (3.2 Hz) allows a miss of one
    // candidate but not two.
    EXPECT_NEAR(pitches[t][0], f0, 0.02 * f0) << t;
    EXPECT_EQ(voicing[t], 1) << t;
  }
}

}  // namespace
