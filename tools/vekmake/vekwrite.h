// Writes movies in the VEK container with the decoder's own payload (see vek.h): one
// video component and, when the movie has sound, one audio component of several tracks.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "common/types.h"

namespace vekwrite {

struct Frame {
  std::vector<u8> y, u, v;               // planes row by row (xSize x ySize, half size)
  std::vector<std::vector<s16>> tracks;  // per track: interleaved stereo samples
};

struct Movie {
  u32 xSize = 0, ySize = 0;
  u32 frequency = 32000;
  u32 numTracks = 0;        // 0: no sound
  bool audioFirst = false;  // put the audio component before the video one
  std::vector<Frame> frames;
};

inline u32 align32(u32 v) { return (v + 31) & ~31u; }

inline void put32(std::vector<u8>& out, u32 v) {
  const size_t at = out.size();
  out.resize(at + 4);
  putBe32(&out[at], v);
}

inline std::vector<u8> videoPayload(const Movie& m, const Frame& f) {
  std::vector<u8> d(4);
  putBe16(&d[0], static_cast<u16>(m.xSize));
  putBe16(&d[2], static_cast<u16>(m.ySize));
  d.insert(d.end(), f.y.begin(), f.y.end());
  d.insert(d.end(), f.u.begin(), f.u.end());
  d.insert(d.end(), f.v.begin(), f.v.end());
  return d;
}

// All tracks of a frame padded to one common size (the component's size entry).
inline std::vector<std::vector<u8>> audioPayloads(const Frame& f, u32 numTracks) {
  std::vector<std::vector<u8>> out;
  size_t longest = 0;
  for (u32 t = 0; t < numTracks; ++t) {
    const std::vector<s16> none;
    const std::vector<s16>& s = t < f.tracks.size() ? f.tracks[t] : none;
    std::vector<u8> d;
    put32(d, static_cast<u32>(s.size() / 2));
    for (s16 x : s) {
      d.resize(d.size() + 2);
      putBe16(&d[d.size() - 2], static_cast<u16>(x));
    }
    longest = std::max(longest, d.size());
    out.push_back(std::move(d));
  }
  for (auto& d : out) d.resize(align32(static_cast<u32>(longest)), 0);
  return out;
}

inline std::vector<u8> write(const Movie& m) {
  const bool sound = m.numTracks > 0;
  const u32 numComp = sound ? 2 : 1;
  std::vector<std::vector<u8>> frames;
  u32 audioMax = 0;
  for (const Frame& f : m.frames) {
    std::vector<std::vector<u8>> comps;
    std::vector<u32> sizes;
    std::vector<u8> audio;
    u32 trackSize = 0;
    if (sound) {
      for (u32 t = 0; t < m.numTracks && t < f.tracks.size(); ++t) {
        audioMax = std::max(audioMax, static_cast<u32>(f.tracks[t].size() / 2));
      }
      for (auto& d : audioPayloads(f, m.numTracks)) {
        trackSize = static_cast<u32>(d.size());
        audio.insert(audio.end(), d.begin(), d.end());
      }
    }
    std::vector<u8> video = videoPayload(m, f);
    video.resize(align32(static_cast<u32>(video.size())), 0);
    if (sound && m.audioFirst) {
      comps = {audio, video};
      sizes = {trackSize, static_cast<u32>(video.size())};
    } else if (sound) {
      comps = {video, audio};
      sizes = {static_cast<u32>(video.size()), trackSize};
    } else {
      comps = {video};
      sizes = {static_cast<u32>(video.size())};
    }
    std::vector<u8> fr;
    put32(fr, 0);
    put32(fr, 0);
    for (u32 s : sizes) put32(fr, s);
    for (auto& c : comps) fr.insert(fr.end(), c.begin(), c.end());
    fr.resize(align32(static_cast<u32>(fr.size())), 0);  // frames start on 32-byte boundaries
    frames.push_back(std::move(fr));
  }
  // Each frame names the sizes of its neighbours.
  for (size_t i = 0; i < frames.size(); ++i) {
    putBe32(&frames[i][0], i + 1 < frames.size() ? static_cast<u32>(frames[i + 1].size()) : 0);
    putBe32(&frames[i][4], i > 0 ? static_cast<u32>(frames[i - 1].size()) : 0);
  }
  u32 bufSize = 0;
  for (auto& f : frames) bufSize = std::max(bufSize, static_cast<u32>(f.size()));

  std::vector<u8> out(64, 0);
  std::memcpy(&out[0], "VEK", 4);
  putBe32(&out[4], 0x00011000);
  putBe32(&out[8], bufSize);
  putBe32(&out[12], audioMax);
  putBef32(&out[16], 60.0f);
  putBe32(&out[20], static_cast<u32>(frames.size()));
  putBe32(&out[24], frames.empty() ? 0 : static_cast<u32>(frames[0].size()));
  const u32 compAt = 64;
  putBe32(&out[32], compAt);
  put32(out, numComp);
  out.resize(out.size() + 16, 0);
  const bool audioAt0 = sound && m.audioFirst;
  out[compAt + 4] = audioAt0 ? 1 : 0;
  if (sound) out[compAt + 5] = audioAt0 ? 0 : 1;
  auto putVideo = [&] {
    put32(out, m.xSize);
    put32(out, m.ySize);
    put32(out, 0);
  };
  auto putAudio = [&] {
    put32(out, 2);
    put32(out, m.frequency);
    put32(out, audioMax);
    put32(out, m.numTracks);
  };
  if (audioAt0) {
    putAudio();
    putVideo();
  } else {
    putVideo();
    if (sound) putAudio();
  }
  out.resize(align32(static_cast<u32>(out.size())), 0);
  const u32 dataAt = static_cast<u32>(out.size());
  for (auto& f : frames) out.insert(out.end(), f.begin(), f.end());
  putBe32(&out[28], static_cast<u32>(out.size()) - dataAt);
  putBe32(&out[40], dataAt);
  putBe32(&out[44], frames.empty() ? dataAt : static_cast<u32>(out.size() - frames.back().size()));
  return out;
}

// A test picture: every sample of frame n's planes is a value that names the frame and
// the plane (Y: 16 + n, U: 64 + n, V: 128 + n, wrapping), and per track t and sample i the
// left channel is 1000 t + n and the right one -(1000 t + n) - i.
inline Movie pattern(u32 xSize, u32 ySize, u32 numFrames, u32 numTracks, u32 samplesPerFrame) {
  Movie m;
  m.xSize = xSize;
  m.ySize = ySize;
  m.numTracks = numTracks;
  for (u32 n = 0; n < numFrames; ++n) {
    Frame f;
    f.y.assign(static_cast<size_t>(xSize) * ySize, static_cast<u8>(16 + n));
    f.u.assign(static_cast<size_t>(xSize / 2) * (ySize / 2), static_cast<u8>(64 + n));
    f.v.assign(static_cast<size_t>(xSize / 2) * (ySize / 2), static_cast<u8>(128 + n));
    for (u32 t = 0; t < numTracks; ++t) {
      std::vector<s16> s;
      for (u32 i = 0; i < samplesPerFrame; ++i) {
        s.push_back(static_cast<s16>(1000 * t + n));
        s.push_back(static_cast<s16>(-static_cast<s32>(1000 * t + n) - static_cast<s32>(i)));
      }
      f.tracks.push_back(std::move(s));
    }
    m.frames.push_back(std::move(f));
  }
  return m;
}

}  // namespace vekwrite
