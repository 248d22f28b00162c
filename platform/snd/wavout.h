// The mix's WAV file: 16-bit stereo at a fixed rate, whole (header up to date) after every
// write, and continued by a restarted program when the file is one this writer made at the
// same rate.
#pragma once

#include <cstdio>

#include "common/types.h"

class WavOut {
 public:
  ~WavOut() { close(); }
  // FALSE when the file cannot be created.
  bool open(const char* path, bool append, u32 rate);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // Appends `frames` stereo frames (left, right interleaved).
  void write(const s16* samples, u64 frames);

 private:
  void writeHeader();
  std::FILE* file_ = nullptr;
  u32 rate_ = 0;
  u32 frames_ = 0;
};
