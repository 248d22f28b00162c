// Avatars: per-kind item table, set-up, loading through the quiz read queue, display
// objects and the per-avatar frame step (transform, motions, part swaps, faces, cues).
#include "srcApp/apgsub/myinfo.h"

#include "srcApp/apgsub/ufade.h"
#include "srcApp/apgsub/usub.h"
#include "srcApp/apgsub2/quizdvd.h"
#include "srcApp/apgsub/playerbuf.h"
#include "srcApp/apgsub4/pause.h"
#include "srcCom/worku0/worku0.h"
#include "srcSys/audsys/audsys.h"
#include "srcSys/syssub/fade.h"
#include "srcSys/syssub/gimcg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/syssub/dvdrom.h"
#include "srcSys/syssub/task.h"
#include "srcSys/works0/works0.h"

// Runs the avatars: a record per avatar holds its chosen parts, pose, motion and flags, and eight
// display slots hold the objects drawn for it. A caller picks the parts, queues the reads with
// uMyModelLoad, polls uMyModelLoadEndCk until it gives 1, then calls uMyModelEntry, which builds
// the objects and starts a task. That task runs uMyModelContSub, where the values and one-shot
// flags left by the setters take effect. uMyModelExit ends the task and frees the objects but
// keeps the data, which uMyModelClear releases.
UMyInfo uMyInfoBuf[U_MY_INFO_NUM];
// Avatar no owns slots no * 8 to no * 8 + 7: the six parts in 0 to 5, then feff in 6 and the face
// in 7.
UMyModelCb umymodelcb[U_MY_MODELCB_NUM];

