// Camera animations: an eye position and view angles animated by a camera file, turned
// into the field of view, target point, angles and distance a camera record takes over.
#include <cmath>
#include <cstring>

#include "platform/include/os.h"
#include "srcSys/gimsys/gimfile.h"
#include "srcSys/gimsys/gimsys.h"
#include "srcSys/syssub/mem.h"

namespace {

// Reads a big-endian camera file in place and plays its first camera record. gimInitCameraEntry
// checks the directory, record, channels and keys once, and the later calls read them without
// further checks. The record keeps pointers into the file, so the file's memory must outlive it.
// Changing the time only moves the frame: gimCameraMotionEntry must run afterwards to evaluate the
// curves into t and r, which gimCameraMotionPrmGet then converts.
constexpr u32 GIM_CAMERA_SIZE = 12;
constexpr u32 GIM_CAMERAMOT_SIZE = 36;
constexpr f64 kDegToRad = 0.017453292519943295;
constexpr f32 kTargetDist = 1000.0f;

// Comparing with size - ofs avoids a sum that could wrap, and the first test keeps that
// subtraction from going below zero. With size 100 and offset 90, 12 bytes fail because only 10
// remain.
bool fits(u32 size, u64 ofs, u64 bytes) { return ofs <= size && bytes <= size - ofs; }

GimCameraPrm* refuse(const u8* file, u32 size, const char* why) {
  if (gimDamageFirstNamed(file, size)) OSReport("gim: damaged camera file: %s\n", why);
  return nullptr;
}

// Camera record 0's fields.
f32 cameraFov(const GimCameraPrm* cpp) { return bef32(cpp->camerap); }
s32 cameraMotcnt(const GimCameraPrm* cpp) { return bes32(cpp->camerap + 4); }
// Does no range check of its own; outside channelsFit, callers depend on that check having passed.
const u8* cameraChannel(const GimCameraPrm* cpp, s32 i) {
  return cpp->basecamera + be32(cpp->camerap + 8) + GIM_CAMERAMOT_SIZE * static_cast<u32>(i);
}

// Every channel of camera record 0, with its keys, lies inside the file.
bool channelsFit(const GimCameraPrm* cpp, u32 size) {
  const s32 n = cameraMotcnt(cpp);
  // The product is taken in 64 bits because a large count times 36 would wrap in 32 bits and could
  // pass as small.
  if (n < 0 || !fits(size, be32(cpp->camerap + 8), static_cast<u64>(n) * GIM_CAMERAMOT_SIZE)) return false;
  for (s32 i = 0; i < n; ++i) {
    const u8* ch = cameraChannel(cpp, i);
    const s32 count = bes32(ch + 28);
    // A channel without keys is refused too, so the curve evaluation has at least one key to read.
    if (count < 1 || !fits(size, be32(ch + 32), static_cast<u64>(count) * GIM_LINEARKEY_SIZE)) return false;
  }
  return true;
}

}  // namespace

GimCameraPrm* gimInitCameraEntry(const void* headp, u32 size) {
  const u8* base = static_cast<const u8*>(headp);
  if (!base) return nullptr;
  u32 cameraOfs = 0;  // 0: no camera records
  s32 cameraNum = 0;
  f32 scale = 1.0f;
  // The walk ends at the end chunk; a directory lacking one runs into the size check and is
  // refused.
  for (u32 ofs = GIM_DIR_OFS;; ofs += GIM_HEAD_SIZE) {
    if (!fits(size, ofs, GIM_HEAD_SIZE)) return refuse(base, size, "chunk directory outside the file");
    const s16 type = bes16(base + ofs);
    if (type == GIM_CHUNK_END) break;
    const u32 prm2 = be32(base + ofs + 4);
    if (type == GIM_CHUNK_CAMERA) {
      // A zero offset keeps the one from an earlier camera chunk, while the count is still
      // replaced.
      if (prm2 != 0) cameraOfs = prm2;
      cameraNum = bes16(base + ofs + 2);
    } else if (type == GIM_CHUNK_SCALE) {
      scale = static_cast<f32>(static_cast<s32>(prm2));
    }
  }
  // A file without cameras is not reported as damaged; it just gives no record.
  if (cameraOfs == 0 || cameraNum <= 0) return nullptr;
  if (!fits(size, cameraOfs, GIM_CAMERA_SIZE)) return refuse(base, size, "camera record outside the file");

  auto* cpp = static_cast<GimCameraPrm*>(memMalloc(1, 32, sizeof(GimCameraPrm)));
  if (!cpp) return nullptr;
  std::memset(cpp, 0, sizeof(GimCameraPrm));
  cpp->headcamerap = base;
  cpp->basecamera = base;
  cpp->camerap = base + cameraOfs;
  cpp->cameraNum = cameraNum;
  cpp->scale = scale;
  if (!channelsFit(cpp, size)) {
    memFree(cpp);
    return refuse(base, size, "camera channels or keys outside the file");
  }
  // Starting pose: the first keys.
  gimCameraMotionEntry(cpp);
  return cpp;
}

