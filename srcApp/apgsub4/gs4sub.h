// Glide rules, angles, arrival ratios, keyed path motion, camera set-up and full-width
// numbers shared by the quiz screen elements, cameras and menus.
#pragma once

#include "common/types.h"

struct GpView;
struct ObjCb;
struct MsgCb;

// One key of a path: position, heading in degrees and the key's time in frames.
struct Gs4PointKey {
  f32 px, py, pz;
  f32 ry;
  f32 time;
};

// Move types of gs4MovePos.
constexpr s32 GS4_MOVE_TRG = 100;       // toward trg at constant speed
constexpr s32 GS4_MOVE_SRT = 200;       // toward srt at constant speed
constexpr s32 GS4_MOVE_TRG_SLOW = 300;  // toward trg, slowing over the last 30 %
constexpr s32 GS4_MOVE_SRT_SLOW = 400;  // toward srt, leaving trg slowly

s32 gs4NumToCharChange(s8* chr, s64 num, u8 comma);

// One step of *now toward its goal; 1 once it stands on the goal.
s32 gs4MovePos(f32* now, f32 srt, f32 trg, f32 speed, s32 type);

void gs4AngleCheck(f32* angle);          // into [0, 360)
f32 gs4ShortAngleGet(f32 trg, f32 srt);  // shortest signed turn from srt to trg

void gs4PosRatioGet(f32* ratioX, f32* ratioY, f32 trgX, f32 trgY, f32 srtX, f32 srtY);
void gs4PluralRatioGet(f32* ratio, f32* trg, f32* srt, s32 count);
void gs4ViewRatioGet(f32* ratioPx, f32* ratioPy, f32* ratioPz, f32* ratioRx, f32* ratioRy, f32* ratioRz, f32* ratioDs,
                     GpView& trgView, GpView& srtView);

// Position and heading at *time on the Hermite path through pos[0..datCnt-1]; *time then
// grows by the frame step. 1 once the path has ended (without loop).
s32 gs4PointsMove(f32* px, f32* py, f32* pz, f32* ry, f32* time, Gs4PointKey* pos, s32 datCnt, s32 loop);

void gs4LightWaveCameraSet(GpView* view, f32 x, f32 y, f32 z, f32 h, f32 p, f32 b);

// Moves message block msgcbp so that its origin becomes (x, y).
void gs4CtrlBasePos(f32 x, f32 y, MsgCb* msgcbp);

// The stop flag of cell-animation slot index: 1 stopped, 0 running (or no cell animation).
s32 gs4AnmcgAnimateGet(ObjCb* cbp, s32 index);
