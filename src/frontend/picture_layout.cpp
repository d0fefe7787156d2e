// Where the picture goes in the window, and which picture rows show a framebuffer row.
#include "frontend/picture_layout.h"

#include <algorithm>

#include "platform/machine.h"

namespace frontend {

PictureLayout LayOutPicture(int windowWidth, int windowHeight) {
  constexpr int kW = platform::kScreenWidth, kH = platform::kScreenHeight;
  PictureLayout p;
  const int w = std::max(windowWidth, 0), h = std::max(windowHeight, 0);
  const int whole = std::min(w / kW, h / kH);
  if (whole >= 2) {
    p.wholeScale = whole;
    p.width = kW * whole;
    p.height = kH * whole;
  } else {
    // Scale 1 in a larger window (a laptop's 1366 x 768) would leave most
    // of it black: the largest size that fits instead, 4:3 exactly (a
    // multiple of 4 wide and of 3 high).
    const int units = std::min(w / 4, h / 3);
    p.width = units * 4;
    p.height = units * 3;
    p.wholeScale = p.width == kW ? 1 : 0;
  }
  p.x = (w - p.width) / 2;
  p.y = (h - p.height) / 2;
  p.column.resize(static_cast<std::size_t>(p.width));
  p.row.resize(static_cast<std::size_t>(p.height));
  for (int x = 0; x < p.width; ++x)
    p.column[x] = static_cast<int>(static_cast<long>(x) * kW / p.width);
  for (int y = 0; y < p.height; ++y)
    p.row[y] = static_cast<int>(static_cast<long>(y) * kH / p.height);
  return p;
}

int PictureLayout::FirstRowOf(int r) const {
  // The smallest y with y * 480 / height >= r.
  return static_cast<int>((static_cast<long>(r) * height + platform::kScreenHeight - 1) /
                          platform::kScreenHeight);
}

bool PictureLayout::FramePixelAt(int px, int py, int& frameX, int& frameY) const {
  const int cx = px - x, cy = py - y;
  if (cx < 0 || cy < 0 || cx >= width || cy >= height) return false;
  frameX = column[static_cast<std::size_t>(cx)];
  frameY = row[static_cast<std::size_t>(cy)];
  return true;
}

}  // namespace frontend
