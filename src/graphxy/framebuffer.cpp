// The emulated screen as the package's surface.
#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "graphxy/internal.h"
#include "graphxy/surface.h"
#include "platform/raster.h"

namespace graphxy {

namespace {

// Passes the package's drawing calls on to the pixel routines. It holds no data of its own; curve
// segments read the mapping from the shared graph window.
class FramebufferSurface final : public Surface {
 public:
  void Line(LineKind, std::int16_t colour, bool thick, Real x1, Real y1, Real x2,
            Real y2) override {
    if (thick) {
      mygrapha::DrawThickLine(colour, x1, y1, x2, y2);
    } else {
      mygrapha::DrawLineReal(colour, x1, y1, x2, y2);
    }
  }
  void CurveSegment(int, std::int16_t colour, Real x1, Real y1, Real x2, Real y2) override {
    const GraphWindow& w = state.window;
    int c0, r0, c1, r1;
    // Both ends must convert to pixels, otherwise the whole segment is left out.
    if (detail::SegmentEnd(w, x1, y1, c0, r0) && detail::SegmentEnd(w, x2, y2, c1, r1)) {
      platform::DrawLine(c0, r0, c1, r1, colour);
    }
  }
  void Mark(std::uint8_t kind, std::int16_t colour, Real x, Real y) override {
    // Not PlotMark, which would hand the mark to whatever surface is currently set instead of
    // drawing it here.
    PlotMarkAnywhere(kind, colour, x, y);
  }
  void Text(TextKind, int x, int y, platform::ConstText text, std::int16_t colour,
            bool kanji) override {
    if (kanji) {
      DrawKanjiText(x, y, text, colour, 1, 1);
    } else {
      DrawAnkText(x, y, text, colour, 1, 1);
    }
  }
};

// The one instance; SetSurface recognises the framebuffer by this address.
FramebufferSurface framebuffer;

}  // namespace

Surface& Framebuffer() { return framebuffer; }

// The framebuffer as none, so that marks keep their shortcut to the pixel.
void SetSurface(Surface* surface) { state.surface = surface == &framebuffer ? nullptr : surface; }

}  // namespace graphxy
