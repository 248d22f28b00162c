// The SND stand-in's mix (mixer.cpp): at each retrace (hostSndAdvance), everything that
// sounds summed into the WAV file opened by hostSndWavOpen.
#pragma once

#include <vector>

#include "common/sndbank.h"
#include "common/types.h"
#include "platform/snd/bank.h"
#include "platform/snd/state.h"

namespace sndhost {

// Gives `q` the arrangement `song` over the group's `samples` as the mix plays it: each
// note's volume at most 127, at most `voices` notes sounding at once (a note that starts
// while as many sound is not heard), the notes never heard left out.
void seqArrange(Seq& q, const sndbank::Song& song, const std::vector<BankSample>& samples, u32 voices);

// The mix's WAV file closed and its clock back to power-on.
void mixerReset();

}  // namespace sndhost
