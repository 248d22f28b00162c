// Host layer internals shared between the interfaces (not for game code; the host tests use them).
#pragma once

#include <sys/stat.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "common/types.h"
#include "platform/include/os.h"

// Power-on state of each interface, called by hostReset().
void hostOsResetState();
void hostViResetState();
void hostPadResetState();
void hostPadScriptFrame();  // at each frame end: the script lines that do not wait for a pad read
void hostPadScriptStop();   // the pad script ends here for the pads (a player took over)
// The picture VI shows now as RGB bytes (black while blanked), and its size; or written in
// place, `pitch` bytes a line, into a picture of the size hostShownFrameSize gives.
void hostShownFrameRgb(std::vector<u8>& rgb, u32* width, u32* height);
void hostShownFrameSize(u32* width, u32* height);
// As hostGxXfbToRgb writes them (lines 0: the picture's own height).
void hostShownFrameInto(u8* rgb, size_t pitch, u32 pixelBytes = 3, u32 lines = 0);
void hostPumpResetState();
// Ends the run at once, as its frame limit does at a frame's end: the outputs put in place,
// the summary line, the exit status (the live devices' display has gone).
[[noreturn]] void hostEndRunNow();
// The stop signal received and not yet acted on (0 none).
int hostStopSignalReceived();
// A reset's restart holds the stop signals (blocks them) from before its hand-over to the
// restarted program's handlers, so that one sent meanwhile is neither lost nor ends the
// program outright: hostStopSignalsHold blocks those not blocked already and gives them (bit
// 1 << signal); the restarted program is given them (hostStopSignalsHeldByRestart) and lets
// them through once hostStopOnSignals has put its handlers in.
u32 hostStopSignalsHold();
void hostStopSignalsHeldByRestart(u32 signals);
// A restarted program: frames the runs before it showed, counted on from there.
void hostFramesRunContinue(s64 frames);
OSTime hostFrameEndTime();  // virtual time at the end of the last frame (0 before the first)
// Before the program runs itself again: all that the next run goes on from (the runs and
// frames before it, what it read once, the card's folders, the audio file, the status it is
// to end with, `resetCode`, the stop signals held), in the restart's record (platform/host/restart.h).
void hostRestartHandOver(u32 resetCode, u32 stopsHeld);
void hostCardResetState();
// The folder of card slot `chan` under the card folder `root`.
std::string hostCardSlotFolder(const std::string& root, int chan);
// Whether a card writes a file of this name in its slot folder: card.txt, dir.bin,
// format.txt, a data file (*.dat), or the writer's temporary file beside one of them.
bool hostCardWritesName(const std::string& name);
void hostLinkResetState();
bool hostPadConnected(int port);
void hostMicResetState();

// Reads a file named by an option whole. False with "PATH: cannot read the WHAT: why" in err
// for a missing, unreadable or folder path, or one that holds more than maxBytes (read no
// further than that).
bool hostReadWholeFile(const char* path, const char* what, size_t maxBytes, std::string* out, char* err, int errLen);
// The same from a file open at `fd`, read from where its offset stands (`path` names it in
// messages).
bool hostReadOpenedFile(int fd, const char* path, const char* what, size_t maxBytes, std::string* out, char* err,
                        int errLen);
// The same for a file that must be a regular one (a card's files), named `name` in the folder
// open at `folderFd` (`path` names it in messages): a link there is not followed, and
// anything but a regular file (a link, a FIFO, a device) is refused with "it is not a regular
// file"; a FIFO never blocks the read.
bool hostReadRegularFileAt(int folderFd, const std::string& name, const char* path, const char* what, size_t maxBytes,
                           std::string* out, char* err, int errLen);
