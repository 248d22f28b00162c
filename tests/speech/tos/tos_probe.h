// A configurable test block for the runtime tests: it records its Process and Control
// calls, passes data on (sum of its u32 inputs plus its id times 1000), releases held
// frames on flush ticks, and can raise a control from Process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "speech/tos/tos.h"

struct ProbeConfig {
  u8 inputs = 0, outputs = 0;
  u16 inSize[4] = {4, 4, 4, 4};
  u16 outSize[4] = {4, 4, 4, 4};
  bool constructFails = false;
  u8 initResult = 0;
  u8 flushFrames = 0;              // frames released one per flush tick
  u8 raiseControl = 0;             // nonzero: raised from Process when data arrives
  bool handlesOwnControls = true;  // block controls below 248 answered TRUE
};

struct ProbeEvent {
  u8 block;
  std::string what;  // "P:<inputs>" (values or '-' per input) or "C<id>:<param1>,<param2>"
  bool operator==(const ProbeEvent&) const = default;
};

inline ProbeConfig g_probeConfig[16];
inline std::vector<ProbeEvent> g_probeLog;

struct ProbeBlock {
  _BLOCK base;
  u8 flushLeft;
};

inline void probeEmit(_BLOCK* b, u32 value) {
  for (u32 k = 0; k < b->NrOutputs; ++k) {
    if (b->OutputQueues[k].pQ == nullptr) continue;
    // A refused write (stopped queue, no memory) is dropped.
    if (void* e = qEnQueueOne(b->OutputQueues[k].pQ)) *static_cast<u32*>(e) = value;
  }
}

inline void probeProcess(_BLOCK* b, void* in[], int n) {
  ProbeBlock* p = reinterpret_cast<ProbeBlock*>(b);
  const u8 id = b->Object.BlockID;
  std::string s = "P:";
  bool any = false;
  u32 sum = 0;
  for (int i = 0; i < n; ++i) {
    if (in[i] == nullptr) {
      s += i ? ",-" : "-";
      continue;
    }
    const u32 v = *static_cast<u32*>(in[i]);
    s += (i ? "," : "") + std::to_string(v);
    sum += v;
    any = true;
  }
  g_probeLog.push_back({id, s});
  if (any) {
    probeEmit(b, sum + id * 1000u);
    if (g_probeConfig[id].raiseControl) _tosControl(&b->Object, g_probeConfig[id].raiseControl, "raised", sum, id);
  } else if (p->flushLeft > 0) {
    --p->flushLeft;
    probeEmit(b, 900u + p->flushLeft);
  }
}

inline u8 probeInit(_BLOCK* b) {
  const ProbeConfig& s = g_probeConfig[b->Object.BlockID];
  for (u32 i = 0; i < b->NrInputs; ++i) b->InputQueues[i].Size = s.inSize[i];
  for (u32 k = 0; k < b->NrOutputs; ++k) b->OutputQueues[k].Size = s.outSize[k];
  reinterpret_cast<ProbeBlock*>(b)->flushLeft = s.flushFrames;
  return s.initResult;
}

inline u8 probeControl(_BLOCK* b, u8 id, TOSPARAM p1, TOSPARAM p2) {
  g_probeLog.push_back(
      {b->Object.BlockID, "C" + std::to_string(id) + ":" + std::to_string(p1) + "," + std::to_string(p2)});
  if (id == CTRL_DESTRUCT) {
    tosBaseBlockDestruct(b);
    return TRUE;
  }
  return id < CTRL_BLOCK_CONSTRUCT && g_probeConfig[b->Object.BlockID].handlesOwnControls;
}

inline _BLOCK* ConstructProbe(_TOS* t, u8 id) {
  const ProbeConfig& s = g_probeConfig[id];
  if (s.constructFails) return nullptr;
  return tosBaseBlockConstruct(t, id, s.inputs, s.outputs, probeProcess, probeInit, probeControl, sizeof(ProbeBlock));
}

// A small network of probe blocks, its tables editable before tosInit:
//   host -q4-> A(1) -q5,q6-> B(2) and C(3); B reads q5, q6; C reads q6, q5; B, C -q7-> host.
// The host records what the runtime tells it.
struct ProbeNet {
  struct Box {
    _TOS tos;
    ProbeNet* self;
  };
  Box box{};
  std::vector<_PROCDESCRIP> blocks;
  std::vector<_QDESCRIP> writers;
  std::vector<_QTARGETDESCRIP> readers;
  std::vector<_KEYVALS> ini;
  std::vector<_STATE> states;
  std::vector<const _STATE*> modes;
  std::vector<_INBLOCK> noReactions{{0, nullptr}};
  _TOSDATA data{};
  u8 initQueuesResult = 0, regInputResult = 0, regOutputResult = 0, stateResult = 0;
  std::vector<int> initQueues;                // inputs, outputs
  std::vector<u8> regOutputs;                 // queue ids (0 for NULL)
  std::vector<std::pair<u8, u16>> regInputs;  // queue id, position
  std::vector<u16> stateChanges;
  _QUEUE* hostOut = nullptr;  // first queue the host writes
  _QUEUE* hostIn = nullptr;   // queue the host reads
  u16 hostInPos = 0;

