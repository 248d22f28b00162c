// Sound files for the host microphone: what libsndfile reads (WAV of any sample format, a
// stream's unfinished size included; FLAC, Ogg and the rest), any rate from 4000 to
// 768000 Hz and any channel count, mixed down to mono and resampled to 11000 Hz signed
// 16-bit by libsoxr. The resampling band-limits the sound as the microphone's converter
// does, so that what a recording at a higher rate holds above half of 11000 Hz (a breath, a
// click, a sibilant) does not fold into the speech band: from any higher rate flat (within
// 0.1 dB) to 4.7 kHz, 3 dB down at 4.9 kHz and 100 dB down from 5.43 kHz; from a lower rate
// the same fractions of its own half rate (from 8000 Hz: 3.4, 3.6 and 3.95 kHz). The file's
// full scale is the recording's, not the microphone's clipping point, so it reaches the
// engine at the one level of level.cpp. Input that can be read only once (a pipe) is read
// into memory and decoded from there as a file is.
#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/host/internal.h"
#include "platform/host/restart.h"
#include "platform/include/host.h"
#include "platform/include/mic.h"

namespace {

constexpr u32 kRate = MIC_SAMPLE_RATE;
constexpr u32 kMinRate = 4000, kMaxRate = 768000;
// Pass band and stop band of the resampling, as fractions of the lower rate's half (libsoxr's
// own measure: its response there is what the comment above gives).
constexpr double kPassBandEnd = 4500.0 / 5500.0, kStopBandBegin = 1.0;
constexpr size_t kChunkFrames = 4096;
// The first bytes of a file that were not taken as sound, looked at for what is wrong with it.
constexpr size_t kProbeBytes = size_t{1} << 16;
// The most bytes of input that can be read only once (a pipe) held in memory. Ten minutes
// of 48000 Hz stereo in 32-bit samples (230.4 MB; with the head and the slack readStream
// allows a stream in its format, under 235 MiB) fits whole; what a header claims beyond
// that (a rate of 768000 Hz in 1024 channels of 8-byte samples would allow 3.8 TB) is not.
constexpr u64 kMostHeld = u64{256} << 20;

bool fail(char* err, int errLen, const char* path, const char* what) {
  hostMessage(err, errLen, "%s: %s", path, what);
  return false;
}

std::string rateRefusal(long long rate) {
  char why[96];
  std::snprintf(why, sizeof why, "a sample rate of %lld Hz (sound files are read at %u to %u Hz)", rate, kMinRate,
                kMaxRate);
  return why;
}

u32 le32(const std::string& b, size_t at) {
  return static_cast<u32>(static_cast<u8>(b[at])) | static_cast<u32>(static_cast<u8>(b[at + 1])) << 8 |
         static_cast<u32>(static_cast<u8>(b[at + 2])) << 16 | static_cast<u32>(static_cast<u8>(b[at + 3])) << 24;
}

// Whether the 4 bytes at `at` can be a chunk's id: printable ASCII, as every id is.
bool chunkId(const std::string& b, size_t at) {
  return at + 4 <= b.size() &&
         std::all_of(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                     [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A chunk's id as a refusal names it: quoted, and left out when it is no id (damaged bytes).
std::string named(const std::string& id) { return chunkId(id, 0) ? "'" + id + "' " : std::string(); }

// Whether `at` in b, where the pad byte after a chunk of odd size belongs, holds the next
// chunk's id instead: the chunk was written without its pad byte, and a walk that skips the
// pad (as the format has it) comes to the next chunk a byte late, in its id.
bool padless(const std::string& b, size_t at) { return chunkId(b, at) && !chunkId(b, at + 1); }

std::string padlessFault(const std::string& id) {
  return "a WAV without the pad byte after its " + named(id) + "chunk of odd size";
}

// What is wrong with a WAV's chunks in `bytes` (all of the input when `whole`, else its
// head); empty when nothing is found there. Chunks that lead past a head (a JUNK or LIST
// chunk larger than it) leave the rest unknown: nothing is said of it, and *cut (when
// given) is set.
std::string wavFault(const std::string& bytes, bool whole, bool* cut = nullptr) {
  if (cut) *cut = false;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
  const auto unknown = [&]() -> std::string {
    if (cut) *cut = true;
    return {};
  };
  bool format = false;
  int data = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const u32 size = le32(bytes, at + 4);
    if (id == "fmt ") {
      if (at + 24 > bytes.size() && !whole) return unknown();
      if (size < 16 || at + 24 > bytes.size()) return "a WAV whose format chunk is cut short";
      if ((static_cast<u8>(bytes[at + 10]) | static_cast<u8>(bytes[at + 11]) << 8) == 0) return "a WAV of no channels";
      const u32 rate = le32(bytes, at + 12);
      if (rate < kMinRate || rate > kMaxRate) return rateRefusal(rate);
      format = true;
    } else if (id == "data") {
      if (!format) return "a WAV whose sound comes before its format chunk";
      if (++data > 1) return "a WAV with two data chunks (its sound belongs in one)";
      if (size == 0xFFFFFFFFu) break;  // a recording's unfinished size: the sound runs to the end
    }
    // A chunk of odd size is followed by a pad byte; written without it, the next chunk comes
    // a byte early, and the chunks after it are not found (in a file's head, nor in all of it).
    const size_t next = at + 8 + static_cast<size_t>(size);
    if ((size & 1) && next + 8 <= bytes.size() && padless(bytes, next)) return padlessFault(id);
    at = next + (size & 1);
  }
  if (format && data > 0) return {};
  if (!whole) return unknown();
  if (!format) return "a WAV without its format chunk";
  return "a WAV without sound (no data chunk)";
}

// Why libsndfile took no sound from a file whose bytes are `bytes` (all of them when `whole`,
// else its head), in the program's words.
std::string refusal(const std::string& bytes, bool whole, int sfError) {
  if (bytes.empty() && whole) return "an empty file, not a sound file";
  if (std::string fault = wavFault(bytes, whole); !fault.empty()) return fault;
  switch (sfError) {
    case SF_ERR_UNRECOGNISED_FORMAT:
      return "not a sound file: it begins as none of the formats read (WAV, FLAC, Ogg, ...)";
    case SF_ERR_UNSUPPORTED_ENCODING: return "a sound file in an encoding that cannot be decoded";
    case SF_ERR_SYSTEM: return "a sound file that cannot be read";
    default: return "a damaged sound file (its header does not hold together)";
  }
}

// A sound file's bytes where a walk of its chunks asks for them: held in memory, or read from
// the file a window at a time (its chunks can lie anywhere in it, its sound skipped).
class Input {
 public:
  explicit Input(const std::string& held) : held_(&held), size_(held.size()) {}
  Input(int fd, u64 size) : fd_(fd), size_(size) {}
  u64 size() const { return size_; }
  // The n bytes from `from`, fewer at the end (or where a file that shrank now ends).
  std::string at(u64 from, size_t n) {
    if (from >= size_) return {};
    n = static_cast<size_t>(std::min<u64>(n, size_ - from));
    if (held_) return held_->substr(static_cast<size_t>(from), n);
    if (from < windowAt_ || from + n > windowAt_ + window_.size()) {
      window_.resize(std::max(n, kWindow));
      const ssize_t got = pread(fd_, window_.data(), window_.size(), static_cast<off_t>(from));
      window_.resize(got > 0 ? static_cast<size_t>(got) : 0);
      windowAt_ = from;
    }
    return window_.substr(std::min(static_cast<size_t>(from - windowAt_), window_.size()), n);
  }

 private:
  static constexpr size_t kWindow = size_t{1} << 16;
  const std::string* held_ = nullptr;
  int fd_ = -1;
  u64 size_;
  std::string window_;
  u64 windowAt_ = 0;
};

u32 word(const std::string& b, size_t at, bool bigEndian) {
  const u32 v = le32(b, at);
  return bigEndian ? __builtin_bswap32(v) : v;
}

// Whether the LIST chunk at `at` holds a chunk that would end past 4 GiB from the list's start:
// a size no chunk can have, which libsndfile's walk of a list takes for a step back (to bytes
// it walks again, for ever). A list's kind (INFO, adtl, exif) is a word without a size.
bool listPast4GiB(Input& in, u64 at, bool bigEndian) {
  const std::string head = in.at(at, 8);
  if (head.size() < 8) return false;
  const u64 length = std::min<u64>(word(head, 4, bigEndian), in.size() - (at + 8));
  for (u64 k = 0; k < length;) {
    const std::string sub = in.at(at + 8 + k, 8);
    const std::string id = sub.substr(0, 4);
    if (id == "INFO" || id == "adtl" || id == "exif") {
      k += 4;
      continue;
    }
    // The walk ends at the end, at a zero word and at sound in the list.
    if (sub.size() < 8 || id == std::string(4, '\0') || id == "data") return false;
    const u32 size = word(sub, 4, bigEndian);
    k += 8 + u64{size} + (size & 1);
    if (k > 0xFFFFFFFFu) return true;
  }
  return false;
}

// What in a WAV's chunks (all of the input when `whole`, else its head) libsndfile is not
// given, as its walk of them might not end, in the program's words; empty when nothing is
// found. Refused before it opens them: a chunk before the sound that runs past the end of the
// input (a chunk of odd size may end without its pad byte), and a LIST chunk holding a chunk
// that would end past 4 GiB wherever libsndfile's walk could come upon it: anywhere but in the
// sound, as that walk steps through damaged chunks in ways of its own. A sound whose size is
// unfinished or runs past the end is what a stream writes, and is read.
std::string unending(Input& in, bool whole) {
  const std::string riff = in.at(0, 12);
  if (riff.size() < 12 || riff.compare(8, 4, "WAVE") != 0) return {};
  const std::string magic = riff.substr(0, 4);
  const bool bigEndian = magic == "RIFX";
  if (magic != "RIFF" && magic != "RF64" && !bigEndian) return {};
  u64 soundAt = in.size(), soundEnd = in.size();
  u64 ds64Sound = in.size();  // an RF64 file's sound size, in its ds64 chunk
  std::string before;
  u32 beforeSize = 0;
  for (u64 at = 12; at + 8 <= in.size() && soundAt == in.size();) {
    const std::string chunk = in.at(at, 24);
    const std::string id = chunk.substr(0, 4);
    const u32 size = word(chunk, 4, bigEndian);
    const u64 end = at + 8 + size;
    if (id == "ds64" && magic == "RF64" && chunk.size() >= 24)
      ds64Sound = std::min(u64{le32(chunk, 16)} | u64{le32(chunk, 20)} << 32, in.size());
    if (id == "data") {
      soundAt = at + 8;
      // Where the sound ends by its size and by the ds64 chunk's, whichever libsndfile takes.
      soundEnd = std::min({size != 0xFFFFFFFFu ? end : in.size(), soundAt + ds64Sound, in.size()});
    } else if (whole && end > in.size()) {
      if ((beforeSize & 1) && padless(in.at(at - 1, 9), 0)) return padlessFault(before);
      return "a WAV whose " + named(id) + "chunk runs past the end of the file";
    }
    before = id;
    beforeSize = size;
    at = end + (size & 1);
  }
  for (const auto& [from, to] : {std::pair{u64{12}, soundAt}, std::pair{soundEnd, in.size()}}) {
    constexpr size_t kStep = size_t{1} << 16;
    for (u64 at = from; at < to; at += kStep) {
      const size_t span = static_cast<size_t>(std::min<u64>(kStep, to - at));
      const std::string bytes = in.at(at, span + 3);
      for (size_t i = bytes.find("LIST"); i != std::string::npos && i < span; i = bytes.find("LIST", i + 1))
        if (listPast4GiB(in, at + i, bigEndian))
          return "a WAV whose 'LIST' chunk holds a chunk that would end past 4 GiB";
    }
  }
  return {};
}

// A file's bytes in memory, read by libsndfile as a file (what a pipe gave).
struct Memory {
  const std::string* Bytes;
  sf_count_t At;
};
sf_count_t memLength(void* m) { return static_cast<sf_count_t>(static_cast<Memory*>(m)->Bytes->size()); }
sf_count_t memSeek(sf_count_t offset, int whence, void* mem) {
  Memory* m = static_cast<Memory*>(mem);
  const sf_count_t size = memLength(m), from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->At : size;
  if (offset < -from || offset > size - from) return -1;
  return m->At = from + offset;
}
sf_count_t memRead(void* to, sf_count_t count, void* mem) {
  Memory* m = static_cast<Memory*>(mem);
  const sf_count_t n = std::clamp<sf_count_t>(memLength(m) - m->At, 0, std::max<sf_count_t>(count, 0));
  std::memcpy(to, m->Bytes->data() + m->At, static_cast<size_t>(n));
  m->At += n;
  return n;
}
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* m) { return static_cast<Memory*>(m)->At; }
SF_VIRTUAL_IO kMemoryIo = {memLength, memSeek, memRead, memWrite, memTell};

// One sample as heard: a damaged float (not a number, infinite) is silence, and a float
// beyond full scale (a damaged exponent: 1e30) is full scale. Left as they are, the filter
// would spread either over its neighbours and the rounding make them full-scale clicks.
float heard(float s) { return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f; }

// The file's sound, mixed to mono, chunk by chunk: at most `limit` frames, so that a stream
// that never ends (a pipe) or a size no recording has is refused, not read without end.
class MonoReader {
 public:
  MonoReader(SNDFILE* f, int channels) : f_(f), channels_(channels), frame_(kChunkFrames * channels) {}
  // The next frames into mono (at most its size); 0 at the end.
  size_t read(std::vector<float>* mono) {
    const sf_count_t n = sf_readf_float(f_, frame_.data(), static_cast<sf_count_t>(mono->size()));
    for (sf_count_t i = 0; i < n; ++i) {
      float sum = 0;
      for (int c = 0; c < channels_; ++c) sum += heard(frame_[static_cast<size_t>(i * channels_ + c)]);
      (*mono)[static_cast<size_t>(i)] = sum / static_cast<float>(channels_);
    }
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

 private:
  SNDFILE* f_;
  int channels_;
  std::vector<float> frame_;
};

struct SfClose {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
struct SoxrDelete {
  void operator()(soxr* s) const { soxr_delete(s); }
};

// The bytes a file of sound can take at most within the bound: its header's rate and
// channels at the widest its samples are stored (compressed ones at most as wide as 32 bits).
u64 mostBytes(const SF_INFO& info) {
  u64 bytes = 4;
  switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: bytes = 1; break;
    case SF_FORMAT_PCM_16: bytes = 2; break;
    case SF_FORMAT_PCM_24: bytes = 3; break;
    case SF_FORMAT_DOUBLE: bytes = 8; break;
    default: break;
  }
  return static_cast<u64>(std::clamp(info.samplerate, 1, static_cast<int>(kMaxRate))) * HOST_SOUND_MAX_SECONDS *
         static_cast<u64>(std::clamp(info.channels, 1, 1024)) * bytes;
}

// Input held in memory past its ceiling, though its format would allow more.
std::string pipeTooLarge() {
  char text[96];
  std::snprintf(text, sizeof text, "more than %llu MiB piped in (a file is read from its name without this bound)",
                static_cast<unsigned long long>(kMostHeld >> 20));
  return text;
}

std::string tooLong() {
  char text[64];
  std::snprintf(text, sizeof text, "longer than %u minutes of sound", HOST_SOUND_MAX_SECONDS / 60);
  return text;
}

// Decodes an opened sound file into `out`.
bool decode(SNDFILE* f, const SF_INFO& info, const char* path, std::vector<s16>* out, char* err, int errLen) {
  if (info.channels <= 0) return fail(err, errLen, path, "no channels");
  // Rates that recordings have; the resampling's work and output grow with the distance
  // from 11000 Hz, and a rate of a few Hz would make hours of sound of a short file.
  const u32 rate = static_cast<u32>(info.samplerate);
  if (info.samplerate < static_cast<int>(kMinRate) || rate > kMaxRate)
    return fail(err, errLen, path, rateRefusal(info.samplerate).c_str());
  const u64 limit = static_cast<u64>(rate) * HOST_SOUND_MAX_SECONDS;
  // A file's length is known before reading it; a stream's (its header's) is not, and is
  // counted as it is read.
  if (info.seekable && info.frames > 0 && static_cast<u64>(info.frames) > limit)
    return fail(err, errLen, path, tooLong().c_str());
  MonoReader reader(f, info.channels);
  std::vector<float> mono(kChunkFrames);
  out->clear();
  u64 frames = 0;
  if (rate == kRate) {
    for (size_t n; (n = reader.read(&mono)) > 0;) {
      if ((frames += n) > limit) return fail(err, errLen, path, tooLong().c_str());
      for (size_t i = 0; i < n; ++i) out->push_back(hostSoundToMic(mono[i]));
    }
    return true;
  }
  soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  quality.passband_end = kPassBandEnd;
  quality.stopband_begin = kStopBandBegin;
  soxr_error_t soxrErr = nullptr;
  std::unique_ptr<soxr, SoxrDelete> resampler(soxr_create(rate, kRate, 1, &soxrErr, nullptr, &quality, nullptr));
  if (!resampler) return fail(err, errLen, path, soxrErr);
  // The file's first and last samples are held for `hold` samples beyond its ends, so that a
  // start or an end away from zero does not become a step. `hold` is a whole number of
  // periods of the two rates (at least 50 ms) and the output it makes is dropped again.
  const u32 period = rate / std::gcd(rate, kRate);
  const u32 hold = (rate / 20 + period - 1) / period * period;
  const u64 holdOut = static_cast<u64>(hold) * kRate / rate;
  std::vector<float> resampled(static_cast<size_t>(kChunkFrames * static_cast<u64>(kRate) / kMinRate + 64));
  float last = 0;
  u64 made = 0;
  // Resamples n samples (none: the end of the sound), keeping what lies past the held start;
  // false when the resampler fails (it then takes and gives nothing, so it is not asked again).
  auto push = [&](const float* in, size_t n) {
    for (;;) {
      size_t used = 0, done = 0;
      soxrErr = soxr_process(resampler.get(), in, n, &used, resampled.data(), resampled.size(), &done);
      if (soxrErr) return false;
      for (size_t i = 0; i < done; ++i, ++made)
        if (made >= holdOut) out->push_back(hostSoundToMic(resampled[i]));
      if (in) {
        in += used;
        n -= used;
        if (n == 0) return true;
      } else if (done == 0) {
        return true;  // all of it is out
      }
    }
  };
  const auto resamplerFailed = [&] {
    return fail(err, errLen, path, (std::string("the resampling to 11000 Hz failed: ") + soxrErr).c_str());
  };
  for (size_t n; (n = reader.read(&mono)) > 0;) {
    if ((frames += n) > limit) return fail(err, errLen, path, tooLong().c_str());
    if (frames == n) {
      const std::vector<float> first(hold, mono[0]);
      if (!push(first.data(), first.size())) return resamplerFailed();
    }
    if (!push(mono.data(), n)) return resamplerFailed();
    last = mono[n - 1];
  }
  if (frames == 0) return true;
  const std::vector<float> held(hold, last);
  if (!push(held.data(), held.size()) || !push(nullptr, 0)) return resamplerFailed();
  out->resize(static_cast<size_t>(frames * kRate / rate));
  return true;
}

// Opens a sound file's bytes held in memory (all of the input when `whole`, else its head),
// read through `m` (which outlives it); null when they are refused or libsndfile takes no
// sound from them. *why says why when the chunks are refused before libsndfile sees them,
// or (for the whole input) what is wrong with them.
std::unique_ptr<SNDFILE, SfClose> openMemory(Memory* m, SF_INFO* info, bool whole, std::string* why) {
  *info = {};
  Input in(*m->Bytes);
  if (*why = unending(in, whole); !why->empty()) return nullptr;
  std::unique_ptr<SNDFILE, SfClose> f(sf_open_virtual(&kMemoryIo, SFM_READ, info, m));
  if (!f && whole) *why = refusal(*m->Bytes, true, sf_error(nullptr));
  return f;
}

// Decodes a sound file's bytes held in memory.
bool decodeMemory(const std::string& bytes, const char* path, std::vector<s16>* out, char* err, int errLen) {
  Memory m{&bytes, 0};
  SF_INFO info;
  std::string why;
  const std::unique_ptr<SNDFILE, SfClose> f = openMemory(&m, &info, true, &why);
  if (!f) return fail(err, errLen, path, why.c_str());
  return decode(f.get(), info, path, out, err, errLen);
}

struct FdClose {
  int Fd;
  ~FdClose() { close(Fd); }
};

// Reads input that cannot be sought or read again (a pipe, a terminal, a device) into
// memory. Its first MiB (or all of it) shows what it is: input that is no sound file is
// refused there, and the rest is read up to what the bound allows its format, and no further
// than kMostHeld: the bytes held, and the memory they take, never pass it. A WAV whose
// chunks before its sound (JUNK, LIST) reach past that MiB is read on to kMostHeld and
// judged whole.
bool readStream(int fd, const char* path, std::string* bytes, char* err, int errLen) {
  constexpr size_t kHead = size_t{1} << 20;
  u64 most = kHead;
  bool probed = false;
  bool capped = false;  // the memory's ceiling, not the format's ten minutes, bounds it
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, static_cast<size_t>(std::min<u64>(sizeof chunk, most + 1 - bytes->size())));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(err, errLen, path, (std::string("cannot be read: ") + std::strerror(errno)).c_str());
    if (n == 0) return true;
    const size_t size = bytes->size() + static_cast<size_t>(n);
    if (size > most && probed) return fail(err, errLen, path, (capped ? pipeTooLarge() : tooLong()).c_str());
    // Grown as a string grows (twice as much room each time), but not past the bound.
    if (size > bytes->capacity())
      bytes->reserve(static_cast<size_t>(std::min<u64>(std::max(size, 2 * bytes->capacity()), most + 1)));
    bytes->append(chunk, static_cast<size_t>(n));
    if (size <= most) continue;
    Memory m{bytes, 0};
    SF_INFO info;
    probed = true;
    std::string why;
    if (!openMemory(&m, &info, false, &why)) {
      if (!why.empty()) return fail(err, errLen, path, why.c_str());
      const int sfError = sf_error(nullptr);
      bool cut = false;
      wavFault(*bytes, false, &cut);
      if (!cut) return fail(err, errLen, path, refusal(*bytes, false, sfError).c_str());
      capped = true;
      most = kMostHeld;
      continue;
    }
    const u64 bound = kHead + mostBytes(info) + mostBytes(info) / 16;
    capped = bound > kMostHeld;
    most = std::min(bound, kMostHeld);
  }
}

// What stat gave a path: its errno (0 when it found the path) and what it found (all 0 when
// it did not).
struct Found {
  int Error = 0;
  struct stat St {};
  explicit Found(const char* path) {
    if (stat(path, &St) != 0) {
      Error = errno;
      St = {};
    }
  }
  // Whether the path names a file that can be read again and sought (not a pipe, a terminal
  // or a character device).
  bool file() const { return Error == 0 && (S_ISREG(St.st_mode) || S_ISBLK(St.st_mode)); }
};

// What the check of an input that can be read only once gave, kept for its queueing (the
// game's options check the microphone's input before the run hears it): the same path and
// the same pipe or device (/dev/stdin stands for the pipe it names).
struct Checked {
  std::string Path;
  dev_t Device = 0;
  ino_t Inode = 0;
  std::vector<s16> Samples;
  bool is(const char* path, const struct stat& st) const {
    return !Path.empty() && Path == path && st.st_dev == Device && st.st_ino == Inode;
  }
};
Checked& checked() {
  static Checked c;
  return c;
}

bool readSound(const char* path, const Found& found, std::vector<s16>* out, char* err, int errLen) {
  if (!hostCheckStat(path, "sound file", found.Error, found.St, err, errLen)) return false;
  if (!found.file()) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(err, errLen, path, (std::string("cannot be read: ") + std::strerror(errno)).c_str());
    const FdClose closing{fd};
    std::string bytes;
    return readStream(fd, path, &bytes, err, errLen) && decodeMemory(bytes, path, out, err, errLen);
  }
  if (const int fd = open(path, O_RDONLY | O_CLOEXEC); fd >= 0) {
    const FdClose closing{fd};
    const off_t size = lseek(fd, 0, SEEK_END);  // a block device's too, which stat gives as 0
    Input in(fd, size > 0 ? static_cast<u64>(size) : 0);
    if (const std::string why = unending(in, true); !why.empty()) return fail(err, errLen, path, why.c_str());
  }
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SfClose> f(sf_open(path, SFM_READ, &info));
  if (!f) {
    const int sfError = sf_error(nullptr);
    std::string head(kProbeBytes, '\0');
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd < 0 ? -1 : pread(fd, head.data(), head.size(), 0);
    if (fd >= 0) close(fd);
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
    const bool whole = head.size() >= static_cast<u64>(found.St.st_size);
    return fail(err, errLen, path, refusal(head, whole, sfError).c_str());
  }
  return decode(f.get(), info, path, out, err, errLen);
}

}  // namespace

