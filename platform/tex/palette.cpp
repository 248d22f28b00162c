// Texture palette files: read whole from the disc, checked, and turned into headers that
// point into the file's bytes.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/byteorder.h"
#include "platform/include/dvd.h"
#include "platform/include/host.h"
#include "platform/include/tex.h"
#include "platform/include/vi.h"

namespace {

// One allocation: the palette, its descriptors and headers, then the file's bytes.
struct Loaded {
  // The address of this member is the handle callers hold, and TEXReleasePalette finds the
  // allocation by comparing it, so a Loaded must not move once handed out.
  TEXPalette pal;
  // pal points into descs, and descs into texs and cluts, so none of the three may be resized
  // after parse has taken addresses.
  std::vector<TEXDescriptor> descs;
  std::vector<TEXHeader> texs;
  std::vector<CLUTHeader> cluts;
  std::vector<u8> bytes;
};

// At the 50 fields a second of PAL the same count lasts 120 s.
constexpr int kMaxWait = 6000;  // retraces: 100 s of a stalled drive

bool readFile(const char* name, std::vector<u8>& out) {
  DVDFileInfo f;
  if (!DVDOpen(name, &f)) return false;
  out.assign(f.length, 0);
  struct Done {
    bool done = false;
    s32 result = 0;
  };
  // Static because a callback without captures cannot reach a local. It is reset before each read,
  // or the wait below would end at once on the last read's flag.
  static Done state;
  state = Done{};
  // An empty file counts as queued without a read being issued; parse then refuses it as shorter
  // than its header.
  const BOOL queued = f.length == 0 || DVDReadAsyncPrio(
                                           &f, out.data(), static_cast<s32>(f.length), 0,
                                           [](s32 result, DVDFileInfo*) {
                                             state.result = result;
                                             state.done = true;
                                           },
                                           2);
  // A blocking read: time passes by retraces until it completes (or the drive gives up).
  for (int waited = 0; f.length != 0 && queued && !state.done && waited < kMaxWait; ++waited) VIWaitForRetrace();
  DVDClose(&f);
  // A wait that ran out leaves done false, so a stalled drive fails here just as a negative result
  // does.
  return queued && (f.length == 0 || (state.done && state.result >= 0));
}

// The offset is tested first so that the subtraction cannot wrap. With 100 bytes, offset 96 and
// size 8 fail because only 4 bytes are left.
bool fits(const std::vector<u8>& b, u32 offset, u64 size) { return offset <= b.size() && size <= b.size() - offset; }

// Returns nullptr on success, else the reason for the refusal. The bytes must be final by now,
// since the headers keep pointers into them.
const char* parse(Loaded& l) {
  const std::vector<u8>& b = l.bytes;
  if (b.size() < 12) return "shorter than its header";
  if (be32(b.data()) != TEX_PALETTE_VERSION) return "wrong version";
  const u32 count = be32(b.data() + 4), table = be32(b.data() + 8);
  // The product is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
  // pass.
  if (!fits(b, table, static_cast<u64>(count) * 8)) return "descriptor table past the end";
  l.descs.resize(count);
  l.texs.resize(count);
  l.cluts.resize(count);
  for (u32 i = 0; i < count; ++i) {
    const u8* d = b.data() + table + 8 * i;
    const u32 texAt = be32(d), clutAt = be32(d + 4);
    if (!fits(b, texAt, 36)) return "texture header past the end";
    const u8* t = b.data() + texAt;
    TEXHeader& h = l.texs[i];
    h.height = be16(t);
    h.width = be16(t + 2);
    h.format = be32(t + 4);
    const u32 dataAt = be32(t + 8);
    h.wrapS = static_cast<GXTexWrapMode>(be32(t + 12));
    h.wrapT = static_cast<GXTexWrapMode>(be32(t + 16));
    h.minFilter = static_cast<GXTexFilter>(be32(t + 20));
    h.magFilter = static_cast<GXTexFilter>(be32(t + 24));
    h.LODBias = bef32(t + 28);
    h.edgeLODEnable = t[32];
    h.minLOD = t[33];
    h.maxLOD = t[34];
    h.unpacked = 1;
    const bool mip = h.maxLOD > h.minLOD;
    // Levels 0 to maxLOD make maxLOD + 1 of them, so a maxLOD of 3 asks for the size of 4 levels.
    if (!fits(b, dataAt, GXGetTexBufferSize(h.width, h.height, h.format, mip, static_cast<u8>(h.maxLOD + 1)))) {
      return "texels past the end";
    }
    h.data = b.data() + dataAt;
    l.descs[i].textureHeader = &h;
    l.descs[i].CLUTHeader = nullptr;
    // Offset 0 is the file's own header, so it stands for a texture without a palette.
    if (clutAt == 0) continue;
    if (!fits(b, clutAt, 12)) return "palette header past the end";
    const u8* c = b.data() + clutAt;
    CLUTHeader& p = l.cluts[i];
    p.numEntries = be16(c);
    p.unpacked = 1;
    p.format = static_cast<GXTlutFmt>(be32(c + 4));
    const u32 entriesAt = be32(c + 8);
    if (!fits(b, entriesAt, 2ull * p.numEntries)) return "palette entries past the end";
    p.data = b.data() + entriesAt;
    l.descs[i].CLUTHeader = &p;
  }
  l.pal = {TEX_PALETTE_VERSION, count, l.descs.data()};
  return nullptr;
}

std::vector<std::unique_ptr<Loaded>> loaded;  // palettes handed out and not released

}  // namespace

