// Glide rules, angles, arrival ratios, path motion, camera set-up and full-width numbers.
#include "srcApp/apgsub4/gs4sub.h"

#include <cmath>

#include "srcApp/apgsub2/msgctrl.h"
#include "srcApp/apgsub3/apg3sub.h"
#include "srcSys/syssub/dtscg.h"
#include "srcSys/syssub/gpview.h"
#include "srcSys/syssub/objcb.h"
#include "srcSys/works0/works0.h"

// Stateless helpers for things that move or count on screen: callers keep the positions, times and
// views, pass them in and call again each frame. gs4MovePos advances one value and reports its
// arrival, while the ratio functions scale several speeds so that unequal distances are covered in
// the same time. gs4ViewRatioGet joins both angle and ratio helpers: it turns two views into seven
// differences, taking rotations the short way round. gs4PointsMove instead follows timed keys and
// moves the caller's clock on by mainCpuFrameRate.
s32 gs4NumToCharChange(s8* chr, s64 num, u8 comma) {
  s32 n = 0;
  u64 mag = static_cast<u64>(num);
  if (num < 0) {
    *chr++ = '-';
    mag = ~mag + 1;  // magnitude, also for the most negative value
    n = 1;
  }
  // Eleven places hold magnitudes up to 99,999,999,999. The minus sign, one byte, counts as one
  // character in the result.
  return n + apg3NumDigitsPut(chr, mag, 11, comma);
}

// An unknown type returns 0 and leaves *now alone, so a caller waiting for 1 would wait on. speed
// is the distance for this one call; callers scale it by the frame rate themselves.
s32 gs4MovePos(f32* now, f32 srt, f32 trg, f32 speed, s32 type) {
  f32 goal;
  bool slow = false;
  switch (type) {
    case GS4_MOVE_TRG: goal = trg; break;
    case GS4_MOVE_SRT: goal = srt; break;
    case GS4_MOVE_TRG_SLOW:
      goal = trg;
      slow = true;
      break;
    case GS4_MOVE_SRT_SLOW:
      goal = srt;
      slow = true;
      break;
    default: return 0;
  }
  // The exact comparison works because arrival below stores goal itself, not a sum near it.
  if (*now == goal) return 1;
  f32 f = 1.0f;
  if (slow && trg != srt) {
    // The factor always comes from the distance to trg.
    const f32 r = std::fabs(trg - *now) / std::fabs(trg - srt);
    // With srt 0, trg 100 and *now 85, r is 0.15 and the step is halved. The floor of 0.01 matters
    // for GS4_MOVE_SRT_SLOW, which starts on trg with r = 0 and would otherwise never leave it.
    if (r <= 0.3f) f = std::fmax(r / 0.3f, 0.01f);
  }
  const f32 step = speed * f;
  if (*now > goal) {
    const f32 next = *now - step;
    if (next < goal) {
      *now = goal;
      return 1;
    }
    *now = next;
  } else {
    const f32 next = *now + step;
    if (next > goal) {
      *now = goal;
      return 1;
    }
    *now = next;
  }
  return 0;
}

void gs4AngleCheck(f32* angle) {
  // One remainder instead of a loop of 360 steps: exact, and it ends for any value.
  if (!std::isfinite(*angle)) {
    *angle = 0;
    return;
  }
  f32 a = std::fmod(*angle, 360.0f);
  // fmod keeps the sign of its input: -30 stays -30 and becomes 330 here.
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which lies outside the range.
  if (a >= 360.0f) a -= 360.0f;
  *angle = a;
}

// Expects both angles within one turn of each other, as gs4AngleCheck leaves them. From 350 to 10
// the result is 20, from 10 to 350 it is -20; an exact half turn gives -180 both ways.
f32 gs4ShortAngleGet(f32 trg, f32 srt) {
  const f32 d = std::fabs(trg - srt);
  if (trg > srt) return 360.0f - d > d ? d : -(360.0f - d);
  if (trg < srt) return d > 360.0f - d ? 360.0f - d : -d;
  return 0;
}

// The longer axis gets 1 and the shorter its share: distances 30 and 40 give 0.75 and 1. Equal
// distances, two zeros included, skip the division.
void gs4PosRatioGet(f32* ratioX, f32* ratioY, f32 trgX, f32 trgY, f32 srtX, f32 srtY) {
  const f32 dx = std::fabs(trgX - srtX);
  const f32 dy = std::fabs(trgY - srtY);
  if (dx > dy) {
    *ratioX = 1;
    *ratioY = dy / dx;
  } else if (dy > dx) {
    *ratioX = dx / dy;
    *ratioY = 1;
  } else {
    *ratioX = 1;
    *ratioY = 1;
  }
}

void gs4PluralRatioGet(f32* ratio, f32* trg, f32* srt, s32 count) {
  s32 big = -1;
  f32 largest = 0;
  for (s32 i = 0; i < count; ++i) {
    if (std::fabs(trg[i] - srt[i]) > largest) {
      largest = std::fabs(trg[i] - srt[i]);
      big = i;
    }
  }
  if (big < 0) return;  // nothing to move: ratios untouched
  // Distances 2, 8 and 4 give 0.25, 1 and 0.5.
  for (s32 i = 0; i < count; ++i) ratio[i] = i == big ? 1.0f : std::fabs(trg[i] - srt[i]) / largest;
}

