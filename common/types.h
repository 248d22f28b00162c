// Fixed-width types of the console. Its `long` is 32 bits: a `long` field is s32 here,
// `unsigned long` is u32 and `long long` is s64. Words that carry an address are
// pointer-sized on this 64-bit host (uintptr_t or a pointer type).
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t s8;
typedef uint8_t u8;
typedef int16_t s16;
typedef uint16_t u16;
typedef int32_t s32;
typedef uint32_t u32;
typedef int64_t s64;
typedef uint64_t u64;
typedef float f32;
typedef double f64;

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