namespace {

constexpr s32 kGrp = 9;  // every avatar item lives in data group 9
// The part order head, body, legs, foot, aitm, fitm is shared by the slots, the read handles in
// dvdCbn, the no-load bits and the loaded bits, so it has to change in all of them together.
constexpr s32 kPartNum = 6;
constexpr s32 kSlotFeff = 6;
constexpr s32 kSlotFace = 7;

// Face lists {face, end frame}..., ended by a negative face.
constexpr s16 kFaceBlink[] = {0, 10, 1, 13, 0, 50, 1, 53, 0, 120, -1, 0};
constexpr s16 kHostFaceBlink[] = {0, 10, 1, 13, 0, 50, 1, 53, 0, 80, -1, 0};
constexpr s16 kHostFaceTalk[] = {11, 3, 6,  7,  11, 11, 0,  15, 11, 19, 6,  23, 11, 27, 0,  31, 11,
                                 35, 6, 39, 11, 43, 0,  47, 11, 51, 6,  55, 11, 59, 0,  80, -1, 0};
// Sound-effect lists {effect, frame}..., ended by effect 0.
constexpr s16 kSeNone[] = {0, 0};
constexpr s16 kSeHost[] = {21, 20, 21, 60, 0, 0};
constexpr s16 kSePlayer[10][4][4] = {
    {{42, 30, 0, 0}, {45, 120, 0, 0}, {43, 20, 0, 0}, {44, 50, 0, 0}},
    {{46, 22, 0, 0}, {49, 120, 0, 0}, {47, 20, 0, 0}, {48, 50, 0, 0}},
    {{50, 44, 0, 0}, {53, 50, 0, 0}, {51, 40, 0, 0}, {52, 70, 0, 0}},
    {{54, 14, 0, 0}, {57, 134, 0, 0}, {55, 20, 0, 0}, {56, 20, 0, 0}},
    {{58, 10, 0, 0}, {61, 44, 0, 0}, {59, 24, 0, 0}, {60, 20, 0, 0}},
    {{62, 10, 0, 0}, {65, 60, 0, 0}, {63, 24, 0, 0}, {64, 20, 0, 0}},
    {{66, 26, 0, 0}, {69, 90, 0, 0}, {67, 24, 0, 0}, {68, 20, 0, 0}},
    {{70, 24, 0, 0}, {73, 90, 0, 0}, {71, 24, 0, 0}, {72, 20, 0, 0}},
    {{74, 24, 0, 0}, {77, 90, 0, 0}, {75, 24, 0, 0}, {76, 20, 0, 0}},
    {{78, 24, 0, 0}, {81, 90, 0, 0}, {79, 24, 0, 0}, {80, 20, 0, 0}},
};
// Height added to the avatar, indexed by kind and then by foot variant; uMyModelContSub turns it
// into pym.
constexpr s8 kYpos[U_MY_KIND_NUM][16] = {
    {0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0},
    {0, 2, 2, 5, 2, 2, 2, 2, 2, 2, 3, 1, 4, 6, 6, 2},
    {0, 1, 1, 6, 1, 1, 4, 2, 0, 8, 9, 2, 3, 5, 3, 2},
    {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 6, 3, 3},
    {0, 0, -4, 1, -5, -4, -5, -5, -4, -3, 0, 0, -5, -2, 1, 1},
    {0, 2, 4, 5, 3, 3, 6, 7, 10, 5, 7, 6, 4, 5, 5, 5},
    {0, 1, 1, 2, 2, 1, 1, 1, 3, 7, 9, 7, 2, 6, 5, 3},
    {0, 4, 3, 7, 4, 3, 3, 4, 7, 4, 4, 3, 5, 17, 11, 4},
    {0, 2, 2, 2, 2, 2, 2, 7, 3, 6, 6, 3, 2, 2, 3, 3},
    {},
};

constexpr UMyGrpDat item(s32 dat) { return UMyGrpDat{kGrp, dat}; }

// A player kind takes 117 items in a row, starting at b = 117 * kind. For kind 2, b is 234, so
// head variant 3 is item 236 and foot variant 1 is item 279.
constexpr UMyModelGrpData playerRow(s32 kind) {
  const s32 b = 117 * kind;
  UMyModelGrpData r{};
  // Starts at 1 so that variant 0 of these four parts keeps group 0, which the loader and the
  // object set-up read as no model. The aitm loop below starts at 0, so its variant 0 is a real
  // item.
  for (s32 v = 1; v < 16; v++) {
    r.headGrp[v] = item(b + v - 1);
    r.bodyGrp[v] = item(b + 14 + v);
    r.legsGrp[v] = item(b + 29 + v);
    r.footGrp[v] = item(b + 44 + v);
  }
  for (s32 v = 0; v < 16; v++) r.aitmGrp[v] = item(b + 60 + v);
  for (s32 v = 1; v < 6; v++) r.fitmGrp[v] = item(b + 75 + v);
  // One read from b + 81 to b + 116 brings in the faces, motions, face motions and bitmap
  // together, which is why none of them has a read of its own.
  r.blkGrp = UMyBlkDat{kGrp, b + 81, b + 116};
  for (s32 f = 0; f < U_MY_FACE_NUM; f++) {
    // There are eight faces and, below, nineteen motions per player kind; higher numbers fall back
    // to the first item, so an index that suits the host row still finds data here.
    r.faceGrp[f] = item(b + 81 + (f < 8 ? f : 0));
    r.motfGrp[f] = item(b + 108 + (f < 8 ? f : 0));
  }
  for (s32 m = 0; m < U_MY_MOT_NUM; m++) {
    r.motnGrp[m] = item(b + 89 + (m < 19 ? m : 0));
    r.faceobj[m] = kFaceBlink;
    r.faceobj2[m] = nullptr;
    r.motse[m] = kSeNone;
  }
  // The four lists of a kind belong to motions 2, 3, 5 and 6, in that order; the other motions
  // keep the empty list.
  r.motse[2] = kSePlayer[kind][0];
  r.motse[3] = kSePlayer[kind][1];
  r.motse[5] = kSePlayer[kind][2];
  r.motse[6] = kSePlayer[kind][3];
  r.bmpGrp = item(b + 116);
  for (s32 v = 0; v < 16; v++) r.yposMod[v] = kYpos[kind][v];
  return r;
}

// The host has its own layout from item 1170 on, with fewer variants: body variants 1 to 6 are
// items 1171 to 1176, and 7 to 15 repeat 1171. yposMod stays zero, so its feet do not shift its
// height.
constexpr UMyModelGrpData hostRow() {
  UMyModelGrpData r{};
  for (s32 v = 1; v < 16; v++) {
    r.headGrp[v] = item(1170);
    r.bodyGrp[v] = item(v <= 6 ? 1170 + v : 1171);
    r.legsGrp[v] = item(v <= 6 ? 1176 + v : 1177);
    r.footGrp[v] = item(v == 2 ? 1184 : 1183);
  }
  for (s32 v = 0; v < 16; v++) r.aitmGrp[v] = item(v == 1 ? 1186 : 1185);
  for (s32 v = 1; v < 7; v++) r.fitmGrp[v] = item(1186 + v);
  r.feffGrp = item(1193);
  // The block starts at the feff item itself, so feff arrives with this read and needs no handle.
  r.blkGrp = UMyBlkDat{kGrp, 1193, 1245};
  for (s32 f = 0; f < U_MY_FACE_NUM; f++) {
    r.faceGrp[f] = item(1194 + f);
    r.motfGrp[f] = item(1233 + f);
  }
  for (s32 m = 0; m < U_MY_MOT_NUM; m++) {
    r.motnGrp[m] = item(1206 + m);
    r.faceobj[m] = kHostFaceBlink;
    r.faceobj2[m] = nullptr;
    r.motse[m] = kSeNone;
  }
  // These motions carry two face lists; faceList picks between them by gamePrm.xTelop, so the
  // mouth moves while that is nonzero and the host just blinks otherwise.
  constexpr s32 talk[] = {17, 18, 19, 22, 23, 24, 25};
  for (s32 m : talk) {
    r.faceobj[m] = kHostFaceTalk;
    r.faceobj2[m] = kHostFaceBlink;
  }
  r.motse[1] = kSeHost;
  r.motse[19] = kSeHost;
  r.moteGrp = item(1232);
  r.bmpGrp = item(1245);
  return r;
}

struct GrpTbl {
  UMyModelGrpData r[U_MY_KIND_NUM];
};
constexpr GrpTbl makeTbl() {
  GrpTbl t{};
  for (s32 k = 0; k < U_MY_HOST_KIND; k++) t.r[k] = playerRow(k);
  t.r[U_MY_HOST_KIND] = hostRow();
  return t;
}
constexpr GrpTbl kTbl = makeTbl();

// Gives NULL for a number outside the buffer; the public functions that look avatars up here then
// do nothing or return 0.
UMyInfo* info(s32 no) { return no >= 0 && no < U_MY_INFO_NUM ? &uMyInfoBuf[no] : nullptr; }

const UMyModelGrpData& row(const UMyInfo& m) { return uMyModelGrpDataTbl[m.kind < U_MY_KIND_NUM ? m.kind : 0]; }

u8* partVar(UMyInfo& m, s32 p) {
  u8* v[kPartNum] = {&m.head, &m.body, &m.legs, &m.foot, &m.aitm, &m.fitm};
  return v[p];
}
UMyGrpDat* partBuf(UMyInfo& m, s32 p) {
  UMyGrpDat* b[kPartNum] = {&m.headBuf, &m.bodyBuf, &m.legsBuf, &m.footBuf, &m.aitmBuf, &m.fitmBuf};
  return b[p];
}
// Row entry of part p for variant v; variants past a part's range read as no model.
UMyGrpDat partEntry(const UMyModelGrpData& r, s32 p, s32 v) {
  const UMyGrpDat* t[kPartNum] = {r.headGrp, r.bodyGrp, r.legsGrp, r.footGrp, r.aitmGrp, r.fitmGrp};
  // The fitm table has 7 entries where the others have 16, so the bound depends on the part.
  const s32 n = p == 5 ? 7 : 16;
  return v >= 0 && v < n ? t[p][v] : UMyGrpDat{0, 0};
}
// Bits 0 to 5 of flg are the no-load marks of the parts. A marked part is looked up as variant 0,
// while the stored variant stays as chosen.
s32 loadVariant(UMyInfo& m, s32 p) { return (m.flg & (1u << p)) ? 0 : *partVar(m, p); }

// Keeps the loaded bits because the item data outlives the task: after uMyModelExit the avatar can
// be entered again without another load. Kind, parts and item buffers are left alone too.
void resetState(UMyInfo& m) {
  m.flg &= UMY_FLG_LOADED;
  m.task = -1;
  m.grp = m.scr = 0;
  m.mot = 0;
  m.facecnt = 0;
  m.timer = 0;
  m.seind = 0;
  m.motcnt = m.endcnt = 0;
  m.cbn = 0;
  m.px = m.py = m.pz = 0.0f;
  m.rx = m.ry = m.rz = 0.0f;
  m.pym = 0.0f;
  m.sx = m.sy = m.sz = 1.0f;
}

void copyParts(UMyInfo& m, const PlayerParts& p) {
  m.kind = p.kind;
  m.head = p.head;
  m.body = p.body;
  m.legs = p.legs;
  m.foot = p.foot;
  m.aitm = p.aitm;
  m.fitm = p.fitm;
}

// The choice is made anew at each call, so a change of xTelop switches the list in the middle of a
// motion.
const s16* faceList(const UMyInfo& m) { return (m.faceobj2 && gamePrm.xTelop == 0) ? m.faceobj2 : m.faceobj; }

// Index of the pair shown at time t: the first whose end frame is past t, else the last.
s32 facePair(const s16* l, f32 t) {
  // With no list the result is -1, and the frame step then leaves the face as it is.
  if (!l || l[0] < 0) return -1;
  // The next pair is tested before stepping, so k cannot land on the end mark. With kFaceBlink at
  // time 12, end frame 10 is passed and 13 is not, giving pair 1 and face 1; at time 200 it stops
  // on the last pair, 4.
  s32 k = 0;
  while (l[2 * k + 2] >= 0 && !(static_cast<f32>(l[2 * k + 1]) > t)) k++;
  return k;
}

UMyGrpDat faceOf(const UMyModelGrpData& r, s32 f) { return f >= 0 && f < U_MY_FACE_NUM ? r.faceGrp[f] : r.faceGrp[0]; }
UMyGrpDat motfOf(const UMyModelGrpData& r, s32 f) { return f >= 0 && f < U_MY_FACE_NUM ? r.motfGrp[f] : r.motfGrp[0]; }

// Records a motion and restarts its counters without touching the display objects; NEWMOT and FACE
// make the next frame step apply it. A motion number out of range is ignored and the current
// motion goes on.
void motStart(UMyInfo& m, s32 mot, u32 extra) {
  if (mot < 0 || mot >= U_MY_MOT_NUM) return;
  const UMyModelGrpData& r = row(m);
  m.mot = static_cast<u8>(mot);
  m.motnBuf = r.motnGrp[mot];
  m.faceobj = r.faceobj[mot];
  m.faceobj2 = r.faceobj2[mot];
  m.motse = r.motse[mot];
  m.facecnt = 0;
  m.timer = 0;
  m.seind = 0;
  m.motcnt = m.endcnt = 0;
  // Needs the new faceobj and faceobj2 set above, or the first face would come from the previous
  // motion's list.
  const s16* l = faceList(m);
  const s32 f = (l && l[0] >= 0) ? l[0] : 0;
  m.faceBuf = faceOf(r, f);
  m.motfBuf = motfOf(r, f);
  m.moteBuf = r.moteGrp;
  // The mask comes first and the caller's extra bits are added afterwards, so a request passed in
  // extra cannot be wiped by it.
  m.flg = (m.flg & ~0x3F000000u) | UMY_FLG_NEWMOT | UMY_FLG_FACE | extra;
}

// The foot height is added here rather than into py, so the position set by the caller stays
// intact and the offset does not pile up from frame to frame.
void place(ObjCb* o, const UMyInfo& m) {
  o->tx = m.px;
  o->ty = m.py + m.pym;
  o->tz = m.pz;
  o->rx = m.rx;
  o->ry = m.ry;
  o->rz = m.rz;
  o->sx = m.sx;
  o->sy = m.sy;
  o->sz = m.sz;
}

UMyModelCb* slots(UMyInfo& m) { return &umymodelcb[m.cbn]; }
bool inUse(const UMyModelCb& c) { return (c.flg & UMYCB_USE) != 0 && c.cbp; }

// Ties the face object to the head object at the entry given by kind and head variant. Both slots
// must be in use; otherwise nothing is hooked, and the face has to be placed by its own transform.
void hookFace(UMyInfo& m) {
  UMyModelCb* s = slots(m);
  if (!inUse(s[kSlotFace]) || !inUse(s[0])) return;
  gimcgSkeltonHookSet(s[kSlotFace].cbp, 0, s[0].cbp, 0,
                      uMyInfoHookTbl[m.kind < U_MY_KIND_NUM ? m.kind : 0][m.head & 15]);
}

bool seAllowed() {
  return ufadeBuf.type == 0 && fadeScrChk() == -2 && mainLoopBreak == 0 && uPauseEndStateGet() == 0 &&
         gamePrm.DebugSeMode != 1;
}

// Clearing the pointer as well as the flags makes a second call harmless and drops a hide mark set
// for the slot.
void freeSlot(UMyModelCb& c) {
  if (c.cbp) objcbClear(c.cbp);
  c.flg = 0;
  c.cbp = nullptr;
}

}  // namespace

