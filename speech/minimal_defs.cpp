// Minimal stand-ins for speech engine services that are not built yet.
#include "speech/tos/tos.h"

u8 tosInit(_TOS*, void*, const _TOSDATA*, const _KEYVALS*, const _PROCDESCRIP*, const _QDESCRIP*,
           const _QTARGETDESCRIP*, const _STATE* const*, u16, u16) {
  return 1;
}
u8 tosDestruct(_TOS*) { return 1; }
_BLOCK* tosBaseBlockConstruct(_TOS*, u8, u8, u8, TOSPROCESSFUNC, TOSINITFUNC, TOSCONTROLFUNC, u32) {
  return nullptr;
}
void tosBaseBlockDestruct(_BLOCK*) {}
u8 tosBaseBlockControl(_BLOCK*, u8, TOSPARAM) { return FALSE; }
u8 tosBaseBlockStartInputQueues(_BLOCK*, u32) { return 1; }
u8 tosBaseBlockStopInputQueues(_BLOCK*) { return 1; }
u8 tosBaseBlockDisableInputQueues(_BLOCK*) { return 1; }
void DisabledProcess(_BLOCK*, void*[], int) {}
u8 tosRun(_TOS*, const u8*) { return 0; }
u8 _tosControl(_OBJECT*, u8, const char*, TOSPARAM, TOSPARAM) { return 5; }
u8 tosCallControlFunc(_TOS*, const _CTRL*, TOSPARAM, TOSPARAM) { return FALSE; }
