// Logarithmic axes: ticks at fixed factors within each decade, every tick
// labelled.
#include <array>
#include <cstdint>
#include <limits>

#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "graphxy/internal.h"

namespace graphxy {

using detail::Extended;
using detail::kAxisColour;
using detail::TruncToInt16;
using detail::TruncToInt32;

namespace {

// The row of logLabelSets for a decade of length / log10(max / min)
// pixels: one tick more for every 40 pixels, up to five. A decade too short
// for two ticks gets (1, 3) while the labels of 1 and 3 (0.48 decades
// apart) are still a cell height apart, and the powers of ten below that.
std::uint16_t ChooseRow(Real length, Real min, Real max) {
  const std::int32_t decadePixels = TruncToInt32(Abs(length / platform::Log10(max / min)));
  const std::int32_t row = decadePixels / 40;
  if (row >= 4) return 4;
  if (row >= 1) return static_cast<std::uint16_t>(row);
  return decadePixels >= 34 ? 1 : 0;
}

// Walks the tick values v = values[j] * D from the first decade factor D
// while v <= end. Rounding toward zero holds an overflow at the largest
// REAL instead of reaching infinity, so the walk also ends where the next
// decade does not exist or the value stops growing.
struct LogWalk {
  const LogLabelSet& set;
  Real decade;
  Real end;
  std::uint16_t j = 0;
  Real value = set.values[0] * decade;
  bool stuck = false;
  bool Going() const { return !stuck && value <= end && IsFinite(value); }
  void Next() {
    if (j < set.count) {
      ++j;
    } else {
      j = 0;
      if (decade > Extended(std::numeric_limits<double>::max()) / 10.0) stuck = true;
      decade = decade * 10.0;
    }
    const Real next = set.values[j] * decade;
    stuck = stuck || !(next > value);
    value = next;
  }
};

Real FirstDecadeX(Real m) {
  if (m < 0.001) return m;
  if (m < 0.01) return 0.001;
  if (m < 0.1) return 0.01;
  if (m < 1.0) return 0.1;
  if (m < 10.0) return 1.0;
  if (m < 100.0) return 10.0;
  return 100.0;
}

Real FirstDecadeY(Real m) {
  if (m < 0.00001) return m;
  if (m < 0.0001) return 0.00001;
  if (m < 0.001) return 0.0001;
  return FirstDecadeX(m);
}

}  // namespace

void DrawLogXAxis(AxisDrawState& s) {
  const GraphWindow& w = state.window;
  s.xBaseRow = static_cast<std::int16_t>(TruncToInt16(w.scrBottom));
  Real scale, offset;
  if (detail::XMapping(w, logAxis, scale, offset)) {
    const LogLabelSet& set = w.logLabelSets[ChooseRow(w.scrRight - w.scrLeft, w.xMin, w.xMax)];
    std::array<char, 16> label{};
    for (LogWalk walk{set, FirstDecadeX(w.xMin), w.xMax * 1.001}; walk.Going(); walk.Next()) {
      const Real v = walk.value;
      const Real xs = w.xScale * platform::Log10(v) + w.xOffset;
      if (xs < w.scrLeft) continue;
      s.xTickValue = v;
      s.xTickColumn = xs;
      detail::TickOrGridX(s, xs);
      RealLabelText(v, 2, label);
      std::size_t length = platform::TextLength(label);
      if (length >= 3 && label[length - 2] == '.' && label[length - 1] == '0') {
        length -= 2;
        label[length] = '\0';
      }
      CurrentSurface().Text(TextKind::tickLabel,
                            TruncToInt16(xs) - (8 * static_cast<int>(length)) / 2, s.xBaseRow + 6,
                            label, kAxisColour, false);
    }
  }
  detail::DrawXCaption(s.xBaseRow);
}

void DrawLogYAxis(AxisDrawState& s) {
  const GraphWindow& w = state.window;
  Real scale, offset;
  if (detail::YMapping(w, logAxis, scale, offset)) {
    const LogLabelSet& set = w.logLabelSets[ChooseRow(w.scrBottom - w.scrTop, w.yMin, w.yMax)];
    std::array<char, 21> label{};
    for (LogWalk walk{set, FirstDecadeY(w.yMin), w.yMax}; walk.Going(); walk.Next()) {
      const Real v = walk.value;
      const Real ys = w.yOffset - w.yScale * platform::Log10(v);
      if (!(ys < w.scrBottom)) continue;
      s.yTickValue = v;
      s.yTickRow = ys;
      detail::TickOrGridY(s, ys);
      RealLabelText(v, 3, label);
      const int length = static_cast<int>(platform::TextLength(label));
      const int column = s.yLabelsLeft ? TruncToInt16(w.scrLeft) - 8 * length - 3
                                       : TruncToInt16(w.scrRight) + 2 + (w.yMax > 1000.0 ? 6 : 0);
      CurrentSurface().Text(TextKind::tickLabel, column, TruncToInt16(ys) - 7, label, kAxisColour,
                            false);
    }
  }
  if (s.yLabelsLeft) {
    CurrentSurface().Text(TextKind::caption, TruncToInt16(w.scrLeft - 38) - 4,
                          TruncToInt16(w.scrTop) - 23, w.yCaption, kAxisColour, true);
  } else {
    CurrentSurface().Text(TextKind::caption, TruncToInt16(w.scrRight) - 10,
                          TruncToInt16(w.scrTop) - 23, w.yCaption, kAxisColour, true);
  }
}

}  // namespace graphxy
