// The demo disc's sound data: data group 2 items 646 to 649 (pool, project, sample
// directory, samples) and the bingo game's song arrangement, synthesised (sound.cpp).
#pragma once

#include "tools/demodisc/pictures.h"

namespace demodisc {

Items soundData();

}  // namespace demodisc
