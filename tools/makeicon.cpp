// Build tool: the desktop icon from the program's own screen. Crops a square
// of a 640 x 480 screenshot (a palette PNG) and shrinks it to SIZE x SIZE,
// each icon pixel taking the commonest curve colour under it, else the grid's
// grey, else black, so that the one-pixel curves survive the shrinking.
//
// usage: makeicon SCREEN.png LEFT TOP SIDE SIZE OUT.png
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "pngfile/pngfile.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: makeicon SCREEN.png LEFT TOP SIDE SIZE OUT.png\n");
    return 2;
  }
  const int left = std::atoi(argv[2]), top = std::atoi(argv[3]), side = std::atoi(argv[4]),
            size = std::atoi(argv[5]);
  int width = 0, height = 0;
  std::vector<std::uint8_t> screen;
  std::string error;
  if (!pngfile::ReadPalettePng(argv[1], width, height, screen, error)) {
    std::fprintf(stderr, "makeicon: %s\n", error.c_str());
    return 1;
  }
  if (size < 1 || side < size || left < 0 || top < 0 || left + side > width ||
      top + side > height) {
    std::fprintf(stderr, "makeicon: the square does not lie on the screen\n");
    return 2;
  }
  constexpr std::uint8_t kGrey = 7;
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(size) * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int count[16] = {};
      for (int sy = top + y * side / size; sy < top + (y + 1) * side / size; ++sy) {
        for (int sx = left + x * side / size; sx < left + (x + 1) * side / size; ++sx) {
          ++count[screen[static_cast<std::size_t>(sy) * width + sx] & 15];
        }
      }
      int best = -1;
      for (int c = 1; c < 16; ++c) {
        if (c != kGrey && count[c] > 0 && (best < 0 || count[c] > count[best])) best = c;
      }
      if (best < 0) best = count[kGrey] > 0 ? kGrey : 0;
      icon[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(best);
    }
  }
  if (!pngfile::WritePalettePng(argv[6], size, size, icon, platform::kVgaPalette, error)) {
    std::fprintf(stderr, "makeicon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