const UMyModelGrpData (&uMyModelGrpDataTbl)[U_MY_KIND_NUM] = kTbl.r;
const u8 uMyInfoHookTbl[U_MY_KIND_NUM][16] = {
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
    {0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16},
};

// Forgets the task number without ending the task or freeing objects, so running avatars must go
// through uMyModelExit first.
void uMyInfoAllInit() {
  for (s32 i = 0; i < U_MY_INFO_NUM; i++) {
    copyParts(uMyInfoBuf[i], playerBuf[i].partsBuf);
    resetState(uMyInfoBuf[i]);
  }
}

// Drops the object pointers without freeing the objects they point to.
void uMyModelcbAllInit() {
  for (UMyModelCb& c : umymodelcb) c = UMyModelCb{};
}

// A negative argument leaves that value as it was, so single parts can be changed. The choice
// reaches the screen through a later load.
void uMyInfoSet(s32 no, s32 kind, s32 head, s32 body, s32 legs, s32 foot, s32 aitm, s32 fitm) {
  UMyInfo* m = info(no);
  if (!m) return;
  if (kind >= 0) m->kind = static_cast<u8>(kind);
  const s32 v[kPartNum] = {head, body, legs, foot, aitm, fitm};
  for (s32 p = 0; p < kPartNum; p++)
    if (v[p] >= 0) *partVar(*m, p) = static_cast<u8>(v[p]);
}

