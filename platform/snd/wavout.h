// The mix's WAV file: 16-bit stereo at a fixed rate, written through the host's one writer
// to a fresh temporary file beside the one asked for (PATH.XXXXXX.part, whole after every
// write) and put in its place when closed, so that the file named is always a whole one: the
// last of the runs that wrote it, or the one before. A device (/dev/null) is written in
// place. A restarted program goes on with the temporary file the program before it handed
// over, and only with that one.
#pragma once

#include <sys/types.h>

#include <string>

#include "common/types.h"
#include "platform/host/internal.h"

struct stat;

class WavOut {
 public:
  ~WavOut() { close(); }
  // FALSE, with errno, when the file cannot be written.
  bool open(const char* path, u32 rate);
  // What a restarted program goes on with: the file written, and which file it is.
  struct HandOver {
    std::string writing;
    u64 device = 0, inode = 0;
  };
  // A restart: the file is left as it is, for the program after it. Empty when none is open.
  HandOver handOver();
  // Goes on with the file a program before a restart handed over for `path`, its sound cut to
  // `frames` frames (never made longer than it is). A hand-over that is not of the file that
  // program made for this path (another name, a link, a file with another link, another
  // file, another shape or rate) is named on stderr and a fresh file starts at the restart:
  // no other file is ever written, cut or renamed. FALSE, with errno, when it cannot be
  // written.
  bool resume(const char* path, const HandOver& from, u64 frames, u32 rate);
  // Brings the header up to date and puts the file in place under its path (flushed to the
  // disk), only when its temporary name still holds the very file written. FALSE when it
  // cannot be, named on stderr with where the sound is, found by looking: still under the
  // temporary name (in its folder's present path should the folder have moved), or, when
  // that name lost the file (a link or another file put there), copied from the open file
  // to a fresh one put in place under the path.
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
  // What keeps the file at `path` (of status `st`; `fd` when it is open, else -1) from holding
  // a WAV file, whose header is written last, over its start: "a pipe", "a socket" or "a
  // device that cannot seek"; nullptr when it can go back to its start.
  static const char* cannotSeek(const char* path, const struct stat& st, int fd);
  // The file `path` names, which the file written takes the place of: a link's target, so
  // that a link to a file is written through, and a link to a file not there yet names the
  // file made. FALSE, with errno, for a loop of links.
  static bool targetOf(const char* path, std::string* target);

 private:
  bool start(const char* path, u32 rate);
  bool makePart();
  bool writeAt(const u8* p, size_t n, off_t at);
  bool openDevice();
  u64 continued(const HandOver& from, std::string* why);
  bool setLength(u64 frames);
  bool writeHeader();
  bool place();
  void closeKeeping();
  std::string rescue(int from);
  void fail();
  HostAtomicFile file_;         // the temporary file, when it is not a device
  int fd_ = -1;                 // the file or the device written
  std::string path_, writing_;  // the file named; the one written (the same for a device)
  u64 device_ = 0, inode_ = 0;  // the one written
  u32 rate_ = 0;
  u64 frames_ = 0;
  bool stopped_ = false;  // a write failed, or the file is full: nothing more is written
};
