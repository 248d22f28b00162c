// Mixer, synthesizer and sequencer layers: started and stopped around movies; the host
// counts their audio frames and nothing more.
#include "platform/include/ax.h"

namespace {
struct Layer {
  bool init = false;
  u32 frames = 0;
};
Layer mix, syn, seq;
}  // namespace

void MIXInit() { mix = Layer{true, 0}; }
void MIXQuit() { mix = Layer{}; }
void MIXUpdateSettings() {
  if (mix.init) ++mix.frames;
}
void SYNInit() { syn = Layer{true, 0}; }
void SYNQuit() { syn = Layer{}; }
void SYNRunAudioFrame() {
  if (syn.init) ++syn.frames;
}
void SEQInit() { seq = Layer{true, 0}; }
void SEQQuit() { seq = Layer{}; }
void SEQRunAudioFrame() {
  if (seq.init) ++seq.frames;
}
