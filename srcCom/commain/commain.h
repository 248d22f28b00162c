// Mode controller (task 0) and the game defaults.
#pragma once

void comMainCtrl();
