// Model system start-up, model instances with their bone trees, attaching motions and
// texture animations, and the system-wide draw pass and fog switches. Every file is checked
// against its size before an instance reads it; a damaged file is refused with a report.
#include <cstring>
#include <initializer_list>

#include "platform/include/gx.h"
#include "platform/include/os.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/mem.h"

// Turns a model file image already in memory into an instance: the directory is walked and
// range-checked, the bone tree is built recursively, and working copies of positions, normals and
// colours are made. Other records stay in the caller's buffer and are pointed at, so that buffer
// must outlive the instance; the same holds for attached motion and texture-animation files.
// Attaching checks the new file's indices against the instance's counts, so it needs a finished
// instance. gimEntryPrmp hands the current instance to bone helpers that take no instance
// argument. Tear-down frees the instance's own memory, not the files.
s32 gimDispOpaXlu;
s32 gimDispFog;
f32 gimDispFogNear, gimDispFogFar;
u8 gimDispFogColorR, gimDispFogColorG, gimDispFogColorB, gimDispFogColorA;
GimEntryPrm* gimEntryPrmp;
alignas(32) u16 gimCartoonData[128 * 32];
s32 GimVertexCalcType;

namespace {
// Deepest bone tree accepted: the tree is built recursively.
constexpr s32 kMaxBoneDepth = 255;
// Number of ancestors above the bone now being built. It is zeroed before each tree build and
// raised only while children are built.
s32 boneDepth;

// Gives zeroed storage. Null means either a count of 0 or no memory, so callers make sure the
// count is above 0 wherever null has to mean failure.
template <typename T>
T* gimAlloc(u32 count) {
  if (count == 0) return nullptr;
  void* p = memMalloc(1, 32, static_cast<u32>(sizeof(T)) * count);
  if (p) std::memset(p, 0, sizeof(T) * count);
  return static_cast<T*>(p);
}

// Testing ofs first keeps size - ofs from wrapping, and the 64-bit bytes lets callers pass a full
// count times size product. With size 100 and ofs 90, 10 bytes fit and 11 do not.
bool fits(u32 size, u32 ofs, u64 bytes) { return ofs <= size && bytes <= size - ofs; }

// The file being checked, named when it is refused.
const u8* checkedFile;
u32 checkedSize;

// Must run before any check that can end in refuse, which takes the file's identity from here;
// gimInitBone relies on its caller having done so.
void checking(const void* file, u32 size) {
  checkedFile = static_cast<const u8*>(file);
  checkedSize = size;
}

// The result is false in every case, so a check can return it directly. Functions that return s32
// drop it with a comma and return -1 instead.
bool refuse(const char* kind, const char* why) {
  if (gimDamageFirstNamed(checkedFile, checkedSize)) OSReport("gim: damaged %s file: %s\n", kind, why);
  return false;
}

// Walks the chunk directory; false when it runs past the file before its end entry.
template <typename F>
bool walkDir(const u8* base, u32 size, F&& fn) {
  // The loop has no count to go by: it ends at the end entry, at a header that no longer fits, or
  // when fn refuses an entry.
  for (u32 ofs = GIM_DIR_OFS;; ofs += GIM_HEAD_SIZE) {
    if (!fits(size, ofs, GIM_HEAD_SIZE)) return false;
    const s16 type = bes16(base + ofs);
    if (type == GIM_CHUNK_END) return true;
    if (!fn(type, bes16(base + ofs + 2), be32(base + ofs + 4))) return false;
  }
}

// An array chunk: count records of recSize at ofs, all inside the file.
bool arrayChunk(const u8* base, u32 size, s16 count, u32 ofs, u32 recSize, const u8** p, s32* num) {
  // A negative count is refused before the cast, which would turn it into a huge number. A count
  // of 0 is accepted as long as the offset lies within the file.
  if (count < 0 || !fits(size, ofs, static_cast<u64>(count) * recSize)) return false;
  *p = base + ofs;
  *num = count;
  return true;
}

// Callers cast signed indices to u32, so one comparison covers both ends: -1 becomes 0xFFFFFFFF
// and fails. The count itself must not be negative, which arrayChunk sees to.
bool validIndex(u32 i, s32 count) { return i < static_cast<u32>(count); }

// Steps through the groups of one model, each read returning where the next begins or null on
// failure. It compares indices with the instance's counts, so the whole directory must have been
// read before.
bool checkFaceGroups(const GimEntryPrm* e, const u8* block) {
  const u8* end = e->baseobj + e->objSize;
  // The group count takes two bytes. The caller has already made sure that block starts inside the
  // file, so the difference is positive.
  if (end - block < 2) return false;
  const u16 groups = be16(block);
  const u8* p = block + 2;
  for (u16 g = 0; g < groups; ++g) {
    GimFaceGroup fg;
    p = gimReadFaceGroup(e->baseobj, e->objSize, p, &fg);
    if (!p) return false;
    const bool textured = fg.texNumber != GIM_NONE16;
    if (textured && !validIndex(fg.texNumber, e->bitmapNum)) return false;
    if (fg.pltNumber != GIM_NONE16 && !validIndex(fg.pltNumber, e->paletteNum)) return false;
    if (textured) {
      const u8* bmp = e->bitmapp + GIM_BITMAP_SIZE * fg.texNumber;
      // A bitmap with palette entries must name a palette, and that palette must hold them all at
      // two bytes each: 256 entries need 512 bytes, far beyond the 32 that readObject checks for
      // every palette.
      const u32 entries = gimBitmapPaletteEntries(bmp);
      if (entries) {
        if (fg.pltNumber == GIM_NONE16) return false;
        if (!fits(e->objSize, be32(e->palettep + GIM_PALETTE_SIZE * fg.pltNumber), 2u * entries)) return false;
      }
    }
    // Size 3 uses three vertices per face and any other size four, so 10 faces of size 4 need at
    // least 40 vertices in the group.
    const u32 perFace = fg.faceSize == 3 ? 3 : 4;
    if (static_cast<u32>(fg.faceCount) * perFace > fg.vtxCount) return false;
    for (u32 v = 0; v < fg.vtxCount; ++v) {
      // A vertex is four 16-bit indices: position, normal, colour and texture coordinate, at bytes
      // 0, 2, 4 and 6.
      const u8* ve = fg.vertices + 8 * v;
      if (!validIndex(be16(ve), e->vertexPosNum) || !validIndex(be16(ve + 2), e->vertexNmlNum) ||
          !validIndex(be16(ve + 4), e->vertexColNum))
        return false;
      // The texture coordinate index is checked only in textured groups, so an untextured group
      // may hold any value here.
      if (textured && !validIndex(be16(ve + 6), e->vertexTexNum)) return false;
    }
    // The limits stand in the same order as the indices of a vertex record.
    const s32 counts[4] = {e->vertexPosNum, e->vertexNmlNum, e->vertexColNum, e->vertexTexNum};
    if (!gimDisplayListFits(fg, counts)) return false;
  }
  return true;
}

// Reads the object file's directory into the instance and checks what the instance reads.
bool readObject(GimEntryPrm* e) {
  const u8* base = e->baseobj;
  const u32 size = e->objSize;
  // Offset 0 stands for an absent chunk. Both offsets are only noted during the walk, because
  // checking the skin weights needs the position count, whose chunk may come later.
  u32 skinOfs = 0, morphOfs = 0;
  bool haveSkelton = false;
  // Only the bounds of each array are checked during the walk. Checks between arrays wait until it
  // ends, since chunks may come in any order and a repeated type replaces the earlier entry.
  const bool dirOk = walkDir(base, size, [&](s16 type, s16 count, u32 ofs) {
    switch (type) {
      case GIM_CHUNK_MODEL: return arrayChunk(base, size, count, ofs, GIM_MODEL_SIZE, &e->modelp, &e->modelNum);
      case GIM_CHUNK_SKELTON:
        haveSkelton = true;
        return arrayChunk(base, size, count, ofs, GIM_SKELTON_SIZE, &e->skeltonp, &e->skeltonNum);
      case GIM_CHUNK_VTXPOS:
        return arrayChunk(base, size, count, ofs, GIM_VTXPOS_SIZE, &e->vertexPosp, &e->vertexPosNum);
      case GIM_CHUNK_VTXNML:
        return arrayChunk(base, size, count, ofs, GIM_VTXNML_SIZE, &e->vertexNmlp, &e->vertexNmlNum);
      case GIM_CHUNK_VTXTEX:
        return arrayChunk(base, size, count, ofs, GIM_VTXTEX_SIZE, &e->vertexTexp, &e->vertexTexNum);
      case GIM_CHUNK_VTXCOL:
        return arrayChunk(base, size, count, ofs, GIM_VTXCOL_SIZE, &e->vertexColp, &e->vertexColNum);
      // The offset field holds the value itself here, read as a signed whole number: 2 gives a
      // scale of 2.0.
      case GIM_CHUNK_SCALE: e->scale = static_cast<f32>(static_cast<s32>(ofs)); return true;
      case GIM_CHUNK_ORDERTSR:
      case GIM_CHUNK_ORDERXYZ: {
        s32* order = type == GIM_CHUNK_ORDERTSR ? e->orderTsr : e->orderXyz;
        // The three codes sit in the top three bytes, highest first, and the lowest byte is
        // ignored: 0x00010200 gives 0, 1, 2.
        for (int i = 0; i < 3; ++i) order[i] = static_cast<s32>((ofs >> (24 - 8 * i)) & 0xFF);
        return true;
      }
      case GIM_CHUNK_BITMAP: return arrayChunk(base, size, count, ofs, GIM_BITMAP_SIZE, &e->bitmapp, &e->bitmapNum);
      case GIM_CHUNK_PALETTE: return arrayChunk(base, size, count, ofs, GIM_PALETTE_SIZE, &e->palettep, &e->paletteNum);
      case GIM_CHUNK_SKINWEIGHT: skinOfs = ofs; return true;
      case GIM_CHUNK_MORPH: morphOfs = ofs; return true;
      default: return true;
    }
  });
  if (!dirOk) return refuse("object", "chunk directory or array outside the file");
  // The tree is rooted at bone 0, so at least one skeleton record has to exist.
  if (!haveSkelton || e->skeltonNum < 1) return refuse("object", "no skeleton");
  for (s32 i = 0; i < e->bitmapNum; ++i) {
    const u8* rec = e->bitmapp + GIM_BITMAP_SIZE * static_cast<u32>(i);
    const u32 bytes = gimBitmapBytes(rec);
    if (bytes == 0 || !fits(size, be32(rec), bytes)) return refuse("object", "bitmap outside the file");
  }
  for (s32 i = 0; i < e->paletteNum; ++i) {
    // 32 bytes is the least a palette must have, 16 entries of two bytes. Larger needs are checked
    // per face group, where the bitmap using the palette is known.
    if (!fits(size, be32(e->palettep + GIM_PALETTE_SIZE * static_cast<u32>(i)), 32))
      return refuse("object", "palette outside the file");
  }
  for (s32 i = 0; i < e->skeltonNum; ++i) {
    const s32 model = bes32(e->skeltonp + GIM_SKELTON_SIZE * static_cast<u32>(i) + GIM_SK_MODEL);
    // Only the upper end is tested, so a negative model number is accepted.
    if (model >= e->modelNum) return refuse("object", "bone names a missing model");
  }
  for (s32 i = 0; i < e->modelNum; ++i) {
    const u32 subp = be32(e->modelp + GIM_MODEL_SIZE * static_cast<u32>(i));
    // The offset is tested before a pointer is made from it. This loop follows the bitmap and
    // palette loops, so every bitmap record a group can name has already been checked.
    if (subp >= size || !checkFaceGroups(e, base + subp)) return refuse("object", "face group damaged");
  }
  if (skinOfs != 0) {
    // The chunk's own count is not used: there must be one weight record for each position.
    if (!fits(size, skinOfs, static_cast<u64>(e->vertexPosNum) * GIM_SKINWEIGHT_SIZE))
      return refuse("object", "skin weights outside the file");
    // Normals may be missing altogether, but otherwise there must be at least one per position:
    // 100 positions with 80 normals are refused.
    if (e->vertexNmlNum != 0 && e->vertexNmlNum < e->vertexPosNum)
      return refuse("object", "skinned model with fewer normals than positions");
    e->skinweightp = base + skinOfs;
    for (s32 v = 0; v < e->vertexPosNum; ++v) {
      const u8* w = e->skinweightp + GIM_SKINWEIGHT_SIZE * static_cast<u32>(v);
      // A record holds four bone indices and then four weights. The first zero weight ends the
      // list, so the indices from there on are not looked at; skinBonesLinked stops by the same
      // rule.
      for (u32 k = 0; k < 4 && bef32(w + 16 + 4 * k) != 0.0f; ++k) {
        if (!validIndex(be32(w + 4 * k), e->skeltonNum)) return refuse("object", "skin weight names a missing bone");
      }
    }
  }
  if (morphOfs != 0) {
    if (!fits(size, morphOfs, GIM_MORPH_SIZE)) return refuse("object", "morph table outside the file");
    // Only the first table entry is known to fit at this point. Further entries are checked when a
    // motion channel names them.
    e->morphweightp = base + morphOfs;
  }
  return true;
}

// Frees every node that a failed tree build left behind (each is in bpIndexp exactly once).
void freePartialTree(GimEntryPrm* e) {
  for (s32 i = 0; i < e->skeltonNum; ++i) {
    // The children are not followed from here, because each one is freed through its own slot and
    // would otherwise be freed twice.
    if (GimBoneTag* b = e->bpIndexp[i]) {
      if (b->children) memFree(b->children);
      memFree(b);
    }
  }
  // With bp null, gimInitObjectClear skips the tree walk and frees just the index table.
  e->bp = nullptr;
}

// Needs the finished tree and indices already range-checked by readObject. A bone that no link
// reaches has a null slot, which this finds.
bool skinBonesLinked(const GimEntryPrm* e) {
  for (s32 v = 0; v < e->vertexPosNum; ++v) {
    const u8* w = e->skinweightp + GIM_SKINWEIGHT_SIZE * static_cast<u32>(v);
    for (u32 k = 0; k < 4 && bef32(w + 16 + 4 * k) != 0.0f; ++k) {
      if (!e->bpIndexp[be32(w + 4 * k)]) return false;
    }
  }
  return true;
}

// Goes through skeltonp, which gimInitMotionEntry can point at the motion file's skeleton, so
// later calls may read that pose instead of the object's.
const u8* skeltonRec(const GimEntryPrm* e, s32 index) {
  return e->skeltonp + GIM_SKELTON_SIZE * static_cast<u32>(index);
}

// The target pose is set in either case. Setting the current pose as well makes both equal, which
// leaves nothing to blend.
void setPose(GimBoneTag* b, const u8* rec, bool current) {
  if (current) {
    b->t = gimReadVec(rec + GIM_SK_T);
    b->r = gimReadVec(rec + GIM_SK_R);
    b->s = gimReadVec(rec + GIM_SK_S);
  }
  b->nextt = gimReadVec(rec + GIM_SK_T);
  b->nextr = gimReadVec(rec + GIM_SK_R);
  b->nexts = gimReadVec(rec + GIM_SK_S);
}

// Builds the inverse of the bone's rest transform by climbing from the bone to the root. Each
// level multiplies on the right by its negated rotations and then its negated position, so applied
// to a point, the root is undone first and the bone itself last. The node's parent and skelton
// must be set before the call.
void buildSkinRest(GimBoneTag* b) {
  Mtx a, bm, m;
  PSMTXIdentity(a);
  PSMTXIdentity(bm);
  constexpr f32 kDeg = 0.017453292f;
  for (const GimBoneTag* n = b; n; n = n->parent) {
    const u8* rec = skeltonRec(gimEntryPrmp, n->skelton);
    const Vec dir = gimReadVec(rec + GIM_SK_RESTDIR), pos = gimReadVec(rec + GIM_SK_RESTPOS);
    const Mtx* rots[3];
    Mtx rz, rx, ry, t;
    PSMTXRotRad(rz, 'z', -dir.z * kDeg);
    PSMTXRotRad(rx, 'x', -dir.x * kDeg);
    PSMTXRotRad(ry, 'y', -dir.y * kDeg);
    rots[0] = &rz;
    rots[1] = &rx;
    rots[2] = &ry;
    for (const Mtx* r : rots) {
      PSMTXConcat(a, *r, m);
      PSMTXCopy(m, a);
      PSMTXConcat(bm, *r, m);
      PSMTXCopy(m, bm);
    }
    // The translation goes into a only, so bm stays a pure rotation.
    PSMTXTrans(t, -pos.x, -pos.y, -pos.z);
    PSMTXConcat(a, t, m);
    PSMTXCopy(m, a);
  }
  PSMTXCopy(a, b->mtxSkinRestTR);
  PSMTXCopy(bm, b->mtxSkinRestR);
}
}  // namespace

