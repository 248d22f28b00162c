// Runtime records: profile keys, error and warning log, block and queue lookup.
#include <cmath>
#include <vector>

#include "speech/tos/tos.h"
#include "tests/support/speech_fixture.h"

namespace {

constexpr _KEYVAL_FLT kFlt3[] = {{2, 8000.0f}, {0, 0.0f}};
constexpr _KEYVAL_FLT kFlt4[] = {{1, 2.9f}, {2, 5500.0f}, {5, 1.5f}, {5, 9.0f}, {7, -3.0f}, {0, 0.0f}};
constexpr _KEYVAL_U32 kU32_4[] = {{3, 40000}, {5, 12}, {0, 99}, {8, 1}};
constexpr _KEYVALS kIni[] = {
    {nullptr, nullptr, 0}, {nullptr, nullptr, 1}, {nullptr, nullptr, 2},
    {kFlt3, nullptr, 3},   {kFlt4, kU32_4, 4},    {nullptr, nullptr, 5},
};

struct KeyCase {
  u8 id;
  u16 key;
  u32 u32Default;
  u32 u32Want;
  float fltDefault;
  float fltWant;
};

TEST(TosProfileTest, LookupPerIdWithDefaults) {
  _TOS tos{};
  tos.IniArray = kIni;
  const KeyCase cases[] = {
      {4, 5, 0, 12, 0.0f, 1.5f},         // in both lists: each reader its own list, first pair wins
      {4, 1, 7, 2, 0.0f, 2.9f},          // float only: truncated for the unsigned reader
      {4, 3, 0, 40000, 0.0f, 40000.0f},  // unsigned only: converted for the float reader
      {4, 0, 11, 11, 0.5f, 0.5f},        // key 0 ends the lists: always the default
      {4, 8, 6, 6, 6.0f, 6.0f},          // after the end of the unsigned list: not found
      {4, 7, 5, 0, 0.0f, -3.0f},         // negative float read as unsigned: 0
      {3, 2, 1, 8000, 1.0f, 8000.0f},    // same key, other rows
      {4, 2, 1, 5500, 1.0f, 5500.0f},   {5, 2, 1, 1, 11025.0f, 11025.0f},  // row without lists: default
      {StopID, 2, 3, 3, 3.0f, 3.0f},                                       // a private queue has no row
  };
  for (const KeyCase& c : cases) {
    _OBJECT o{&tos, c.id, {0}};
    EXPECT_EQ(_tosGetProfileU32(&o, c.key, "K", c.u32Default), c.u32Want) << (int)c.id << "/" << c.key;
    EXPECT_EQ(_tosGetProfileFloat(&o, c.key, "K", c.fltDefault), c.fltWant) << (int)c.id << "/" << c.key;
  }
}

std::vector<u32> g_errors;
void onError(_TOS*, u32 log) { g_errors.push_back(log); }

TEST(TosErrorLogTest, KeepsTheFirstErrorAndReportsItEachTime) {
  g_errors.clear();
  _TOS tos{};
  tos.TosData.cbError = onError;
  _OBJECT b8{&tos, 8, "SpecSubM"};
  _OBJECT b9{&tos, 9, "SpecSubF"};
  EXPECT_EQ(_tosErrorLog(&b8, 102, "ERR_SPECSUB_ALLOC"), 102);
  EXPECT_EQ(_tosErrorLog(&b9, 300, "ERR_TRIGGERLR_SUBSAMPLER_INVALID_IMPRESP"), 300 & 0xFF);
  EXPECT_EQ(tos.ErrorLog, 0x80066u);
  EXPECT_EQ(g_errors, (std::vector<u32>{0x80066u, 0x80066u}));
  EXPECT_EQ(tos.WarningLog, 0u);
  // Warnings latch apart; without a warning callback nothing is called.
  EXPECT_EQ(_tosWarningLog(&b9, WARNG_SPEECHTOOSHORT, "WARNG_SPEECHTOOSHORT"), 35);
  EXPECT_EQ(tos.WarningLog, 9u * 65536u + 35u);
  EXPECT_EQ(g_errors.size(), 2u);
  // Once the host clears the log the next error is latched.
  tos.ErrorLog = 0;
  _tosErrorLog(&b9, ERR_ALLOC, "ERR_ALLOC");
  EXPECT_EQ(tos.ErrorLog, 9u * 65536u + 2u);
}

TEST(TosRecordsTest, BlockAndQueueLookupStaysInRange) {
  _BLOCK b1{}, b3{};
  _QUEUE q40{};
  _BLOCK* blocks[] = {&b1, nullptr, &b3};
  _QUEUE* queues[] = {&q40, nullptr};
  _TOS tos{};
  tos.NrProces = 3;
  tos.BlockOffset = 1;
  tos.AllProcesses = blocks;
  tos.NrQueues = 2;
  tos.QueueOffset = 40;
  tos.AllQueues = queues;
  EXPECT_EQ(tosGetBlockPtr(&tos, 0), nullptr);
  EXPECT_EQ(tosGetBlockPtr(&tos, 1), &b1);
  EXPECT_EQ(tosGetBlockPtr(&tos, 2), nullptr);
  EXPECT_EQ(tosGetBlockPtr(&tos, 3), &b3);
  EXPECT_EQ(tosGetBlockPtr(&tos, 4), nullptr);
  EXPECT_EQ(tosGetQueuePtr(&tos, 39), nullptr);
  EXPECT_EQ(tosGetQueuePtr(&tos, 40), &q40);
  EXPECT_EQ(tosGetQueuePtr(&tos, 41), nullptr);
  EXPECT_EQ(tosGetQueuePtr(&tos, 42), nullptr);
}

}  // namespace
