// The demo disc's host: a quiz-show presenter of six part models on one shared skeleton of
// 20 bones (the avatar plays the same motion on every part), the jacket and trousers skinned
// over the joints, head, shoes, microphone and bow tie rigid on their bones, textured in the
// model formats (4- and 8-bit indices with palettes, RGB 5:6:5, RGBA 8:8:8:8, intensity), and
// twelve face plates hooked onto the head whose eyes and mouth come from one face texture:
// the talking face list moves the mouth while the host's line plays.
#include <array>
#include <cmath>
#include <functional>

#include "tools/demodisc/pictures.h"
#include "tools/gimfix/gimwriter.h"

namespace demodisc {

namespace {

using art::Canvas;
using gimfix::V3;

constexpr f32 kPi = 3.14159265f;

// ---- Skeleton ----------------------------------------------------------------------------
enum BoneId : int {
  kRoot,
  kHips,
  kSpine,
  kChest,
  kNeck,
  kHead,
  kShoulderL,
  kElbowL,
  kHandL,
  kShoulderR,
  kElbowR,
  kHandR,
  kThighL,
  kKneeL,
  kAnkleL,
  kThighR,
  kFace,  // the face plates hang here: the avatar hooks the face onto bone 16 of the head
  kKneeR,
  kAnkleR,
  kMic,
  kBoneNum
};
struct BoneDef {
  int parent;
  V3 t;
};
constexpr BoneDef kBones[kBoneNum] = {
    {-1, {0, 0, 0}},         {kRoot, {0, 96, 0}},    {kHips, {0, 14, 0}},       {kSpine, {0, 22, 0}},
    {kChest, {0, 20, 0}},    {kNeck, {0, 8, 0}},     {kChest, {17, 16, 0}},     {kShoulderL, {0, -28, 0}},
    {kElbowL, {0, -26, 0}},  {kChest, {-17, 16, 0}}, {kShoulderR, {0, -28, 0}}, {kElbowR, {0, -26, 0}},
    {kHips, {9, -4, 0}},     {kThighL, {0, -44, 0}}, {kKneeL, {0, -42, 0}},     {kHips, {-9, -4, 0}},
    {kHead, {0, 15, 13.5f}}, {kThighR, {0, -44, 0}}, {kKneeR, {0, -42, 0}},     {kHandR, {0, -6, 4}},
};

V3 bindPos(int b) {
  V3 p{0, 0, 0};
  for (; b >= 0; b = kBones[b].parent)
    for (int k = 0; k < 3; ++k) p[k] += kBones[b].t[k];
  return p;
}

// The skeleton of a part file: `models` gives the model record drawn at each bone (or -1);
// a skinned part draws its mesh at the root and every other bone is a joint of its skin.
std::vector<gimfix::Bone> skeleton(const std::array<int, kBoneNum>& models, bool skinned) {
  std::vector<gimfix::Bone> bones;
  for (int b = 0; b < kBoneNum; ++b) {
    gimfix::Bone bone{.parent = kBones[b].parent, .model = models[b], .t = kBones[b].t};
    bone.restPos = kBones[b].t;
    if (skinned) bone.skintype = b == kRoot ? 43 : 44;
    bones.push_back(bone);
  }
  return bones;
}

// The head: an ellipsoid in the head bone; the face bone sits on its front.
constexpr f32 kHeadCentre = 16;
constexpr V3 kHeadRadii{13.5f, 15.5f, 14};

// ---- Meshes -------------------------------------------------------------------------------
struct Weights {
  std::array<s32, 4> bone{0, 0, 0, 0};
  std::array<f32, 4> w{1, 0, 0, 0};
};
Weights one(int b) { return Weights{{b, 0, 0, 0}, {1, 0, 0, 0}}; }
Weights blend(int a, int b, f32 t) { return Weights{{a, b, 0, 0}, {1 - t, t, 0, 0}}; }

// A part file under construction: one normal, texture coordinate and skin weight per
// position; colour 0 is white.
struct Part {
  gimfix::Object o;
  bool skinned = false;
  Part() {
    o.col = {{255, 255, 255, 255}};
    o.scale = 1;
    o.orderTsr = std::array<u8, 3>{0, 1, 2};  // translate, rotate, scale
    o.orderXyz = std::array<u8, 3>{4, 3, 5};  // Y, X, Z: the order of the bind pose
  }
  u16 vertex(const V3& p, V3 n, f32 s, f32 t, const Weights& w) {
    const f32 len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0) n = {n[0] / len, n[1] / len, n[2] / len};
    o.pos.push_back(p);
    o.nml.push_back(n);
    o.tex.push_back({static_cast<s16>(std::lround(s * 4096)), static_cast<s16>(std::lround(t * 4096))});
    o.skin.push_back(gimfix::SkinWeight{w.bone, w.w});
    return static_cast<u16>(o.pos.size() - 1);
  }
  // A triangle facing along its vertices' normals (clockwise on the screen when seen from
  // outside, as front faces are).
  void tri(gimfix::FaceGroup& g, u16 a, u16 b, u16 c) {
    const V3 &pa = o.pos[a], &pb = o.pos[b], &pc = o.pos[c];
    const V3 u{pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]}, v{pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
    const V3 x{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    f32 d = 0;
    for (u16 i : {a, b, c})
      for (int k = 0; k < 3; ++k) d += x[k] * o.nml[i][k];
    if (d > 0) std::swap(b, c);
    for (u16 i : {a, b, c}) g.verts.push_back({i, i, 0, i});
  }
  void quad(gimfix::FaceGroup& g, u16 a, u16 b, u16 c, u16 d) { tri(g, a, b, c), tri(g, a, c, d); }
  // A ring-by-ring surface: ring k has centre c[k], radii (rx, rz) and the weights of its
  // vertices; s runs once round (from the front), t from the first ring to the last. Ends
  // are closed with a fan when asked.
  struct Ring {
    V3 c;
    f32 rx, rz;
    Weights w;
  };
  void tube(gimfix::FaceGroup& g, const std::vector<Ring>& rings, int segs, f32 s0, f32 s1, bool capStart,
            bool capEnd) {
    std::vector<std::vector<u16>> idx;
    for (size_t k = 0; k < rings.size(); ++k) {
      const Ring& r = rings[k];
      std::vector<u16> row;
      for (int i = 0; i <= segs; ++i) {
        const f32 a = 2 * kPi * static_cast<f32>(i) / static_cast<f32>(segs);
        const V3 p{r.c[0] + r.rx * std::sin(a), r.c[1], r.c[2] + r.rz * std::cos(a)};
        const V3 n{std::sin(a) / r.rx, 0, std::cos(a) / r.rz};
        row.push_back(vertex(p, n, s0 + (s1 - s0) * static_cast<f32>(i) / static_cast<f32>(segs),
                             static_cast<f32>(k) / static_cast<f32>(rings.size() - 1), r.w));
      }
      idx.push_back(row);
    }
    for (size_t k = 0; k + 1 < idx.size(); ++k)
      for (int i = 0; i < segs; ++i) quad(g, idx[k][i], idx[k][i + 1], idx[k + 1][i + 1], idx[k + 1][i]);
    auto cap = [&](size_t k, f32 dir) {
      const Ring& r = rings[k];
      const u16 c = vertex(r.c, {0, dir, 0}, (s0 + s1) / 2, k ? 1.0f : 0.0f, r.w);
      for (int i = 0; i < segs; ++i) {
        const u16 a = vertex(o.pos[idx[k][i]], {0, dir, 0}, 0, 0, r.w);
        const u16 b = vertex(o.pos[idx[k][i + 1]], {0, dir, 0}, 0, 0, r.w);
        tri(g, c, a, b);
      }
    };
    if (capStart) cap(0, -1);
    if (capEnd) cap(rings.size() - 1, 1);
  }
  // An ellipsoid (or the part of it that `keep` accepts, by the outward normal) in the
  // coordinates of its bone.
  void ellipsoid(gimfix::FaceGroup& g, const V3& c, const V3& r, int rings, int segs, const Weights& w,
                 const std::function<bool(const V3&)>& keep = nullptr) {
    std::vector<std::vector<u16>> idx;
    for (int k = 0; k <= rings; ++k) {
      const f32 phi = kPi * static_cast<f32>(k) / static_cast<f32>(rings);
      std::vector<u16> row;
      for (int i = 0; i <= segs; ++i) {
        const f32 a = 2 * kPi * static_cast<f32>(i) / static_cast<f32>(segs);
        const V3 u{std::sin(phi) * std::sin(a), std::cos(phi), std::sin(phi) * std::cos(a)};
        row.push_back(vertex({c[0] + r[0] * u[0], c[1] + r[1] * u[1], c[2] + r[2] * u[2]},
                             {u[0] / r[0], u[1] / r[1], u[2] / r[2]}, static_cast<f32>(i) / static_cast<f32>(segs),
                             static_cast<f32>(k) / static_cast<f32>(rings), w));
      }
      idx.push_back(row);
    }
    for (int k = 0; k < rings; ++k)
      for (int i = 0; i < segs; ++i) {
        const u16 q[4] = {idx[k][i], idx[k][i + 1], idx[k + 1][i + 1], idx[k + 1][i]};
        if (keep) {
          V3 n{0, 0, 0};
          for (u16 v : q)
            for (int j = 0; j < 3; ++j) n[j] += o.nml[v][j] / 4;
          if (!keep(n)) continue;
        }
        if (k > 0) tri(g, q[0], q[1], q[2]);
        if (k < rings - 1) tri(g, q[0], q[2], q[3]);
      }
  }
  gimfix::FaceGroup& group(gimfix::Model& m, int tex, int plt = 0xFFFF) {
    m.groups.push_back(gimfix::FaceGroup{.tex = static_cast<u16>(tex), .plt = static_cast<u16>(plt)});
    return m.groups.back();
  }
  art::Bytes write() {
    if (!skinned) o.skin.clear();
    return gimfix::writeObject(o);
  }
};

// ---- Textures -----------------------------------------------------------------------------
struct Colour {
  u8 r, g, b, a = 255;
};
std::vector<u16> palette(std::initializer_list<Colour> cs) {
  std::vector<u16> p;
  for (const Colour& c : cs) p.push_back(art::rgb5a3(c.r, c.g, c.b, c.a));
  return p;
}
art::Bytes bytes(const std::vector<u16>& pal) {
  art::Bytes b;
  for (u16 e : pal) b.push_back(static_cast<u8>(e >> 8)), b.push_back(static_cast<u8>(e));
  return b;
}

// The jacket: 4-bit indices. Columns at both edges face the front (the shirt under the
// lapels, which open towards the neck); the rest is the jacket with gold buttons. Row 0 is
// at the hips.
void jacket(Part& p) {
  Canvas c(32, 32);
  for (int row = 0; row < 32; ++row)
    for (int x = 0; x < 32; ++x) {
      const int y = 31 - row;                 // rows from the neck
      const int d = std::min(x, 32 - 1 - x);  // columns from the front centre
      const int open = y < 20 ? 5 - y / 4 : 0;
      u8 k = (x + y) % 7 == 0 ? 2 : 1;  // the jacket's fabric
      if (d < open) k = 3;
      if (d == 2 && y > 20 && y % 5 == 0) k = 4;
      c.set(x, row, k);
    }
  p.o.bitmaps.push_back(
      gimfix::Bitmap{.type = 41, .pixelsize = 4, .width = 32, .height = 32, .texels = art::tileC4(c)});
  p.o.palettes = 1;
  p.o.paletteBytes = {bytes(palette({{0, 0, 0, 0}, {170, 30, 70}, {200, 50, 90}, {250, 250, 245}, {250, 200, 60}}))};
}

// Skin: RGB 5:6:5, a warm tone with a little shading toward the top rows.
gimfix::Bitmap skin() {
  Canvas c(8, 8);
  for (int y = 0; y < 8; ++y) c.fill(0, y, 8, 1, static_cast<u8>(1 + y / 4));
  return gimfix::Bitmap{.type = 39,
                        .pixelsize = 16,
                        .width = 8,
                        .height = 8,
                        .texels = art::tileRgb565(c, palette({{0, 0, 0}, {255, 214, 180}, {246, 200, 166}}))};
}

// ---- The parts ----------------------------------------------------------------------------
std::array<int, kBoneNum> modelAt(std::initializer_list<std::pair<int, int>> bm) {
  std::array<int, kBoneNum> m;
  m.fill(-1);
  for (auto [b, model] : bm) m[b] = model;
  return m;
}

// Body: the jacket over the torso and both arms, the neck and the hands, skinned.
art::Bytes body() {
  Part p;
  p.skinned = true;
  p.o.bones = skeleton(modelAt({{kRoot, 0}}), true);
  jacket(p);
  p.o.bitmaps.push_back(skin());
  gimfix::Model m;
  {
    gimfix::FaceGroup& g = p.group(m, 0, 0);
    std::vector<Part::Ring> torso;
    const struct {
      f32 y, rx, rz;
      Weights w;
    } rows[] = {{90, 15, 9.5f, one(kHips)},
                {100, 14.5f, 9, blend(kHips, kSpine, 0.5f)},
                {112, 14, 9, one(kSpine)},
                {124, 15.5f, 9.5f, blend(kSpine, kChest, 0.5f)},
                {136, 17, 10.5f, one(kChest)},
                {146, 17.5f, 10, one(kChest)},
                {153, 12, 8, blend(kChest, kNeck, 0.3f)},
                {157, 6, 5.5f, blend(kChest, kNeck, 0.7f)}};
    for (const auto& r : rows) torso.push_back({{0, r.y, 0}, r.rx, r.rz, r.w});
    p.tube(g, torso, 20, 0, 1, true, false);
    for (int side : {0, 1}) {
      const int sh = side ? kShoulderR : kShoulderL, el = sh + 1, ha = sh + 2;
      const f32 x = bindPos(sh)[0];
      const std::vector<Part::Ring> arm = {{{x, 150, 0}, 6, 6, blend(kChest, sh, 0.6f)},
                                           {{x, 136, 0}, 5.5f, 5.5f, one(sh)},
                                           {{x, 122, 0}, 5, 5, blend(sh, el, 0.5f)},
                                           {{x, 108, 0}, 4.5f, 4.5f, one(el)},
                                           {{x, 98, 0}, 4.5f, 4.5f, blend(el, ha, 0.3f)}};
      p.tube(g, arm, 10, 0.3f, 0.7f, false, true);
    }
  }
  {
    gimfix::FaceGroup& g = p.group(m, 1);
    const std::vector<Part::Ring> neck = {{{0, 152, 0}, 5, 5, one(kNeck)}, {{0, 166, 0}, 5, 5, one(kHead)}};
    p.tube(g, neck, 10, 0, 1, false, false);
    for (int side : {0, 1}) {
      const int ha = side ? kHandR : kHandL;
      const V3 h = bindPos(ha);
      p.ellipsoid(g, {h[0], h[1] - 4, h[2] + 1}, {3.5f, 5, 4}, 6, 8, one(ha));
    }
  }
  p.o.models = {m};
  return p.write();
}

// Legs: the trousers from the hips to the ankles, skinned over hips, thighs and knees.
art::Bytes legs() {
  Part p;
  p.skinned = true;
  p.o.bones = skeleton(modelAt({{kRoot, 0}}), true);
  Canvas c(16, 8);
  for (int x = 0; x < 16; ++x) c.fill(x, 0, 1, 8, x == 4 || x == 12 ? 2 : 1);
  p.o.bitmaps.push_back(
      gimfix::Bitmap{.type = 39,
                     .pixelsize = 16,
                     .width = 16,
                     .height = 8,
                     .texels = art::tileRgb565(c, palette({{0, 0, 0}, {44, 44, 70}, {90, 90, 130}}))});
  gimfix::Model m;
  gimfix::FaceGroup& g = p.group(m, 0);
  p.tube(g, {{{0, 86, 0}, 15, 9.5f, one(kHips)}, {{0, 100, 0}, 14.5f, 9, one(kHips)}}, 16, 0, 1, true, false);
  for (int side : {0, 1}) {
    const int th = side ? kThighR : kThighL, kn = side ? kKneeR : kKneeL, an = side ? kAnkleR : kAnkleL;
    const f32 x = bindPos(th)[0];
    p.tube(g,
           {{{x, 94, 0}, 7.5f, 8, blend(kHips, th, 0.5f)},
            {{x, 76, 0}, 7, 7.5f, one(th)},
            {{x, 50, 0}, 6, 6.5f, blend(th, kn, 0.5f)},
            {{x, 30, 0}, 5.5f, 6, one(kn)},
            {{x, 9, 0}, 5, 5.5f, blend(kn, an, 0.3f)}},
           12, 0, 1, false, true);
  }
  p.o.models = {m};
  return p.write();
}

// Head: skin with rosy cheeks (RGBA 8:8:8:8), ears, and the hair (8-bit intensity with alpha)
// over the top and the back.
art::Bytes head() {
  Part p;
  p.o.bones = skeleton(modelAt({{kHead, 0}}), false);
  Canvas c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const f32 a = 2 * kPi * static_cast<f32>(x) / 32, phi = kPi * static_cast<f32>(y) / 32;
      const f32 cheek = std::hypot(std::abs(std::sin(a)) - 0.55f, (phi - 1.75f) * 1.2f);
      c.set(x, y, cheek < 0.22f && std::cos(a) > 0 ? 2 : 1);
    }
  p.o.bitmaps.push_back(
      gimfix::Bitmap{.type = 40,
                     .pixelsize = 32,
                     .width = 32,
                     .height = 32,
                     .texels = art::tileRgba8(c, palette({{0, 0, 0}, {255, 214, 180}, {250, 160, 150}}))});
  Canvas hair(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) hair.set(x, y, static_cast<u8>((x + 2 * y) % 5 ? 40 : 70));
  p.o.bitmaps.push_back(
      gimfix::Bitmap{.type = 38, .pixelsize = 16, .width = 8, .height = 8, .texels = art::tileIa8(hair)});
  gimfix::Model m;
  {
    gimfix::FaceGroup& g = p.group(m, 0);
    p.ellipsoid(g, {0, kHeadCentre, 0}, kHeadRadii, 12, 20, one(kHead));
    for (f32 x : {-kHeadRadii[0], kHeadRadii[0]})
      p.ellipsoid(g, {x, kHeadCentre - 1, -1}, {2.4f, 4, 3}, 4, 6, one(kHead));
  }
  {
    gimfix::FaceGroup& g = p.group(m, 1);
    const V3 r{kHeadRadii[0] + 1, kHeadRadii[1] + 0.6f, kHeadRadii[2] + 1};
    p.ellipsoid(g, {0, kHeadCentre + 1.5f, -1}, r, 12, 20, one(kHead),
                [r](const V3& n) { return n[1] > 0.02f / r[1] && (n[2] < 0.5f / r[2] || n[1] > 0.62f / r[1]); });
  }
  p.o.models = {m};
  return p.write();
}

// A rigid part of small solids, each on its bone.
art::Bytes rigid(const std::vector<std::pair<int, std::function<void(Part&, gimfix::Model&)>>>& pieces,
                 const std::function<void(Part&)>& textures) {
  Part p;
  std::initializer_list<std::pair<int, int>> none{};
  std::array<int, kBoneNum> at = modelAt(none);
  for (size_t i = 0; i < pieces.size(); ++i) {
    at[pieces[i].first] = static_cast<int>(i);
    gimfix::Model m;
    pieces[i].second(p, m);
    p.o.models.push_back(m);
  }
  p.o.bones = skeleton(at, false);
  textures(p);
  return p.write();
}

// Shoes: 4-bit intensity with alpha, black with a shine on the toes.
art::Bytes shoes() {
  auto shoe = [](Part& p, gimfix::Model& m) { p.ellipsoid(p.group(m, 0), {0, 0, 4}, {5.5f, 4, 10}, 6, 10, one(0)); };
  return rigid({{kAnkleL, shoe}, {kAnkleR, shoe}}, [](Part& p) {
    Canvas c(8, 8);
    for (int y = 0; y < 8; ++y) c.fill(0, y, 8, 1, static_cast<u8>(y < 2 ? 9 : 2));
    p.o.bitmaps.push_back(
        gimfix::Bitmap{.type = 38, .pixelsize = 8, .width = 8, .height = 8, .texels = art::tileIa4(c)});
  });
}

// The microphone in the right hand: untextured, lit from its vertex colours.
art::Bytes microphone() {
  auto mic = [](Part& p, gimfix::Model& m) {
    // The head points on along the forearm, past the fingers: at the mouth when the arm is raised.
    p.tube(p.group(m, 0xFFFF), {{{0, -4, 0}, 2, 2, one(0)}, {{0, 7, 0}, 1.6f, 1.6f, one(0)}}, 8, 0, 1, false, true);
    for (auto& v : m.groups.back().verts) v[2] = 1;
    p.ellipsoid(p.group(m, 0xFFFF), {0, -7, 0}, {3.5f, 3.5f, 3.5f}, 6, 10, one(0));
    for (auto& v : m.groups.back().verts) v[2] = 2;
  };
  return rigid({{kMic, mic}}, [](Part& p) {
    p.o.col.push_back({40, 40, 48, 255});
    p.o.col.push_back({200, 205, 215, 255});
  });
}

// The bow tie at the neck: 8-bit indices with a 256-entry palette, red with white dots.
art::Bytes bowTie() {
  auto tie = [](Part& p, gimfix::Model& m) {
    gimfix::FaceGroup& g = p.group(m, 0, 0);
    const V3 f{0, 0, 1};
    const u16 c = p.vertex({0, -5, 11.5f}, f, 0.5f, 0.5f, one(0));
    for (f32 s : {-1.0f, 1.0f}) {
      const u16 a = p.vertex({7 * s, -1.5f, 10.5f}, f, s < 0 ? 0.0f : 1.0f, 0, one(0));
      const u16 b = p.vertex({7 * s, -8.5f, 10.5f}, f, s < 0 ? 0.0f : 1.0f, 1, one(0));
      p.tri(g, c, a, b);
    }
  };
  return rigid({{kNeck, tie}}, [](Part& p) {
    Canvas c(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) c.set(x, y, (x % 4 == 1 && y % 4 == 1) ? 201 : 200);
    p.o.bitmaps.push_back(
        gimfix::Bitmap{.type = 41, .pixelsize = 256, .width = 8, .height = 8, .texels = art::tileC8(c)});
    std::vector<u16> pal(256, 0);
    pal[200] = art::rgb5a3(210, 20, 40);
    pal[201] = art::rgb5a3(255, 255, 255);
    p.o.palettes = 1;
    p.o.paletteBytes = {bytes(pal)};
  });
}

// The face effect of motion 25: a gold star over the head, unlit.
art::Bytes sparkle() {
  auto star = [](Part& p, gimfix::Model& m) {
    m.light = 26;
    gimfix::FaceGroup& g = p.group(m, 0xFFFF);
    const u16 c = p.vertex({0, 0, 0}, {0, 0, 1}, 0, 0, one(0));
    std::vector<u16> rim;
    for (int i = 0; i < 10; ++i) {
      const f32 a = kPi * static_cast<f32>(i) / 5, r = i % 2 ? 3.0f : 8.0f;
      rim.push_back(p.vertex({r * std::sin(a), r * std::cos(a), 0}, {0, 0, 1}, 0, 0, one(0)));
    }
    for (int i = 0; i < 10; ++i) p.tri(g, c, rim[i], rim[(i + 1) % 10]);
    for (auto& v : g.verts) v[2] = 1;
  };
  return rigid({{kFace, star}}, [](Part& q) { q.o.col.push_back({255, 220, 60, 255}); });
}

// ---- Faces ----------------------------------------------------------------------------------
// The face texture: 32 x 32 4-bit texels in cells of 16 x 8: eyes open, closed and happy;
// mouth shut (smiling), half open, wide open and round.
enum Eyes { kEyesOpen, kEyesShut, kEyesHappy };
enum Mouth { kMouthShut, kMouthHalf, kMouthWide, kMouthRound };
constexpr int kEyeCell[3][2] = {{0, 0}, {16, 0}, {16, 24}};
constexpr int kMouthCell[4][2] = {{0, 8}, {16, 8}, {0, 16}, {16, 16}};

Canvas faceSheet() {
  Canvas c(32, 32);
  auto ellipse = [&](int x0, int y0, f32 cx, f32 cy, f32 rx, f32 ry, u8 k) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const f32 dx = (static_cast<f32>(x) + 0.5f - cx) / rx, dy = (static_cast<f32>(y) + 0.5f - cy) / ry;
        if (dx * dx + dy * dy <= 1) c.set(x0 + x, y0 + y, k);
      }
  };
  // Eyes open: white, an iris with its pupil, the lid line.
  ellipse(0, 0, 8, 4.5f, 6.5f, 3.5f, 1);
  ellipse(0, 0, 8, 4.5f, 5.5f, 2.6f, 2);
  ellipse(0, 0, 8, 4.5f, 2.6f, 2.6f, 7);
  ellipse(0, 0, 8, 4.5f, 1.3f, 1.3f, 1);
  c.fill(2, 0, 12, 1, 1);
  // Eyes shut: a lid line curving down.
  for (int x = 2; x < 14; ++x) c.fill(16 + x, 3 + (x > 4 && x < 11 ? 1 : 0), 1, 2, 1);
  // Eyes happy: an arch.
  for (int x = 2; x < 14; ++x) c.fill(16 + x, 24 + 5 - (x > 4 && x < 11 ? 2 : x > 3 && x < 12 ? 1 : 0), 1, 2, 1);
  // Mouth shut: a smile.
  for (int x = 2; x < 14; ++x) c.fill(x, 8 + 2 + (x > 3 && x < 12 ? 1 : 0) + (x > 5 && x < 10 ? 1 : 0), 1, 2, 5);
  // Mouth half open, wide open, round: lips, the dark inside, teeth and tongue.
  ellipse(16, 8, 8, 4, 6, 2.6f, 5);
  ellipse(16, 8, 8, 4, 4.8f, 1.6f, 3);
  ellipse(0, 16, 8, 4, 7.5f, 4, 5);
  ellipse(0, 16, 8, 4, 6.3f, 3, 3);
  c.fill(3, 17, 10, 1, 6);
  ellipse(0, 16, 8, 6, 3.5f, 1.5f, 4);
  ellipse(16, 16, 8, 4, 3.5f, 3.8f, 5);
  ellipse(16, 16, 8, 4, 2.3f, 2.6f, 3);
  return c;
}

