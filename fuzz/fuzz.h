// libFuzzer targets for the readers of outside data. Each file under targets/ registers one
// target: its run on one input, and the seed inputs the fixture writers make for it. The
// fuzz preset links each target into a libFuzzer program of its own; the other builds link
// them all into fuzz_replay, which CTest runs over every seed and every regression input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"

namespace fuzz {

using Bytes = std::vector<u8>;

struct Target {
  const char* name;
  void (*run)(const u8* data, size_t size);
  std::vector<Bytes> (*seeds)();
};

struct Registration {
  explicit Registration(const Target& t);
};
const std::vector<Target>& targets();

// Host set-ups, made once per process (a target's runs share them and undo what they make):
// OS started, reports silenced, and for the game heaps 1 and 2 and the task table.
void hostGame();
// OS started and reports silenced, nothing more (for the host-layer readers).
void hostStart();
// hostGame, and the display objects, text, sprite and cell slots and the 2D view that the
// drawing targets use.
void hostDrawing();
// OS started, reports silenced, one 8 MB heap current and a kit heap open over it.
void* hostSpeechHeap();

// The input in a block of exactly its size, 32-byte aligned as loaded items are, so that a
// read past its end is a sanitizer report.
class Exact {
 public:
  Exact(const u8* data, size_t size);
  ~Exact();
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  u8* data() const { return p_; }
  u32 size() const { return size_; }

 private:
  bool inSlot() const;
  void poisonTail();
  u8* p_;
  u32 size_;
};

// The input as an archive in memory, as a scene module holds one: a copy in a heap-1 block
// (zeros past the input up to the block's end) for as long as this lives; group() is its
// group number.
class HeapArchive {
 public:
  HeapArchive(const u8* data, size_t size);
  ~HeapArchive();
  HeapArchive(const HeapArchive&) = delete;
  HeapArchive& operator=(const HeapArchive&) = delete;
  intptr_t group() const { return reinterpret_cast<intptr_t>(bytes_); }
  const u8* data() const { return bytes_; }
  u32 size() const { return size_; }

 private:
  u8* bytes_;
  u32 size_;
};

// A folder for the files of the targets that read paths (TMPDIR, else memory-backed).
std::string tempDir();
// The input written to a file of the process's own, for readers that take a path.
const char* asFile(const u8* data, size_t size);
// A folder of the process's own for one kind of target (made when missing), and a file
// written whole.
std::string ownFolder(const char* kind);
void writeFile(const std::string& path, const u8* data, size_t size);
// For the targets whose input is a disc file: the game's host started once, with a folder
// of the process's own for KIND as the disc root; returns that folder.
const std::string& hostGameOnOwnDisc(const char* kind);

// Splits an input into parts at the first occurrences of a separator line "\n--\n"
// (missing parts are empty), so one input can carry several outside items.
std::vector<Bytes> split(const u8* data, size_t size, size_t parts);
Bytes join(const std::vector<Bytes>& parts);

}  // namespace fuzz

#define FUZZ_TARGET(name, run, seeds)                 \
  static const fuzz::Registration fuzzTarget_##name { \
    fuzz::Target { #name, run, seeds }                \
  }
