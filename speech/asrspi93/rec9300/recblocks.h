// Constructors of the recognizer's user-word blocks, which the network names but whose own
// headers are not part of the tree yet.
#pragma once

#include "speech/tos/tos.h"

_BLOCK* ConstructDpGenUw(_TOS* pTos, u8 BlockID);
_BLOCK* ConstructDpScoreUw(_TOS* pTos, u8 BlockID);