std::vector<u16> facePalette() {
  return palette({{0, 0, 0, 0},
                  {40, 24, 24},
                  {255, 255, 255},
                  {110, 16, 30},
                  {235, 110, 120},
                  {200, 70, 80},
                  {250, 250, 250},
                  {60, 110, 200}});
}

// Face f: its eyes and mouth. The talking list runs 11, 6, 11, 0: half open, wide, half, shut.
constexpr int kFaces[12][2] = {{kEyesOpen, kMouthShut},  {kEyesShut, kMouthShut},  {kEyesHappy, kMouthWide},
                               {kEyesOpen, kMouthRound}, {kEyesHappy, kMouthShut}, {kEyesShut, kMouthHalf},
                               {kEyesOpen, kMouthWide},  {kEyesOpen, kMouthHalf},  {kEyesHappy, kMouthHalf},
                               {kEyesOpen, kMouthRound}, {kEyesShut, kMouthWide},  {kEyesOpen, kMouthHalf}};

// A face plate in the coordinates of the face bone (16 in front of the head's centre line):
// eye and mouth quads lying on the head's surface, unlit, textured from the face texture.
art::Bytes face(int f) {
  Part p;
  p.o.bones = {gimfix::Bone{.model = 0}};
  p.o.scale = 1;
  p.o.bitmaps.push_back(
      gimfix::Bitmap{.type = 41, .pixelsize = 4, .width = 32, .height = 32, .texels = art::tileC4(faceSheet())});
  p.o.palettes = 1;
  p.o.paletteBytes = {bytes(facePalette())};
  gimfix::Model m;
  m.light = 26;
  gimfix::FaceGroup& g = p.group(m, 0, 0);
  g.wrapS = g.wrapT = 47;
  // On the head's surface, a little in front of it, in the coordinates of the face bone.
  const V3 bone = kBones[kFace].t;
  auto onHead = [bone](f32 x, f32 y) {
    const f32 u = x / kHeadRadii[0], v = (y + bone[1] - kHeadCentre) / kHeadRadii[1];
    return kHeadRadii[2] * std::sqrt(std::max(0.0f, 1 - u * u - v * v)) - bone[2] + 0.6f;
  };
  // A quad of 4 x 2 cells, every vertex on the surface, textured from one cell of the sheet.
  auto quad = [&](f32 cx, f32 cy, f32 w, f32 h, const int cell[2], bool mirror) {
    constexpr int kCols = 4, kRows = 2;
    u16 v[kRows + 1][kCols + 1];
    for (int j = 0; j <= kRows; ++j)
      for (int i = 0; i <= kCols; ++i) {
        const f32 fx = static_cast<f32>(i) / kCols, fy = static_cast<f32>(j) / kRows;
        const f32 x = cx - w / 2 + w * fx, y = cy + h / 2 - h * fy;
        const f32 s0 = static_cast<f32>(cell[0]) + 16 * (mirror ? 1 - fx : fx), t0 = static_cast<f32>(cell[1]) + 8 * fy;
        v[j][i] = p.vertex({x, y, onHead(x, y)}, {0, 0, 1}, s0 / 32, t0 / 32, one(0));
      }
    for (int j = 0; j < kRows; ++j)
      for (int i = 0; i < kCols; ++i) p.quad(g, v[j][i], v[j][i + 1], v[j + 1][i + 1], v[j + 1][i]);
  };
  quad(-5.4f, 3.5f, 8, 4, kEyeCell[kFaces[f][0]], false);
  quad(5.4f, 3.5f, 8, 4, kEyeCell[kFaces[f][0]], true);
  quad(0, -6, 10, 5, kMouthCell[kFaces[f][1]], false);
  p.o.models = {m};
  return p.write();
}