void gimInitSystem() {
  gimDispOpaXlu = 0;
  gimDispFog = 0;
  gimDispFogNear = 1024.0f;
  gimDispFogFar = 4096.0f;
  gimDispFogColorR = gimDispFogColorG = gimDispFogColorB = 128;
  gimDispFogColorA = 255;
  // Toon ramp: (end, level) pairs, a pair ending at 128 or more stops the build.
  static constexpr u8 kRamp[][2] = {{96, 8}, {127, 31}, {255, 0}};
  std::memset(gimCartoonData, 0, sizeof gimCartoonData);
  s32 texel = 0;
  // The first pair fills texels 0 to 383 with level 8 and the second 384 to 507 with level 31. The
  // third stops the build, so the rest keep the zero from the memset.
  for (const auto& pair : kRamp) {
    if (pair[0] >= 128) break;
    const s32 end = pair[0] * 4;
    const u16 level = pair[1];
    // Places the same level at bits 11, 6 and 0 of the texel, so level 8 gives 0x4208. Levels must
    // stay within 0 to 31 or they would spill into the neighbouring field.
    for (; texel < end; ++texel) putBe16(&gimCartoonData[texel], static_cast<u16>(level * 2048 + level * 64 + level));
  }
  // The graphics chip reads main memory rather than the processor's cache, so the ramp has to be
  // written back before it is used.
  DCFlushRange(gimCartoonData, GIM_CARTOON_RAMP * 2);
}

