// A tiny dataflow runtime around one block under test.
#include "tests/support/speech_block_harness.h"

#include <cstdio>

#include "speech/fastallo/fastallo.h"
#include "speech/heapspi/heapspi.h"

// Drives one block in either of two ways. With init, the runtime builds the block and its queues
// from tables made here; feed, run and control push work through, and collect copies what the
// outputs hold into out_. With build, process and drain, the block record is called directly,
// without the scheduler. Both ways share the profile rows and the control table, kept in members
// because the runtime is given pointers into them.
SpeechBlockHarness::SpeechBlockHarness(TOSCONSTRUCTFUNC constructor, u8 inputs, u8 outputs, const char* name,
                                       u8 blockId)
    : constructor_(constructor), nIn_(inputs), nOut_(outputs), blockId_(blockId), name_(name), out_(outputs) {
  box_.self = this;
}

SpeechBlockHarness::SpeechBlockHarness() : constructor_(nullptr), nIn_(0), nOut_(0), blockId_(1), name_("Block") {
  box_.self = this;
}

SpeechBlockHarness::~SpeechBlockHarness() { close(); }

void SpeechBlockHarness::close() {
  if (ready_) tosDestruct(&box_.tos);
  ready_ = false;
  // The queues go before the fast allocator of the runtime they were made on. With both flags
  // cleared, a second close, such as the destructor's, does nothing.
  if (hand_) {
    for (_QUEUE* q : handOuts_)
      if (q) qQueueControl(q, CTRL_DESTRUCT, 0, 0);
    handOuts_.clear();
    fastallo_Terminate(&box_.tos.FastAllocHeap);
    hand_ = false;
  }
}

void SpeechBlockHarness::keyU32(u8 id, u16 key, u32 value) { u32Keys_[id].push_back({key, value}); }
void SpeechBlockHarness::keyFloat(u8 id, u16 key, float value) { fltKeys_[id].push_back({key, value}); }
void SpeechBlockHarness::clearKeys(u8 id) {
  u32Keys_.erase(id);
  fltKeys_.erase(id);
}

// Call this before init or build: controlTable adds the end mark and takes the address of this
// list just once, so a list replaced later would leave that address stale.
void SpeechBlockHarness::react(u8 control, std::vector<_CTRL> outputControls, u8 sync, u8 result) {
  reactionOutputs_[control] = std::move(outputControls);
  reactions_[control].SyncBlock = sync;
  reactionResult_[control] = result;
}

// Profile table: one row per id below `count`, the key lists ended by KeyID 0.
void SpeechBlockHarness::profileRows(u32 count) {
  // Works on copies, so that the end marks do not pile up in the test's own keys when build runs
  // again.
  u32Rows_ = u32Keys_;
  fltRows_ = fltKeys_;
  for (auto& [id, v] : u32Rows_) v.push_back({0, 0});
  for (auto& [id, v] : fltRows_) v.push_back({0, 0.0f});
  ini_.clear();
  for (u32 id = 0; id < count; ++id) {
    auto f = fltRows_.find((u8)id);
    auto u = u32Rows_.find((u8)id);
    ini_.push_back(
        {f == fltRows_.end() ? nullptr : f->second.data(), u == u32Rows_.end() ? nullptr : u->second.data(), (u8)id});
  }
}

// Control table: one mode, one state; every control from the block or the host is
// answered, recorded, and its output controls sent.
void SpeechBlockHarness::controlTable() {
  // The 256 entries are made once, as a second pass would append them and their end marks again.
  // The tables below are refilled on each call because build may change blockId_.
  for (u32 c = 0; c < 256 && !tableBuilt_; ++c) {
    reactionOutputs_[c].push_back({0, 0, {}});
    _CNTRL& r = reactions_[c];
    r.ControlID = (u8)c;
    r.NextState = TOS_STATE_STAY;
    r.CallBackFunc = onReaction;
    r.pCallBackFuncName = "harness";
    r.OutputControl = reactionOutputs_[c].data();
    reactionList_.push_back(&r);
  }
  if (!tableBuilt_) reactionList_.push_back(nullptr);
  tableBuilt_ = true;
  // The same list answers the block and the host (id 0); the last row is told from the host's by
  // its null list.
  inBlocks_ = {{blockId_, reactionList_.data()}, {0, reactionList_.data()}, {0, nullptr}};
  states_ = {{"Run", 0, inBlocks_.data()}, {"End", 1, nullptr}};
  modes_ = {states_.data(), nullptr};
}