BOOL hostWavRead(const char* path, std::vector<s16>* samples, char* err, int errLen) {
  return readSound(path, Found(path), samples, err, errLen) ? TRUE : FALSE;
}

BOOL hostSoundRead(const void* bytes, size_t size, const char* name, std::vector<s16>* samples, char* err, int errLen) {
  const std::string held(static_cast<const char*>(bytes), size);
  return decodeMemory(held, name, samples, err, errLen) ? TRUE : FALSE;
}

namespace {

// The sound the run plays, as read: a restart hands it to the program run again, which reads
// no file for it (a pipe gives its bytes once, a FIFO's second open waits for a writer).
struct Heard {
  std::string Path;
  std::vector<s16> Samples;
};
Heard& heard() {
  static Heard h;
  return h;
}

// The sound the run before a restart heard from `path`, if it handed one over.
bool handedOver(const char* path, std::vector<s16>* samples) {
  std::string bytes;
  if (!hostRestartRead(&HostRestartRecord::mic, path, &bytes)) return false;
  samples->resize(bytes.size() / 2);
  for (size_t i = 0; i < samples->size(); ++i)
    (*samples)[i] = static_cast<s16>(static_cast<u8>(bytes[2 * i]) | static_cast<u8>(bytes[2 * i + 1]) << 8);
  return true;
}

}  // namespace

BOOL hostMicLoadWav(const char* path, BOOL checkOnly, char* err, int errLen) {
  std::vector<s16> samples;
  const Found found(path);
  Checked& c = checked();
  if (!checkOnly && c.is(path, found.St))
    samples = std::move(c.Samples);
  else if (!handedOver(path, &samples) && !readSound(path, found, &samples, err, errLen))
    return FALSE;
  c = Checked{};
  if (checkOnly && !found.file()) c = Checked{path, found.St.st_dev, found.St.st_ino, std::move(samples)};
  if (!checkOnly) {
    hostMicFeed(samples.data(), static_cast<u32>(samples.size()));
    heard() = Heard{path, std::move(samples)};
  }
  return TRUE;
}

void hostMicHeld(HostRestartRecord::Read* out) {
  const Heard& h = heard();
  out->path = h.Path;
  out->bytes.resize(2 * h.Samples.size());
  for (size_t i = 0; i < h.Samples.size(); ++i) {
    const u16 v = static_cast<u16>(h.Samples[i]);
    out->bytes[2 * i] = static_cast<char>(v & 0xFF);
    out->bytes[2 * i + 1] = static_cast<char>(v >> 8);
  }
}
