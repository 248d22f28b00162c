// A tiny dataflow runtime around one block under test, for block tests.
//
// The block (id 1, or the id it has in the recognizer when it behaves by id) reads `inputs`
// queues that the host (id 0) writes and writes `outputs` queues that the host reads: input
// i is the block's input slot i, output k its output slot k. Queue ids follow the block id:
// the inputs first, then the outputs (inputId, outputId). Element sizes are what
// the block declares in its Init. The host feeds elements frame by frame, runs the
// scheduler, and collects everything the block wrote and every control it raised.
//
//   SpeechBlockHarness h(ConstructWindow, 1, 1);
//   h.keyU32(1, 1, 110);                 // profile key of the block
//   ASSERT_EQ(h.init(hHeap), 0);
//   h.feed(0, samples); h.run();
//   auto frames = h.outputsAs<float>(0);
//
// Hand-driven mode (a harness made with the default constructor): no scheduler and no host
// queues. build() makes the block record on a bare runtime (profile rows, control table, the
// fast allocator) and runs its Init; process() calls Process with the inputs the test hands
// over; each output slot writes a private queue that drain() empties.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "speech/tos/tos.h"

struct RaisedControl {
  u8 source;
  u8 control;
  TOSPARAM param1;
  TOSPARAM param2;
  bool operator==(const RaisedControl&) const = default;
};

class SpeechBlockHarness {
 public:
  SpeechBlockHarness(TOSCONSTRUCTFUNC constructor, u8 inputs, u8 outputs, const char* name = "Block", u8 blockId = 1);
  ~SpeechBlockHarness();
  SpeechBlockHarness();  // hand-driven
  SpeechBlockHarness(const SpeechBlockHarness&) = delete;
  SpeechBlockHarness& operator=(const SpeechBlockHarness&) = delete;

  // Profile keys, set before init, for any id (blockId() the block, inputId/outputId the queues).
  void keyU32(u8 id, u16 key, u32 value);
  void keyFloat(u8 id, u16 key, float value);
  void clearKeys(u8 id);
  // What the host answers when the block raises `control`: output controls sent on
  // (targets: blockId() or a queue id), whether each is followed by a full pass, and the
  // callback's result (nonzero makes the raise fail).
  void react(u8 control, std::vector<_CTRL> outputControls, u8 sync = 0, u8 result = 0);

  // Builds the runtime (tosInit); 0 on success.
  u8 init(void* hHeap);
  bool initialised() const { return ready_; }

  u8 blockId() const { return blockId_; }
  u8 inputId(int i) const { return (u8)(blockId_ + 1 + i); }
  u8 outputId(int k) const { return (u8)(blockId_ + 1 + nIn_ + k); }
  _TOS* tos() { return &box_.tos; }
  _BLOCK* block() { return handBlock_ ? handBlock_ : tosGetBlockPtr(&box_.tos, blockId_); }
  _QUEUE* input(int i) { return tosGetQueuePtr(&box_.tos, inputId(i)); }
  _QUEUE* output(int k) { return tosGetQueuePtr(&box_.tos, outputId(k)); }

  // Enqueues one element of the queue's size on input i (false when the queue refuses).
  bool feed(int i, const void* element);
  template <typename T>
  bool feed(int i, const std::vector<T>& element) {
    return feed(i, element.data());
  }
  // One tosRun over the block, then collects the outputs.
  void run();
  // Sends a control to the block (target 0) or a queue id, as the control table would.
  u8 control(u8 controlID, TOSPARAM param1 = 0, TOSPARAM param2 = 0, u8 target = 0);
  // Raises a control from the host (id 0) through the dispatcher.
  u8 raiseFromHost(u8 controlID, TOSPARAM param1 = 0, TOSPARAM param2 = 0);

  // Every element written on output k so far, as bytes, oldest first.
  const std::vector<std::vector<u8>>& outputs(int k) const { return out_[k]; }
  template <typename T>
  std::vector<std::vector<T>> outputsAs(int k) const {
    std::vector<std::vector<T>> r;
    for (const std::vector<u8>& e : out_[k]) {
      std::vector<T> v(e.size() / sizeof(T));
      std::memcpy(v.data(), e.data(), v.size() * sizeof(T));
      r.push_back(v);
    }
    return r;
  }
  void clearOutputs();

  std::vector<RaisedControl> controls;  // raised by the block (or host), in order
  // Called inside the raise, while what the parameters point at is still alive.
  std::function<void(const RaisedControl&)> onRaise;
  // When set, the callback's result for every raise (in place of react()'s).
  std::function<u8(const RaisedControl&)> answer;
  u32 errorLog() const { return box_.tos.ErrorLog; }

  // Hand-driven mode. Builds the record of block `blockId` (through the runtime's base
  // construction when it is there) and runs its Init, whose result initResult() keeps.
  // Building again (another block, or other keys) replaces the block; process() connects
  // the outputs again after privateOutputs() is cleared.
  _BLOCK* build(void* hHeap, u8 blockId, u8 inputs, u8 outputs, TOSPROCESSFUNC processFn, TOSINITFUNC initFn,
                TOSCONTROLFUNC controlFn, u32 size);
  u8 initResult() const { return initResult_; }
  // Calls Process on `inputs`; the first call connects every output slot the block declared
  // in its Init to a private queue.
  void process(std::vector<void*> inputs);
  // Every element written on output slot k since the last drain.
  std::vector<void*> drain(u32 k);
  std::vector<_QUEUE*>& privateOutputs() { return handOuts_; }
  // Releases the runtime (before the heap it lives on goes); the destructor calls it too.
  void close();

 private:
  struct Box {
    _TOS tos;  // first: the callbacks find the harness from the runtime
    SpeechBlockHarness* self;
  };
  static u8 onState(_TOS*, u16);
  static u8 onRegInput(_TOS*, _QUEUE*, u16);
  static u8 onReaction(_TOS*, u8, u8, TOSPARAM, TOSPARAM);
  void collect();
  void profileRows(u32 count);
  void controlTable();

  TOSCONSTRUCTFUNC constructor_;
  u8 nIn_, nOut_, blockId_;
  std::string name_;
  bool ready_ = false;
  Box box_{};
  std::map<u8, std::vector<_KEYVAL_U32>> u32Keys_;
  std::map<u8, std::vector<_KEYVAL_FLT>> fltKeys_;
  std::map<u8, std::vector<_KEYVAL_U32>> u32Rows_;  // the keys as the profile table holds them
  std::map<u8, std::vector<_KEYVAL_FLT>> fltRows_;
  std::vector<_KEYVALS> ini_;
  std::vector<_PROCDESCRIP> procs_;
  std::vector<_QDESCRIP> writers_;
  std::vector<_QTARGETDESCRIP> readers_;
  std::array<_CNTRL, 256> reactions_{};
  std::array<std::vector<_CTRL>, 256> reactionOutputs_;
  std::array<u8, 256> reactionResult_{};
  std::vector<const _CNTRL*> reactionList_;
  bool tableBuilt_ = false;
  std::vector<_INBLOCK> inBlocks_;
  std::vector<_STATE> states_;
  std::vector<const _STATE*> modes_;
  std::map<_QUEUE*, u16> hostReadPos_;
  std::vector<std::vector<std::vector<u8>>> out_;
  // Hand-driven mode.
  bool hand_ = false;
  _BLOCK* handBlock_ = nullptr;
  u8 initResult_ = 0;
  std::vector<_QUEUE*> handOuts_;
  std::vector<void*> pending_;
};