void gimSystemInit() { gimInitSystem(); }

// Runs the stages as a chain in which each is tried only while ok holds. The result is a complete
// instance, or null with everything allocated on the way freed again.
GimEntryPrm* gimInitObjectEntry(const void* headp, u32 size) {
  if (!headp) return nullptr;
  GimEntryPrm* e = gimAlloc<GimEntryPrm>(1);
  if (!e) {
    OSReport("gim: no room for a model instance\n");
    return nullptr;
  }
  // Set before the tree is built, since gimInitBone and buildSkinRest find the instance through
  // it.
  gimEntryPrmp = e;
  e->headobjp = e->baseobj = static_cast<const u8*>(headp);
  e->objSize = size;
  e->boneOrder = -1;
  checking(headp, size);
  bool ok = readObject(e);
  // One replacement pointer per bitmap, all null at first. Without bitmaps the table stays null,
  // which gimObjectTexImgSet tests for.
  if (ok && e->bitmapNum > 0) ok = (e->chgBmpp = gimAlloc<const u8*>(static_cast<u32>(e->bitmapNum))) != nullptr;
  if (ok && e->paletteNum > 0) ok = (e->chgPltp = gimAlloc<const u8*>(static_cast<u32>(e->paletteNum))) != nullptr;
  if (ok) ok = (e->bpIndexp = gimAlloc<GimBoneTag*>(static_cast<u32>(e->skeltonNum))) != nullptr;
  if (ok) {
    boneDepth = 0;
    e->bp = gimInitBone(nullptr, 0);
    if (!e->bp) {
      freePartialTree(e);
      ok = false;
    }
  }
  // Skin weights name bones by index: each one weighted must be linked into the tree.
  if (ok && e->skinweightp && !skinBonesLinked(e)) ok = refuse("object", "skin weight names a bone outside the tree");
  if (ok && e->vertexPosNum > 0) {
    // Positions, normals and colours get working copies, so changing them leaves the file image as
    // it was.
    e->modPosNum = e->vertexPosNum;
    ok = (e->modPosp = gimAlloc<GimModPos>(static_cast<u32>(e->modPosNum))) != nullptr;
    for (s32 i = 0; ok && i < e->modPosNum; ++i)
      gimModVecSet(&e->modPosp[i].t, gimReadVec(e->vertexPosp + GIM_VTXPOS_SIZE * i));
  }
  if (ok && e->vertexNmlNum > 0) {
    e->modNmlNum = e->vertexNmlNum;
    ok = (e->modNmlp = gimAlloc<GimModNml>(static_cast<u32>(e->modNmlNum))) != nullptr;
    for (s32 i = 0; ok && i < e->modNmlNum; ++i)
      gimModVecSet(&e->modNmlp[i].n, gimReadVec(e->vertexNmlp + GIM_VTXNML_SIZE * i));
  }
  if (ok && e->vertexColNum > 0) {
    e->modColNum = e->vertexColNum;
    ok = (e->modColp = gimAlloc<u8>(GIM_VTXCOL_SIZE * static_cast<u32>(e->modColNum))) != nullptr;
    if (ok) std::memcpy(e->modColp, e->vertexColp, GIM_VTXCOL_SIZE * static_cast<u32>(e->modColNum));
  }
  if (!ok) {
    // Works on a half-built instance because gimAlloc zeroed it: whatever was not reached is still
    // null and is skipped.
    gimInitObjectClear(e);
    return nullptr;
  }
  return e;
}

