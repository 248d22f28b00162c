// A single front-end block driven by hand, for the gtest block tests: a thin fixture over the
// hand-driven SpeechBlockHarness (profile rows, output slots on private queues that the test
// drains, Process called with inputs the test supplies, a control table that records what
// the block raises).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/types.h"
#include "speech/tos/tos.h"
#include "tests/support/speech_block_harness.h"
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
  // runs Init and, on the first process(), connects every output slot to a private queue.
  template <typename T>
  T* make(u8 id, u8 nIn, u8 nOut, TOSPROCESSFUNC p, TOSINITFUNC i, TOSCONTROLFUNC c) {
    block = harness_.build(hHeap, id, nIn, nOut, p, i, c, sizeof(T));
    initResult = harness_.initResult();
    return reinterpret_cast<T*>(block);
  }
  u8 initResult = 0;

  void process(std::vector<void*> inputs) { harness_.process(std::move(inputs)); }
  void tick() { process(std::vector<void*>(block->NrInputs, nullptr)); }
  u8 control(u8 id, TOSPARAM c = 0, TOSPARAM d = 0) { return block->Control(block, id, c, d); }

  // Every element written on output slot `slot` since the last drain.
  template <typename T>
  std::vector<T> drain(u32 slot) {
    std::vector<T> out;
    for (void* e : drainRaw(slot)) out.push_back(*static_cast<const T*>(e));
    return out;
  }
  std::vector<void*> drainRaw(u32 slot) { return harness_.drain(slot); }

  // True when the runtime's control dispatch is built (controls raised by a block reach
  // the table); tests of raised controls skip otherwise.
  bool dispatchBuilt();

 private:
  SpeechBlockHarness harness_;

 protected:
  _TOS& tos = *harness_.tos();
  _BLOCK* block = nullptr;
  std::vector<_QUEUE*>& outs = harness_.privateOutputs();
  std::vector<Raised> raised;
  // Answer of the host to a raised control (the callback's result), and an action run
  // inside the callback (a re-entrant answer).
  std::function<u8(const Raised&)> onRaise;
};
