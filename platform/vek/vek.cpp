// Movie decoder: raw planes retiled into intensity textures, big-endian PCM to host order.
#include "platform/include/vek.h"

#include <cstring>

#include "common/byteorder.h"

namespace {

// Copies a row-by-row plane into 8 x 4 tiles, tiles row by row.
void tilePlane(const u8* src, u32 width, u32 height, u8* dst) {
  // Width must be a multiple of 8 and height of 4, or the copies would run past the plane. At
  // width 16 the second tile takes its rows from offsets 8, 24, 40 and 56.
  for (u32 ty = 0; ty < height; ty += 4) {
    for (u32 tx = 0; tx < width; tx += 8) {
      for (u32 r = 0; r < 4; ++r) {
        std::memcpy(dst, src + static_cast<size_t>(ty + r) * width + tx, 8);
        dst += 8;
      }
    }
  }
}

}  // namespace

BOOL VEKInit() { return TRUE; }

s32 VEKVideoDecode(const void* data, u32 dataSize, u32 xSize, u32 ySize, u8* yPlane, u8* uPlane, u8* vPlane, void*) {
  if (!data || !yPlane || !uPlane || !vPlane) return -1;
  // The chroma planes are half as wide and high, so 16 and 8 here give them the 8 and 4 that
  // tilePlane needs.
  if (xSize == 0 || ySize == 0 || xSize % 16 != 0 || ySize % 8 != 0) return -1;
  const u8* p = static_cast<const u8*>(data);
  if (dataSize < VEK_VIDEO_PAYLOAD_HEADER) return -1;
  if (be16(p) != xSize || be16(p + 2) != ySize) return -1;
  const u64 ySizeBytes = static_cast<u64>(xSize) * ySize;
  const u64 cSizeBytes = ySizeBytes / 4;
  // The header check above keeps the subtraction from wrapping. A 640 x 480 frame needs 307200 + 2
  // * 76800 = 460800 bytes.
  if (dataSize - VEK_VIDEO_PAYLOAD_HEADER < ySizeBytes + 2 * cSizeBytes) return -1;
  p += VEK_VIDEO_PAYLOAD_HEADER;
  tilePlane(p, xSize, ySize, yPlane);
  tilePlane(p + ySizeBytes, xSize / 2, ySize / 2, uPlane);
  tilePlane(p + ySizeBytes + cSizeBytes, xSize / 2, ySize / 2, vPlane);
  return 0;
}

u32 VEKAudioDecode(s16* out, u32 maxSamples, const void* data, u32 dataSize, u32) {
  if (!out || !data || dataSize < VEK_AUDIO_PAYLOAD_HEADER) return 0;
  const u8* p = static_cast<const u8*>(data);
  const u32 count = be32(p);
  // A sample here is a left and right pair of 4 bytes, so out must hold 2 * maxSamples values.
  // Dividing the size avoids overflow from a huge count.
  if (count > maxSamples || count > (dataSize - VEK_AUDIO_PAYLOAD_HEADER) / 4) return 0;
  p += VEK_AUDIO_PAYLOAD_HEADER;
  for (u32 i = 0; i < 2 * count; ++i) out[i] = bes16(p + 2 * i);
  return count;
}
