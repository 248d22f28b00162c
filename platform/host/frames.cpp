// Frames out: each frame VI shows written as a PNG file (libpng), every N-th one when asked.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/include/host.h"
#include "platform/include/vi.h"

namespace {

std::string outDir;
u32 every = 1;

// libpng's errors end the write quietly: the caller names the file, with errno's reason.
extern "C" void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void pngWarning(png_structp, png_const_charp) {}

}  // namespace

void hostFramesOutSet(const char* dir, u32 keepEvery) {
  outDir = dir ? dir : "";
  every = keepEvery ? keepEvery : 1;
}

BOOL hostWritePng(const char* path, const u8* rgb, u32 width, u32 height) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return FALSE;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    const int why = errno;
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    unlink(path);  // no part of a picture left behind
    errno = why;
    return FALSE;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (u32 y = 0; y < height; ++y) png_write_row(png, const_cast<u8*>(rgb + static_cast<size_t>(y) * width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) == 0) return TRUE;
  const int why = errno;
  unlink(path);
  errno = why;
  return FALSE;
}

// The picture VI shows now: the frame buffer it scans out, black while blanked.
void hostShownFrameRgb(std::vector<u8>& rgb, u32* width, u32* height) {
  const GXRenderModeObj& m = hostViMode();
  *width = m.fbWidth ? m.fbWidth : 640;
  *height = m.xfbHeight ? m.xfbHeight : 480;
  rgb.assign(static_cast<size_t>(*width) * *height * 3, 0);
  const void* fb = VIGetNextFrameBuffer();
  if (!hostViIsBlack() && fb) hostGxXfbToRgb(fb, *width, *height, rgb.data());
}

void hostFramesOutFrame(s64 frame) {
  if (outDir.empty()) return;
  // Only the frames kept are drawn, with the one before each (the frame buffer shown may be
  // the one drawn a frame earlier): every frame clears and draws the whole picture anew.
  const s64 next = frame + 1;
  hostGxSetDrawing(next % every == 0 || (next + 1) % every == 0);
  if (frame % every != 0) return;
  std::vector<u8> rgb;
  u32 w, h;
  hostShownFrameRgb(rgb, &w, &h);
  char name[32];
  std::snprintf(name, sizeof name, "/frame%06lld.png", static_cast<long long>(frame));
  const std::string path = outDir + name;
  if (hostWritePng(path.c_str(), rgb.data(), w, h)) return;
  // Named once: the run stops at this frame's end rather than lose every frame after it.
  std::fprintf(stderr, "host: %s: cannot write the frame: %s\n", path.c_str(), std::strerror(errno));
  outDir.clear();
  hostStopAtFrameEnd(HOST_EXIT_BAD_OPTION);
}