// ---- Motions -------------------------------------------------------------------------------
struct Track {
  int bone, axis;
  std::vector<std::pair<f32, f32>> keys;  // frame, degrees
};
// Rotation channels with eased keys (Hermite, flat slopes).
art::Bytes motion(f32 total, const std::vector<Track>& tracks) {
  gimfix::Motion m;
  for (const Track& t : tracks) {
    gimfix::Channel c{.type = 6, .axis = t.axis, .bone = t.bone, .cType = 1, .total = total};
    for (auto [f, v] : t.keys) c.keys.push_back({f, v});
    m.channels.push_back(c);
  }
  return gimfix::writeMotion(m);
}
constexpr int X = 0, Y = 1, Z = 2;

// Standing with the microphone at the chest, breathing.
art::Bytes standing() {
  return motion(90, {{kChest, X, {{0, 0}, {45, -2}, {90, 0}}},
                     {kHead, X, {{0, 0}, {45, 2}, {90, 0}}},
                     {kShoulderL, Z, {{0, 7}, {45, 9}, {90, 7}}},
                     {kElbowL, X, {{0, -12}, {90, -12}}},
                     {kShoulderR, Z, {{0, -8}, {90, -8}}},
                     {kShoulderR, X, {{0, -12}, {90, -12}}},
                     {kElbowR, X, {{0, -85}, {45, -88}, {90, -85}}}});
}

