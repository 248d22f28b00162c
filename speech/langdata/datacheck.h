// Result codes and the report of the checks that language and context blobs pass before the
// engine uses them. The blobs come from the disc: every count, begin table, offset and section
// size is checked against the blob's Size and the buffer's length before anything reads it.
#pragma once

#include "common/types.h"

// Kit-style result codes (0x80MMxxxx) of the data checks, module 0x10.
constexpr s32 DATACHECK_OK = 0;
constexpr s32 DATACHECK_ERR_TRUNCATED = static_cast<s32>(0x80100001u);  // buffer shorter than the header or than Size
constexpr s32 DATACHECK_ERR_DATATYPE = static_cast<s32>(0x80100002u);   // DataType is not the one expected
constexpr s32 DATACHECK_ERR_COUNT = static_cast<s32>(0x80100003u);    // a count outside the limits the engine relies on
constexpr s32 DATACHECK_ERR_PASTEND = static_cast<s32>(0x80100004u);  // a section or table reaches past the blob's Size
constexpr s32 DATACHECK_ERR_BEGINTABLE =
    static_cast<s32>(0x80100005u);  // a begin table goes backwards or leaves its range
constexpr s32 DATACHECK_ERR_INDEX =
    static_cast<s32>(0x80100006u);  // an entry names a state, phoneme, unit... out of range
constexpr s32 DATACHECK_ERR_ALIGN = static_cast<s32>(0x80100007u);        // a section read as words is misaligned
constexpr s32 DATACHECK_ERR_OUTBUF = static_cast<s32>(0x80100008u);       // no room for the native copy
constexpr s32 DATACHECK_ERR_NULL = static_cast<s32>(0x80100083u);         // NULL buffer
constexpr s32 DATACHECK_ERR_OUTOFMEMORY = static_cast<s32>(0x80100086u);  // no memory for the native copy

// What a check found: the result, the blob offset of the faulty item and a short text naming
// it (a static string, never NULL). Size is the blob's Size when the check passed.
typedef struct _DATACHECK {
  s32 Result;
  u32 Offset;
  u32 Size;
  const char* pWhat;
} _DATACHECK;
