// Frames out: each frame shown is put in place whole under its name (never seen there empty
// or in part), and its PNG decodes to the picture VI shows, a repeated picture too.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/internal.h"
#include "platform/include/host.h"
#include "platform/include/vi.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 kWidth = 8, kHeight = 4;

std::string watched;  // the frame's own name
std::vector<std::string> steps;

// At every step of the write up to the rename: the frame's name does not exist yet, and the
// file being written is another one in the same folder.
void onStep(const char* step, const char* path) {
  const bool renamed = std::find(steps.begin(), steps.end(), std::string("rename")) != steps.end();
  steps.push_back(step);
  if (renamed) return;
  struct stat st;
  EXPECT_NE(::stat(watched.c_str(), &st), 0) << "before " << step << " of " << path;
  EXPECT_NE(std::string(path), watched);
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(watched).parent_path()) << path;
}

std::vector<u8> decoded(const std::string& path) {
  png_image im{};
  im.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&im, path.c_str())) return {};
  im.format = PNG_FORMAT_RGB;
  std::vector<u8> rgb(PNG_IMAGE_SIZE(im));
  if (im.width != kWidth || im.height != kHeight || !png_image_finish_read(&im, nullptr, rgb.data(), 0, nullptr)) {
    return {};
  }
  return rgb;
}

TEST(FramesOut, EachFrameIsPutInPlaceWholeAndShowsThePicture) {
  hostReset();
  char tmpl[] = "/tmp/framesoutXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  GXRenderModeObj mode{};
  mode.fbWidth = kWidth, mode.xfbHeight = kHeight;
  VIConfigure(&mode);
  std::vector<u8> xfb(kWidth * kHeight * 2);
  VISetNextFrameBuffer(xfb.data());
  VISetBlack(FALSE);
  hostFramesOutSet(dir.c_str(), 1);
  hostSetFileStepHook(onStep);
  // Two pictures: the first shown twice, then the second.
  auto paint = [&](int p) {
    for (size_t i = 0; i < xfb.size(); ++i) xfb[i] = static_cast<u8>(i * (p ? 29 : 53) + 40 * p + 16);
  };
  std::vector<u8> want[2];
  for (int p = 0; p < 2; ++p) {
    paint(p);
    want[p].resize(kWidth * kHeight * 3);
    hostGxXfbToRgb(xfb.data(), kWidth, kHeight, want[p].data());
  }
  ASSERT_NE(want[0], want[1]);
  const int pictureOf[3] = {0, 0, 1};
  for (int frame = 1; frame <= 3; ++frame) {
    const int p = pictureOf[frame - 1];
    paint(p);
    char name[32];
    std::snprintf(name, sizeof name, "/frame%06d.png", frame);
    watched = dir + name;
    steps.clear();
    hostFramesOutFrame(frame);
    EXPECT_NE(std::find(steps.begin(), steps.end(), std::string("rename")), steps.end()) << frame;
    EXPECT_EQ(decoded(watched), want[p]) << frame;
  }
  hostSetFileStepHook(nullptr);
  hostFramesOutSet(nullptr, 1);
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})), 3u);  // nothing beside
  hostReset();
  fs::remove_all(dir);
}

}  // namespace
