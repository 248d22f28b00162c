// Auxiliary-memory request queue: copies between main memory and auxiliary memory,
// completed with a callback at the next pump point.
#pragma once

#include "common/types.h"

constexpr u32 ARQ_TYPE_MRAM_TO_ARAM = 0;
constexpr u32 ARQ_TYPE_ARAM_TO_MRAM = 1;
constexpr u32 ARQ_PRIORITY_LOW = 0;
constexpr u32 ARQ_PRIORITY_HIGH = 1;

struct ARQRequest;
typedef void (*ARQCallback)(uintptr_t request);

struct ARQRequest {
  ARQRequest* next;
  uintptr_t owner;
  u32 type;
  u32 priority;
  uintptr_t source;  // a main-memory address or an auxiliary-memory offset, by type
  uintptr_t dest;
  u32 length;
  ARQCallback callback;
};

void ARQInit();
void ARQReset();
BOOL ARQCheckInit();
// FALSE when the range leaves auxiliary memory or the queue is not started.
BOOL ARQPostRequest(ARQRequest* request, uintptr_t owner, u32 type, u32 priority, uintptr_t source, uintptr_t dest,
                    u32 length, ARQCallback callback);
