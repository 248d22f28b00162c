// A single front-end block driven by hand: its profile rows, its output slots connected to
// private queues that the test drains, Process called with inputs the test supplies, and a
// control table that records what the block raises.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/types.h"
#include "speech/tos/tos.h"
#include "tests/support/speech_fixture.h"

class BlockRig : public SpeechTest {
 protected:
  struct Raised {
    u8 ControlID;
    TOSPARAM CParam1;
    TOSPARAM CParam2;
  };

  void SetUp() override;
  void TearDown() override;

  // Profile keys of one id (call before make()).
  void keys(u8 id, std::vector<_KEYVAL_U32> u32Keys, std::vector<_KEYVAL_FLT> fltKeys);

  // Builds the block record (through the runtime's base construction when it is there),
  // runs Init and, on success, connects every output slot to a private queue.
  template <typename T>
  T* make(u8 id, u8 nIn, u8 nOut, TOSPROCESSFUNC p, TOSINITFUNC i, TOSCONTROLFUNC c) {
    return reinterpret_cast<T*>(makeBlock(id, nIn, nOut, p, i, c, sizeof(T)));
  }
  u8 initResult = 0;

  void process(std::vector<void*> inputs);
  void tick() { process(std::vector<void*>(block->NrInputs, nullptr)); }
  u8 control(u8 id, TOSPARAM c = 0, TOSPARAM d = 0) { return block->Control(block, id, c, d); }

  // Every element written on output slot `slot` since the last drain.
  template <typename T>
  std::vector<T> drain(u32 slot) {
    std::vector<T> out;
    for (void* e : drainRaw(slot)) out.push_back(*static_cast<const T*>(e));
    return out;
  }
  std::vector<void*> drainRaw(u32 slot);

  // True when the runtime's control dispatch is built (controls raised by a block reach
  // the table); tests of raised controls skip otherwise.
  bool dispatchBuilt();

  _TOS tos{};
  _BLOCK* block = nullptr;
  std::vector<_QUEUE*> outs;
  std::vector<Raised> raised;
  // Answer of the host to a raised control (the callback's result), and an action run
  // inside the callback (a re-entrant answer).
  std::function<u8(const Raised&)> onRaise;

 private:
  _BLOCK* makeBlock(u8 id, u8 nIn, u8 nOut, TOSPROCESSFUNC p, TOSINITFUNC i, TOSCONTROLFUNC c,
                    u32 size);
  static u8 recordRaise(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
  std::vector<std::vector<_KEYVAL_U32>> u32Lists;
  std::vector<std::vector<_KEYVAL_FLT>> fltLists;
  std::vector<_KEYVALS> rows;
  std::vector<void*> pending;
  // Control table: one mode, one state, reactions to every control of the block.
  std::vector<_CNTRL> reactions;
  std::vector<const _CNTRL*> reactionPtrs;
  _INBLOCK inblocks[2]{};
  _STATE states[2]{};
  const _STATE* modes[2]{};
};