void uMyInfoPartsSet(s32 no, s32 parts, s32 model) {
  UMyInfo* m = info(no);
  if (m && parts >= 0 && parts < kPartNum) *partVar(*m, parts) = static_cast<u8>(model);
}

s32 uMyInfoPartsGet(s32 no, s32 parts) {
  UMyInfo* m = info(no);
  return m && parts >= 0 && parts < kPartNum ? *partVar(*m, parts) : 0;
}

s32 uMyInfoKindGet(s32 no) { return info(no) ? uMyInfoBuf[no].kind : 0; }
s32 uMyInfoMotGet(s32 no) { return info(no) ? uMyInfoBuf[no].mot : 0; }

void uMyInfoPbPartsSet(s32 no) {
  if (UMyInfo* m = info(no)) copyParts(*m, playerBuf[no].partsBuf);
}

// Here kind is an index into the default table; the avatar's own kind comes from the entry found
// there.
void uMyInfoDefaultPartsSet(s32 no, s32 kind) {
  UMyInfo* m = info(no);
  if (m && kind >= 0 && kind < 55) copyParts(*m, pbDefaultPartsTbl[kind]);
}

// Has to come before uMyModelLoad, which honours the marks and then clears them, so they last for
// one load.
void uMyInfoNoLoadSet(s32 no, s32 parts) {
  UMyInfo* m = info(no);
  if (m && parts >= 0 && parts < kPartNum) m->flg |= 1u << parts;
}

// Resolves the chosen variants into item buffers and queues the reads, then returns at once.
// Handles 0 to 5 belong to the parts and 6 to the shared block.
void uMyModelLoad(s32 no) {
  UMyInfo* m = info(no);
  if (!m) return;
  const UMyModelGrpData& r = row(*m);
  for (s32 p = 0; p < kPartNum; p++) *partBuf(*m, p) = partEntry(r, p, loadVariant(*m, p));
  m->feffBuf = r.feffGrp;
  m->blkBuf = r.blkGrp;
  m->bmpBuf = r.bmpGrp;
  for (s32 p = 0; p < kPartNum; p++) {
    const UMyGrpDat& b = *partBuf(*m, p);
    // A part without a model queues nothing; uMyModelLoadEndCk marks it as loaded by itself.
    if (b.grp == 0) continue;
    m->dvdCbn[p] = quizDvdAccessSetAddData(b.grp, b.dat, b.dat, dvdromBufCode(1));
    m->flg &= ~(UMY_FLG_PART_LOADED << p);
  }
  m->dvdCbn[6] = quizDvdAccessSetAddData(m->blkBuf.grp, m->blkBuf.blk, m->blkBuf.end, dvdromBufCode(1));
  m->flg &= ~(UMY_FLG_BLK_LOADED | UMY_FLG_NOLOAD);
}

