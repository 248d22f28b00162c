// Hand-driven single block for the front-end tests.
#include "tests/speech/block_rig.h"

#include "speech/fastallo/fastallo.h"
#include "speech/heapspi/heapspi.h"

namespace {
BlockRig* g_rig = nullptr;
}

void BlockRig::SetUp() {
  SpeechTest::SetUp();
  g_rig = this;
  rows.resize(256);
  for (u32 id = 0; id < rows.size(); id++) rows[id] = {nullptr, nullptr, u8(id)};
  u32Lists.reserve(256);
  fltLists.reserve(256);
  tos.hHeap = hHeap;
  tos.IniArray = rows.data();
  fastallo_Init(&tos.FastAllocHeap, hHeap, TOS_FASTALLO_CHUNKSIZE);
}

void BlockRig::TearDown() {
  for (_QUEUE* q : outs)
    if (q) qQueueControl(q, CTRL_DESTRUCT, 0, 0);
  fastallo_Terminate(&tos.FastAllocHeap);
  g_rig = nullptr;
  SpeechTest::TearDown();
}

void BlockRig::keys(u8 id, std::vector<_KEYVAL_U32> u32Keys, std::vector<_KEYVAL_FLT> fltKeys) {
  u32Keys.push_back({0, 0});
  fltKeys.push_back({0, 0.0f});
  u32Lists.push_back(std::move(u32Keys));
  fltLists.push_back(std::move(fltKeys));
  rows[id].pKeyValU32 = u32Lists.back().data();
  rows[id].pKeyValFLT = fltLists.back().data();
}

u8 BlockRig::recordRaise(_TOS*, u8, u8 ControlID, TOSPARAM c1, TOSPARAM c2) {
  const Raised r{ControlID, c1, c2};
  g_rig->raised.push_back(r);
  return g_rig->onRaise ? g_rig->onRaise(r) : 0;
}

_BLOCK* BlockRig::makeBlock(u8 id, u8 nIn, u8 nOut, TOSPROCESSFUNC p, TOSINITFUNC i,
                            TOSCONTROLFUNC c, u32 size) {
  // Reactions to every block control 1 .. 247 from this block.
  reactions.clear();
  for (u32 ctl = 1; ctl < 248; ctl++)
    reactions.push_back({u8(ctl), 0, TOS_STATE_STAY, recordRaise, "record", nullptr});
  reactionPtrs.clear();
  for (const _CNTRL& r : reactions) reactionPtrs.push_back(&r);
  reactionPtrs.push_back(nullptr);
  inblocks[0] = {id, reactionPtrs.data()};
  inblocks[1] = {0, nullptr};
  states[0] = {"RIG", 0, inblocks};
  states[1] = {nullptr, 1, nullptr};
  modes[0] = states;
  modes[1] = nullptr;
  tos.ControlTable = modes;

  block = tosBaseBlockConstruct(&tos, id, nIn, nOut, p, i, c, size);
  if (!block) {
    // Same layout as the base construction: state record, input slots, output slots.
    const u32 head = (size + 7) & ~7u;
    const u32 bytes = static_cast<u32>(head + nIn * sizeof(_INPUTQUEUE) + nOut * sizeof(_OUTPUTQUEUE));
    u8* mem = static_cast<u8*>(heap_Calloc(hHeap, 1, bytes));
    block = reinterpret_cast<_BLOCK*>(mem);
    block->Object.pTos = &tos;
    block->Object.BlockID = id;
    block->NrInputs = nIn;
    block->NrOutputs = nOut;
    block->InputQueues = reinterpret_cast<_INPUTQUEUE*>(mem + head);
    block->OutputQueues =
        reinterpret_cast<_OUTPUTQUEUE*>(mem + head + nIn * sizeof(_INPUTQUEUE));
    block->Init = i;
    block->Process = p;
    block->Control = c;
    block->Enabled = 1;
  }
  initResult = block->Init(block);
  return block;
}

void BlockRig::process(std::vector<void*> inputs) {
  if (outs.empty()) {
    // First call: connect the outputs the block declared in Init.
    for (u32 s = 0; s < block->NrOutputs; s++) {
      _QUEUE* q = qQueueConstruct(&tos, StopID, 1);
      qQueueInitEx(q, block->OutputQueues[s].Size, 1, 0);
      block->OutputQueues[s].pQ = q;
      outs.push_back(q);
    }
  }
  pending = std::move(inputs);
  block->Process(block, pending.data(), int(pending.size()));
}

std::vector<void*> BlockRig::drainRaw(u32 slot) {
  std::vector<void*> out;
  if (slot >= outs.size()) return out;
  while (void* e = qDeQueueOne(outs[slot], 0)) out.push_back(e);
  return out;
}

bool BlockRig::dispatchBuilt() {
  raised.clear();
  const u8 r = _tosControl(&block->Object, 1, "probe", 0, 0);
  const bool built = r == 0 && raised.size() == 1;
  raised.clear();
  return built;
}
