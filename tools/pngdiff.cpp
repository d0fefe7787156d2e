// Test tool: where two palette PNGs differ, as a picture. The picture is the
// second image dimmed, with every pixel whose colour differs in bright
// magenta, so that a reviewer sees at a glance what moved.
//
// usage: pngdiff EXPECTED.png ACTUAL.png DIFF.png
// Status 0 when the pixels are the same (no picture is written), 1 when they
// differ (the count and the box of differing pixels on standard output), 2
// when an image cannot be read or the picture written.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pngfile/pngfile.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<pngfile::Rgb> palette;

  // The colour at (x, y); none outside the image.
  bool At(int x, int y, pngfile::Rgb& c) const {
    if (x >= width || y >= height) return false;
    const std::uint8_t index = pixels[static_cast<std::size_t>(y) * width + x];
    c = index < palette.size() ? palette[index] : pngfile::Rgb{0, 0, 0};
    return true;
  }
};

bool Read(const char* path, Image& image) {
  std::string error;
  if (pngfile::ReadPalettePng(path, image.width, image.height, image.pixels, error, &image.palette))
    return true;
  std::fprintf(stderr, "pngdiff: %s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pngdiff EXPECTED.png ACTUAL.png DIFF.png\n");
    return 2;
  }
  Image expected, actual;
  if (!Read(argv[1], expected) || !Read(argv[2], actual)) return 2;
  const int width = std::max(expected.width, actual.width);
  const int height = std::max(expected.height, actual.height);
  // Index 0 marks a difference; 1 + g is a grey of level g, 0 to 63.
  std::vector<pngfile::Rgb> palette = {{0xFF, 0x00, 0xFF}};
  for (int g = 0; g < 64; ++g) {
    const auto v = static_cast<std::uint8_t>(g);
    palette.push_back({v, v, v});
  }
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height, 0);
  long count = 0;
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pngfile::Rgb a{}, b{};
      const bool inA = expected.At(x, y, a), inB = actual.At(x, y, b);
      std::uint8_t& out = picture[static_cast<std::size_t>(y) * width + x];
      if (inA && inB && a.r == b.r && a.g == b.g && a.b == b.b) {
        out = static_cast<std::uint8_t>(1 + (b.r + b.g + b.b) / 12);  // a quarter of the light
        continue;
      }
      ++count;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return 0;
  std::string error;
  if (!pngfile::WritePalettePng(argv[3], width, height, picture, palette, error)) {
    std::fprintf(stderr, "pngdiff: %s\n", error.c_str());
    return 2;
  }
  std::printf("%ld pixels differ, in x %d..%d, y %d..%d", count, left, right, top, bottom);
  if (expected.width != actual.width || expected.height != actual.height)
    std::printf(" (%dx%d, was %dx%d)", actual.width, actual.height, expected.width,
                expected.height);
  std::printf("\n");
  return 1;
}