void gimInitCameraClear(GimCameraPrm* cpp) {
  if (cpp) memFree(cpp);
}

void gimCameraMotionEntry(GimCameraPrm* cpp) {
  if (!cpp) return;
  const s32 n = cameraMotcnt(cpp);
  // An axis with no channel keeps its previous value, which is 0 after loading. Only translations
  // take the file's scale, since angles do not depend on the unit of length.
  for (s32 i = 0; i < n; ++i) {
    const u8* ch = cameraChannel(cpp, i);
    const s32 type = bes32(ch);
    const s32 axis = bes32(ch + 16);
    if ((type != GIM_MOT_TRANS && type != GIM_MOT_ROT) || axis < 0 || axis > 2) continue;
    const f32 v = gimCurveValue(cpp->basecamera + be32(ch + 32), bes32(ch + 28), 0, cpp->frame);
    Vec& dst = type == GIM_MOT_TRANS ? cpp->t : cpp->r;
    f32* c = axis == 0 ? &dst.x : axis == 1 ? &dst.y : &dst.z;
    *c = type == GIM_MOT_TRANS ? v * cpp->scale : v;
  }
}

f32 gimCameraMotionMaxTimeGet(GimCameraPrm* cpp) {
  // Without channels the animation has no length.
  if (!cpp || cameraMotcnt(cpp) < 1) return 0.0f;
  // The first channel's end time stands for the whole animation.
  return bef32(cameraChannel(cpp, 0) + 4);
}

void gimCameraMotionTimeAdd(GimCameraPrm* cpp, f32 addtime) {
  // Pausing stops only this advance; gimCameraMotionTimeSet still moves a paused animation.
  if (!cpp || (cpp->flag & GIM_CG_PAUSE)) return;
  gimFrameAdvance(&cpp->frame, &cpp->flag, GIM_CG_HOLD, GIM_CG_ENDPASSED, addtime, gimCameraMotionMaxTimeGet(cpp));
}

s32 gimCameraMotionPrmGet(GimCameraPrm* cpp, f32* fov, f32* atx, f32* aty, f32* atz, f32* rotx, f32* roty, f32* rotz,
                          f32* dist) {
  if (!cpp) return 0;
  // The target lies 1000 units from the eye along the view direction. With both angles 0 it is at
  // z - 1000; turning y to 90 degrees moves it to x - 1000, and x at 90 gives y + 1000. The angles
  // are handed back in degrees. A null record returns 0 and leaves the outputs untouched.
  const f64 rx = cpp->r.x * kDegToRad, ry = cpp->r.y * kDegToRad;
  *fov = cameraFov(cpp);
  *atx = static_cast<f32>(cpp->t.x - kTargetDist * std::cos(rx) * std::sin(ry));
  *aty = static_cast<f32>(cpp->t.y + kTargetDist * std::sin(rx));
  *atz = static_cast<f32>(cpp->t.z - kTargetDist * std::cos(rx) * std::cos(ry));
  *rotx = cpp->r.x;
  *roty = cpp->r.y;
  *rotz = cpp->r.z;
  *dist = kTargetDist;
  return 1;
}

f32 gimCameraMotionTimeGet(GimCameraPrm* cpp) { return cpp ? cpp->frame : 0.0f; }

void gimCameraMotionTimeSet(GimCameraPrm* cpp, f32 frame) {
  if (cpp) cpp->frame = frame;
}

// Mode 0 resumes, 1 pauses and any other value toggles.
void gimCameraMotionOnOffSet(GimCameraPrm* cpp, s32 mode) {
  if (!cpp) return;
  if (mode == 0) {
    cpp->flag &= static_cast<u8>(~GIM_CG_PAUSE);
  } else if (mode == 1) {
    cpp->flag |= GIM_CG_PAUSE;
  } else {
    cpp->flag ^= GIM_CG_PAUSE;
  }
}
