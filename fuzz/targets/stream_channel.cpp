// Stream channels: a channel header (sample rate, length, predictor coefficients) and its
// ADPCM data, read as the stream player takes them and decoded by a host stream voice.
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "fuzz/fuzz.h"
#include "fuzz/sound.h"
#include "platform/include/host.h"
#include "platform/include/os.h"
#include "platform/include/snd.h"
#include "platform/include/vi.h"

namespace {
constexpr u32 kHeader = 96;
constexpr u32 kMaxData = 4096;

u32 onUpdate(void*, u32 len1, void*, u32 len2, uintptr_t) { return len1 + len2; }

void run(const u8* data, size_t size) {
  fuzz::soundStart();
  if (size < kHeader + 8) return;
  const u8* h = data;
  const u32 frq = be32(h + 8) & 0xFFFF;
  u32 bytes = be32(h + 4) / 2 / 32 * 32;  // nibbles to whole 32-byte blocks
  // Rounded down to whole blocks, so an input of 104 to 127 bytes passes the size check but has
  // room 0 and returns below.
  const u32 room = static_cast<u32>(size - kHeader) / 32 * 32;
  if (bytes > room) bytes = room;
  if (bytes > kMaxData) bytes = kMaxData;
  if (frq == 0 || bytes == 0) return;
  SND_ADPCMSTREAM_INFO info{};
  for (s32 i = 0; i < 8; ++i) {
    info.coefTab[i][0] = bes16(h + 28 + 4 * i);
    info.coefTab[i][1] = bes16(h + 30 + 4 * i);
  }
  alignas(32) static u8 ring[kMaxData];
  std::memcpy(ring, data + kHeader, bytes);
  // Each 8-byte ADPCM frame is one header byte and 14 nibbles, a sample each: 256 bytes give 448
  // samples.
  const u32 samples = bytes / 8 * 14;
  const SND_STREAMID id =
      sndStreamAllocEx(255, ring, samples, frq, 127, 64, 0, 0, 0, 0,
                       SND_STREAM_ADPCM | SND_STREAM_INACTIVE | SND_STREAM_MANUALARAMUPD, onUpdate, 0, &info);
  if (id == SND_ID_ERROR) return;
  // The stream was allocated inactive with manual updates, so the ring's data is handed over
  // before the voice is activated.
  sndStreamARAMUpdate(id, 0, samples, 0, 0);
  sndStreamActivate(id);
  for (int i = 0; i < 3; ++i) VIWaitForRetrace();
  sndStreamDeactivate(id);
  sndStreamFree(id);
}

std::vector<fuzz::Bytes> seeds() {
  fuzz::Bytes b(kHeader + 256, 0);
  // Counted in nibbles, twice the 256 data bytes, so run gets 512 / 2 = 256 with nothing to clamp.
  putBe32(&b[4], 2 * 256);
  putBe32(&b[8], 32000);
  putBe16(&b[28], 2048);
  // run reads offsets 32 and 34 as coefTab[1] (28 + 4 * 1 and 30 + 4 * 1); the pairs after it stay
  // zero.
  putBe16(&b[32], 4000);
  putBe16(&b[34], static_cast<u16>(-2000));
  for (u32 i = 0; i < 256; ++i) b[kHeader + i] = static_cast<u8>(i % 8 == 0 ? 0x13 : i * 29);
  return {b};
}
}  // namespace

FUZZ_TARGET(stream_channel, run, seeds);
