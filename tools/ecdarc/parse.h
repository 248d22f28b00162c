// The archive reader of ecdarc (list, extract, embed), shared with its fuzz target.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

constexpr u32 ECDARC_ALIGN = 32;
constexpr u8 ECDARC_END_MARKER[4] = {'e', 'n', 'd', 0x1A};

// Item offsets of a well-formed archive (n + 1 entries, the last the end marker's), or a
// message saying what is wrong with it.
bool ecdarcParse(const std::vector<u8>& a, std::vector<u32>* offsets, std::string* why);
