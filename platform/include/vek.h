// Movie decoder for the project's own movie payload inside the VEK container.
//
// Payload of a video component (big-endian): u16 width, u16 height, then the Y plane
// (width x height bytes), the U plane and the V plane (width/2 x height/2 bytes each),
// each row by row. The decoder writes the planes in the 8-bit intensity texture layout
// (8 x 4 texel tiles), so width must be a multiple of 16 and height a multiple of 8.
//
// Payload of one audio track: u32 number of stereo samples, then that many left/right
// pairs of big-endian signed 16-bit samples. Decoded sound is interleaved stereo in host
// order.
#pragma once

#include "common/types.h"

constexpr u32 VEK_VERSION = 0x00011000;
constexpr u32 VEK_MAX_COMPONENTS = 16;
constexpr u32 VEK_COMPONENT_VIDEO = 0;
constexpr u32 VEK_COMPONENT_AUDIO = 1;
constexpr u32 VEK_HEADER_SIZE = 48;
constexpr u32 VEK_WORK_SIZE = 4096;
constexpr u32 VEK_VIDEO_PAYLOAD_HEADER = 4;
constexpr u32 VEK_AUDIO_PAYLOAD_HEADER = 4;

// Nonzero when the decoder is ready.
BOOL VEKInit();
// Decodes one video component of dataSize bytes into planes of xSize x ySize (Y) and
// xSize/2 x ySize/2 (U, V). 0 on success; nonzero when the data are short, damaged or of
// another picture size (the planes are then left as they were).
s32 VEKVideoDecode(const void* data, u32 dataSize, u32 xSize, u32 ySize, u8* yPlane, u8* uPlane, u8* vPlane,
                   void* work);
// Decodes one audio track of dataSize bytes into out (room for maxSamples stereo samples);
// returns the stereo samples written, 0 for damaged data or one that would not fit.
u32 VEKAudioDecode(s16* out, u32 maxSamples, const void* data, u32 dataSize, u32 flags);
