// Reads a frame PNG written by quizmain --frames-out and counts the pixels of a rectangle
// that are lit (a channel above 64), or, with a colour, those within TOL of R, G and B in
// every channel: frame_probe FILE X0 Y0 X1 Y1 MIN MAX [R G B TOL].
// Prints the count; exits 0 when it lies in [MIN, MAX], 1 otherwise, 2 on errors.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 8 && argc != 12) {
    std::fprintf(stderr, "usage: frame_probe FILE X0 Y0 X1 Y1 MIN MAX [R G B TOL]\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::fprintf(stderr, "frame_probe: cannot read %s\n", argv[1]);
    return 2;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "frame_probe: cannot decode %s\n", argv[1]);
    return 2;
  }
  const long x0 = std::atol(argv[2]), y0 = std::atol(argv[3]), x1 = std::atol(argv[4]), y1 = std::atol(argv[5]);
  const long minLit = std::atol(argv[6]), maxLit = std::atol(argv[7]);
  const bool colour = argc == 12;
  const long want[3] = {colour ? std::atol(argv[8]) : 0, colour ? std::atol(argv[9]) : 0,
                        colour ? std::atol(argv[10]) : 0};
  const long tol = colour ? std::atol(argv[11]) : 0;
  auto near = [&](const unsigned char* p) {
    for (int c = 0; c < 3; ++c)
      if (std::labs(p[c] - want[c]) > tol) return false;
    return true;
  };
  const long w = image.width, h = image.height;
  long lit = 0;
  for (long y = y0 < 0 ? 0 : y0; y < y1 && y < h; ++y) {
    for (long x = x0 < 0 ? 0 : x0; x < x1 && x < w; ++x) {
      const unsigned char* p = &rgb[static_cast<size_t>(y * w + x) * 3];
      if (colour ? near(p) : (p[0] > 64 || p[1] > 64 || p[2] > 64)) ++lit;
    }
  }
  std::printf("%s: %ldx%ld, %ld %s pixels in (%ld, %ld)-(%ld, %ld)\n", argv[1], w, h, lit, colour ? "matching" : "lit",
              x0, y0, x1, y1);
  return lit >= minLit && lit <= maxLit ? 0 : 1;
}
