// Map object streaming: objects appear and disappear with the distance of their placements
// from the base and are shown relative to it.
#include <gtest/gtest.h>

#include <memory>

#include "srcSys/mapsys/mapsys.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/objcb.h"
#include "tests/support/item_archive.h"
#include "tests/support/sys_fixture.h"
#include "tools/gimfix/gimwriter.h"

namespace {
using namespace gimfix;

struct Place {
  u32 name;
  f32 x, y, z;
  f32 rx = 0, ry = 0, rz = 0;
  f32 sx = 1, sy = 1, sz = 1;
};

// Placement list with its end record.
Bytes placements(const std::vector<Place>& ps) {
  Bytes b((ps.size() + 1) * MAP_POSDATA_SIZE, 0);
  for (size_t i = 0; i < ps.size(); ++i) {
    u8* r = &b[i * MAP_POSDATA_SIZE];
    const Place& p = ps[i];
    putBe32(r, p.name);
    const f32 v[9] = {p.x, p.y, p.z, p.rx, p.ry, p.rz, p.sx, p.sy, p.sz};
    for (int k = 0; k < 9; ++k) putBef32(r + 4 + 4 * k, v[k]);
  }
  putBe32(&b[ps.size() * MAP_POSDATA_SIZE], MAP_POSDATA_END);
  return b;
}

class MapTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    objPoolUp(4);
    gimcgSysInit(4);
    mapSysInit();
    Object o;
    o.bones = {Bone{}};
    arc = std::make_unique<Archive>(std::vector<Bytes>{writeObject(o), Bytes(32, 0)});
  }
  void TearDown() override {
    mapMapExit();
    objcbAllClear();
    gimcgSysExit();
    objcbFree();
    arc.reset();
    SysTest::TearDown();
  }
  void start(const Bytes& list, u32 parts, s32 slots, s32 radius) {
    mapMapInit(list.data(), arc->grp(), parts, slots, radius);
  }
  // Placement numbers shown, by slot.
  std::vector<s32> shown() const {
    std::vector<s32> v;
    for (s32 i = 0; i < mapcbNum; ++i)
      if (mapcb[i].status) v.push_back(mapcb[i].status - 1);
    return v;
  }
  u32 objectsInUse() const {
    u32 n = 0;
    for (s32 i = 0; i < objcbNum; ++i) n += objcb[i].status != 0;
    return n;
  }
  std::unique_ptr<Archive> arc;
};

TEST_F(MapTest, RangeIsStrictAndObjectsAreShownRelativeToTheBase) {
  const Bytes list = placements({{0, 100, 0, 0}, {0, 60, 0, 70, 10, 20, 30, 5, 6, 7}});
  start(list, 2, 4, 100);
  mapMapCont();
  ASSERT_EQ(shown(), std::vector<s32>{1});  // placement 0 lies exactly on the radius
  const MapCb& m = mapcb[0];
  ASSERT_NE(m.cbp, nullptr);
  EXPECT_EQ(m.cbp->type[0], OBJCB_TYPE_GIM);
  EXPECT_EQ(m.cbp->grp, 0);
  EXPECT_EQ(m.cbp->scr, 15);
  EXPECT_EQ(m.cbp->ry, 20.0f);
  EXPECT_EQ(m.cbp->sx, 1.0f);  // the placement's scale is not applied
  EXPECT_EQ(m.cbp->sz, 1.0f);
  EXPECT_EQ(m.cbp->tx, 60.0f);
  EXPECT_EQ(m.cbp->tz, 70.0f);

  mapMapBasePosSet(10, 0, 0);
  mapMapCont();
  EXPECT_EQ(shown(), (std::vector<s32>{1, 0}));  // placement 0 now at 90
  EXPECT_EQ(mapcb[0].cbp->tx, 50.0f);
  EXPECT_EQ(mapcb[0].px, 60.0f);
  EXPECT_EQ(mapcb[1].cbp->tx, 90.0f);

  mapMapBasePosSet(0, 0, -20);  // both now beyond the radius
  mapMapCont();
  EXPECT_EQ(shown(), std::vector<s32>{});
  EXPECT_EQ(objectsInUse(), 0u);
  EXPECT_EQ(mapMapBuf.inoutBufp[0] + mapMapBuf.inoutBufp[1], 0);
}