// Talking: the microphone up at the mouth, the free hand gesturing, the head nodding.
art::Bytes talking() {
  return motion(80, {{kHead, X, {{0, 0}, {20, 6}, {40, 0}, {60, 5}, {80, 0}}},
                     {kHead, Y, {{0, -6}, {40, 6}, {80, -6}}},
                     {kChest, Y, {{0, -4}, {40, 4}, {80, -4}}},
                     {kShoulderL, Z, {{0, 12}, {20, 34}, {40, 14}, {60, 30}, {80, 12}}},
                     {kShoulderL, X, {{0, -25}, {40, -40}, {80, -25}}},
                     {kElbowL, X, {{0, -40}, {20, -75}, {40, -45}, {60, -70}, {80, -40}}},
                     {kShoulderR, Z, {{0, -14}, {80, -14}}},
                     {kShoulderR, X, {{0, -32}, {40, -36}, {80, -32}}},
                     {kElbowR, X, {{0, -118}, {40, -122}, {80, -118}}}});
}

// A right answer: the free arm thrown up.
art::Bytes cheering(bool down) {
  const f32 a = down ? 150 : 12, b = down ? 12 : 150;
  return motion(30, {{kShoulderL, Z, {{0, a}, {30, b}}},
                     {kElbowL, X, {{0, -20}, {30, -20}}},
                     {kHead, X, {{0, -6}, {30, -6}}},
                     {kShoulderR, Z, {{0, -8}, {30, -8}}},
                     {kElbowR, X, {{0, -85}, {30, -85}}}});
}

