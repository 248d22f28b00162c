// Shared fixture for the speech engine: a host at power-on with one heap current, a kit
// heap over it, and capture of OSReport lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/types.h"

class SpeechTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the current heap by a fresh one of `bytes` (for out-of-memory cases) and opens
  // hHeap anew over it.
  void useHeapOfSize(u32 bytes);
  // Bytes in allocated blocks of the current heap (headers included).
  u32 heapUsed() const;

  void* hHeap = nullptr;             // kit heap handle, bookkeeping off
  std::vector<std::string> reports;  // OSReport lines since SetUp
  int osHeap = -1;
};