// Fetches a replacement for one part into workBuf while the old model stays on screen. Once
// uMyModelLoadEndCk gives 1, uMyInfoMotSet3 makes the frame step swap it in.
void uMyModelLoad2(s32 no, s32 parts) {
  UMyInfo* m = info(no);
  if (!m) return;
  m->parts = static_cast<u8>(parts);
  if (parts < 0 || parts >= kPartNum) return;
  m->workBuf = partEntry(row(*m), parts, loadVariant(*m, parts));
  // A replacement with no model needs no read; the swap then just removes the part.
  if (m->workBuf.grp == 0) return;
  m->dvdCbn[parts] = quizDvdAccessSetAddData(m->workBuf.grp, m->workBuf.dat, m->workBuf.dat, dvdromBufCode(1));
  m->flg &= ~(UMY_FLG_PART_LOADED << parts);
  // Stored as part + 1 so that 0 can mean that no replacement is being read.
  m->parts2 = parts + 1;
}

s32 uMyModelLoadEndCk(s32 no) {
  UMyInfo* m = info(no);
  if (!m) return 0;
  // While a replacement is being read, its part may still have an empty buffer. For fitm, parts2
  // is 6 and s is the loaded bit of part 5; the test below then waits for the read instead of
  // taking the empty buffer as done.
  const u32 s = m->parts2 != 0 ? UMY_FLG_PART_LOADED << (m->parts2 - 1) : 0;
  for (s32 p = 0; p < kPartNum; p++) {
    const u32 bit = UMY_FLG_PART_LOADED << p;
    if (partBuf(*m, p)->grp == 0 && s != bit) {
      m->flg |= bit;
    } else if (!(m->flg & bit) && quizDvdAccessEndChk(m->dvdCbn[p]) == 0) {
      m->flg |= bit;
    }
  }
  if (!(m->flg & UMY_FLG_BLK_LOADED) && quizDvdAccessEndChk(m->dvdCbn[6]) == 0) m->flg |= UMY_FLG_BLK_LOADED;
  // The answer is 1 only when the six parts and the block are all in; the caller polls until then.
  if ((m->flg & UMY_FLG_LOADED) != UMY_FLG_LOADED) return 0;
  m->parts2 = 0;
  return 1;
}

// Releases what the buffers name now, which after a swap is the replacement and not the item first
// loaded.
void uMyModelClear(s32 no) {
  UMyInfo* m = info(no);
  if (!m) return;
  for (s32 p = 0; p < kPartNum; p++) {
    const UMyGrpDat& b = *partBuf(*m, p);
    if (b.grp != 0) quizDvdAccessFreeAddData(b.grp, b.dat, 0);
  }
  if (m->blkBuf.grp != 0) quizDvdAccessFreeAddData(m->blkBuf.grp, m->blkBuf.blk, 0);
  m->flg &= ~UMY_FLG_LOADED;
}

void uMyModelObjInit(UMyInfo* umip) {
  UMyInfo& m = *umip;
  UMyModelCb* s = slots(m);
  const UMyGrpDat* src[kSlotFace] = {&m.headBuf, &m.bodyBuf, &m.legsBuf, &m.footBuf,
                                     &m.aitmBuf, &m.fitmBuf, &m.feffBuf};
  for (s32 i = 0; i < kSlotFace; i++) {
    if (src[i]->grp == 0) continue;
    ObjCb* o = gimcgInitAdd(nullptr, 0, src[i]->grp, src[i]->dat);
    // A failed creation leaves the slot as it was, and the avatar goes on without that part.
    if (!o) continue;
    s[i] = UMyModelCb{UMYCB_USE, o};
    const UMyGrpDat& mot = i == kSlotFeff ? m.moteBuf : m.motnBuf;
    gimcgMotDirectSetAdd(o, 0, mot.grp, mot.dat);
    o->grp = m.grp;
    o->scr = m.scr;
    place(o, m);
  }
  if (ObjCb* f = gimcgInitAdd(nullptr, 0, m.faceBuf.grp, m.faceBuf.dat)) {
    s[kSlotFace] = UMyModelCb{UMYCB_USE, f};
    hookFace(m);
    if (!inUse(s[0])) place(f, m);  // nothing to follow: stand at the avatar's place
    gimcgMotDirectSetAdd(f, 0, m.motfBuf.grp, m.motfBuf.dat);
    gimcgTexTexSetAdd(f, 0, 0, 0, m.bmpBuf.grp, m.bmpBuf.dat);
    f->grp = m.grp;
    f->scr = m.scr;
  }
  // The motion and face were applied directly above; left set, these flags would make the first
  // frame step apply them again.
  m.flg &= ~(UMY_FLG_NEWMOT | UMY_FLG_FACE);
}

