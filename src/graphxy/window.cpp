// The graph window: start-up defaults, set-up operations and the mapping
// coefficients.
#include <algorithm>

#include "graphxy/graphxy.h"
#include "graphxy/internal.h"
#include "platform/text.h"

namespace graphxy {

// The one state that the package's drawing and set-up functions share: the graph window and both
// curve pens.
State state;

namespace {

// Clears the whole array first, so no tail of a longer caption remains and a cut text still ends
// in NUL. For the same reason src must not be a view of dst.
void CopyCaption(platform::ConstText src, std::array<char, kCaptionSize>& dst) {
  dst.fill('\0');
  if (src.empty() || src[0] == '\0') return;
  const std::size_t n = std::min(platform::TextLength(src), kCaptionSize - 1);
  std::copy_n(src.data(), n, dst.data());
}

}  // namespace

void Init() { state = State{}; }

// Either order of the ends is accepted: y1 = 20 and y2 = 180 give bottom 180 and top 20.
void SetScreenArea(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  GraphWindow& w = state.window;
  w.scrLeft = x1;
  w.scrRight = x2;
  w.scrBottom = y1;
  w.scrTop = y2;
  if (w.scrRight < w.scrLeft) std::swap(w.scrLeft, w.scrRight);
  if (w.scrTop > w.scrBottom) std::swap(w.scrTop, w.scrBottom);
  // The offsets return to the lower left corner, but the scales keep their old values.
  w.xOffset = w.scrLeft;
  w.yOffset = w.scrBottom;
}

// Stores the values unchecked and leaves the coefficients as they are; an unusable range is
// refused only when a mapping is computed from it.
void SetWorldRange(Real xMin, Real xMax, Real xStep, Real yMin, Real yMax, Real yStep) {
  GraphWindow& w = state.window;
  w.xMin = xMin;
  w.xMax = xMax;
  w.xStep = xStep;
  w.yMin = yMin;
  w.yMax = yMax;
  w.yStep = yStep;
}

void SetAxisCaptions(platform::ConstText xText, platform::ConstText yText) {
  CopyCaption(yText, state.window.yCaption);
  CopyCaption(xText, state.window.xCaption);
}

// A point outside the area still succeeds, as nothing is clamped. On FALSE, column and row are
// left unchanged.
bool WorldToScreen(Real x, Real y, Real& column, Real& row) {
  const GraphWindow& w = state.window;
  if (!detail::HasMapping(w.xKind) || !detail::HasMapping(w.yKind)) return false;
  const Real c = w.xOffset + w.xScale * detail::AxisValue(w.xKind, x);
  const Real r = w.yOffset - w.yScale * detail::AxisValue(w.yKind, y);
  if (!IsFinite(c) || !IsFinite(r)) return false;
  column = c;
  row = r;
  return true;
}

namespace detail {

namespace {

using platform::Extended;

bool RangeUsable(AxisKind kind, Real min, Real max) {
  // Only equal ends are refused; min above max passes and gives a negative scale, which reverses
  // the axis.
  if (!IsFinite(min) || !IsFinite(max) || min == max) return false;
  if (kind == logAxis && !(min > 0.0 && max > 0.0)) return false;
  return HasMapping(kind);
}

// Scale = length / span, and the offset that puts min on the edge; the y
// direction (direction -1) grows upwards from the bottom edge.
bool Mapping(AxisKind kind, Real min, Real max, Real length, Real edge, Real direction, Real& scale,
             Real& offset) {
  if (!RangeUsable(kind, min, max)) return false;
  const Extended span = kind == logAxis ? platform::Log10(max / min) : max - min;
  if (!IsFinite(span) || span == 0.0) return false;
  const Real s = length / span;
  // For y from -10 to 10 over 200 pixels with the bottom edge at 220, s is 10 and o is 220 + 10 *
  // -10 = 120: the row of zero, with -10 back on row 220.
  const Real o = edge - direction * s * AxisValue(kind, min);
  if (!IsFinite(s) || !IsFinite(o)) return false;
  scale = s;
  offset = o;
  return true;
}

}  // namespace

bool XMapping(const GraphWindow& w, AxisKind kind, Real& scale, Real& offset) {
  return Mapping(kind, w.xMin, w.xMax, w.scrRight - w.scrLeft, w.scrLeft, 1.0, scale, offset);
}

bool YMapping(const GraphWindow& w, AxisKind kind, Real& scale, Real& offset) {
  return Mapping(kind, w.yMin, w.yMax, w.scrBottom - w.scrTop, w.scrBottom, -1.0, scale, offset);
}

}  // namespace detail

// A reference to the live window, so later set-up calls and Load show through it; Save returns a
// copy.
const GraphWindow& Window() { return state.window; }

State Save() { return state; }

// Replaces the curve pens along with the window.
void Load(const State& saved) { state = saved; }

}  // namespace graphxy
