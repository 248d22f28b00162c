// Minimal stand-ins for speech engine services that are not built yet.

#include "speech/asrspi93/rec9300/creatree.h"
#include "speech/heapspi/heapspi.h"

// Context compilation is not built yet: releasing the compiled contexts releases the tree
// and the tonal second-pass record that the tree builder makes.
void FreeCtxInfo(_ENGINE* pEngine) {
  FreeTree(pEngine);
  if (pEngine->CtxInfo.pChineseSecondPassInfo) heap_Free(pEngine->hHeap, pEngine->CtxInfo.pChineseSecondPassInfo);
  pEngine->CtxInfo.pChineseSecondPassInfo = nullptr;
}
