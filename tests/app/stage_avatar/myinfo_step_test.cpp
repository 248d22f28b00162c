// Avatars on the stage: the display slots their entry builds, the face hooked onto the
// head and placed without one, the face list along the motion, the motion's sound cues,
// the end of a motion, part swaps (to and from a variant without a model), the face effect
// of motion 25 and the exit. All items are in data group 9; a kind k item is 117 k + n.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "srcApp/apgsub/myinfo.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"
#include "tests/app/screen/fake_gim.h"

namespace {

struct Recorded {
  std::vector<std::pair<ObjCb*, s32>> blended;   // motion items started with blending
  std::vector<std::pair<ObjCb*, ObjCb*>> hooks;  // face object, head object
  std::vector<s32> hookBones;
  std::vector<s32> textures;  // texture items given to a model
  std::vector<s32> sounds;    // sound effects started
  std::vector<s32> freed;     // items freed through the quiz read queue
} rec;

}  // namespace

extern "C" {
void __wrap__Z19gimcgMotShiftSetAddP5ObjCbili(ObjCb* cbp, s32, intptr_t, s32 datNum) {
  if (FakeGimSlot* s = fakeGimSlot(cbp)) {
    s->motion = datNum;
    s->time = 0.0f;
  }
  rec.blended.emplace_back(cbp, datNum);
}
void __wrap__Z19gimcgSkeltonHookSetP5ObjCbiS0_ii(ObjCb* cbp, s32, ObjCb* tgt, s32, s32 skelton) {
  rec.hooks.emplace_back(cbp, tgt);
  rec.hookBones.push_back(skelton);
}
void __wrap__Z17gimcgTexTexSetAddP5ObjCbiiili(ObjCb*, s32, s32, s32, intptr_t, s32 datNum) {
  rec.textures.push_back(datNum);
}
s32 __wrap__Z15gimcgAnimateGetP5ObjCbi(ObjCb* cbp, s32) {
  FakeGimSlot* s = fakeGimSlot(cbp);
  return s && s->stopped ? 1 : 0;
}
void __wrap__Z12apAudSeStarti(s32 seNum) { rec.sounds.push_back(seNum); }
void __wrap__Z24quizDvdAccessFreeAddDataiii(s32, s32 datNum, s32) { rec.freed.push_back(datNum); }
}