// Expects the data to be loaded and the avatar not to be running, since the slots are overwritten
// without freeing what they held. Marks such as hidden, paused or silent are dropped here, so set
// them afterwards.
void uMyModelEntry(s32 no, s32 taskno, u16 prio, s32 grpno, s32 scrno, u8 mot) {
  UMyInfo* m = info(no);
  if (!m || taskno < 0 || taskno >= TASKCB_MAX) return;
  m->flg = (m->flg & UMY_FLG_LOADED) | UMY_FLG_ENTRY;
  m->task = taskno;
  m->grp = grpno;
  m->scr = scrno;
  // Must precede uMyModelObjInit, which finds the slots through cbn; avatar 3 gets slots 24 to 31.
  m->cbn = static_cast<u8>(no * 8);
  motStart(*m, mot, 0);
  uMyModelObjInit(m);
  taskcbExec(taskno, taskFuncPtr(uMyModelFuncTbl[no]), prio);
}

// Does nothing unless the avatar's task is alive, so a repeated call is harmless. The item data
// stays loaded.
void uMyModelExit(s32 no) {
  UMyInfo* m = info(no);
  if (!m || m->task < 0 || m->task >= TASKCB_MAX || !taskcbCheck(m->task)) return;
  UMyModelCb* s = slots(*m);
  // The face follows the head: free it first so nothing follows a freed model.
  for (s32 i = 7; i >= 0; i--) freeSlot(s[i]);
  taskcbKill(m->task);
  // Comes last because it clears cbn and task, which the lines above still need.
  resetState(*m);
}