// Builds one bone and, by recursion, everything below it. On failure it returns null and frees
// nothing; the nodes made so far stay in bpIndexp for freePartialTree.
GimBoneTag* gimInitBone(GimBoneTag* parent, s32 index) {
  GimEntryPrm* e = gimEntryPrmp;
  if (!validIndex(static_cast<u32>(index), e->skeltonNum) || e->bpIndexp[index] || boneDepth >= kMaxBoneDepth) {
    refuse("object", "skeleton links leave the skeleton, repeat a bone or nest too deep");
    return nullptr;
  }
  GimBoneTag* b = gimAlloc<GimBoneTag>(1);
  if (!b) {
    OSReport("gim: no room for a bone\n");
    return nullptr;
  }
  // Entered before the children are built, so a link leading back to this bone or an ancestor is
  // found as a repeat instead of recursing again.
  e->bpIndexp[index] = b;
  const u8* rec = skeltonRec(e, index);
  b->model = bes32(rec + GIM_SK_MODEL);
  b->skelton = index;
  b->parent = parent;
  setPose(b, rec, true);
  for (s32 i = 0; i < 4; ++i) {
    b->morphValue[i] = 999999.0f;
    // gimMotionMorph stores weight numbers of 0 or more, so -1 cannot be mistaken for one of them.
    b->morphWeight[i] = -1;
  }
  b->alphaValue = 1.0f;
  b->forceAlpha = 255;
  b->forceColorR = b->forceColorG = b->forceColorB = 255;
  b->zMode = 1;
  b->lightMode = 3;
  b->cartoonOutlineSize = 0.1f;
  PSMTXIdentity(b->mtx);
  PSMTXIdentity(b->mtxTR);
  PSMTXIdentity(b->mtxSkinTSR);
  PSMTXIdentity(b->mtxSkinR);
  PSMTXIdentity(b->mtxSkinRestTR);
  PSMTXIdentity(b->mtxSkinRestR);
  if (e->skinweightp) buildSkinRest(b);
  // Links are distances from the record that holds them, and 0 means none. If bone 2 has child
  // link 1 and bone 3 has brother link 4, the children of bone 2 are 3 and 7.
  const s32 child = bes32(rec + GIM_SK_CHILD);
  if (child == 0) return b;
  // Count the children first; a link out of the skeleton or a loop among siblings is
  // refused (a sibling chain longer than the skeleton must repeat a bone).
  s32 count = 0;
  // The 64-bit position keeps a huge link from overflowing before the range test sees it.
  for (s64 c = static_cast<s64>(index) + child;; ++count) {
    if (c < 0 || c >= e->skeltonNum || count >= e->skeltonNum) {
      refuse("object", "skeleton links leave the skeleton");
      return nullptr;
    }
    const s32 bros = bes32(skeltonRec(e, static_cast<s32>(c)) + GIM_SK_BROS);
    if (bros == 0) {
      ++count;
      break;
    }
    c += bros;
  }
  b->children = gimAlloc<GimBoneTag*>(static_cast<u32>(count));
  if (!b->children) return nullptr;
  // Set only once the array exists, so childcnt is never above 0 without one.
  b->childcnt = count;
  ++boneDepth;
  s32 c = index + child;
  for (s32 k = 0; k < count; ++k) {
    b->children[k] = gimInitBone(b, c);
    if (!b->children[k]) {
      --boneDepth;
      return nullptr;
    }
    // 32 bits are enough here, as the counting loop has already followed these same links inside
    // the skeleton. The last child adds 0.
    c += bes32(skeltonRec(e, c) + GIM_SK_BROS);
  }
  --boneDepth;
  return b;
}