  ProbeNet() {
    box.self = this;
    auto blk = [](u8 id, const char* name, TOSCONSTRUCTFUNC c) {
      _PROCDESCRIP r{id, {}, 1, c};
      std::snprintf(r.BlockName, sizeof r.BlockName, "%s", name);
      return r;
    };
    blocks = {blk(0, "Architecture", nullptr), blk(1, "A", ConstructProbe), blk(2, "B", ConstructProbe),
              blk(3, "C", ConstructProbe), blk(StopID, "", nullptr)};
    writers = {writer(4, "qIn", 0),  writer(5, "qAB", 1),  writer(6, "qAC", 1),
               writer(7, "qOut", 2), writer(7, "qOut", 3), writer(StopID, "", 0)};
    readers = {{4, 1}, {5, 2}, {6, 3}, {5, 3}, {6, 2}, {7, 0}, {StopID, 0}};
    for (u8 id = 0; id <= 7; ++id) ini.push_back({nullptr, nullptr, id});
    states = {{"S0", 0, noReactions.data()}, {"S1", 1, noReactions.data()}, {"End", 0, nullptr}};
    modes = {states.data(), nullptr};
    for (auto& s : g_probeConfig) s = ProbeConfig{};
    g_probeConfig[1].inputs = 1;
    g_probeConfig[1].outputs = 2;
    g_probeConfig[2].inputs = 2;
    g_probeConfig[2].outputs = 1;
    g_probeConfig[3].inputs = 2;
    g_probeConfig[3].outputs = 1;
    g_probeLog.clear();
    data.cbState = [](_TOS* t, u16 s) -> u8 {
      ProbeNet* n = reinterpret_cast<Box*>(t)->self;
      n->stateChanges.push_back(s);
      return n->stateResult;
    };
    data.cbInitQueues = [](_TOS* t, u8 in, u8 out) -> u8 {
      ProbeNet* n = reinterpret_cast<Box*>(t)->self;
      n->initQueues = {in, out};
      return n->initQueuesResult;
    };
    data.cbRegInput = [](_TOS* t, _QUEUE* q, u16 pos) -> u8 {
      ProbeNet* n = reinterpret_cast<Box*>(t)->self;
      n->regInputs.push_back({q ? q->Object.BlockID : (u8)0, pos});
      if (n->hostIn == nullptr) {
        n->hostIn = q;
        n->hostInPos = pos;
      }
      return n->regInputResult;
    };
    data.cbRegOutput = [](_TOS* t, _QUEUE* q) -> u8 {
      ProbeNet* n = reinterpret_cast<Box*>(t)->self;
      n->regOutputs.push_back(q ? q->Object.BlockID : (u8)0);
      if (n->hostOut == nullptr) n->hostOut = q;
      return n->regOutputResult;
    };
  }
  static _QDESCRIP writer(u8 id, const char* name, u8 source) {
    _QDESCRIP r{id, {}, 1, source};
    std::snprintf(r.BlockName, sizeof r.BlockName, "%s", name);
    return r;
  }
  _TOS* tos() { return &box.tos; }
  u8 init(void* hHeap) {
    return tosInit(&box.tos, hHeap, &data, ini.data(), blocks.data(), writers.data(), readers.data(), modes.data(), 0,
                   0);
  }
  bool feed(u32 v) { return qEnQueue(hostOut, &v, 1); }
  // Everything the host can read now.
  std::vector<u32> drain() {
    std::vector<u32> r;
    if (hostIn == nullptr) return r;
    while (void* e = qDeQueueOne(hostIn, hostInPos)) r.push_back(*static_cast<u32*>(e));
    qFreeUnusedElemements(hostIn);
    return r;
  }
  u8 send(u8 target, u8 control, TOSPARAM p1 = 0, TOSPARAM p2 = 0) {
    const _CTRL c{target, control, "test"};
    return tosCallControlFunc(&box.tos, &c, p1, p2);
  }
  // The probe log as "id:what" strings, then cleared.
  std::vector<std::string> takeLog() {
    std::vector<std::string> r;
    for (const ProbeEvent& e : g_probeLog) r.push_back(std::to_string(e.block) + ":" + e.what);
    g_probeLog.clear();
    return r;
  }
};