// One frame step over the eight slots, parts first and face last. The order matters: the face
// hooks onto a head already swapped, and a face change found on an earlier slot is applied in the
// same frame.
void uMyModelContSub(UMyModelCb* usr, UMyInfo* umip) {
  UMyInfo& m = *umip;
  const UMyModelGrpData& r = row(m);
  m.pym = (m.flg & UMY_FLG_NOMODIFY) ? 0.0f : r.yposMod[m.foot & 15];
  // Requests made before the step are read from this copy. FACE, PAUSE and END are read from m.flg
  // instead, because the loop itself can set FACE and END and later slots must see that.
  const u32 flg = m.flg;
  bool advanced = false;
  bool faceDone = false;
  for (s32 i = 0; i < 8; i++) {
    UMyModelCb& c = usr[i];
    // 1. part swap
    if ((flg & UMY_FLG_SWAP) && i == m.parts && i < kPartNum) {
      if (inUse(c)) {
        if (m.workBuf.grp != 0) {
          // An object already in the slot takes the new model, so the slot keeps its object and
          // its hide mark.
          gimcgInitAdd(c.cbp, 0, m.workBuf.grp, m.workBuf.dat);
        } else {
          freeSlot(c);
        }
      } else if (m.workBuf.grp != 0) {
        if (ObjCb* o = gimcgInitAdd(nullptr, 0, m.workBuf.grp, m.workBuf.dat)) {
          o->grp = m.grp;
          o->scr = m.scr;
          c = UMyModelCb{UMYCB_USE, o};
        }
      }
      UMyGrpDat& old = *partBuf(m, i);
      // The old item is released only after the object has moved to the new model or been freed.
      // The buffer then takes over workBuf, so that uMyModelClear later releases the right item.
      if (old.grp != 0) quizDvdAccessFreeAddData(old.grp, old.dat, 0);
      old = m.workBuf;
    }
    // 2. a new head: hook the face again
    if ((flg & UMY_FLG_SWAP) && i == kSlotFace && m.parts == 0 && !(m.flg & UMY_FLG_FACE)) hookFace(m);
    if (!inUse(c)) continue;
    ObjCb* o = c.cbp;
    // 4. transform
    if (i < kSlotFace || !inUse(usr[0])) place(o, m);
    if (flg & UMY_FLG_DRAW) {
      o->grp = m.grp;
      o->scr = m.scr;
    }
    const bool halt = (m.flg & (UMY_FLG_PAUSE | UMY_FLG_END)) != 0;
    // A nonzero animate value means halted: the end of the loop sets 1 for PAUSE or END, and this
    // sets it back to 0 once both are gone.
    if (!halt && gimcgAnimateGet(o, 0)) gimcgAnimateSet(o, 0, 0);
    // 7. motion
    const bool direct = (flg & UMY_FLG_DIRECT) != 0;
    if (i == kSlotFace && (m.flg & UMY_FLG_FACE)) {
      gimcgInitAdd(o, 0, m.faceBuf.grp, m.faceBuf.dat);
      // The face object has just been given another model, so the hook and the bitmap texture are
      // set again for it.
      hookFace(m);
      gimcgTexTexSetAdd(o, 0, 0, 0, m.bmpBuf.grp, m.bmpBuf.dat);
      if (direct) {
        gimcgMotDirectSetAdd(o, 0, m.motfBuf.grp, m.motfBuf.dat);
      } else {
        gimcgMotShiftSetAdd(o, 0, m.motfBuf.grp, m.motfBuf.dat);
      }
    } else if (i < kSlotFace && (flg & UMY_FLG_NEWMOT)) {
      // feff has a motion item of its own and is switched directly, whatever the DIRECT flag says.
      if (i == kSlotFeff) {
        gimcgMotDirectSetAdd(o, 0, m.moteBuf.grp, m.moteBuf.dat);
      } else if (direct) {
        gimcgMotDirectSetAdd(o, 0, m.motnBuf.grp, m.motnBuf.dat);
      } else {
        gimcgMotShiftSetAdd(o, 0, m.motnBuf.grp, m.motnBuf.dat);
      }
    } else {
      gimcgChg(o, 0);
      // Timer and sound cues belong to the avatar, not to a slot, so the first slot to get here
      // moves them and the rest skip this. In a frame that starts a motion no slot gets here, and
      // the timer stays at 0.
      if (!advanced) {
        advanced = true;
        // Motion time 0 means the motion has begun again, so its cues start over with it.
        if (gimcgMotTimeGet(o, 0) == 0.0f) {
          m.timer = 0;
          m.seind = 0;
        }
        const s16* se = m.motse;
        // With kSeHost, effect 21 is due at timer 20 and again at 60; seind goes 0, 2, 4 and then
        // rests on the closing 0.
        if (!(m.flg & UMY_FLG_NOSE) && se && se[m.seind] != 0 && se[m.seind + 1] == m.timer) {
          // A cue that may not sound now is still passed over, so it is dropped and not played
          // late.
          if (seAllowed()) apAudSeStart(se[m.seind]);
          m.seind += 2;
        }
        m.timer = static_cast<s16>(static_cast<f32>(m.timer) + mainCpuFrameRate);
      }
    }
    // 8. visibility
    const bool hide = (m.flg & UMY_FLG_NODISP) || (c.flg & UMYCB_HIDE) || (i == kSlotFeff && m.mot != 25);
    if (hide != (gimcgDispGet(o, 0) != 0)) gimcgDispSet(o, 0, hide ? 1 : 0);
    // 9. end tests on the head
    if (i == 0 && (m.flg & (UMY_FLG_LOOPCNT | UMY_FLG_ENDREQ))) {
      const bool atEnd = uGimcgMotEndChk(o, 0) != 0;
      // Counts the ends of a repeating motion. With endcnt 2, the first end makes motcnt 1 and the
      // second makes it 2, which sets END.
      if (atEnd && (m.flg & UMY_FLG_LOOPCNT)) {
        m.motcnt++;
        if (m.motcnt == m.endcnt) m.flg = (m.flg & ~UMY_FLG_LOOPCNT) | UMY_FLG_END;
      }
      if (atEnd && (m.flg & UMY_FLG_ENDREQ)) m.flg = (m.flg & ~UMY_FLG_ENDREQ) | UMY_FLG_END;
    }
    // END set by the head just above halts the head here and the later slots in the same frame, so
    // the parts stop together.
    if ((m.flg & (UMY_FLG_PAUSE | UMY_FLG_END)) && !gimcgAnimateGet(o, 0)) gimcgAnimateSet(o, 0, 1);
    // 11. face list
    if (!faceDone) {
      faceDone = true;
      const s16* l = faceList(m);
      const s32 k = facePair(l, gimcgMotTimeGet(o, 0));
      if (k >= 0) {
        const s32 f = l[2 * k];
        // The item is compared as well as the pair index because faceList may switch lists. At
        // time 2 both host lists are on pair 0, but one shows face 11 and the other face 0.
        if (!(k == m.facecnt && m.faceBuf.dat == faceOf(r, f).dat)) {
          m.facecnt = static_cast<s16>(k);
          m.faceBuf = faceOf(r, f);
          m.motfBuf = motfOf(r, f);
          m.flg |= UMY_FLG_FACE;
        }
      }
    }
  }
  // These are one-shot requests, used up by this step; pause, end and hide marks stay until
  // something clears them.
  m.flg &= ~(UMY_FLG_NEWMOT | UMY_FLG_DRAW | UMY_FLG_SWAP | UMY_FLG_FACE | UMY_FLG_DIRECT);
}

// The task function takes no argument, so each avatar needs its own entry point; uMyModelEntry
// picks it from uMyModelFuncTbl.
void uMyModelCont0() { uMyModelContSub(&umymodelcb[uMyInfoBuf[0].cbn], &uMyInfoBuf[0]); }
void uMyModelCont1() { uMyModelContSub(&umymodelcb[uMyInfoBuf[1].cbn], &uMyInfoBuf[1]); }
void uMyModelCont2() { uMyModelContSub(&umymodelcb[uMyInfoBuf[2].cbn], &uMyInfoBuf[2]); }
void uMyModelCont3() { uMyModelContSub(&umymodelcb[uMyInfoBuf[3].cbn], &uMyInfoBuf[3]); }
void uMyModelCont4() { uMyModelContSub(&umymodelcb[uMyInfoBuf[4].cbn], &uMyInfoBuf[4]); }
void (*const uMyModelFuncTbl[U_MY_INFO_NUM])() = {uMyModelCont0, uMyModelCont1, uMyModelCont2, uMyModelCont3,
                                                  uMyModelCont4};

// The new group and screen mask reach existing objects at the next frame step, through the DRAW
// flag.
void uMyInfoDrawSet(s32 no, s32 grpno, s32 scrno) {
  if (UMyInfo* m = info(no)) {
    m->grp = grpno;
    m->scr = scrno;
    m->flg |= UMY_FLG_DRAW;
  }
}