// Shift 0 takes the new pose at once. A shift of 1 leaves the current pose alone and sets only the
// target, which the matrix walk then reaches in ten steps. Record data comes through gimEntryPrmp,
// so that must name the owner of these bones.
void gimInitBoneReset(GimBoneTag* bp, s32 shift) {
  for (s32& s : bp->shift) s = shift;
  setPose(bp, skeltonRec(gimEntryPrmp, bp->skelton), shift == 0);
  for (s32 i = 0; i < bp->childcnt; ++i) gimInitBoneReset(bp->children[i], shift);
}

// Children go first, because the array naming them belongs to the node. The slots in bpIndexp are
// not cleared, so that table must not be used afterwards.
void gimInitBoneClear(GimBoneTag* bp) {
  for (s32 i = 0; i < bp->childcnt; ++i) gimInitBoneClear(bp->children[i]);
  if (bp->children) memFree(bp->children);
  memFree(bp);
}

void gimInitObjectClear(GimEntryPrm* epp) {
  if (!epp) return;
  gimcgHookRelease(epp);  // no model slot may keep following the freed instance
  for (void* p : {static_cast<void*>(epp->modPosp), static_cast<void*>(epp->modNmlp), static_cast<void*>(epp->modColp),
                  static_cast<void*>(epp->modTexp)}) {
    if (p) memFree(p);
  }
  if (epp->bp) gimInitBoneClear(epp->bp);
  for (void* p : {static_cast<void*>(epp->bpIndexp), static_cast<void*>(epp->mp), static_cast<void*>(epp->tp),
                  static_cast<void*>(epp->chgBmpp), static_cast<void*>(epp->chgPltp)}) {
    if (p) memFree(p);
  }
  // Keeps the shared pointer from naming freed memory.
  if (gimEntryPrmp == epp) gimEntryPrmp = nullptr;
  memFree(epp);
}

