// Microphone warning.
#pragma once

void uWarningEntry();