// A miss: the head shaking, shoulders dropped.
art::Bytes shaking() {
  return motion(40, {{kHead, Y, {{0, 0}, {10, -18}, {20, 18}, {30, -18}, {40, 0}}},
                     {kHead, X, {{0, 8}, {40, 8}}},
                     {kShoulderL, Z, {{0, 4}, {40, 4}}},
                     {kShoulderR, Z, {{0, -8}, {40, -8}}},
                     {kElbowR, X, {{0, -70}, {40, -70}}}});
}

// Walking in place: legs and arms swinging.
art::Bytes walking() {
  return motion(40, {{kThighL, X, {{0, -20}, {20, 20}, {40, -20}}},
                     {kThighR, X, {{0, 20}, {20, -20}, {40, 20}}},
                     {kKneeL, X, {{0, 5}, {10, 30}, {20, 5}, {40, 5}}},
                     {kKneeR, X, {{0, 5}, {20, 5}, {30, 30}, {40, 5}}},
                     {kShoulderL, X, {{0, 15}, {20, -15}, {40, 15}}},
                     {kElbowR, X, {{0, -85}, {40, -85}}}});
}

// A still motion for the faces and the face effect.
art::Bytes still() { return motion(60, {{kRoot, X, {{0, 0}}}}); }

}  // namespace