// Everything is checked and allocated before the instance's motion is touched, so a refused file
// leaves the earlier motion attached and running.
s32 gimInitMotionEntry(GimEntryPrm* epp, const void* headp, u32 size, s32 shift) {
  gimEntryPrmp = epp;
  checking(headp, size);
  const u8* base = static_cast<const u8*>(headp);
  const u8* motionp = nullptr;
  s32 motionNum = 0;
  const u8* skeltonp = nullptr;
  const bool dirOk = base && walkDir(base, size, [&](s16 type, s16 count, u32 ofs) {
                       if (type == GIM_CHUNK_MOTION)
                         return arrayChunk(base, size, count, ofs, GIM_MOTION_SIZE, &motionp, &motionNum);
                       if (type == GIM_CHUNK_SKELTON) {
                         // The motion's skeleton must have a record for every bone of the object,
                         // because setPose looks records up by the object's bone numbers. The
                         // chunk's own count is not used.
                         if (!fits(size, ofs, static_cast<u64>(epp->skeltonNum) * GIM_SKELTON_SIZE)) return false;
                         skeltonp = base + ofs;
                       }
                       return true;
                     });
  if (!dirOk) return refuse("motion", "chunk directory or array outside the file"), -1;
  for (s32 i = 0; i < motionNum; ++i) {
    const GimChannel c = gimReadChannel(motionp + GIM_MOTION_SIZE * static_cast<u32>(i));
    // Channels of other types are passed over unchecked, which is sound because gimMotionEntry
    // ignores them too.
    if (c.type < GIM_MOT_TRANS || c.type > GIM_MOT_ALPHA) continue;
    const u32 stride = c.cType == 0 ? GIM_LINEARKEY_SIZE : GIM_HERMITEKEY_SIZE;
    // Only bones linked into the tree have a node to animate.
    if (!validIndex(static_cast<u32>(c.bone), epp->skeltonNum) || !epp->bpIndexp[c.bone])
      return refuse("motion", "channel names a missing bone"), -1;
    if (c.cCount < 1 || !fits(size, c.keyOfs, static_cast<u64>(c.cCount) * stride))
      return refuse("motion", "channel keys outside the file"), -1;
    if (c.type == GIM_MOT_MORPH) {
      if (c.boneIndex < 0 || c.boneIndex > 3 || c.weightNum < 0 || !epp->morphweightp)
        return refuse("motion", "morph channel names a missing morph target"), -1;
      // Worked out in 64 bits so that a large weightNum cannot wrap. Testing entry against objSize
      // first also keeps the later cast to u32 from losing bits. The entry must then lead to one
      // morph record per position.
      const u64 entry =
          static_cast<u64>(epp->morphweightp - epp->baseobj) + GIM_MORPH_SIZE * static_cast<u64>(c.weightNum);
      if (entry > epp->objSize || !fits(epp->objSize, static_cast<u32>(entry), GIM_MORPH_SIZE) ||
          !fits(epp->objSize, be32(epp->baseobj + entry), static_cast<u64>(epp->vertexPosNum) * GIM_MORPHVTX_SIZE))
        return refuse("motion", "morph channel names a missing morph target"), -1;
    }
  }
  s32* mp = nullptr;
  if (motionNum > 0) {
    mp = gimAlloc<s32>(static_cast<u32>(motionNum));
    if (!mp) return OSReport("gim: no room for a motion list\n"), -1;
    // The list starts as the plain order 0, 1, 2; evaluation takes the channel number from it and
    // not from the list position.
    for (s32 i = 0; i < motionNum; ++i) mp[i] = i;
  }
  // Nothing can fail from here on, so the old list may go.
  if (epp->mp) memFree(epp->mp);
  epp->headmotp = epp->basemot = base;
  epp->motionp = motionp;
  epp->motionNum = motionNum;
  // A motion without a skeleton keeps whichever was set last. That may belong to an earlier motion
  // file, which then has to stay in memory as well.
  if (skeltonp) epp->skeltonp = skeltonp;
  epp->mp = mp;
  epp->cgflag &= static_cast<u8>(~(GIM_CG_HOLD | GIM_CG_ENDPASSED | GIM_CG_PAUSE));
  epp->frame = 0.0f;
  gimInitBoneReset(epp->bp, shift);
  return 0;
}

