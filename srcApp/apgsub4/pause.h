// Pause menu.
#pragma once

void uPauseFirstClear();