// The same refusal for a missing or folder path, without reading.
bool hostCheckReadable(const char* path, const char* what, char* err, int errLen);
// Why the folder `path` and those above it cannot be made (`ec`, from making them): a link to
// nothing on the way is named ("DIR is a link to nothing": making a folder there fails as
// for a thing that is there), else the system's words.
std::string hostWhyNotMade(const std::string& path, const std::error_code& ec);
// Writes all of `bytes` to the open file `fd`, at its offset, a write cut by a signal taken
// up again: 0, or the errno value (ENOSPC for a write that takes nothing).
int hostWriteAll(int fd, const void* bytes, size_t size);
// Whether two stats are of the one file (its device and inode), whatever the names or links.
inline bool hostSameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
// The same on what stat gave the path already (`statError` its errno, 0 when it succeeded;
// `st` is then what it found), for a caller that wants the stat itself too.
bool hostCheckStat(const char* path, const char* what, int statError, const struct stat& st, char* err, int errLen);
// Writing a file whole so that a kill or a power cut leaves the old file or the new one,
// never a part, and nothing but the file written here is ever put under the target's name
// (atomic_file.cpp):
//   HostAtomicFile f;
//   if (!f.open(path) || !f.write(bytes, n) || !f.commit()) report(f.reason());
// open() opens the target's folder and makes a fresh temporary file in it (O_CREAT|O_EXCL|
// O_NOFOLLOW, a random name that fits the 255-byte name limit whatever the target's length,
// ending in `suffix`); every later step names files relative to that folder. commit()
// flushes the file to the disk, checks that the folder is still the one at the target's
// path and that the temporary name still holds this very file (its device and inode, a
// regular file with one link, no link followed), swaps it into the target's name and
// checks the target the same way: a name found swapped is put back as it was, the call
// fails with the reason, and the run ends with status 2 (hostEndWithStatus). The folder is
// flushed last: a folder that cannot be flushed leaves the file in place, which commit()
// reports as done; the folder is named once on stderr with what a power cut could do, and
// the run ends with status 2. A writer that wants a stdio stream (libpng) writes into
// stream() instead of write(). Every failure, and an object dropped before commit(),
// removes the temporary file when it still holds the file written (keepOnFailure() leaves
// it, for a caller that says where its bytes are); reason() is "what failed: why" and
// error() its errno value. A link at the target is replaced, not followed. A target that
// already exists as a regular file keeps its permissions.
class HostAtomicFile {
 public:
  HostAtomicFile() = default;
  ~HostAtomicFile();
  HostAtomicFile(const HostAtomicFile&) = delete;
  HostAtomicFile& operator=(const HostAtomicFile&) = delete;

  bool open(const std::string& target, const char* suffix = ".tmp");
  // The same in the folder open at `folderFd` (a folder a caller holds), which `target` names:
  // the names are taken in that very folder, and the commit still checks that the target's
  // path names it.
  bool openIn(int folderFd, const std::string& target, const char* suffix = ".tmp");
  // Goes on with the temporary file `temporary` that a program before a restart made for
  // `target` with `suffix` and handed over: only when it is that very file (this writer's
  // name shape in the target's folder, device and inode, a regular file with one link, no
  // link followed). False with the reason, leaving the file named as it is.
  bool adopt(const std::string& target, const std::string& temporary, u64 device, u64 inode, const char* suffix);
  // The temporary file made without a name in the target's folder (O_TMPFILE), for a file
  // that must hold something from the moment it has a name: name() then gives it its
  // temporary name (TARGET.TAG + suffix). False with the reason, where the file system makes
  // no such files too (open() then makes it named).
  bool openUnnamed(const std::string& target, const char* suffix);
  bool name();
  int fd() const { return fd_; }
  std::FILE* stream();  // a stream over fd(), owned by the object; nullptr on failure
  bool write(const void* bytes, size_t size);
  bool commit();
  void abandon();  // removes the temporary file (when it is still this one's); the target stays
  void release();  // closes the file and leaves it under its temporary name (a restart's hand-over)
  void keepOnFailure() { keep_ = true; }
  // Where the file written is now, by looking: the temporary name (in the folder's present
  // path, should the folder have moved) when it still holds the file; empty when it does not.
  std::string whereNow() const;

  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temp_; }  // empty once committed or abandoned
  const std::string& reason() const { return reason_; }
  int error() const { return error_; }
  u64 device() const { return device_; }
  u64 inode() const { return inode_; }

 private:
  bool openFolder(const std::string& target, int folderFd = -1);
  mode_t newMode(bool* keep) const;
  bool freshName(const char* suffix, const std::function<int(const std::string& name)>& make);
  bool made(int fd, bool keepMode, mode_t mode);
  bool fail(const char* what, int code);
  bool refuse(int code, const std::string& reason);
  std::string notOwn(const std::string& name) const;
  int putInPlace(bool* exchanged);
  bool undoSwap(bool exchanged, const std::string& found);
  void closeFile();
  std::string target_, temp_, reason_;
  std::string folder_, base_, tempBase_;  // the target's folder as given; the names in it
  std::string suffix_;                    // openUnnamed's, for name()
  int folderFd_ = -1;
  u64 folderDevice_ = 0, folderInode_ = 0;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  u64 device_ = 0, inode_ = 0;  // the file written
  int error_ = 0;
  bool keep_ = false;
};
// The whole-buffer form: false with the reason (and errno value) filled in when given.
bool hostWriteFileAtomic(const std::string& target, const void* bytes, size_t size, std::string* why,
                         int* code = nullptr);
