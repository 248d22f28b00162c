// The demo disc's pictures and host figure: items by number, ready for their data groups.
#pragma once

#include <map>

#include "tools/demodisc/art.h"

namespace demodisc {

using Items = std::map<int, art::Bytes>;

// Data group 7: the top show's question windows, answer plate, cursor and timer digits (both
// answer modes), the genre plates and the microphone indicator, each set with its cell image
// and palette (4-bit and 8-bit banks, RGB5A3 palettes with clear and translucent entries),
// and the bingo game's sets.
Items quizPictures();
// Data group 7: the bingo game's question window, timer, quadrant frames, dividing lines,
// number badges, answer panel and reach marks (bingo_pictures.cpp).
Items bingoPictures();
// Data group 1, items 57 to 64: the message window's cells (key-wait and choice cursors, the
// picture glyph) and the microphone warning, bank 0.
Items systemPictures();
// Data group 9, items 1170 to 1245: the host's parts, faces, motions and face texture.
Items hostFigure();

}  // namespace demodisc
