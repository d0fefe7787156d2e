// The graph window: start-up defaults, set-up operations and the mapping
// coefficients.
#include <algorithm>
#include <cmath>

#include "graphxy/graphxy.h"
#include "graphxy/internal.h"
#include "platform/text.h"

namespace graphxy {

namespace {

GraphState state;

void CopyCaption(platform::ConstText src, std::array<char, kCaptionSize>& dst) {
  dst.fill('\0');
  if (src.empty() || src[0] == '\0') return;
  const std::size_t n = std::min(platform::TextLength(src), kCaptionSize - 1);
  std::copy_n(src.data(), n, dst.data());
}

}  // namespace

GraphState& State() { return state; }

void Init() { state = GraphState{}; }

void SetScreenArea(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2) {
  GraphWindow& w = state.window;
  w.scrLeft = x1;
  w.scrRight = x2;
  w.scrBottom = y1;
  w.scrTop = y2;
  if (w.scrRight < w.scrLeft) std::swap(w.scrLeft, w.scrRight);
  if (w.scrTop > w.scrBottom) std::swap(w.scrTop, w.scrBottom);
  w.xOffset = w.scrLeft;
  w.yOffset = w.scrBottom;
}

void SetWorldRange(double xMin, double xMax, double xStep, double yMin, double yMax,
                   double yStep) {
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

namespace detail {

namespace {

bool RangeUsable(AxisKind kind, double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max) || min == max) return false;
  if (kind == logAxis && !(min > 0.0 && max > 0.0)) return false;
  return kind == logAxis || kind == linearAxis;
}

// The range in world units, or in decades.
double Span(AxisKind kind, double min, double max) {
  return kind == logAxis ? std::log10(max / min) : max - min;
}

}  // namespace

bool XMapping(const GraphWindow& w, AxisKind kind, double& scale, double& offset) {
  if (!RangeUsable(kind, w.xMin, w.xMax)) return false;
  const double span = Span(kind, w.xMin, w.xMax);
  if (!std::isfinite(span) || span == 0.0) return false;
  const double s = (w.scrRight - w.scrLeft) / span;
  const double o = w.scrLeft - s * AxisValue(kind, w.xMin);
  if (!std::isfinite(s) || !std::isfinite(o)) return false;
  scale = s;
  offset = o;
  return true;
}

bool YMapping(const GraphWindow& w, AxisKind kind, double& scale, double& offset) {
  if (!RangeUsable(kind, w.yMin, w.yMax)) return false;
  const double span = Span(kind, w.yMin, w.yMax);
  if (!std::isfinite(span) || span == 0.0) return false;
  const double s = (w.scrBottom - w.scrTop) / span;
  const double o = w.scrBottom + s * AxisValue(kind, w.yMin);
  if (!std::isfinite(s) || !std::isfinite(o)) return false;
  scale = s;
  offset = o;
  return true;
}

}  // namespace detail

}  // namespace graphxy
