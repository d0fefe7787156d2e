// The printout renderer: the ESC/P subset that the hard copy sends, as a page
// image of black dots on white.
//
// Understood: ESC @ (reset: line spacing 1/6 inch, head to the left edge),
// ESC 3 n (line spacing n/180 inch), ESC * m nL nH with 24-dot columns at
// m = 33 (120 dpi), 38 (90 dpi) or 39 (180 dpi), CR, LF (which also returns
// the head, as ESC/P printers do), FF (to the next 11-inch page) and the
// blank, which moves the head 1/10 inch. Every other byte is skipped; the
// parameters of other common ESC/P commands are skipped with them.
//
// The page is 180 dots per inch vertically. Horizontally it has the density
// of the bit images when they all share one, and 360 dots per inch when they
// mix (each dot then covers 2, 3 or 4 image columns); 180 without any bit
// image. The page starts at the top-left corner of the printout, without a
// border, and reaches as far right and down as the head and the paper moved
// (at least one dot; at most kMaxDots a side, beyond which it is cut).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace escp {

constexpr int kMaxDots = 8192;

struct Page {
  int width = 1;
  int height = 1;
  int dpiX = 180;
  int dpiY = 180;
  std::vector<std::uint8_t> dots;  // row by row: 1 black, 0 white

  bool Black(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           dots[static_cast<std::size_t>(y) * width + x] != 0;
  }
};

struct Rendering {
  Page page;
  // Why the stream did not render cleanly (not ESC/P, truncated, an
  // unsupported density, a page too large); empty when it did.
  std::vector<std::string> problems;
};

Rendering Render(std::string_view bytes);

// The problems of a rendering, and a further one if not empty (writing its
// image, say), as one line ("; " between them); empty when there were none.
std::string ProblemsLine(const Rendering& rendering, const std::string& further = "");

}  // namespace escp
