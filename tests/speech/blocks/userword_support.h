// A language table whose only answers are the counts the user-word blocks read when the
// language changes.
#pragma once

#include "speech/langdata/langdata.h"

struct UserWordLang {
  u32 nbrPhenoms = 8;
  u32 nbrErgodic = 2;
  u32 nbrTraining = 3;
  u32 garbage = 1;
  u16 ergodicTable[3] = {2, 3, 4};

  _LANGUAGE table() const {
    _LANGUAGE L{};
    L.pLang = this;
    L.langGetNbrPhenome = [](PLANG l) { return of(l)->nbrPhenoms; };
    L.langGetNbrErgodicPhenomes = [](PLANG l) { return of(l)->nbrErgodic; };
    L.langGetNbrPhenUserWordTraining = [](PLANG l) { return of(l)->nbrTraining; };
    L.langGetSingleWordGarbagePhenome = [](PLANG l) { return of(l)->garbage; };
    L.langGetpErgodicPhenomes = [](PLANG l) { return static_cast<const u16*>(of(l)->ergodicTable); };
    return L;
  }
  static const UserWordLang* of(PLANG l) { return static_cast<const UserWordLang*>(l->pLang); }
};
