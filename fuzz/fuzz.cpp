// Target registry and the shared host set-ups of the fuzz targets.
#include "fuzz/fuzz.h"

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature; the feature test sits in
// an #if of its own because a compiler without __has_feature could not parse the call.
#define FUZZ_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_POISON 1
#endif
#endif
#ifdef FUZZ_POISON
#include <sanitizer/asan_interface.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/include/host.h"
#include "platform/include/os.h"
#include "speech/heapspi/heapspi.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/font.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/spcg.h"
#include "srcSys/syssub/task.h"

namespace fuzz {
namespace {
// Built on first use: Registration objects in other source files run during static initialisation,
// whose order between files is not fixed, so a plain global vector might not exist yet.
std::vector<Target>& registry() {
  static std::vector<Target> r;
  return r;
}
void quiet(const char*) {}
constexpr char kSeparator[] = "\n--\n";
}  // namespace

std::string tempDir() {
  // Memory-backed when the host has it: the file readers run thousands of times a second.
  if (const char* dir = std::getenv("TMPDIR"); dir && *dir) return dir;
  return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

Registration::Registration(const Target& t) { registry().push_back(t); }
const std::vector<Target>& targets() { return registry(); }

// The base of a chain: hostDrawing calls hostGame, which calls this, and each has its own flag, so
// a target may ask for any level at the start of every run.
void hostStart() {
  static bool done = false;
  if (done) return;
  done = true;
  hostReset();
  OSInit();
  hostOsSetReportSink(quiet);
}

void hostGame() {
  static bool done = false;
  if (done) return;
  done = true;
  hostStart();
  memHeapAlloc();
  taskcbInit();
}

void hostDrawing() {
  static bool done = false;
  if (done) return;
  done = true;
  hostGame();
  objcbSysInit();
  objcbAlloc(1, 320);
  objcbAllInit();
  fntcgSysInit(320);
  spcgSysInit(4);
  dtscgSysInit(2, 2);
  gpView2DInit();
}

// The heap pointer is the only guard here. hostStart's flag is not consulted, so the first call
// resets the host and starts the OS again even after hostStart.
void* hostSpeechHeap() {
  static void* heap = nullptr;
  if (heap) return heap;
  hostReset();
  OSInit();
  hostOsSetReportSink(quiet);
  // The heap begins at the address OSInitAlloc returns, not at the arena's start, where the
  // allocator's own table lies.
  u8* lo = static_cast<u8*>(OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 4));
  OSSetCurrentHeap(OSCreateHeap(lo, lo + 8u * 1024u * 1024u));
  if (heap_Open(&heap, 0) != 0) std::abort();
  return heap;
}

// Inputs live in a few fixed blocks whose bytes past the input are poisoned in sanitizer
// builds: no allocation (and no fresh pages) per run, reads past the input still reported.
namespace {
constexpr size_t kSlotBytes = 1u << 20;
constexpr int kSlots = 4;
struct Slot {
  u8* mem = nullptr;
  bool used = false;
};
Slot slots[kSlots];
}  // namespace

// Takes the first free slot, or a block of its own when the input is over 1 MiB or all four slots
// are in use, as for a fifth Exact alive at once.
Exact::Exact(const u8* data, size_t size) : p_(nullptr), size_(static_cast<u32>(size)) {
  for (Slot& s : slots) {
    if (s.used || size > kSlotBytes) continue;
    if (!s.mem) {
      void* p = nullptr;
      if (posix_memalign(&p, 32, kSlotBytes) != 0) std::abort();
      s.mem = static_cast<u8*>(p);
    }
    s.used = true;
    p_ = s.mem;
    break;
  }
  if (!p_) {
    void* p = nullptr;
    if (posix_memalign(&p, 32, size ? size : 1) != 0) std::abort();
    p_ = static_cast<u8*>(p);
  }
  // The copy must precede the poisoning. The whole slot is writable here because the destructor
  // lifted the last input's poison.
  if (size) std::memcpy(p_, data, size);
  if (inSlot()) poisonTail();
}

// Finds the slot by address; p_ is never null, so slots without memory do not match. The poison
// goes before the slot is marked free, since the next input may be longer. Slot memory is kept for
// reuse, and only a block outside the slots is freed.
Exact::~Exact() {
  for (Slot& s : slots) {
    if (s.mem != p_) continue;
#ifdef FUZZ_POISON
    ASAN_UNPOISON_MEMORY_REGION(s.mem, kSlotBytes);
#endif
    s.used = false;
    return;
  }
  std::free(p_);
}

bool Exact::inSlot() const {
  for (const Slot& s : slots) {
    if (s.mem == p_) return true;
  }
  return false;
}

// For slots only: a larger block would make kSlotBytes - size_ wrap. A 100-byte input leaves bytes
// 100 to 1048575 of its slot poisoned.
void Exact::poisonTail() {
#ifdef FUZZ_POISON
  ASAN_POISON_MEMORY_REGION(p_ + size_, kSlotBytes - size_);
#endif
}

HeapArchive::HeapArchive(const u8* data, size_t size) : size_(static_cast<u32>(size)) {
  // At least one 32-byte unit, zeros past the input: the block's every byte is readable.
  const u32 block = (size_ + 31u) / 32u * 32u + 32u;
  // Sizes round up and gain one more unit: 0 bytes take 32, 1 and 32 take 64, 33 take 96.
  bytes_ = static_cast<u8*>(memMalloc(1, 32, block));
  if (!bytes_) std::abort();
  std::memset(bytes_, 0, block);
  if (size) std::memcpy(bytes_, data, size);
}
HeapArchive::~HeapArchive() { memFree(bytes_); }

// One path serves the whole process, so each call overwrites the last input; the returned pointer
// stays good because the string is set only once.
const char* asFile(const u8* data, size_t size) {
  static std::string path;
  if (path.empty()) {
    path = tempDir() + "/quizfuzz-" + std::to_string(getpid());
  }
  writeFile(path, data, size);
  return path.c_str();
}

std::string ownFolder(const char* kind) {
  const std::string dir = tempDir() + "/quizfuzz-" + kind + "-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  return dir;
}

// Only the first call's KIND counts: the folder is made and set as disc root once, and later calls
// return it whatever they pass.
const std::string& hostGameOnOwnDisc(const char* kind) {
  static const std::string disc = [kind] {
    std::string dir = ownFolder(kind);
    hostGame();
    if (!hostDiscSetRoot(dir.c_str())) std::abort();
    return dir;
  }();
  return disc;
}

// Opening with "wb" empties the file first, so a short input leaves nothing of a longer one
// behind.
void writeFile(const std::string& path, const u8* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// The last part takes all that remains, separators included: "a\n--\nb\n--\nc" in two parts gives
// "a" and "b\n--\nc", in four "a", "b", "c" and an empty one.
std::vector<Bytes> split(const u8* data, size_t size, size_t parts) {
  std::vector<Bytes> out(parts);
  const u8* end = data + size;
  const size_t sep = sizeof kSeparator - 1;
  for (size_t i = 0; i < parts; ++i) {
    const u8* at = end;
    if (i + 1 < parts) {
      for (const u8* p = data; p + sep <= end; ++p) {
        if (std::memcmp(p, kSeparator, sep) == 0) {
          at = p;
          break;
        }
      }
    }
    out[i].assign(data, at);
    // With no separator found, data stays at the end and the remaining parts come out empty;
    // adding sep there would step past the input.
    data = at == end ? end : at + sep;
  }
  return out;
}

// Undoes split when given the same number of parts, except that a part before the last which
// itself contains the separator is cut there.
Bytes join(const std::vector<Bytes>& parts) {
  Bytes out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.insert(out.end(), kSeparator, kSeparator + sizeof kSeparator - 1);
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return out;
}

}  // namespace fuzz
