// Hand-driven single block for the front-end tests.
#include "tests/speech/block_rig.h"

void BlockRig::SetUp() {
  SpeechTest::SetUp();
  harness_.answer = [this](const RaisedControl& c) -> u8 {
    const Raised r{c.control, c.param1, c.param2};
    // Recorded before onRaise runs, so the callback already finds its own control last in raised.
    raised.push_back(r);
    return onRaise ? onRaise(r) : 0;
  };
}

void BlockRig::TearDown() {
  harness_.close();
  SpeechTest::TearDown();
}

void BlockRig::keys(u8 id, std::vector<_KEYVAL_U32> u32Keys, std::vector<_KEYVAL_FLT> fltKeys) {
  // Cleared first, so a second call for the same id replaces its keys instead of adding to them.
  harness_.clearKeys(id);
  for (const _KEYVAL_U32& k : u32Keys) harness_.keyU32(id, k.KeyID, k.Val);
  for (const _KEYVAL_FLT& k : fltKeys) harness_.keyFloat(id, k.KeyID, k.Val);
}

bool BlockRig::dispatchBuilt() {
  // Needs a block from make(); earlier recorded controls are lost, so that exactly one entry
  // proves the probe arrived.
  raised.clear();
  const u8 r = _tosControl(&block->Object, 1, "probe", 0, 0);
  const bool built = r == 0 && raised.size() == 1;
  raised.clear();
  return built;
}
