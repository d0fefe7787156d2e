// Linear axes: ticks or grid lines every step, zero lines, labels, captions.
#include <algorithm>
#include <array>

#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "graphxy/internal.h"

namespace graphxy {

using detail::Extended;
using detail::kAxisColour;
using detail::kMaxTicks;
using detail::kMaxWalk;
using detail::TruncToInt16;
using detail::TruncToInt32;

namespace {

// The array holds one character and no terminating NUL, so its length comes from its size.
constexpr char kZeroLabel[1] = {'0'};

// A NaN, infinite, zero or negative step is refused, since the tick loops advance only by a
// positive one.
bool StepUsable(Real step) { return IsFinite(step) && step > 0.0; }

// Whether a run over span in steps of step stays within limit steps.
bool RunFits(Extended span, Real step, Real limit) { return !(span / step > limit); }

// What DrawLinearXAxis shares with its downward run.
struct XAxisRun {
  AxisDrawState& s;
  bool xIntegral;
  // Reused by every tick, since both label functions clear it before they write.
  std::array<char, 9> label{};
};

// With a negative xMin the tick at zero is drawn by both runs, the downward one first; the flag
// keeps the line through zero to that run.
void DrawXTick(XAxisRun& run, Real x, bool downward) {
  const GraphWindow& w = state.window;
  AxisDrawState& s = run.s;
  s.xTickValue = x;
  const Real xs = w.xScale * x + w.xOffset;
  s.xTickColumn = xs;
  detail::TickOrGridX(s, xs);
  if (downward && x == 0.0) {
    CurrentSurface().Line(LineKind::zeroLine, kAxisColour, true, xs, w.scrBottom, xs, w.scrTop);
  }
  if (x == 0.0) {
    CurrentSurface().Text(TextKind::tickLabel, TruncToInt16(xs) - 3, s.xBaseRow + 6, kZeroLabel,
                          kAxisColour, false);
    return;
  }
  int row;
  if (run.xIntegral) {
    IntegerLabelText(x, run.label);
    row = s.xBaseRow + 4;
  } else {
    RealLabelText(x, 2, run.label);
    row = s.xBaseRow + 6;
  }
  const int length = static_cast<int>(platform::TextLength(run.label));
  // Cells are 8 pixels wide, so half the text's width centres it on the tick: "1.5" is 24 pixels
  // wide and starts 12 to the left.
  CurrentSurface().Text(TextKind::tickLabel, TruncToInt16(xs) - (8 * length) / 2, row, run.label,
                        kAxisColour, false);
}

// Walks down from zero rather than up from xMin, so that the ticks sit at multiples of the step
// whatever xMin is. A tick that lands exactly on xMin is drawn.
void DrawNegativeXRun(XAxisRun& run) {
  const GraphWindow& w = state.window;
  run.s.xBaseRow = static_cast<std::int16_t>(TruncToInt16(w.scrBottom));
  Real x = 0.0;
  while (x >= w.xMin) {
    DrawXTick(run, x, true);
    const Real next = x - w.xStep;
    // Once x is so large that the step is lost in rounding, x would stop changing and the loop
    // would not end.
    if (next == x) break;
    x = next;
  }
}

}  // namespace

// Draws the caption even when the range or the step allows no ticks. The ticks are placed with
// xScale and xOffset as the window holds them, so these must be set before the call.
void DrawLinearXAxis(AxisDrawState& s) {
  GraphWindow& w = state.window;
  // The factor 1.001 lets a step just below a whole number count as whole: 2.9995 becomes 3.0025,
  // truncates to 3 and differs from it by only 0.0005. A step of 0.5 truncates to 0 and is not
  // integral.
  XAxisRun run{s, Abs(w.xStep - TruncToInt32(w.xStep * 1.001)) < 0.001};
  if (run.xIntegral) w.xStep = w.xStep * 1.001;
  s.xBaseRow = static_cast<std::int16_t>(TruncToInt16(w.scrBottom));

  Real scale, offset;
  // The two coefficients are only a test of the range here; their values are not used.
  const bool mappable = detail::XMapping(w, linearAxis, scale, offset);
  // A positive xMin is itself the first tick, so the ticks need not be multiples of the step: 0.2
  // with a step of 0.5 gives 0.2, 0.7, 1.2.
  const Real start = w.xMin < 0.0 ? 0.0 : w.xMin;
  if (mappable && StepUsable(w.xStep) && Real(start + w.xStep) != start &&
      RunFits(w.xMax - start, w.xStep, kMaxTicks) && RunFits(-w.xMin, w.xStep, kMaxTicks)) {
    if (w.xMin < 0.0) DrawNegativeXRun(run);
    Real x = start;
    while (x <= w.xMax) {
      DrawXTick(run, x, false);
      const Real next = x + w.xStep;
      if (next == x) break;
      x = next;
    }
  }
  detail::DrawXCaption(s.xBaseRow);
}

namespace {

void DrawYTick(AxisDrawState& s, std::array<char, 11>& label, Real y, bool upward) {
  const GraphWindow& w = state.window;
  s.yTickValue = y;
  // Subtracted because screen rows grow downwards while y grows upwards.
  const Real ys = w.yOffset - w.yScale * y;
  s.yTickRow = ys;
  if (upward && y == 0.0) {
    CurrentSurface().Line(LineKind::zeroLine, kAxisColour, true, w.scrLeft, ys, w.scrRight, ys);
  }
  detail::TickOrGridY(s, ys);
  if (s.yIntegral) {
    IntegerLabelText(y, label);
  } else {
    RealLabelText(y, 2, label);
  }
  const int length = static_cast<int>(platform::TextLength(label));
  int column;
  if (s.yLabelsLeft) {
    // Left labels are right-aligned against the frame: "1.5" starts 24 + 3 = 27 pixels left of the
    // edge.
    column = TruncToInt16(w.scrLeft) - 8 * length - (s.yIntegral ? 4 : 3);
  } else {
    column = TruncToInt16(w.scrRight) + 2 + (w.yMax > 1000.0 ? 6 : 0);
  }
  CurrentSurface().Text(TextKind::tickLabel, column, TruncToInt16(ys) - 7, label, kAxisColour,
                        false);
}

}  // namespace

void DrawLinearYAxis(AxisDrawState& s) {
  const GraphWindow& w = state.window;
  std::array<char, 11> label{};
  // Without the factor used for x, only a step at or just above a whole number passes: 3.0005
  // does, while 2.9995 truncates to 2 and does not.
  s.yIntegral = Abs(w.yStep - TruncToInt32(w.yStep)) < 0.001;

  Real scale, offset;
  const bool mappable = detail::YMapping(w, linearAxis, scale, offset);
  if (mappable) {
    // The upward loop starts at zero even when yMin is positive, so values walked and ticks drawn
    // have separate limits. From 900 to 1000 in steps of 1 it walks 1000 values but draws 100
    // ticks.
    const bool ticks = StepUsable(w.yStep) && RunFits(w.yMax, w.yStep, kMaxWalk) &&
                       RunFits(w.yMax - (w.yMin > 0.0 ? w.yMin : Real(0.0)), w.yStep, kMaxTicks) &&
                       RunFits(-w.yMin, w.yStep, kMaxTicks);
    if (ticks) {
      Real y = 0.0;
      // The end is excluded, so yMax itself gets no tick.
      while (y < w.yMax) {
        if (y >= w.yMin) DrawYTick(s, label, y, true);
        const Real next = y + w.yStep;
        if (next == y) break;
        y = next;
      }
    }
    if (w.yMin < 0.0) {
      // On a linear axis yOffset is the row of y = 0, so this line needs no tick and is drawn even
      // when the step is unusable.
      CurrentSurface().Line(LineKind::zeroLine, kAxisColour, false, w.scrLeft, w.yOffset,
                            w.scrRight, w.yOffset);
      if (ticks) {
        Real y = -w.yStep;
        // Both sides are negative, so the factor moves the bound slightly towards zero and drops a
        // tick on yMin: with yMin -10 and step 5, the bound is -9.999 and only -5 is drawn.
        while (y > w.yMin * 0.9999) {
          DrawYTick(s, label, y, false);
          const Real next = y - w.yStep;
          if (next == y) break;
          y = next;
        }
      }
    }
  }

  const int length = static_cast<int>(platform::TextLength(w.yCaption));
  if (s.yLabelsLeft) {
    CurrentSurface().Text(TextKind::caption, TruncToInt16(w.scrLeft) - length / 2 - 18,
                          TruncToInt16(w.scrTop) - 21, w.yCaption, kAxisColour, true);
  } else {
    CurrentSurface().Text(TextKind::caption, TruncToInt16(w.scrRight) - 10,
                          TruncToInt16(w.scrTop) - 21, w.yCaption, kAxisColour, true);
  }

  // Labels zero also where the upward loop does not, as when yMax is 0 or the step is unusable.
  if (mappable && w.yMin <= 0.0 && 0.0 <= w.yMax) {
    const int column = s.yLabelsLeft ? TruncToInt16(w.scrLeft) - 12 : TruncToInt16(w.scrRight) + 3;
    CurrentSurface().Text(TextKind::tickLabel, column, TruncToInt16(w.yOffset) - 7, kZeroLabel,
                          kAxisColour, false);
  }
}

}  // namespace graphxy
