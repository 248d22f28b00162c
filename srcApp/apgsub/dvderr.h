// The game's disc-error screen.
#pragma once

void uDvdromLoadErrorDisp();
