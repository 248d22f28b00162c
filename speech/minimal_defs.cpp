// Minimal stand-ins for speech engine services that are not built yet.

#include "speech/asrspi93/rec9300/engine.h"
#include "speech/asrspi93/rec9300/recblocks.h"

// User-word training is not built yet; nothing in this system starts it.
#define TRAINING_CALLBACK(name) \
  u8 name(_TOS*, u8, u8, TOSPARAM, TOSPARAM) { return 1; }
TRAINING_CALLBACK(cbNewUserWordUtterance)
TRAINING_CALLBACK(cbUserWordResultAvailable)
TRAINING_CALLBACK(cbUtteranceAccepted)
TRAINING_CALLBACK(cbLastUtteranceAccepted)
TRAINING_CALLBACK(cbUtteranceNotAccepted)
TRAINING_CALLBACK(cbCancelUserWordTraining)
TRAINING_CALLBACK(cbDoUserWordTraining)
#undef TRAINING_CALLBACK
