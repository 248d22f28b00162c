// The mix written to an audio file: the sound data of the input's last five parts (as
// sound_data takes them) sounded by the calls that its first part scripts, four bytes a
// call (effects, songs, their volumes, pans, fades and pauses, a stream, the master volume,
// mono, waits), over a few retraces, mixed into a WAV file of the process's own.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "fuzz/fuzz.h"
#include "fuzz/sound.h"
#include "platform/include/host.h"
#include "platform/include/snd.h"
#include "platform/include/vi.h"

namespace {

constexpr size_t kMaxCalls = 48;
constexpr u32 kMaxRetraces = 40;
constexpr u32 kStreamSamples = 2048;  // 16-bit PCM

u32 onUpdate(void*, u32 len1, void*, u32 len2, uintptr_t) { return len1 + len2; }

void run(const u8* data, size_t size) {
  static const std::string wav = fuzz::ownFolder("sound_mix") + "/mix.wav";
  fuzz::soundStart();
  const std::vector<fuzz::Bytes> parts = fuzz::split(data, size, 6);
  const fuzz::SoundItems items(parts, 1);
  // The stream plays the sample data's bytes, read as 16-bit PCM.
  alignas(32) static u8 ring[kStreamSamples * 2];
  std::memset(ring, 0, sizeof ring);
  if (!parts[4].empty()) std::memcpy(ring, parts[4].data(), std::min(parts[4].size(), sizeof ring));
  items.push(0);
  sndOutputMode(SND_OUTPUTMODE_STEREO);
  if (!hostSndWavOpen(wav.c_str())) std::abort();
  SND_VOICEID voice = SND_ID_ERROR;
  SND_SEQID seq = SND_ID_ERROR;
  SND_STREAMID stream = SND_ID_ERROR;
  u32 retraces = 0;
  const fuzz::Bytes& script = parts[0];
  for (size_t i = 0; i + 4 <= script.size() && i / 4 < kMaxCalls && retraces < kMaxRetraces; i += 4) {
    const u8 a = script[i + 1], b = script[i + 2], c = script[i + 3];
    switch (script[i] % 12) {
      case 0: voice = sndFXStartEx(a % 4, b, c, 0); break;
      case 1: sndFXKeyOff(voice); break;
      case 2: sndFXCtrl(voice, a % 2 ? 7 : 10, b); break;
      case 3: {
        SND_PLAYPARA para{0, {0, 0}, 0, a, 0};
        seq = sndSeqPlayEx(0, 3, items.song(), c % 2 ? &para : nullptr, 0);
        break;
      }
      case 4: sndSeqStop(seq); break;
      case 5: sndSeqPause(seq); break;
      case 6: sndSeqContinue(seq); break;
      case 7: sndSeqVolume(a, static_cast<u16>(b * 8), seq, c % 3); break;
      case 8: sndVolume(static_cast<u16>(a | b << 8), 0, 255); break;
      case 9: sndOutputMode(a % 2 ? SND_OUTPUTMODE_MONO : SND_OUTPUTMODE_STEREO); break;
      case 10:
        if (stream == SND_ID_ERROR) {
          stream = sndStreamAllocEx(255, ring, kStreamSamples, 4000 + a * 400u, b, c, 0, 0, 0, 0,
                                    SND_STREAM_MANUALARAMUPD, onUpdate, 0, nullptr);
          if (stream != SND_ID_ERROR) sndStreamARAMUpdate(stream, 0, kStreamSamples, 0, 0);
        }
        break;
      default:
        for (u32 n = a % 4 + 1; n > 0; --n, ++retraces) VIWaitForRetrace();
    }
  }
  VIWaitForRetrace();
  if (stream != SND_ID_ERROR) sndStreamFree(stream);
  hostSndWavClose();
}

std::vector<fuzz::Bytes> seeds() {
  std::vector<fuzz::Bytes> items = fuzz::soundItems();
  const fuzz::Bytes script = {
      0,  1,   127, 0,    // effect 1, on the left
      3,  0,   0,   0,    // the song
      10, 40,  90,  64,   // a stream at 20000 Hz
      11, 1,   0,   0,    // two retraces
      2,  1,   60,  0,    // the effect quieter
      7,  0,   4,   1,    // the song fades out and stops
      9,  1,   0,   0,    // mono
      8,  200, 0,   0,    // master volume past 127
      0,  2,   255, 127,  // effect 2, on the right
      11, 3,   0,   0,    // four retraces
      5,  0,   0,   0,    // pause
      11, 0,   0,   0,    // a retrace paused
      6,  0,   0,   0,    // continue
      11, 2,   0,   0,    // three retraces
  };
  items.insert(items.begin(), script);
  return {fuzz::join(items)};
}

}  // namespace

FUZZ_TARGET(sound_mix, run, seeds);
