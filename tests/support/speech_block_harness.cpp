// A tiny dataflow runtime around one block under test.
#include "tests/support/speech_block_harness.h"

#include <cstdio>

SpeechBlockHarness::SpeechBlockHarness(TOSCONSTRUCTFUNC constructor, u8 inputs, u8 outputs, const char* name,
                                       u8 blockId)
    : constructor_(constructor), nIn_(inputs), nOut_(outputs), blockId_(blockId), name_(name), out_(outputs) {
  box_.self = this;
}

SpeechBlockHarness::~SpeechBlockHarness() {
  if (ready_) tosDestruct(&box_.tos);
}

void SpeechBlockHarness::keyU32(u8 id, u16 key, u32 value) { u32Keys_[id].push_back({key, value}); }
void SpeechBlockHarness::keyFloat(u8 id, u16 key, float value) { fltKeys_[id].push_back({key, value}); }

void SpeechBlockHarness::react(u8 control, std::vector<_CTRL> outputControls, u8 sync, u8 result) {
  reactionOutputs_[control] = std::move(outputControls);
  reactions_[control].SyncBlock = sync;
  reactionResult_[control] = result;
}

u8 SpeechBlockHarness::init(void* hHeap) {
  const u8 lastQueue = (u8)(blockId_ + nIn_ + nOut_);
  // Profile table: one row per id, the key lists ended by KeyID 0.
  for (auto& [id, v] : u32Keys_) v.push_back({0, 0});
  for (auto& [id, v] : fltKeys_) v.push_back({0, 0.0f});
  for (u32 id = 0; id <= lastQueue; ++id) {
    auto f = fltKeys_.find((u8)id);
    auto u = u32Keys_.find((u8)id);
    ini_.push_back({f == fltKeys_.end() ? nullptr : f->second.data(),
                    u == u32Keys_.end() ? nullptr : u->second.data(), (u8)id});
  }
  auto named = [](auto row, const std::string& name) {
    std::snprintf(row.BlockName, sizeof row.BlockName, "%s", name.c_str());
    return row;
  };
  // Ids below the block's are rows that are never built.
  procs_ = {named(_PROCDESCRIP{0, {}, 1, nullptr}, "Architecture")};
  for (u8 id = 1; id < blockId_; ++id) procs_.push_back(named(_PROCDESCRIP{id, {}, 0, constructor_}, "unused"));
  procs_.push_back(named(_PROCDESCRIP{blockId_, {}, 1, constructor_}, name_));
  procs_.push_back(_PROCDESCRIP{StopID, {}, 0, nullptr});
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
  // Control table: one mode, one state; every control from the block or the host is
  // answered, recorded, and its output controls sent.
  for (u32 c = 0; c < 256; ++c) {
    reactionOutputs_[c].push_back({0, 0, {}});
    _CNTRL& r = reactions_[c];
    r.ControlID = (u8)c;
    r.NextState = TOS_STATE_STAY;
    r.CallBackFunc = onReaction;
    r.pCallBackFuncName = "harness";
    r.OutputControl = reactionOutputs_[c].data();
    reactionList_.push_back(&r);
  }
  reactionList_.push_back(nullptr);
  inBlocks_ = {{blockId_, reactionList_.data()}, {0, reactionList_.data()}, {0, nullptr}};
  states_ = {{"Run", 0, inBlocks_.data()}, {"End", 1, nullptr}};
  modes_ = {states_.data(), nullptr};

  _TOSDATA data{};
  data.cbState = onState;
  data.cbRegInput = onRegInput;
  const u8 r = tosInit(&box_.tos, hHeap, &data, ini_.data(), procs_.data(), writers_.data(),
                       readers_.data(), modes_.data(), 0, 0);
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
  h->controls.push_back({source, control, p1, p2});
  if (h->onRaise) h->onRaise(h->controls.back());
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
  const u8 r = _tosControl(&host, controlID, "host", param1, param2);
  collect();
  return r;
}

void SpeechBlockHarness::clearOutputs() {
  for (auto& o : out_) o.clear();
}
