// The distance interface that the acoustic distance block hands to the searches: one record
// of the block's address and four routines. Once per frame the leading search fills the
// shared cache with DISTFUNCS_NOT_COMPUTED and calls InitCalculateDistances; every search of
// that frame then reads the cache and computes a missing entry with CalculateDistance.
#pragma once

#include <cstring>

#include "common/types.h"

constexpr s16 DISTFUNCS_NOT_COMPUTED = 32767;  // cache entry not computed in this frame

// Marks the first n cache entries not computed: the marked part is copied onto the rest,
// doubling each time, instead of one entry after another.
inline void DistCacheClear(s16* cache, u32 n) {
  if (n == 0) return;
  cache[0] = DISTFUNCS_NOT_COMPUTED;
  for (u32 done = 1; done < n;) {
    const u32 step = done < n - done ? done : n - done;
    std::memcpy(cache + done, cache, step * sizeof(s16));
    done += step;
  }
}

struct _DISTCALCFUNCS {
  void* pThis;  // the distance block
  s16 (*CalculateDistance)(void* pThis, u32 Phenom);
  void (*InitCalculateDistances)(void* pThis, s16* pDistances, u8* pLabels, u8 Speech, s32 sOffset);
  s16* (*GetpCachedDistances)(void* pThis);
  s32 (*GetDistanceOffset)(void* pThis);
};