// The temporary name beside `target` that open() uses for `tag`: TARGET.TAG + suffix, the
// target's name cut (at a character boundary) where the whole would pass 255 bytes.
std::string hostTemporaryName(const std::string& target, const std::string& tag, const char* suffix);
// Whether the folder entry `entry` is a name that open() makes beside a file named
// `targetName` (a name, not a path) with `suffix`: hostTemporaryName's shape with six ASCII
// letters or digits for the tag. Only the writer's own temporary files match, so that a
// folder's leftovers (a kill between create and rename) can be told from everything else.
bool hostIsTemporaryName(const std::string& targetName, const std::string& entry, const char* suffix = ".tmp");
// Removes the file `path` names from the folder open at `folderFd`, which holds it (a missing
// one is no failure): 0, or errno.
int hostRemoveFileAt(int folderFd, const std::string& path);
// Flushes the folder open at `folderFd` to the disk once `removed` and `more` other files
// were removed from it: 0, or errno. A folder that cannot be flushed (it cannot be opened
// for reading, or its flush fails) is named once on stderr, with what was removed and what a
// power cut could still undo, and the run ends with status 2.
int hostSyncFolderAfterRemoving(int folderFd, const std::string& removed, size_t more);
// Tests: called with "create", "write", "sync", "close", "rename", "sync folder" or "remove"
// and the path just before each of those steps of a file write, so that a test can end the
// process at any one of them. A fault hook's nonzero result is an errno value that the step
// then fails with, in place of the call (the writer's "create", "sync", "rename" and
// "sync folder").
using HostFileStepHook = void (*)(const char* step, const char* path);
void hostSetFileStepHook(HostFileStepHook hook);
using HostFileFaultHook = int (*)(const char* step, const char* path);
void hostSetFileFaultHook(HostFileFaultHook hook);
int hostFileStep(const char* step, const std::string& path);  // the fault's errno, or 0
// Tests: every temporary name is made with `tag` (six letters or digits) in place of a
// random one; "" goes back to random names.
void hostSetTemporaryTag(const std::string& tag);
// The folders named as not flushed are named again (hostReset).
void hostFilesResetState();

// The host's messages (message.cpp): `text` made to fit in `most` bytes by cutting the middle
// of its longest words (its paths) rather than its end, so that the reason stays whole; a
// line's end is kept. hostMessage formats into err (size errLen) the same way.
std::string hostFitMessage(std::string text, size_t most);
std::string hostFormatMessage(const char* fmt, va_list ap);
void hostMessage(char* err, int errLen, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// `at` moved back to the start of the UTF-8 character it falls in, so that a cut there splits
// no character (an `at` at or past the end stays).
inline size_t hostCharStart(const std::string& s, size_t at) {
  while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}
// What a user's text file read by the host may hold: a pad script, a settings file, and the
// longest line either may have.
constexpr size_t kHostPadScriptMax = 8u << 20;
constexpr size_t kHostSettingsMax = 64u << 10;
constexpr size_t kHostTextLineMax = 1024;

// A host-side invariant broke (not a game condition): message and abort.
[[noreturn]] void hostFatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Virtual time: retraces advance it (see VIWaitForRetrace).
void hostOsAdvanceRetrace(u32 ticksPerField);

// Address-sanitizer builds: main memory that no heap block holds is marked unaddressable, so
// that a read or write past a block is reported even though the arena is one mapping.
#if defined(__SANITIZE_ADDRESS__)
#define HOST_HEAP_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_HEAP_POISON 1
#endif
#endif
#ifdef HOST_HEAP_POISON
#include <sanitizer/asan_interface.h>
inline void hostPoison(const void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void hostUnpoison(const void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
inline void hostPoison(const void*, size_t) {}
inline void hostUnpoison(const void*, size_t) {}
#endif
// The heap's own code reads and writes block headers and free space.
#define HOST_HEAP_INTERNAL __attribute__((no_sanitize_address))

// Main memory and arena (platform/os/arena.cpp).
void hostOsArenaReset();
void OSInitArena();
void hostOsHeapReset();
void hostOsResetControlsReset();
void hostOsModuleReset();
void hostDvdResetState();
void hostGxResetState();

// Audio hardware and sound system (platform/audio, platform/snd).
void hostAudioResetState();
void hostSndResetState();
// Registers the audio pump hook once per power-on; every pump advances audio time.
void hostAudioStartClock();
// The virtual time audio has been advanced to (the last pump's; now before the clock runs).
OSTime hostAudioClock();
// Run at every pump point with the timer ticks passed since the last one (the sound
// system with the virtual times they span).
void hostAiAdvance(u64 ticks);
void hostAxAdvance(u64 ticks);
void hostSndAdvance(OSTime from, OSTime to);
u8* hostArBytes(u32 addr, u32 length);  // nullptr when the range leaves auxiliary memory
// The live sound device (platform/live): every mix frame the mix makes is handed to it too,
// from the start of frame 1 on, whether an audio file is written or not (nullptr: none).
void hostSndSetLiveSink(void (*sink)(const s16* frames, u64 count));

// Interrupt nesting of the running thread: each OS thread keeps its own (platform/os).
void hostOsSetInterruptLevel(int level);
void hostOsThreadReset();
