// The words of a Draw's summary from the curves' record.
#include "frontend/draw_summary.h"

#include <cstdio>

#include "app/curvelog.h"
#include "app/curvestyle.h"
#include "app/texts.h"
#include "platform/arith.h"

namespace frontend {

namespace {

// 63 % of the DC source's 10 V: 1 - 1/e of it, reached after one time
// constant.
constexpr double kDcLevel = 10.0;
constexpr double kTimeConstantShare = 0.6321205588285577;

// Fixed decimals, "." as the point (the C locale's).
std::string Fixed(double value, int decimals) {
  // snprintf stays within the 48 bytes and ends the text with a zero; a longer number would be cut
  // to 47 characters.
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Volts(double v) { return Fixed(v, 3); }
std::string Ms(double ms) { return Fixed(ms, 2); }

}  // namespace

std::string DrawSummary(app::Language language) {
  const curvelog::State& log = curvelog::state;
  if (!log.complete || log.rows.empty()) return "";
  // Lives until the return, so the comparisons, the product and the number formatting below all
  // run while it is in force.
  const platform::HostRounding hostRounding;
  constexpr curvestyle::CurveId kResponses[3] = {curvestyle::CurveId::dcResponse,
                                                 curvestyle::CurveId::sineResponse,
                                                 curvestyle::CurveId::cutResponse};  // by Curve
  std::string text = texts::PageWord(language, "summaryTitle");
  for (int c = 0; c < 3; ++c) {
    // The number of leading rows that hold this curve. Skipping 0 leaves the curve out of the text
    // and keeps filled - 1 below from wrapping.
    const std::size_t filled = log.filled[c];
    if (filled == 0) continue;
    std::size_t peak = 0;
    for (std::size_t i = 1; i < filled; ++i) {
      // The strict comparison keeps the earliest of equal peaks: for 1, 4, 4 the peak is row 1.
      if (log.rows[i].vc[c] > log.rows[peak].vc[c]) peak = i;
    }
    std::string part =
        texts::PageWord(language, "summaryCurve",
                        {{"name", curvestyle::Name(curvestyle::Style(kResponses[c]), language)},
                         {"last", Volts(log.rows[filled - 1].vc[c])},
                         {"peak", Volts(log.rows[peak].vc[c])},
                         {"peakAt", Ms(curvelog::VcTimeMs(log.rows[peak]))}});
    if (c == curvelog::dcCurve) {
      const double level = kDcLevel * kTimeConstantShare;
      // Finds the first row at or above 10 * 0.63212 = 6.321 V. The time is that recorded step's
      // own, not interpolated; reached == filled means the curve never got there.
      std::size_t reached = 0;
      while (reached < filled && log.rows[reached].vc[c] < level) ++reached;
      part += reached < filled
                  ? texts::PageWord(language, "summaryTimeConstant",
                                    {{"level", Volts(level)},
                                     {"at", Ms(curvelog::VcTimeMs(log.rows[reached]))}})
                  : texts::PageWord(language, "summaryTimeConstantNotReached",
                                    {{"level", Volts(level)}});
    }
    text += part;
  }
  return text;
}

}  // namespace frontend
