// The demo disc as the build wrote it, for the tests that look at what is on it: a file
// whole, and one item of a data-group archive.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "common/types.h"

inline std::vector<u8> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Item `n` of a data-group archive (offset table of big-endian words, item n up to n + 1);
// empty when the table does not hold it.
inline std::vector<u8> archiveItem(const std::vector<u8>& archive, u32 n) {
  if (archive.size() < 4 * (static_cast<size_t>(n) + 2)) return {};
  const u32 from = be32(&archive[4 * n]), to = be32(&archive[4 * (n + 1)]);
  if (from > to || to > archive.size()) return {};
  return std::vector<u8>(archive.begin() + from, archive.begin() + to);
}
