// Helpers shared by the parts of the graph package.
#pragma once

#include <cstdint>
#include <limits>

#include "graphxy/graphxy.h"
#include "platform/arith.h"

namespace graphxy::detail {

using platform::Extended;

constexpr std::int16_t kAxisColour = 7;

// REAL to a 16-bit whole number, truncating toward zero. Values beyond the
// 16-bit range are held at its ends and a NaN gives 0, so that no
// conversion is undefined; values inside it convert exactly.
inline int TruncToInt16(Extended v) {
  if (!(v > -32768.0)) return IsNaN(v) ? 0 : -32768;
  if (!(v < 32768.0)) return 32767;
  return static_cast<int>(TruncInt64(v));
}

// The same into 32 bits.
inline std::int32_t TruncToInt32(Extended v) {
  if (!(v > -2147483648.0)) return IsNaN(v) ? 0 : std::numeric_limits<std::int32_t>::min();
  if (!(v < 2147483648.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(TruncInt64(v));
}

// World x or y as the mapping takes it: the value or its logarithm.
inline Extended AxisValue(AxisKind kind, Real v) {
  return kind == logAxis ? platform::Log10(v) : Extended(v);
}

inline bool HasMapping(AxisKind kind) { return kind == logAxis || kind == linearAxis; }

// The mapping coefficients of the x or y axis for a kind: FALSE when the
// range cannot be mapped (an end that is not finite, equal ends, an end that
// is not positive on a logarithmic axis, or coefficients that come out not
// finite); scale and offset are then left alone.
bool XMapping(const GraphWindow& w, AxisKind kind, Real& scale, Real& offset);
bool YMapping(const GraphWindow& w, AxisKind kind, Real& scale, Real& offset);

// Upper bounds on one run of linear ticks: values walked and ticks drawn. A
// step that needs more draws no ticks (it could not end in useful time, and
// its ticks would lie closer than a pixel).
constexpr Real kMaxWalk = 1.0e7;
constexpr Real kMaxTicks = 1.0e5;

// One tick of an axis: a grid line across the area, or a tick mark on the
// frame (at the bottom edge for x; at the left or right edge for y).
void TickOrGridX(const AxisDrawState& s, Real xs);
void TickOrGridY(const AxisDrawState& s, Real ys);

// One end of a curve segment on the screen: whole pixels, rounded to
// nearest, rows off the area moved as the screen shows them; FALSE when it
// maps nowhere.
bool SegmentEnd(const GraphWindow& w, Real x, Real y, int& column, int& row);

// The x caption, centred under the area, 23 rows below baseRow.
void DrawXCaption(int baseRow);

}  // namespace graphxy::detail
