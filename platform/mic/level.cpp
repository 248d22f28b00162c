// The one level at which the host's sound (a sound file, a tool's room noise) reaches the
// microphone, set against the engine's own reference.
//
// The engine's frame energy E (ln units) is the power of a 10 ms frame after its pre-emphasis
// x[n] - x[n-1] and a 256-sample Hamming window, summed over the bands from about 200 Hz to
// 5.2 kHz: for a sine of A microphone steps at f Hz, E = 128 x 101.7 / 2 x B^2 = 6509 B^2
// (half the transform's bins, the window's power, the sine's), B = 2 A sin(pi f / 11000) its
// amplitude after the pre-emphasis. `LNDB0`, the engine's 0 dB, is E = e^26.525 = 3.31e11:
// B = 7130, 13.2 dB under the clipping point. The gain control steers a talker's peak (its
// tracker of the loud frames of speech) to `LNDB0` - 8 dB; a frame over `LNDB0` + 3 dB is
// overload. A file at full scale (0 dB here) would put a 1 kHz tone at +8.3 dB and a 4 kHz
// one at +18.4 dB; answers recorded at a normal level (espeak-ng's and festival's words
// brought to a peak of -1 dBFS) have their peak at -7 to +1.4 dB (median -2 dB) and their
// loudest frame at up to +3.4 dB (espeak-ng) and +7.8 dB (a festival sibilant), 3 to 6.5 dB
// over their peak. So the level must be at most -5 dB (the loudest frame under the overload
// mark) and puts the peak at the gain control's target from -6 dB. -12 dB puts the median
// peak at -14 dB and the loudest frame at -4 dB or under: 7 dB kept for voices and
// recordings louder in their sibilants and clicks than these, as the gain control keeps 11
// dB over its target, and a 4 kHz tone is overload only from -3.4 dBFS. Sound mixed in by the
// host follows the same level, so a recording's speech stays as far above the room noise a
// tool adds whatever the level (the languages are trained through the same path).
#include <cmath>

#include "platform/include/host.h"

double hostSoundGain() { return 32768.0 * std::pow(10.0, HOST_SOUND_LEVEL_DB / 20); }

s16 hostSoundToMic(float sample) {
  static const double gain = hostSoundGain();
  const long s = std::lround(sample * gain);
  return static_cast<s16>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}