TEST_F(MapTest, ObjectIsRemovedWhenItsDistanceReachesTheRadius) {
  const Bytes list = placements({{0, 0, 0, 50}});
  start(list, 1, 1, 100);
  mapMapCont();
  ASSERT_EQ(shown(), std::vector<s32>{0});
  mapMapBasePosSet(0, 0, -50);  // exactly 100
  mapMapCont();
  EXPECT_EQ(shown(), std::vector<s32>{});
  EXPECT_EQ(mapcb[0].px, 0.0f);
  EXPECT_EQ(mapcb[0].pz, 0.0f);
  mapMapBasePosSet(0, 0, -49);
  mapMapCont();
  EXPECT_EQ(shown(), std::vector<s32>{0});
  EXPECT_EQ(mapcb[0].cbp->tz, 99.0f);
}

TEST_F(MapTest, FullSlotsMakeLaterPlacementsWait) {
  const Bytes list = placements({{0, 10, 0, 0}, {0, 20, 0, 0}, {0, 30, 0, 0}});
  start(list, 3, 2, 100);
  mapMapCont();
  EXPECT_EQ(shown(), (std::vector<s32>{0, 1}));
  mapMapBasePosSet(95, 0, 0);  // placement 0 at 85, 1 at 75, 2 at 65: all in range
  mapMapCont();
  EXPECT_EQ(shown(), (std::vector<s32>{0, 1}));
  mapMapBasePosSet(115, 0, 0);  // placement 0 at 105 leaves; 2 takes its slot
  mapMapCont();
  EXPECT_EQ(shown(), (std::vector<s32>{2, 1}));
}

TEST_F(MapTest, NothingIsStreamedWithoutPlacementsOrAfterExit) {
  const Bytes empty = placements({});
  start(empty, 4, 2, 100);
  mapMapCont();
  EXPECT_EQ(shown(), std::vector<s32>{});
  mapMapExit();

  mapMapInit(nullptr, arc->grp(), 4, 2, 100);
  EXPECT_EQ(mapMapBuf.inoutBufp, nullptr);
  EXPECT_EQ(mapMapBuf.areaCheckSize, 0);
  mapMapCont();
  EXPECT_EQ(objectsInUse(), 0u);

  const Bytes list = placements({{0, 1, 0, 0}});
  start(list, 1, 1, 100);
  mapMapBasePosSet(5, 5, 5);
  mapMapCont();
  EXPECT_EQ(objectsInUse(), 1u);
  mapMapExit();
  EXPECT_EQ(objectsInUse(), 0u);
  // The list stays set, but a step or a second exit after it touches nothing freed.
  mapMapCont();
  mapMapExit();
  EXPECT_EQ(objectsInUse(), 0u);
}

TEST_F(MapTest, GuardsAgainstShortFlagsMissingObjectsAndLargeRadii) {
  // Flags for two placements only: the third is never streamed.
  const Bytes three = placements({{0, 1, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 0}});
  start(three, 2, 4, 100);
  mapMapCont();
  EXPECT_EQ(shown(), (std::vector<s32>{0, 1}));
  mapMapExit();

  // A model item that is not a model, and display objects running out: those placements
  // wait and appear once an object is free.
  const Bytes list = placements({{1, 1, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 0}});
  start(list, 3, 3, 100);
  ObjCb* held[3];
  for (ObjCb*& c : held) (c = objcbGet())->status = 1;
  mapMapCont();
  EXPECT_EQ(shown(), std::vector<s32>{1});
  EXPECT_EQ(objectsInUse(), 4u);
  objcbClear(held[0]);
  mapMapCont();
  EXPECT_EQ(shown(), (std::vector<s32>{1, 2}));
  for (ObjCb* c : {held[1], held[2]}) objcbClear(c);
  mapMapExit();

  // A radius whose square does not fit in 32 bits still covers what lies inside it.
  const Bytes far = placements({{0, 30000, 0, 0}});
  start(far, 1, 1, 70000);
  mapMapCont();
  EXPECT_EQ(shown(), std::vector<s32>{0});
}

}  // namespace
