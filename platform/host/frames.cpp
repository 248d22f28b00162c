// Frames out: each frame VI shows written as a PNG file (libpng), every N-th one when asked.
// A frame is encoded in memory and put in place whole through a fresh temporary file, so
// that a run stopped at any moment leaves only whole pictures under the frames' names. The
// encoding is the cheap one that suits these pictures (large areas of one colour): rows
// unfiltered, deflated at level 1. A frame that shows what the one before it showed (the
// same frame buffer bytes) is written with that frame's PNG bytes.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/vi.h"

namespace {

std::string outDir;
u32 every = 1;

// The picture last written: what it was made from and its PNG bytes.
struct LastFrame {
  bool valid = false;
  bool blank = false;  // black or no frame buffer
  u32 width = 0, height = 0;
  std::vector<u8> xfb;
  std::vector<u8> png;
};
LastFrame last;

// libpng's errors end the encoding quietly: the caller names the file.
extern "C" void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void pngWarning(png_structp, png_const_charp) {}
extern "C" void pngAppend(png_structp png, png_bytep bytes, png_size_t n) {
  auto* out = static_cast<std::vector<u8>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + n);
}
extern "C" void pngFlush(png_structp) {}

// RGB rows as PNG bytes into out; false when libpng fails (out of memory).
bool encodePng(const u8* rgb, u32 width, u32 height, std::vector<u8>& out) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, pngAppend, pngFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (u32 y = 0; y < height; ++y) png_write_row(png, const_cast<u8*>(rgb + static_cast<size_t>(y) * width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// False with errno set and why (the writer's reason, when given) when the file cannot be
// made or put in place.
bool writeWhole(const char* path, const std::vector<u8>& bytes, std::string* why) {
  int code = 0;
  if (hostWriteFileAtomic(path, bytes.data(), bytes.size(), why, &code)) return true;
  errno = code ? code : EIO;
  return false;
}

}  // namespace

void hostFramesOutSet(const char* dir, u32 keepEvery) {
  outDir = dir ? dir : "";
  every = keepEvery ? keepEvery : 1;
  last = LastFrame{};
}

BOOL hostWritePng(const char* path, const u8* rgb, u32 width, u32 height) {
  std::vector<u8> bytes;
  if (!encodePng(rgb, width, height, bytes)) {
    errno = ENOMEM;
    return FALSE;
  }
  return writeWhole(path, bytes, nullptr) ? TRUE : FALSE;
}

namespace {

// What VI scans out now: its size (640x480 when the mode gives none) and the frame buffer,
// nullptr while blanked or before there is one.
struct Shown {
  u32 width, height;
  const void* fb;
};
Shown shownNow() {
  const GXRenderModeObj& m = hostViMode();
  const void* fb = VIGetNextFrameBuffer();
  return {m.fbWidth ? m.fbWidth : 640u, m.xfbHeight ? m.xfbHeight : 480u, hostViIsBlack() ? nullptr : fb};
}

}  // namespace

void hostShownFrameSize(u32* width, u32* height) {
  const Shown shown = shownNow();
  *width = shown.width;
  *height = shown.height;
}

// The picture VI shows now: the frame buffer it scans out, black while blanked.
void hostShownFrameInto(u8* rgb, size_t pitch, u32 pixelBytes, u32 lines) {
  const Shown shown = shownNow();
  if (!shown.fb) {
    for (u32 y = 0; y < (lines ? lines : shown.height); ++y) {
      u8* row = rgb + y * pitch;
      if (pixelBytes == 4) {
        const u32 black = 0xFF000000u;
        for (u32 x = 0; x < shown.width; ++x) std::memcpy(row + 4 * x, &black, 4);
      } else {
        std::memset(row, 0, static_cast<size_t>(shown.width) * 3);
      }
    }
  } else {
    hostGxXfbToRgb(shown.fb, shown.width, shown.height, rgb, pitch, pixelBytes, lines);
  }
}

void hostShownFrameRgb(std::vector<u8>& rgb, u32* width, u32* height) {
  hostShownFrameSize(width, height);
  rgb.resize(static_cast<size_t>(*width) * *height * 3);
  hostShownFrameInto(rgb.data(), static_cast<size_t>(*width) * 3);
}

namespace {

// The PNG bytes of the frame shown now, made anew only when the frame buffer's bytes differ
// from those of the frame last written.
bool shownFramePng(const std::vector<u8>*& png) {
  const Shown shown = shownNow();
  const u32 width = shown.width, height = shown.height;
  const void* fb = shown.fb;
  const bool blank = !fb;
  const size_t xfbBytes = blank ? 0 : static_cast<size_t>(width) * height * 2;
  const bool same = last.valid && last.blank == blank && last.width == width && last.height == height &&
                    (blank || std::memcmp(last.xfb.data(), fb, xfbBytes) == 0);
  if (!same) {
    last.valid = false;
    std::vector<u8> rgb;
    u32 w, h;
    hostShownFrameRgb(rgb, &w, &h);
    if (!encodePng(rgb.data(), w, h, last.png)) return false;
    last.blank = blank, last.width = width, last.height = height;
    const u8* from = static_cast<const u8*>(fb);
    last.xfb.assign(from, from + xfbBytes);
    last.valid = true;
  }
  png = &last.png;
  return true;
}

}  // namespace

void hostFramesOutFrame(s64 frame) {
  if (outDir.empty()) return;
  // Only the frames kept are drawn, with the one before each (the frame buffer shown may be
  // the one drawn a frame earlier): every frame clears and draws the whole picture anew.
  const s64 next = frame + 1;
  hostGxSetDrawing(next % every == 0 || (next + 1) % every == 0);
  if (frame % every != 0) return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame%06lld.png", static_cast<long long>(frame));
  const std::string path = outDir + name;
  const std::vector<u8>* png = nullptr;
  std::string why;
  if (!shownFramePng(png)) {
    why = std::strerror(ENOMEM);
  } else if (writeWhole(path.c_str(), *png, &why)) {
    return;
  }
  // Named once: the run stops at this frame's end rather than lose every frame after it.
  std::fprintf(stderr, "host: %s: the frame is not written: %s\n", path.c_str(), why.c_str());
  outDir.clear();
  hostStopAtFrameEnd(HOST_EXIT_BAD_OPTION);
}
