// Decoded textures: each texture a primitive samples is decoded once into RGBA8 rows and
// kept with a copy of the bytes it was decoded from (texels and palette). A later primitive
// reuses it only when those bytes in memory are still the same, so texels are always the
// ones in memory when the primitive is drawn, however the game changed them in between.
// The graphics processor fetches only the texels a primitive samples, and a texture may
// run past the heap block that holds its texels (a cell of a bank image starts a texture the
// size of the whole image); bytes past the block are not read here and decode as zeros.
#include <cstring>
#include <vector>

#include "raster.h"

namespace gxr {

namespace {

struct Entry {
  const void* image = nullptr;
  u32 format = 0, width = 0, height = 0;
  const void* lut = nullptr;  // palette of a colour-index format
  u32 lutFormat = 0, lutEntries = 0;
  std::vector<u8> source;  // texel bytes as decoded (zeros past the held ones)
  size_t held = 0;         // bytes of them read from memory
  std::vector<u8> lutSource;
  std::vector<u8> rgba;  // width * height * 4
  u64 used = 0;
  u64 checked = 0;  // the primitive whose drawing last compared the bytes
};

constexpr u32 kEntries = 64;
Entry entries[kEntries];
u64 useClock = 0;
u64 primitive = 1;  // memory cannot change while one primitive is drawn

bool indexed(u32 format) { return format == GX_TF_C4 || format == GX_TF_C8; }

bool sameBytes(const std::vector<u8>& copy, const void* p, size_t n) {
  return copy.size() == n && (n == 0 || std::memcmp(copy.data(), p, n) == 0);
}

bool sameTexels(const Entry& e, const void* p, size_t bytes, size_t held) {
  return e.source.size() == bytes && e.held == held && (held == 0 || std::memcmp(e.source.data(), p, held) == 0);
}

// A large texture is decoded on the drawing workers, each its bands of rows (a scene's
// first frame may bring several of 512 x 512 texels: tens of ms on one thread).
struct Decode {
  const GXTexObj* tex;
  u8* rgba;
};
void decodeRows(const void* data, const Band& band) {
  const Decode& d = *static_cast<const Decode*>(data);
  for (s32 y = band.nextRow(0); y < static_cast<s32>(d.tex->height); y = band.nextRow(y + kBandRows)) {
    gxDecodeTexels(*d.tex, d.rgba, static_cast<u32>(y), static_cast<u32>(y - y % kBandRows + kBandRows));
  }
}
constexpr size_t kTexelsDecodedAlone = 128 * 128;

void decode(Entry& e, const GXTexObj& t, const GXTlutObj* lut, size_t bytes, size_t held, size_t lutBytes) {
  joinDrawing();  // queued triangles may still read the texels this entry held
  e.image = t.image, e.format = t.format, e.width = t.width, e.height = t.height;
  e.lut = lut ? lut->lut : nullptr;
  e.lutFormat = lut ? lut->format : 0, e.lutEntries = lut ? lut->entries : 0;
  const u8* src = static_cast<const u8*>(t.image);
  e.source.assign(src, src + held);
  e.source.resize(bytes, 0);
  e.held = held;
  if (lut && lut->lut) {
    const u8* l = static_cast<const u8*>(lut->lut);
    e.lutSource.assign(l, l + lutBytes);
  } else {
    e.lutSource.clear();
  }
  GXTexObj copy = t;
  copy.image = e.source.data();
  e.rgba.resize(static_cast<size_t>(t.width) * t.height * 4);
  if (static_cast<size_t>(t.width) * t.height <= kTexelsDecodedAlone) return gxDecodeTexels(copy, e.rgba.data());
  const Decode d{&copy, e.rgba.data()};
  onWorkers(decodeRows, &d, 0, static_cast<s32>(t.height));
}

const GXTlutObj* paletteOf(const HostGxState& s, const GXTexObj& t) {
  return indexed(t.format) ? &s.tlut[t.tlut & 15] : nullptr;
}
size_t paletteBytes(const GXTlutObj* lut) { return lut && lut->lut ? static_cast<size_t>(lut->entries) * 2 : 0; }

}  // namespace

bool paletteInside(const HostGxState& s, const GXTexObj& t) {
  const GXTlutObj* lut = paletteOf(s, t);
  return !lut || !lut->lut || gxInsideMemory(lut->lut, paletteBytes(lut));
}

const u8* decodedTexels(const HostGxState& s, const GXTexObj& t, size_t bytes) {
  const GXTlutObj* lut = paletteOf(s, t);
  const size_t lutBytes = paletteBytes(lut);
  if (!paletteInside(s, t)) {
    gxReportBad(GX_BAD_PALETTE, "palette of %u entries runs past main memory", lut->entries);
    return nullptr;
  }
  const size_t held = gxHeldBytes(t.image, bytes);
  Entry* oldest = &entries[0];
  for (Entry& e : entries) {
    if (e.image == t.image && e.format == t.format && e.width == t.width && e.height == t.height &&
        e.lut == (lut ? lut->lut : nullptr) && e.lutFormat == (lut ? lut->format : 0) &&
        e.lutEntries == (lut ? lut->entries : 0u)) {
      if (e.checked != primitive &&
          (!sameTexels(e, t.image, bytes, held) || (lut && lut->lut && !sameBytes(e.lutSource, lut->lut, lutBytes)))) {
        decode(e, t, lut, bytes, held, lutBytes);
      }
      e.checked = primitive;
      e.used = ++useClock;
      return e.rgba.data();
    }
    if (e.used < oldest->used) oldest = &e;
  }
  decode(*oldest, t, lut, bytes, held, lutBytes);
  oldest->checked = primitive;
  oldest->used = ++useClock;
  return oldest->rgba.data();
}

void nextPrimitiveTexels() { ++primitive; }

void forgetDecodedTextures() {
  joinDrawing();
  for (Entry& e : entries) e = Entry{};
  useClock = 0;
  primitive = 1;
}

}  // namespace gxr
