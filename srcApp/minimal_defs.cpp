// Minimal stand-ins for quiz game services that are not built yet.
#include "srcApp/apgsub/padrep.h"

// Pad key repeat: nothing repeats yet.
void uPadRepeatInit() {}
void uPadRepeatSet() {}