// A motion with no channels has no list and therefore counts as not attached.
s32 gimInitMotionCheck(GimEntryPrm* epp) { return epp->mp ? 1 : 0; }

// The null list is what stops evaluation and time from advancing; the frame and the bones' poses
// stay as they are.
void gimInitMotionClear(GimEntryPrm* epp) {
  if (epp->mp) memFree(epp->mp);
  epp->mp = nullptr;
}

// As with motions, the instance's animation is replaced only after the whole file has passed and
// the new frame array exists.
s32 gimInitTexanmEntry(GimEntryPrm* epp, const void* headp, u32 size) {
  gimEntryPrmp = epp;
  checking(headp, size);
  const u8* base = static_cast<const u8*>(headp);
  const u8* texanmp = nullptr;
  s32 texanmNum = 0;
  const bool dirOk =
      base && walkDir(base, size, [&](s16 type, s16 count, u32 ofs) {
        return type != GIM_CHUNK_TEXANM || arrayChunk(base, size, count, ofs, GIM_TEXANM_SIZE, &texanmp, &texanmNum);
      });
  if (!dirOk) return refuse("texture-animation", "chunk directory or array outside the file"), -1;
  // Reads the bitmap table unchecked, so the conditions that use it test the index first.
  auto bmpBytes = [&](s32 n) { return gimBitmapBytes(epp->bitmapp + GIM_BITMAP_SIZE * static_cast<u32>(n)); };
  for (s32 i = 0; i < texanmNum; ++i) {
    const u8* rec = texanmp + GIM_TEXANM_SIZE * static_cast<u32>(i);
    const s32 tgtTex = bes32(rec + 12), tgtPlt = bes32(rec + 16), count = bes32(rec + 28);
    const u32 keyOfs = be32(rec + 32);
    if (!validIndex(static_cast<u32>(tgtTex), epp->bitmapNum) ||
        (epp->palettep && !validIndex(static_cast<u32>(tgtPlt), epp->paletteNum)))
      return refuse("texture-animation", "record names a missing texture slot"), -1;
    if (count < 1 || !fits(size, keyOfs, static_cast<u64>(count) * GIM_TEXANMKEY_SIZE))
      return refuse("texture-animation", "keys outside the file"), -1;
    for (s32 k = 0; k < count; ++k) {
      const u8* key = base + keyOfs + GIM_TEXANMKEY_SIZE * static_cast<u32>(k);
      const s32 tex = bes32(key + 4), plt = bes32(key + 8);
      // A key swaps only the image address, so its bitmap must have at least as many bytes as the
      // one it stands in for.
      if (!validIndex(static_cast<u32>(tex), epp->bitmapNum) || bmpBytes(tex) < bmpBytes(tgtTex) ||
          (epp->palettep && !validIndex(static_cast<u32>(plt), epp->paletteNum)))
        return refuse("texture-animation", "key names a missing or smaller texture"), -1;
    }
  }
  f32* tp = nullptr;
  if (texanmNum > 0) {
    // One running time per record, starting at 0, so records of different lengths loop
    // independently.
    tp = gimAlloc<f32>(static_cast<u32>(texanmNum));
    if (!tp) return OSReport("gim: no room for texture-animation frames\n"), -1;
  }
  if (epp->tp) memFree(epp->tp);
  epp->headtexanmp = epp->basetexanm = base;
  epp->texanmp = texanmp;
  epp->texanmNum = texanmNum;
  epp->tp = tp;
  return 0;
}