Items hostFigure() {
  Items out;
  const art::Bytes h = head(), b = body(), l = legs(), f = shoes(), mic = microphone(), tie = bowTie();
  out[1170] = h;
  for (int i = 1171; i <= 1176; ++i) out[i] = b;
  for (int i = 1177; i <= 1182; ++i) out[i] = l;
  out[1183] = out[1184] = f;
  out[1185] = out[1186] = mic;
  for (int i = 1187; i <= 1192; ++i) out[i] = tie;
  out[1193] = sparkle();
  for (int i = 0; i < 12; ++i) out[1194 + i] = face(i);
  const art::Bytes stand = standing(), talk = talking(), walk = walking();
  for (int m = 0; m < 26; ++m) {
    const bool talks = m == 17 || m == 18 || m == 19 || m == 22 || m == 23 || m == 24 || m == 25;
    out[1206 + m] = talks ? talk : m == 1 ? walk : stand;
  }
  out[1206 + 3] = out[1206 + 10] = cheering(false);
  out[1206 + 4] = out[1206 + 12] = cheering(true);
  out[1206 + 5] = out[1206 + 6] = shaking();
  out[1232] = still();
  for (int i = 1233; i <= 1244; ++i) out[i] = still();
  out[1245] = art::c4TextureItem(faceSheet(), facePalette());
  return out;
}

}  // namespace demodisc