u8 SpeechBlockHarness::init(void* hHeap) {
  // For block 1 with two inputs and one output, the inputs take ids 2 and 3 and the output 4, so
  // lastQueue is 4 and the profile table has five rows, 0 to 4.
  const u8 lastQueue = (u8)(blockId_ + nIn_ + nOut_);
  profileRows(lastQueue + 1u);
  auto named = [](auto row, const std::string& name) {
    std::snprintf(row.BlockName, sizeof row.BlockName, "%s", name.c_str());
    return row;
  };
  // Ids below the block's are rows that are never built.
  procs_ = {named(_PROCDESCRIP{0, {}, 1, nullptr}, "Architecture")};
  for (u8 id = 1; id < blockId_; ++id) procs_.push_back(named(_PROCDESCRIP{id, {}, 0, constructor_}, "unused"));
  procs_.push_back(named(_PROCDESCRIP{blockId_, {}, 1, constructor_}, name_));
  procs_.push_back(_PROCDESCRIP{StopID, {}, 0, nullptr});
  // The host writes each input and the block reads it; for outputs the two ids swap. Both lists
  // are only appended to, so init can run just once per harness.
  for (int i = 0; i < nIn_; ++i) {
    writers_.push_back(named(_QDESCRIP{inputId(i), {}, 1, 0}, "in" + std::to_string(i)));
    readers_.push_back({inputId(i), blockId_});
  }
  for (int k = 0; k < nOut_; ++k) {
    writers_.push_back(named(_QDESCRIP{outputId(k), {}, 1, blockId_}, "out" + std::to_string(k)));
    readers_.push_back({outputId(k), 0});
  }
  writers_.push_back({StopID, {}, 0, 0});
  readers_.push_back({StopID, 0});
  controlTable();

  _TOSDATA data{};
  data.cbState = onState;
  data.cbRegInput = onRegInput;
  const u8 r = tosInit(&box_.tos, hHeap, &data, ini_.data(), procs_.data(), writers_.data(), readers_.data(),
                       modes_.data(), 0, 0);
  ready_ = r == 0;
  return r;
}

u8 SpeechBlockHarness::onState(_TOS*, u16) { return 0; }

u8 SpeechBlockHarness::onRegInput(_TOS* t, _QUEUE* q, u16 pos) {
  reinterpret_cast<Box*>(t)->self->hostReadPos_[q] = pos;
  return 0;
}

u8 SpeechBlockHarness::onReaction(_TOS* t, u8 source, u8 control, TOSPARAM p1, TOSPARAM p2) {
  SpeechBlockHarness* h = reinterpret_cast<Box*>(t)->self;
  // Recorded first, so that onRaise and answer get the stored entry; a reference to it lasts only
  // until controls grows.
  h->controls.push_back({source, control, p1, p2});
  if (h->onRaise) h->onRaise(h->controls.back());
  if (h->answer) return h->answer(h->controls.back());
  return h->reactionResult_[control];
}

bool SpeechBlockHarness::feed(int i, const void* element) {
  _QUEUE* q = input(i);
  return q != nullptr && qEnQueue(q, element, 1);
}

void SpeechBlockHarness::run() {
  tosRun(&box_.tos, nullptr);
  collect();
}

void SpeechBlockHarness::collect() {
  for (int k = 0; k < nOut_; ++k) {
    _QUEUE* q = output(k);
    if (q == nullptr) continue;
    const u16 pos = hostReadPos_[q];
    while (const void* e = qDeQueueOne(q, pos)) {
      const u8* b = static_cast<const u8*>(e);
      out_[k].emplace_back(b, b + q->Size);
    }
    qFreeUnusedElemements(q);
  }
}