void gs4ViewRatioGet(f32* ratioPx, f32* ratioPy, f32* ratioPz, f32* ratioRx, f32* ratioRy, f32* ratioRz, f32* ratioDs,
                     GpView& trgView, GpView& srtView) {
  // Differences are taken here and compared with zeros, because plain subtraction inside
  // gs4PluralRatioGet would measure a turn across 0 degrees the long way. Degrees and lengths
  // compete as bare numbers for the largest.
  f32 d[7] = {trgView.atx - srtView.atx,
              trgView.aty - srtView.aty,
              trgView.atz - srtView.atz,
              gs4ShortAngleGet(trgView.rotx, srtView.rotx),
              gs4ShortAngleGet(trgView.roty, srtView.roty),
              gs4ShortAngleGet(trgView.rotz, srtView.rotz),
              trgView.dist - srtView.dist};
  f32 zero[7] = {};
  f32 r[7] = {};
  gs4PluralRatioGet(r, d, zero, 7);
  bool moves = false;
  for (f32 v : d) moves = moves || v != 0;
  // Equal views leave the caller's seven ratios as they were.
  if (!moves) return;
  // The rotation ratios also carry the direction of their turn.
  for (s32 i = 3; i < 6; ++i)
    if (d[i] < 0) r[i] = -r[i];
  f32* const out[7] = {ratioPx, ratioPy, ratioPz, ratioRx, ratioRy, ratioRz, ratioDs};
  for (s32 i = 0; i < 7; ++i) *out[i] = r[i];
}

s32 gs4PointsMove(f32* px, f32* py, f32* pz, f32* ry, f32* time, Gs4PointKey* pos, s32 datCnt, s32 loop) {
  if (datCnt < 1) return 1;  // no path
  for (s32 i = 0; i + 1 < datCnt; ++i) {
    const Gs4PointKey& k0 = pos[i];
    const Gs4PointKey& k1 = pos[i + 1];
    // A time outside the keys matches no segment and leaves the outputs unchanged.
    if (!(k0.time <= *time && *time <= k1.time)) continue;
    // The end tangent needs the key after the segment. A looped path takes pos[1], treating its
    // last key as a repeat of the first; an open path repeats its last key, so that tangent is
    // zero and the motion eases out.
    const Gs4PointKey& k2 = i + 2 < datCnt ? pos[i + 2] : (loop ? pos[1] : pos[datCnt - 1]);
    // Two keys at one time: the later key's values.
    const f32 t = k1.time > k0.time ? (*time - k0.time) / (k1.time - k0.time) : 1.0f;
    const f32 u = 1.0f - t;
    const f32 h00 = (1 + 2 * t) * u * u, h10 = t * u * u, h01 = t * t * (3 - 2 * t), h11 = t * t * (t - 1);
    // The end tangent p2 - p1 equals the start tangent of the next segment, so the curve passes a
    // key without a kink in its shape.
    auto herm = [&](f32 p0, f32 p1, f32 p2) { return h00 * p0 + h10 * (p1 - p0) + h01 * p1 + h11 * (p2 - p1); };
    *px = herm(k0.px, k1.px, k2.px);
    *py = herm(k0.py, k1.py, k2.py);
    *pz = herm(k0.pz, k1.pz, k2.pz);
    *ry = herm(k0.ry, k1.ry, k2.ry);
    break;
  }
  s32 result = 0;
  // The check uses the time just drawn, before it grows, so the last key is shown before the end
  // is reported. A loop drops any overshoot and restarts from 0.
  if (*time >= pos[datCnt - 1].time) {
    if (loop)
      *time = 0;
    else
      result = 1;
  }
  *time += mainCpuFrameRate;
  return result;
}

void gs4LightWaveCameraSet(GpView* view, f32 x, f32 y, f32 z, f32 h, f32 p, f32 b) {
  constexpr f64 kDegToRad = 0.017453292519943295;
  // Heading, pitch and z change sign between the source axes and the view's, while bank is kept.
  // With all angles 0 at the origin, the look-at point is (0, 0, -1000), as far ahead as dist
  // says.
  const f64 H = -h * kDegToRad;
  const f64 P = -p * kDegToRad;
  view->atx = static_cast<f32>(x - 1000.0 * std::cos(P) * std::sin(H));
  view->aty = static_cast<f32>(y + 1000.0 * std::sin(P));
  view->atz = static_cast<f32>(-z - 1000.0 * std::cos(P) * std::cos(H));
  view->rotx = -p;
  view->roty = -h;
  view->rotz = b;
  view->dist = 1000;
}

void gs4CtrlBasePos(f32 x, f32 y, MsgCb* msgcbp) { msgCtrlAddBasePos(x - msgcbp->baseX, y - msgcbp->baseY, msgcbp); }

s32 gs4AnmcgAnimateGet(ObjCb* cbp, s32 index) {
  const auto* a = static_cast<const DtsAnmCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_DTSANM));
  return a && (a->flag & DTSANMCB_FLAG_STOP) ? 1 : 0;
}
