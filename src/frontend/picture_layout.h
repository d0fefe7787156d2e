// Where the 640 x 480 picture goes in a window of any size: 4:3, centred on
// black, at the largest whole scale that fits when that is 2 or more;
// otherwise at the largest size that fits. Nearest-neighbour both ways, so
// every emulated pixel is drawn as whole screen pixels, all of a size within
// one screen pixel of each other: no blur.
#pragma once

#include <vector>

namespace frontend {

struct PictureLayout {
  int x = 0, y = 0;           // top-left corner in the window
  int width = 0, height = 0;  // 0 x 0 in a window too small for any picture
  int wholeScale = 0;         // the whole scale; 0 when the picture is smaller
  // The framebuffer column of each picture column, and row of each row.
  std::vector<int> column, row;

  // The first picture row that shows framebuffer row r (0 to 480; 480 gives
  // the height).
  int FirstRowOf(int r) const;
  // The framebuffer pixel shown at window point (x, y); FALSE off the
  // picture.
  bool FramePixelAt(int x, int y, int& frameX, int& frameY) const;
};

PictureLayout LayOutPicture(int windowWidth, int windowHeight);

}  // namespace frontend