void uMyInfoPosSet(s32 no, f32 x, f32 y, f32 z) {
  if (UMyInfo* m = info(no)) m->px = x, m->py = y, m->pz = z;
}
void uMyInfoRotSet(s32 no, f32 x, f32 y, f32 z) {
  if (UMyInfo* m = info(no)) m->rx = x, m->ry = y, m->rz = z;
}
void uMyInfoScaleSet(s32 no, f32 x, f32 y, f32 z) {
  if (UMyInfo* m = info(no)) m->sx = x, m->sy = y, m->sz = z;
}

namespace {
void flgSet(s32 no, u32 bit, bool on) {
  if (UMyInfo* m = info(no)) m->flg = on ? (m->flg | bit) : (m->flg & ~bit);
}
void cbHide(s32 no, s32 parts, bool on) {
  if (!info(no) || parts < 0 || parts > 7) return;
  // Uses no * 8 and not cbn, which is 0 until the avatar is entered. uMyModelEntry fills the slots
  // afresh, so a part hidden before it shows again.
  UMyModelCb& c = umymodelcb[no * 8 + parts];
  c.flg = on ? (c.flg | UMYCB_HIDE) : (c.flg & ~UMYCB_HIDE);
}
}  // namespace

void uMyInfoNoDispSet(s32 no) { flgSet(no, UMY_FLG_NODISP, true); }
void uMyInfoDispSet(s32 no) { flgSet(no, UMY_FLG_NODISP, false); }
void uMyInfoNoSeSet(s32 no) { flgSet(no, UMY_FLG_NOSE, true); }
void uMyInfoSeSet(s32 no) { flgSet(no, UMY_FLG_NOSE, false); }
void uMyInfoNoModifySet(s32 no) { flgSet(no, UMY_FLG_NOMODIFY, true); }
void uMyInfoModifySet(s32 no) { flgSet(no, UMY_FLG_NOMODIFY, false); }
void uMyModelcbNoDispSet(s32 no, s32 parts) { cbHide(no, parts, true); }
void uMyModelcbDispSet(s32 no, s32 parts) { cbHide(no, parts, false); }

// Moves the face objects of running avatars to the eye position of the camera that draws them. A
// face without a head also gets its place from the frame step, so there this must run later.
void uMyModelFaceModify() {
  GpView eye[GP_VIEW_NUM];
  bool done[GP_VIEW_NUM] = {};
  for (UMyInfo& m : uMyInfoBuf) {
    if (m.task < 0 || m.task >= TASKCB_MAX || !taskcbCheck(m.task)) continue;
    UMyModelCb& c = umymodelcb[m.cbn + kSlotFace];
    if (!inUse(c)) continue;
    // The lowest set bit of scr names the camera: scr 6 gives camera 1, and a mask with no camera
    // bit gives camera 0.
    s32 cam = 0;
    while (cam < GP_VIEW_NUM && !(m.scr & (1 << cam))) cam++;
    if (cam == GP_VIEW_NUM) cam = 0;
    // Each camera is worked out at most once per call, on a local copy, and shared by the avatars
    // that use it.
    if (!done[cam]) {
      eye[cam] = gpViewBuf[cam];
      gpViewPrmSet(&eye[cam]);
      done[cam] = true;
    }
    c.cbp->tx = eye[cam].eyex;
    c.cbp->ty = eye[cam].eyey;
    c.cbp->tz = eye[cam].eyez;
  }
}

// Restarts the motion from its beginning even if it is already the current one; uMyInfoMotSet2
// lets it run on.
void uMyInfoMotSet(s32 no, s32 mot) {
  if (UMyInfo* m = info(no)) motStart(*m, mot, 0);
}
void uMyInfoMotSet2(s32 no, s32 mot) {
  UMyInfo* m = info(no);
  if (!m) return;
  // The same motion keeps its timer, cues and face; only the bits that motStart also clears are
  // dropped.
  if (mot == m->mot) {
    m->flg &= ~0x3F000000u;
  } else {
    motStart(*m, mot, 0);
  }
}
// Besides starting the motion directly, asks for the swap of the part fetched by uMyModelLoad2, so
// that read must have finished first.
void uMyInfoMotSet3(s32 no, s32 mot) {
  if (UMyInfo* m = info(no)) motStart(*m, mot, UMY_FLG_DIRECT | UMY_FLG_SWAP);
}
void uMyInfoMotSet4(s32 no, s32 mot) {
  if (UMyInfo* m = info(no)) motStart(*m, mot, UMY_FLG_DIRECT);
}
// Plays the motion once and halts at its end, which uMyInfoMotEndCk then reports.
void uMyInfoMotEndSet(s32 no, s32 mot) {
  if (UMyInfo* m = info(no)) motStart(*m, mot, UMY_FLG_ENDREQ);
}
void uMyInfoMotEndReq(s32 no) { flgSet(no, UMY_FLG_ENDREQ, true); }
// Returns the flag bit itself, so test it against zero and not against 1.
u32 uMyInfoMotEndCk(s32 no) { return info(no) ? uMyInfoBuf[no].flg & UMY_FLG_END : 0; }
void uMyInfoMotPauseSet(s32 no) { flgSet(no, UMY_FLG_PAUSE, true); }
