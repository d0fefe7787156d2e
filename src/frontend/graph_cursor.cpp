// The graph cursor's steps and reading from the curves' record.
#include "frontend/graph_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "app/curvelog.h"
#include "app/curvestyle.h"
#include "app/texts.h"
#include "graphxy/graphxy.h"
#include "platform/arith.h"

namespace frontend {

namespace {

// Both conditions matter: an unfinished Draw is not read out, and the functions below use
// rows.size() - 1, which would wrap round on an empty record.
bool Recorded() { return curvelog::state.complete && !curvelog::state.rows.empty(); }

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

std::optional<GraphFrame> CursorFrame() {
  if (!Recorded()) return std::nullopt;
  const platform::HostRounding hostRounding;
  const graphxy::GraphWindow& w = graphxy::Window();
  return GraphFrame{static_cast<int>(std::lround(w.scrLeft.Double())),
                    static_cast<int>(std::lround(w.scrRight.Double())),
                    static_cast<int>(std::lround(w.scrTop.Double())),
                    static_cast<int>(std::lround(w.scrBottom.Double()))};
}

std::optional<std::size_t> CursorRowAt(int x, int y) {
  const std::optional<GraphFrame> frame = CursorFrame();
  // The frame's edge pixels count as inside on all four sides.
  if (!frame || x < frame->left || x > frame->right || y < frame->top || y > frame->bottom) {
    return std::nullopt;
  }
  const platform::HostRounding hostRounding;
  const graphxy::GraphWindow& w = graphxy::Window();
  const double scale = w.xScale.Double();
  // Written as a negation so that a NaN is refused along with zero; the division below needs a
  // finite scale other than zero.
  if (!(std::fabs(scale) > 0) || !std::isfinite(scale)) return std::nullopt;
  // The time the column shows: the graph draws a step at xOffset + xScale t.
  const double t = (x + 0.5 - w.xOffset.Double()) / scale;
  // The half pixel above aims at the middle of the column, since CursorColumn floors and a column
  // therefore covers a whole pixel's span. With xOffset 100 and xScale 2, column 110 means t =
  // 10.5 / 2 = 5.25; of steps at 5 and 6 ms the one at 5 is nearer, and CursorColumn puts it back
  // at column 110.
  const std::vector<curvelog::Row>& rows = curvelog::state.rows;
  // Finds the first row not earlier than t by binary search, which relies on the rows being in
  // ascending order of tMs. A time before the first row or after the last one gives that end row.
  const auto after = std::lower_bound(rows.begin(), rows.end(), t,
                                      [](const curvelog::Row& r, double v) { return r.tMs < v; });
  if (after == rows.begin()) return 0;
  if (after == rows.end()) return rows.size() - 1;
  const auto before = after - 1;
  const std::size_t i = static_cast<std::size_t>(after - rows.begin());
  // On a tie the earlier step wins.
  return t - before->tMs <= after->tMs - t ? i - 1 : i;
}

std::optional<std::size_t> CursorRowFrom(std::size_t row, int by) {
  if (!Recorded()) return std::nullopt;
  const auto last = static_cast<long long>(curvelog::state.rows.size()) - 1;
  // Computed in signed 64-bit numbers so that a step back past the start goes negative and is
  // clamped instead of wrapping: row 2 with by = -5 gives -3, then 0.
  return static_cast<std::size_t>(std::clamp(static_cast<long long>(row) + by, 0LL, last));
}

// Without a record the result is 0, which does not differ from a real column 0, so ask one of the
// optional-returning functions first. A row past the end is taken as the last one.
int CursorColumn(std::size_t row) {
  if (!Recorded()) return 0;
  const platform::HostRounding hostRounding;
  const graphxy::GraphWindow& w = graphxy::Window();
  const curvelog::Row& r = curvelog::state.rows[std::min(row, curvelog::state.rows.size() - 1)];
  // floor, not a plain cast, keeps positions left of column 0 from being rounded towards it.
  return static_cast<int>(std::floor(w.xOffset.Double() + w.xScale.Double() * r.tMs));
}

std::string CursorReading(app::Language language, std::size_t row) {
  if (!Recorded()) return "";
  const platform::HostRounding hostRounding;
  const curvelog::State& log = curvelog::state;
  const curvelog::Row& r = log.rows[std::min(row, log.rows.size() - 1)];
  auto word = [language](const char* key) { return texts::PageWord(language, key); };
  auto name = [language](curvestyle::CurveId id) {
    return std::string(curvestyle::Name(curvestyle::Style(id), language));
  };
  auto volts = [](double v) { return Fixed(v, 3) + " V"; };
  using curvestyle::CurveId;
  std::string text = texts::PageWord(language, "cursorTime",
                                     {{"t", Fixed(r.tMs, 4)},
                                      {"step", std::to_string(r.step)},
                                      {"vcT", Fixed(curvelog::VcTimeMs(r), 4)}});
  // Pieces appended one by one: g++ 12's optimiser warns falsely on " " + string&&.
  auto add = [&text](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) text += piece;
  };
  // Each run that reached the step: its source and its capacitor voltage.
  struct Run {
    curvelog::Curve curve;
    std::optional<CurveId> source;
    CurveId response;
  };
  constexpr Run kRuns[] = {
      {curvelog::dcCurve, std::nullopt, CurveId::dcResponse},
      {curvelog::sineCurve, CurveId::sineSource, CurveId::sineResponse},
      {curvelog::cutCurve, CurveId::cutSource, CurveId::cutResponse},
  };
  for (const Run& run : kRuns) {
    // filled is compared with the row number, so a run speaks only for rows below its count; a run
    // that stopped earlier is left out of the reading.
    if (row >= log.filled[run.curve]) continue;
    // The DC run has no source curve in the table, so only its response is told.
    if (run.source) add({" ", name(*run.source), " ", volts(r.e[run.curve]), ","});
    add({" ", name(run.response), " ", volts(r.vc[run.curve]), ";"});
  }
  if (log.hasExact) {
    add({" ", name(CurveId::exact), ":"});
    constexpr const char* kRunWords[3] = {"cursorDc", "cursorSine", "cursorCut"};  // by Curve
    for (int c = 0; c < 3; ++c) {
      if (row >= log.filled[c]) continue;
      // The error is the absolute difference times 1000, that is, in millivolts: 4.998 V against
      // an exact 5.000 V reads 2.000.
      const std::string part =
          texts::PageWord(language, "cursorExact",
                          {{"run", word(kRunWords[c])},
                           {"exact", volts(r.exact[c])},
                           {"error", Fixed(std::fabs(r.vc[c] - r.exact[c]) * 1000, 3)}});
      add({" ", part});
    }
  }
  // Each run's piece ends in a separator for the next one; the last has nothing after it.
  if (!text.empty() && (text.back() == ';' || text.back() == ',')) text.pop_back();
  return text;
}

}  // namespace frontend
