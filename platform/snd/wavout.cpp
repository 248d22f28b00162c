// The mix's WAV file (see wavout.h).
#include "platform/snd/wavout.h"

#include <cstring>
#include <vector>

namespace {

void le16(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
void le32(u8* p, u32 v) {
  le16(p, v);
  le16(p + 2, v >> 16);
}
u32 le32At(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

constexpr u32 kHeaderBytes = 44;
constexpr u32 kFrameBytes = 4;  // two 16-bit channels

}  // namespace

bool WavOut::open(const char* path, bool append, u32 rate) {
  close();
  rate_ = rate;
  if (append && (file_ = std::fopen(path, "rb+")) != nullptr) {
    // Continue only a header of this writer's own shape and rate whose data runs to the end.
    u8 h[kHeaderBytes];
    const bool ours = std::fread(h, 1, sizeof h, file_) == sizeof h && std::memcmp(h, "RIFF", 4) == 0 &&
                      std::memcmp(h + 8, "WAVEfmt ", 8) == 0 && std::memcmp(h + 36, "data", 4) == 0 && h[22] == 2 &&
                      h[34] == 16 && le32At(h + 24) == rate;
    const u32 bytes = le32At(h + 40);
    if (ours && std::fseek(file_, 0, SEEK_END) == 0 &&
        std::ftell(file_) == static_cast<long>(kHeaderBytes) + static_cast<long>(bytes)) {
      frames_ = bytes / kFrameBytes;
      return true;
    }
    std::fclose(file_);
  }
  frames_ = 0;
  file_ = std::fopen(path, "wb+");
  if (!file_) return false;
  writeHeader();
  return true;
}

void WavOut::close() {
  if (!file_) return;
  writeHeader();
  std::fclose(file_);
  file_ = nullptr;
  frames_ = 0;
}

void WavOut::write(const s16* samples, u64 frames) {
  if (!file_ || frames == 0) return;
  std::vector<u8> out(frames * kFrameBytes);
  for (u64 i = 0; i < frames * 2; ++i) le16(&out[i * 2], static_cast<u16>(samples[i]));
  std::fwrite(out.data(), 1, out.size(), file_);
  frames_ += static_cast<u32>(frames);
  writeHeader();
}

void WavOut::writeHeader() {
  u8 h[kHeaderBytes];
  const u32 dataBytes = frames_ * kFrameBytes;
  std::memcpy(h, "RIFF", 4);
  le32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  le32(h + 16, 16);
  le16(h + 20, 1);  // PCM
  le16(h + 22, 2);
  le32(h + 24, rate_);
  le32(h + 28, rate_ * kFrameBytes);
  le16(h + 32, kFrameBytes);
  le16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  le32(h + 40, dataBytes);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fseek(file_, 0, SEEK_END);
}