void gimInitTexanmClear(GimEntryPrm* epp) {
  if (epp->tp) memFree(epp->tp);
  epp->tp = nullptr;
}

// Stores the address without copying, so the image must stay in memory while it is set. Slots out
// of range are ignored.
void gimObjectTexImgSet(GimEntryPrm* epp, s32 texNum, const void* datp) {
  if (epp->chgBmpp && validIndex(static_cast<u32>(texNum), epp->bitmapNum))
    epp->chgBmpp[texNum] = static_cast<const u8*>(datp);
}

void gimObjectTexPltSet(GimEntryPrm* epp, s32 pltNum, const void* datp) {
  if (epp->chgPltp && validIndex(static_cast<u32>(pltNum), epp->paletteNum))
    epp->chgPltp[pltNum] = static_cast<const u8*>(datp);
}

void gimGlobalDispOpaXluSet(s32 mode) { gimDispOpaXlu = mode; }

// The settings are stored even when mode is 0, which turns fog off. Any other mode selects the
// same linear fog.
void gimGlobalDispFogSet(s32 mode, f32 fogNear, f32 fogFar, u8 r, u8 g, u8 b, u8 a) {
  gimDispFog = mode;
  gimDispFogNear = fogNear;
  gimDispFogFar = fogFar;
  gimDispFogColorR = r;
  gimDispFogColorG = g;
  gimDispFogColorB = b;
  gimDispFogColorA = a;
  if (mode == 0) {
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{r, g, b, a});
    return;
  }
  // Perspective linear fog between the screen's planes, its depth grown toward the sides
  // by the screen's own width and projection.
  const GpInfo& info = *gpInfop;
  GXSetFog(GX_FOG_PERSP_LIN, fogNear, fogFar, info.near, info.far, GXColor{r, g, b, a});
  GXFogAdjTable table;
  GXInitFogAdjTable(&table, static_cast<u16>(info.scissorWidth), info.projection[info.projIdx % 8]);
  GXSetFogRangeAdj(1, 240, &table);
}