u8 SpeechBlockHarness::control(u8 controlID, TOSPARAM param1, TOSPARAM param2, u8 target) {
  const _CTRL c{target == 0 ? blockId_ : target, controlID, "harness"};
  const u8 r = tosCallControlFunc(&box_.tos, &c, param1, param2);
  collect();
  return r;
}

u8 SpeechBlockHarness::raiseFromHost(u8 controlID, TOSPARAM param1, TOSPARAM param2) {
  _OBJECT host{&box_.tos, ArchitectureID, "Architecture"};
  // Goes through the control table, so onReaction records it and can refuse it, whereas control()
  // calls the target directly.
  const u8 r = _tosControl(&host, controlID, "host", param1, param2);
  collect();
  return r;
}

void SpeechBlockHarness::clearOutputs() {
  for (auto& o : out_) o.clear();
}

_BLOCK* SpeechBlockHarness::build(void* hHeap, u8 blockId, u8 inputs, u8 outputs, TOSPROCESSFUNC processFn,
                                  TOSINITFUNC initFn, TOSCONTROLFUNC controlFn, u32 size) {
  if (!hand_) fastallo_Init(&box_.tos.FastAllocHeap, hHeap, TOS_FASTALLO_CHUNKSIZE);
  hand_ = true;
  blockId_ = blockId;
  nIn_ = inputs;
  nOut_ = outputs;
  _TOS& t = box_.tos;
  t.hHeap = hHeap;
  profileRows(StopID);  // any id may have keys; private queues (StopID) read none
  t.IniArray = ini_.data();
  controlTable();
  t.ControlTable = modes_.data();

  _BLOCK* b = tosBaseBlockConstruct(&t, blockId, inputs, outputs, processFn, initFn, controlFn, size);
  if (!b) {
    // Same layout as the base construction: state record, input slots, output slots.
    const u32 head = (size + 7) & ~7u;
    // With size 20, head is 24: the slots start at the first multiple of 8 that clears the state
    // record.
    const u32 bytes = static_cast<u32>(head + inputs * sizeof(_INPUTQUEUE) + outputs * sizeof(_OUTPUTQUEUE));
    u8* mem = static_cast<u8*>(heap_Calloc(hHeap, 1, bytes));
    b = reinterpret_cast<_BLOCK*>(mem);
    b->Object.pTos = &t;
    b->Object.BlockID = blockId;
    b->NrInputs = inputs;
    b->NrOutputs = outputs;
    b->InputQueues = reinterpret_cast<_INPUTQUEUE*>(mem + head);
    b->OutputQueues = reinterpret_cast<_OUTPUTQUEUE*>(mem + head + inputs * sizeof(_INPUTQUEUE));
    b->Init = initFn;
    b->Process = processFn;
    b->Control = controlFn;
    b->Enabled = 1;
  }
  handBlock_ = b;
  // Runs after handBlock_ is set, so that block() already finds the record if Init raises a
  // control. The block is returned even when Init fails; initResult() tells.
  initResult_ = b->Init(b);
  return b;
}

void SpeechBlockHarness::process(std::vector<void*> inputs) {
  // Waits for the first call because the element sizes come from the slots, which the block's Init
  // fills.
  if (handOuts_.empty()) {
    for (u32 s = 0; s < handBlock_->NrOutputs; s++) {
      _QUEUE* q = qQueueConstruct(&box_.tos, StopID, 1);
      qQueueInitEx(q, handBlock_->OutputQueues[s].Size, 1, 0);
      handBlock_->OutputQueues[s].pQ = q;
      handOuts_.push_back(q);
    }
  }
  pending_ = std::move(inputs);
  handBlock_->Process(handBlock_, pending_.data(), int(pending_.size()));
}

// Returns the queue's own pointers without copying, unlike collect, and an empty list when slot k
// has no private queue yet.
std::vector<void*> SpeechBlockHarness::drain(u32 k) {
  std::vector<void*> out;
  if (k >= handOuts_.size()) return out;
  while (void* e = qDeQueueOne(handOuts_[k], 0)) out.push_back(e);
  return out;
}