namespace {

constexpr s32 kTask = 30;

class AvatarTest : public ModelSlotTest {
 protected:
  void SetUp() override {
    ModelSlotTest::SetUp();
    rec = Recorded{};
    for (PlayerBuf& p : playerBuf) p.partsBuf = PlayerParts{};
    uMyInfoAllInit();
    uMyModelcbAllInit();
  }
  void TearDown() override {
    for (s32 no = 0; no < U_MY_INFO_NUM; ++no) uMyModelExit(no);
    ModelSlotTest::TearDown();
  }
  // Avatar `no` dressed and loaded (the reads are taken as done), entered with motion `mot`.
  static void enter(s32 no, s32 kind, s32 head, s32 body, s32 legs, s32 foot, s32 aitm, s32 fitm, u8 mot) {
    uMyInfoSet(no, kind, head, body, legs, foot, aitm, fitm);
    uMyModelLoad(no);
    uMyInfoBuf[no].flg |= UMY_FLG_LOADED;
    uMyInfoPosSet(no, 10, 20, 30);
    uMyModelEntry(no, kTask, 0x100, 5, 2, mot);
    for (s32 i = 0; i < 8; ++i) {
      if (FakeGimSlot* s = slot(no, i)) s->maxTime = 200.0f;
    }
  }
  static ObjCb* obj(s32 no, s32 i) {
    const UMyModelCb& c = umymodelcb[no * 8 + i];
    return (c.flg & UMYCB_USE) ? c.cbp : nullptr;
  }
  static FakeGimSlot* slot(s32 no, s32 i) { return obj(no, i) ? fakeGimSlot(obj(no, i)) : nullptr; }
  static void frames(int n) {
    for (int k = 0; k < n; ++k) taskcbCont();
  }
};

TEST_F(AvatarTest, EntryBuildsThePartsAndHooksTheFaceOntoTheHead) {
  enter(0, 0, 1, 2, 0, 3, 0, 6, 0);                       // legs 0 and fitm 6 have no model
  const s32 models[8] = {0, 16, -1, 47, 60, -1, -1, 81};  // head 1, body 2, foot 3, aitm 0; face 0
  for (s32 i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(obj(0, i) != nullptr, models[i] >= 0);
    if (models[i] < 0) continue;
    EXPECT_EQ(slot(0, i)->model, models[i]);
    EXPECT_EQ(slot(0, i)->motion, i == 7 ? 108 : 89);  // face motion 0; body motion 0
    EXPECT_EQ(obj(0, i)->grp, 5);
    EXPECT_EQ(obj(0, i)->scr, 2);
  }
  EXPECT_EQ(obj(0, 0)->ty, 20.0f);
  frames(1);
  EXPECT_EQ(obj(0, 0)->ty, 20.0f + 1.0f);  // from the first step: foot 3 of kind 0 stands 1 higher
  ASSERT_EQ(rec.hooks.size(), 1u);
  EXPECT_EQ(rec.hooks[0], std::make_pair(obj(0, 7), obj(0, 0)));
  EXPECT_EQ(rec.hookBones[0], 16);
  EXPECT_EQ(rec.textures, std::vector<s32>{116});
  EXPECT_EQ(taskcbCheck(kTask), 1);
}

// Without a head model the face has nothing to follow: it stands at the avatar's place and
// moves with it.
TEST_F(AvatarTest, AFaceWithoutAHeadStandsAtTheAvatarsPlace) {
  enter(0, 0, 0, 2, 0, 0, 0, 0, 0);
  ASSERT_NE(obj(0, 7), nullptr);
  EXPECT_TRUE(rec.hooks.empty());
  EXPECT_EQ(obj(0, 7)->tx, 10.0f);
  uMyInfoPosSet(0, -4, 5, 6);
  frames(1);
  EXPECT_EQ(obj(0, 7)->tx, -4.0f);
  EXPECT_EQ(obj(0, 7)->tz, 6.0f);
}

// Kind 0, motion 0: faces 0 until frame 10, 1 until 13, 0 until 50, 1 until 53, 0 until 120.
TEST_F(AvatarTest, TheFaceFollowsTheFaceListAlongTheMotion) {
  enter(0, 0, 1, 1, 1, 1, 0, 0, 0);  // the entry started the motion; each frame steps it
  struct Case {
    f32 time;
    s32 face;
  };
  for (const Case& c : {Case{9, 81}, Case{10, 82}, Case{12, 82}, Case{13, 81}, Case{50, 82}, Case{53, 81}}) {
    while (slot(0, 0)->time < c.time) frames(1);
    EXPECT_EQ(slot(0, 7)->model, c.face) << c.time;
  }
  // Each change replaced the face model, hooked it again and blended its face motion in.
  EXPECT_EQ(rec.hooks.size(), 1u + 4u);
  bool faceMotion = false;
  for (const auto& [o, mot] : rec.blended) faceMotion |= o == obj(0, 7) && mot == 109;
  EXPECT_TRUE(faceMotion);
}

// Kind 0, motion 2: sound effect 42 at frame 30, once; none with the avatar's sound off.
TEST_F(AvatarTest, MotionSoundCuesPlayOnceAtTheirFrame) {
  enter(0, 0, 1, 1, 1, 1, 0, 0, 2);
  frames(40);
  EXPECT_EQ(rec.sounds, std::vector<s32>{42});
  EXPECT_EQ(uMyInfoBuf[0].seind, 2);
  rec.sounds.clear();
  uMyInfoMotSet(0, 2);  // a motion start turns the sound back on: switch it off after
  uMyInfoNoSeSet(0);
  frames(40);
  EXPECT_TRUE(rec.sounds.empty());
}

// A motion started to end after one loop reports ended in the first frame its time reaches
// its length minus the frame step, and then stands still.
TEST_F(AvatarTest, AMotionThatEndsStopsAtItsLastFrame) {
  enter(0, 0, 1, 1, 1, 1, 0, 0, 0);
  uMyInfoMotEndSet(0, 3);
  frames(1);
  for (s32 i = 0; i < 8; ++i) {
    if (FakeGimSlot* s = slot(0, i)) s->maxTime = 20.0f;
  }
  int n = 0;
  while (uMyInfoMotEndCk(0) == 0 && n < 100) {
    frames(1);
    ++n;
  }
  EXPECT_EQ(slot(0, 0)->time, 19.0f);
  EXPECT_TRUE(slot(0, 0)->stopped);
  frames(5);
  EXPECT_EQ(slot(0, 0)->time, 19.0f);
}

TEST_F(AvatarTest, PartSwapsMakeReplaceAndFreeObjects) {
  enter(0, 0, 1, 2, 0, 1, 0, 0, 0);
  frames(1);
  struct Case {
    s32 part, variant;
    s32 model;  // -1: the slot is empty afterwards
    s32 freed;  // item freed, -1 none
  };
  const Case cases[] = {
      {2, 5, 34, -1},  // legs from no model to variant 5: a new object
      {1, 0, -1, 16},  // body to variant 0, which has no model: object and old item gone
      {0, 3, 2, 0},    // head to variant 3: the same object takes the new model
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    ObjCb* before = obj(0, c.part);
    rec.freed.clear();
    rec.hooks.clear();
    uMyInfoPartsSet(0, c.part, c.variant);
    uMyModelLoad2(0, c.part);
    uMyInfoMotSet3(0, 0);
    frames(1);
    ASSERT_EQ(obj(0, c.part) != nullptr, c.model >= 0);
    if (c.model >= 0) {
      EXPECT_EQ(slot(0, c.part)->model, c.model);
      EXPECT_EQ(obj(0, c.part)->grp, 5);
    }
    EXPECT_EQ(rec.freed, c.freed < 0 ? std::vector<s32>{} : std::vector<s32>{c.freed});
    if (c.part == 0) {
      EXPECT_EQ(obj(0, 0), before);
      ASSERT_FALSE(rec.hooks.empty());
      EXPECT_EQ(rec.hooks.back().second, obj(0, 0));  // the face follows the new head
    }
  }
}

// The host's face effect (slot 6) is shown only while motion 25 plays.
TEST_F(AvatarTest, TheFaceEffectShowsOnlyDuringMotion25) {
  enter(4, 10, 1, 1, 1, 1, 0, 1, 0);
  ASSERT_NE(obj(4, 6), nullptr);
  EXPECT_EQ(slot(4, 6)->model, 1193);
  frames(1);
  EXPECT_TRUE(slot(4, 6)->hidden);
  uMyInfoMotSet(4, 25);
  frames(1);
  EXPECT_FALSE(slot(4, 6)->hidden);
  EXPECT_EQ(slot(4, 6)->motion, 1232);
  EXPECT_FALSE(slot(4, 0)->hidden);
  uMyInfoMotSet(4, 24);
  frames(1);
  EXPECT_TRUE(slot(4, 6)->hidden);
}

TEST_F(AvatarTest, ExitFreesTheObjectsAndTheTaskButKeepsTheData) {
  enter(0, 0, 1, 2, 0, 1, 0, 0, 0);
  frames(2);
  uMyModelExit(0);
  for (s32 i = 0; i < 8; ++i) EXPECT_EQ(umymodelcb[i].cbp, nullptr) << i;
  EXPECT_EQ(taskcbCheck(kTask), 0);
  const UMyInfo& m = uMyInfoBuf[0];
  EXPECT_EQ(m.task, -1);
  EXPECT_EQ(m.flg, UMY_FLG_LOADED);
  EXPECT_EQ(m.body, 2);
  EXPECT_EQ(m.bodyBuf.dat, 16);
  EXPECT_EQ(objcbCnt, 0u);
}

}  // namespace