// On failure *pal stays null and the reason goes to stderr. Each success is a separate copy, even
// for the same name, and needs its own release.
void TEXGetPalette(TEXPalettePtr* pal, const char* name) {
  *pal = nullptr;
  auto l = std::make_unique<Loaded>();
  if (!readFile(name, l->bytes)) {
    std::fprintf(stderr, "host: tex: cannot read palette file %s\n", name);
    return;
  }
  if (const char* why = parse(*l)) {
    std::fprintf(stderr, "host: tex: palette file %s refused: %s\n", name, why);
    return;
  }
  *pal = &l->pal;
  // Only the owning pointer moves, so the address just given out stays valid, also when the vector
  // grows.
  loaded.push_back(std::move(l));
}

// Frees the headers and texels along with the palette, so no pointer got from it may be used
// afterwards. A pointer not in the list is only set to null.
void TEXReleasePalette(TEXPalettePtr* pal) {
  for (auto it = loaded.begin(); it != loaded.end(); ++it) {
    if (&(*it)->pal == *pal) {
      loaded.erase(it);
      break;
    }
  }
  *pal = nullptr;
}

TEXDescriptorPtr TEXGet(TEXPalettePtr pal, u32 id) {
  if (!pal || id >= pal->numDescriptors) return nullptr;
  return &pal->descriptorArray[id];
}

static void texObj(const TEXHeader& h, GXTexObj* to) {
  const bool mip = h.maxLOD > h.minLOD;
  GXInitTexObj(to, h.data, h.width, h.height, static_cast<GXTexFmt>(h.format), h.wrapS, h.wrapT, mip);
  GXInitTexObjLOD(to, h.minFilter, h.magFilter, h.minLOD, h.maxLOD, h.LODBias, 0, h.edgeLODEnable, GX_ANISO_1);
}

void TEXGetGXTexObjFromPalette(TEXPalettePtr pal, GXTexObj* to, u32 id) {
  const TEXDescriptor* d = TEXGet(pal, id);
  if (!d) {
    *to = GXTexObj{};
    return;
  }
  texObj(*d->textureHeader, to);
}

// Both objects are zeroed when the id is out of range or the texture has no palette, so the caller
// never keeps stale ones.
void TEXGetGXTexObjFromPaletteCI(TEXPalettePtr pal, GXTexObj* to, GXTlutObj* tlo, u32 tlut, u32 id) {
  const TEXDescriptor* d = TEXGet(pal, id);
  if (!d || !d->CLUTHeader) {
    *to = GXTexObj{};
    *tlo = GXTlutObj{};
    return;
  }
  texObj(*d->textureHeader, to);
  to->tlut = tlut;
  GXInitTlutObj(tlo, d->CLUTHeader->data, d->CLUTHeader->format, d->CLUTHeader->numEntries);
}
