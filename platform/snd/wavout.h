// The mix's WAV file: 16-bit stereo at a fixed rate, written to a temporary file beside the
// one asked for (PATH.XXXXXX.part, whole after every write) and renamed to it when closed, so
// that the file named is always a whole one: the last of the runs that wrote it, or the one
// before. A device (/dev/null) is written in place. A restarted program goes on with the
// temporary file the program before it left.
#pragma once

#include <string>

#include "common/types.h"

class WavOut {
 public:
  ~WavOut() { close(); }
  // FALSE, with errno, when the file cannot be written.
  bool open(const char* path, u32 rate);
  // Goes on with `writing`, the temporary file a program before a restart left for `path`,
  // its sound cut or padded with quiet to `frames` frames (a fresh file, padded, when it is
  // not one of this writer's at this rate). FALSE, with errno, when it cannot be written.
  bool resume(const char* path, const char* writing, u64 frames, u32 rate);
  // Brings the header up to date and puts the file in place under its path (flushed to the
  // disk). FALSE when it cannot be, named on stderr with where the sound is.
  bool close();
  bool isOpen() const { return fd_ >= 0; }
  const char* writingPath() const { return writing_.c_str(); }
  u64 frames() const { return frames_; }
  // Appends `frames` stereo frames (left, right interleaved). A write that fails is named
  // once on stderr and the run stops at the end of its frame (status 2); sound past the
  // most a WAV file holds is left out, with a line on stderr.
  void write(const s16* samples, u64 frames);
  // The most frames a file takes (tests; default the format's 4 GB of data).
  static void setFrameLimit(u64 frames);

 private:
  bool start(const char* path, u32 rate);
  bool setLength(u64 frames);
  bool place();
  bool writeHeader();
  void fail();
  int fd_ = -1;
  std::string path_, writing_;  // the file named; the one written (the same for a device)
  u32 rate_ = 0;
  u64 frames_ = 0;
  bool stopped_ = false;  // a write failed, or the file is full: nothing more is written
};
