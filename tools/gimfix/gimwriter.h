// Writes gim object, motion, texture-animation and camera files from a readable description, for
// tests and test data. Header-only; big-endian output with 32-byte aligned blocks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/byteorder.h"
#include "common/types.h"

namespace gimfix {

using V3 = std::array<f32, 3>;

// Shared by object and motion files. A bone must come after its parent in the vector, because
// writeSkeleton looks forward when it links children.
struct Bone {
  s32 parent = -1;  // index of the parent bone; the writer links children and siblings
  s32 model = -1;
  V3 t{0, 0, 0}, r{0, 0, 0}, s{1, 1, 1};
  s32 skintype = 0;
  V3 restPos{0, 0, 0}, restDir{0, 0, 0};
};

// A tex of 0xFFFF means untextured: the wrap modes are then left out of the record and the fourth
// vertex index out of the display list.
struct FaceGroup {
  u16 tex = 0xFFFF, plt = 0xFFFF, wrapS = 46, wrapT = 46;
  std::array<u16, 4> mcol{255, 255, 255, 255}, acol{64, 64, 64, 255};
  u16 faceSize = 3;
  std::vector<std::array<u16, 4>> verts{};  // position, normal, colour, texture-coordinate indices
};

struct Model {
  s32 billboard = 18, opaXlu = 13, alphaMode = 15, light = 0, hilite = 0;
  std::vector<FaceGroup> groups{};
};

// The texels are copied as given, with no check of their size against width, height or type.
struct Bitmap {
  s32 type = 39, pixelsize = 16, width = 4, height = 4;
  std::vector<u8> texels{};  // in the tiled layout of the type; zeros when empty
};

// Four bone and weight pairs, written as four bones and then four weights, 32 bytes in total. The
// default puts the whole weight on bone 0.
struct SkinWeight {
  std::array<s32, 4> bone{0, 0, 0, 0};
  std::array<f32, 4> weight{1, 0, 0, 0};
};

// Parts refer to each other by index into these vectors. Chunks 1, 2 and 5 to 8 are written even
// when their vector is empty; the others appear when there is something to put in them.
struct Object {
  std::vector<Bone> bones{};
  std::vector<Model> models{};
  std::vector<V3> pos{}, nml{};
  std::vector<std::array<s16, 2>> tex{};
  std::vector<std::array<u8, 4>> col{};
  std::optional<s32> scale;                             // chunk 9
  std::optional<std::array<u8, 3>> orderTsr, orderXyz;  // chunks 12, 13
  std::vector<Bitmap> bitmaps{};
  s32 palettes = 0;                                       // each holds 256 entries
  std::vector<std::vector<u8>> paletteBytes{};            // palette i's RGB5A3 entries (zeros when absent)
  std::vector<SkinWeight> skin{};                         // chunk 16 when not empty
  std::vector<std::vector<std::array<f32, 6>>> morphs{};  // chunk 17 when not empty
};

// ls and rs reach the file when the channel's cType is not 0; camera files leave them out.
struct Key {
  f32 frame, value, ls = 0, rs = 0;
};

// The type decides which fields a motion file stores: 8 takes bone, boneIndex and weightNum, 9
// takes bone, and the rest take axis and bone.
struct Channel {
  s32 type = 6, axis = 0, bone = 0, boneIndex = 0, weightNum = 0, cType = 0;
  f32 total = 30;
  std::vector<Key> keys{};
};

struct Motion {
  std::vector<Channel> channels{};
  std::vector<Bone> skeleton{};  // chunk 2 when not empty
};

struct TexanmKey {
  f32 frame;
  s32 tex, plt;
};
// One animation record; its keys go into a block of their own, to which the record holds an
// offset.
struct Texanm {
  f32 total = 10;
  s32 tgtTex = 0, tgtPlt = 0;
  std::vector<TexanmKey> keys{};
};

// A camera file: one camera record whose channels are types 5 (eye) and 6 (angles), keys
// always linear.
struct Camera {
  f32 fov = 45;
  std::vector<Channel> channels{};
  std::optional<s32> scale;  // chunk 9
};

// Directory entries and appended blocks of one file.
class FileBuilder {
 public:
  // Reserves an 8-byte header and one directory slot more than asked for, all zero. The caller
  // must ask for enough slots up front, as blocks are appended right behind them: 14 entries take
  // 8 + 8 * 15 = 128 bytes.
  explicit FileBuilder(size_t entries) : bytes_(8 + 8 * (entries + 1), 0) {
    const char magic[8] = {'G', 'I', 'M', 'F', 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) bytes_[i] = static_cast<u8>(magic[i]);
  }
  // Fills the next reserved slot in place. The address is worked out anew on each call because
  // appending data may move the buffer.
  void entry(s16 type, s16 prm1, u32 prm2) {
    u8* p = bytes_.data() + 8 + 8 * next_++;
    putBe16(p, static_cast<u16>(type));
    putBe16(p + 2, static_cast<u16>(prm1));
    putBe32(p + 4, prm2);
  }
  // Pads with zeros to the next 32-byte boundary and returns that offset, which is where the next
  // block starts and what pointers to it must hold.
  u32 align() {
    while (bytes_.size() % 32) bytes_.push_back(0);
    return static_cast<u32>(bytes_.size());
  }
  u32 here() const { return static_cast<u32>(bytes_.size()); }
  void u16be(u16 v) { bytes_.push_back(static_cast<u8>(v >> 8)), bytes_.push_back(static_cast<u8>(v)); }
  void u32be(u32 v) { u16be(static_cast<u16>(v >> 16)), u16be(static_cast<u16>(v)); }
  void s32be(s32 v) { u32be(static_cast<u32>(v)); }
  void f32be(f32 v) {
    u8 b[4];
    putBef32(b, v);
    bytes_.insert(bytes_.end(), b, b + 4);
  }
  void v3(const V3& v) { f32be(v[0]), f32be(v[1]), f32be(v[2]); }
  void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  void raw(const std::vector<u8>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void patch32(u32 at, u32 v) { putBe32(bytes_.data() + at, v); }
  // Pads the end of the file and moves the buffer out, so this must be the last call on the
  // builder.
  std::vector<u8> take() {
    align();
    return std::move(bytes_);
  }

 private:
  std::vector<u8> bytes_;
  size_t next_ = 0;
};

// Writes one 80-byte record per bone. Links are distances in records from the bone itself, with 0
// for none: if bones 1 and 2 both have parent 0, bone 0 gets child 1, bone 1 gets sibling 1 and
// bone 2 gets neither.
inline void writeSkeleton(FileBuilder& f, const std::vector<Bone>& bones) {
  const s32 n = static_cast<s32>(bones.size());
  for (s32 i = 0; i < n; ++i) {
    s32 child = 0, bros = 0;
    for (s32 j = i + 1; j < n && !child; ++j)
      if (bones[j].parent == i) child = j - i;
    // Bone 0 gets no sibling link, even when another bone also has parent -1.
    for (s32 j = i + 1; j < n && !bros; ++j)
      if (bones[j].parent == bones[i].parent && i != 0) bros = j - i;
    const Bone& b = bones[i];
    f.s32be(b.model), f.v3(b.t), f.v3(b.r), f.v3(b.s), f.s32be(b.skintype), f.s32be(0);
    f.v3(b.restPos), f.v3(b.restDir), f.s32be(bros), f.s32be(child);
  }
}

// Display list of a face group: one draw command of the group's vertices with 16-bit
// indices (position, normal, colour, and texture coordinate when textured).
inline std::vector<u8> displayList(const FaceGroup& g) {
  // Three untextured vertices take 3 + 3 * 6 = 21 bytes and three textured ones 3 + 3 * 8 = 27;
  // both are padded to 32.
  std::vector<u8> dl{};
  dl.push_back(g.faceSize == 3 ? 0x90 : 0x80);
  dl.push_back(static_cast<u8>(g.verts.size() >> 8));
  dl.push_back(static_cast<u8>(g.verts.size()));
  for (const auto& v : g.verts) {
    for (int k = 0; k < (g.tex != 0xFFFF ? 4 : 3); ++k) {
      dl.push_back(static_cast<u8>(v[k] >> 8));
      dl.push_back(static_cast<u8>(v[k]));
    }
  }
  while (dl.size() % 32) dl.push_back(0);
  return dl;
}

// Data that others point at is appended first and its offsets are kept, then the records holding
// those offsets follow. At most 13 of the 14 reserved directory slots are used.
inline std::vector<u8> writeObject(const Object& o) {
  FileBuilder f(14);
  // Face-group blocks first, so that the model records can point at them.
  std::vector<u32> subp{};
  for (const Model& m : o.models) {
    subp.push_back(f.align());
    f.u16be(static_cast<u16>(m.groups.size()));
    for (const FaceGroup& g : m.groups) {
      f.u16be(g.tex), f.u16be(g.plt);
      // The wrap modes exist for textured groups alone, so the length of this record varies and a
      // reader must test tex before going on.
      if (g.tex != 0xFFFF) f.u16be(g.wrapS), f.u16be(g.wrapT);
      for (u16 c : g.mcol) f.u16be(c);
      for (u16 c : g.acol) f.u16be(c);
      // Any faceSize but 3 is counted as four vertices a face. The division drops a remainder: 7
      // vertices at size 3 give 2 faces.
      const u16 per = g.faceSize == 3 ? 3 : 4;
      f.u16be(static_cast<u16>(g.verts.size())), f.u16be(static_cast<u16>(g.verts.size() / per)), f.u16be(g.faceSize);
      for (const auto& v : g.verts)
        for (u16 i : v) f.u16be(i);
      const std::vector<u8> dl = displayList(g);
      // The stored size includes the list's own padding. The alignment comes after the size field,
      // so the list itself starts on a 32-byte boundary.
      f.u32be(static_cast<u32>(dl.size()));
      f.align();
      f.raw(dl);
    }
  }
  // Appends one block and then its directory entry. The offset is taken before body() runs, and
  // body() must not append other blocks, or they would land inside this one.
  auto chunk = [&](s16 type, size_t count, auto body) {
    const u32 at = f.align();
    body();
    f.entry(type, static_cast<s16>(count), at);
  };
  chunk(1, o.models.size(), [&] {
    for (size_t i = 0; i < o.models.size(); ++i) {
      const Model& m = o.models[i];
      // A model record is twelve 32-bit words, 48 bytes, beginning with the offset of its
      // face-group block.
      f.u32be(subp[i]), f.s32be(m.billboard), f.s32be(m.opaXlu), f.s32be(0), f.s32be(m.alphaMode);
      f.s32be(m.light), f.s32be(m.hilite), f.f32be(0), f.s32be(0), f.s32be(0), f.s32be(0), f.s32be(0);
    }
  });
  chunk(2, o.bones.size(), [&] { writeSkeleton(f, o.bones); });
  chunk(5, o.pos.size(), [&] {
    for (const V3& v : o.pos) f.v3(v);
  });
  chunk(6, o.nml.size(), [&] {
    for (const V3& v : o.nml) f.v3(v);
  });
  chunk(7, o.tex.size(), [&] {
    for (const auto& t : o.tex) f.u16be(static_cast<u16>(t[0])), f.u16be(static_cast<u16>(t[1]));
  });
  chunk(8, o.col.size(), [&] {
    for (const auto& c : o.col) f.raw({c[0], c[1], c[2], c[3]});
  });
  // The value itself sits in the directory entry where other chunks keep an offset, so no block is
  // written.
  if (o.scale) f.entry(9, 0, static_cast<u32>(*o.scale));
  auto order = [&](s16 type, const std::array<u8, 3>& c) {
    // The three bytes fill the field from the top and leave the low byte zero: {1, 2, 3} becomes
    // 0x01020300.
    f.entry(type, 0, (u32{c[0]} << 24) | (u32{c[1]} << 16) | (u32{c[2]} << 8));
  };
  if (o.orderTsr) order(12, *o.orderTsr);
  if (o.orderXyz) order(13, *o.orderXyz);
  // Texel and palette data (zeros where none is given), then their tables.
  std::vector<u32> texel, plt{};
  for (const Bitmap& b : o.bitmaps) {
    texel.push_back(f.align());
    // Four bytes a texel whatever type and pixelsize say, so an empty 4 by 4 bitmap gets 64 zero
    // bytes.
    if (b.texels.empty()) f.zeros(static_cast<size_t>(b.width) * b.height * 4);
    f.raw(b.texels);
  }
  for (s32 i = 0; i < o.palettes; ++i) {
    plt.push_back(f.align());
    // A palette is filled up to 512 bytes, 256 entries of two bytes. With 100 bytes given, 412
    // zeros follow; byte lists beyond the palettes count are ignored.
    const size_t given = static_cast<size_t>(i) < o.paletteBytes.size() ? o.paletteBytes[i].size() : 0;
    if (given) f.raw(o.paletteBytes[i]);
    if (given < 512) f.zeros(512 - given);
  }
  if (!o.bitmaps.empty()) {
    chunk(14, o.bitmaps.size(), [&] {
      for (size_t i = 0; i < o.bitmaps.size(); ++i) {
        const Bitmap& b = o.bitmaps[i];
        f.u32be(texel[i]), f.s32be(b.type), f.s32be(b.pixelsize), f.s32be(b.width), f.s32be(b.height);
      }
    });
  }
  if (o.palettes)
    chunk(15, plt.size(), [&] {
      for (u32 p : plt) f.u32be(p);
    });
  if (!o.skin.empty()) {
    // The entry's count is written as 0 here and for chunk 17, so the directory does not tell how
    // many records there are.
    chunk(16, 0, [&] {
      for (const SkinWeight& w : o.skin) {
        for (s32 b : w.bone) f.s32be(b);
        for (f32 x : w.weight) f.f32be(x);
      }
    });
  }
  if (!o.morphs.empty()) {
    // Each morph target gets its own aligned block, and chunk 17 is the table of their offsets.
    std::vector<u32> datp;
    for (const auto& target : o.morphs) {
      datp.push_back(f.align());
      for (const auto& v : target)
        for (f32 x : v) f.f32be(x);
    }
    chunk(17, 0, [&] {
      for (u32 d : datp) f.u32be(d);
    });
  }
  return f.take();
}

// Writes the keys of every channel first, then the channel records with the offsets of those keys,
// then the skeleton. An empty part gets no directory entry.
inline std::vector<u8> writeMotion(const Motion& m) {
  FileBuilder f(2);
  std::vector<u32> keyOfs;
  for (const Channel& c : m.channels) {
    keyOfs.push_back(f.align());
    for (const Key& k : c.keys) {
      f.f32be(k.frame), f.f32be(k.value);
      // A key takes 8 bytes when cType is 0 and 16 otherwise, so a reader needs the channel's
      // cType to step through them.
      if (c.cType != 0) f.f32be(k.ls), f.f32be(k.rs);
    }
  }
  if (!m.channels.empty()) {
    const u32 at = f.align();
    for (size_t i = 0; i < m.channels.size(); ++i) {
      const Channel& c = m.channels[i];
      const s32 n = static_cast<s32>(c.keys.size());
      f.s32be(c.type), f.f32be(c.total), f.f32be(0), f.f32be(0);
      // The three layouts differ in field order but are all 44 bytes long, the shorter two padded
      // with zeros, so that records can be indexed as an array.
      if (c.type == 8) {
        f.s32be(c.bone), f.s32be(c.boneIndex), f.s32be(c.weightNum), f.s32be(c.cType), f.s32be(0), f.s32be(n);
        f.u32be(keyOfs[i]);
      } else if (c.type == 9) {
        f.s32be(c.bone), f.s32be(c.cType), f.s32be(0), f.s32be(n), f.u32be(keyOfs[i]), f.zeros(8);
      } else {
        f.s32be(c.axis), f.s32be(c.bone), f.s32be(c.cType), f.s32be(0), f.s32be(n), f.u32be(keyOfs[i]), f.zeros(4);
      }
    }
    f.entry(3, static_cast<s16>(m.channels.size()), at);
  }
  if (!m.skeleton.empty()) {
    const u32 at = f.align();
    writeSkeleton(f, m.skeleton);
    f.entry(2, static_cast<s16>(m.skeleton.size()), at);
  }
  return f.take();
}

// Same order as writeMotion: 12-byte keys first, then 36-byte records that point at them. With no
// records the file is a header and an empty directory.
inline std::vector<u8> writeTexanm(const std::vector<Texanm>& recs) {
  FileBuilder f(1);
  std::vector<u32> keyOfs;
  for (const Texanm& r : recs) {
    keyOfs.push_back(f.align());
    for (const TexanmKey& k : r.keys) f.f32be(k.frame), f.s32be(k.tex), f.s32be(k.plt);
  }
  if (!recs.empty()) {
    const u32 at = f.align();
    for (size_t i = 0; i < recs.size(); ++i) {
      const Texanm& r = recs[i];
      f.f32be(r.total), f.f32be(0), f.f32be(0), f.s32be(r.tgtTex), f.s32be(r.tgtPlt), f.s32be(0), f.s32be(0);
      f.s32be(static_cast<s32>(r.keys.size())), f.u32be(keyOfs[i]);
    }
    f.entry(4, static_cast<s16>(recs.size()), at);
  }
  return f.take();
}

// Three levels, written from the innermost out: keys, then 36-byte channel records, then the
// camera record holding the offset of the channel array. cType, bone and the slopes ls and rs of a
// channel are not written.
inline std::vector<u8> writeCamera(const Camera& c) {
  FileBuilder f(2);
  std::vector<u32> keyOfs;
  for (const Channel& ch : c.channels) {
    keyOfs.push_back(f.align());
    for (const Key& k : ch.keys) f.f32be(k.frame), f.f32be(k.value);
  }
  // The channel records must follow one another without gaps, since the camera record stores just
  // this offset and their number.
  const u32 mot = f.align();
  for (size_t i = 0; i < c.channels.size(); ++i) {
    const Channel& ch = c.channels[i];
    f.s32be(ch.type), f.f32be(ch.total), f.f32be(0), f.f32be(0), f.s32be(ch.axis), f.s32be(0), f.s32be(0);
    f.s32be(static_cast<s32>(ch.keys.size())), f.u32be(keyOfs[i]);
  }
  const u32 at = f.align();
  f.f32be(c.fov), f.s32be(static_cast<s32>(c.channels.size())), f.u32be(mot);
  f.entry(18, 1, at);
  if (c.scale) f.entry(9, 0, static_cast<u32>(*c.scale));
  return f.take();
}

}  // namespace gimfix
