// The curves of the last Draw kept as bounded rows, and their CSV text.
#include "app/curvelog.h"

#include <charconv>
#include <cstdio>

namespace curvelog {

State state;

void Init() {
  state.recording = false;
  state.complete = false;
  state.plotEvery = 1;
  state.calcStart = 0;
  state.rows.clear();
  for (std::size_t& f : state.filled) f = 0;
  state.reports.clear();
  state.hasExact = false;
}

void Forget() { Init(); }

void Begin(std::uint32_t plotEvery, Real calcStart) {
  Init();
  state.recording = true;
  state.plotEvery = plotEvery == 0 ? 1 : plotEvery;
  state.calcStart = calcStart.Double();
}

void End() {
  if (!state.recording) return;
  state.recording = false;
  state.complete = true;
}

void Step(Curve curve, std::uint32_t i, Real t, Real e, Real vc) {
  if (!state.recording || !(t >= Real(state.calcStart))) return;
  std::size_t& at = state.filled[curve];
  // The first shown step is a vertex whatever its number.
  if (at != 0 && i % state.plotEvery != 0) return;
  // Every run goes over the same steps: the first one makes the rows.
  if (at == state.rows.size()) {
    Row row;
    row.step = i;
    row.tMs = Real(t * 1000).Double();
    state.rows.push_back(row);
  }
  Row& row = state.rows[at];
  if (row.step != i) return;  // cannot happen with one step count per Draw
  row.e[curve] = e.Double();
  row.vc[curve] = vc.Double();
  ++at;
}

void SwitchOff(std::int32_t count, Real vc) {
  if (!state.recording) return;
  Report r;
  r.count = count;
  r.hasSwitchOff = true;
  r.switchOffVc = vc.Double();
  state.reports.push_back(r);
}

void PeriodEnd(Real vc) {
  if (!state.recording) return;
  // It continues the line of the last switch-off, or stands alone.
  if (state.reports.empty() || state.reports.back().hasPeriodEnd) state.reports.emplace_back();
  Report& r = state.reports.back();
  r.hasPeriodEnd = true;
  r.periodEndVc = vc.Double();
}

namespace {

void Append(std::string& out, double v) {
  char buffer[32];
#ifdef __cpp_lib_to_chars
  // Shortest round-trip form: integer arithmetic, no locale, no rounding mode.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
#else
  // A C++ library without it for doubles (the WebAssembly one, which has no
  // rounding modes): 17 significant digits round-trip as well.
  const int n = std::snprintf(buffer, sizeof buffer, "%.17g", v);
  out.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
#endif
}

}  // namespace

bool CsvText(std::string& text) {
  text.clear();
  if (!state.complete) return false;
  text = "t_ms,dc_e_V,dc_vc_V,sine_e_V,sine_vc_V,cut_e_V,cut_vc_V";
  if (state.hasExact) text += ",dc_exact_V,sine_exact_V,cut_exact_V";
  text += '\n';
  for (const Row& row : state.rows) {
    Append(text, row.tMs);
    for (int c = 0; c < 3; ++c) {
      text += ',';
      Append(text, row.e[c]);
      text += ',';
      Append(text, row.vc[c]);
    }
    for (int c = 0; state.hasExact && c < 3; ++c) {
      text += ',';
      Append(text, row.exact[c]);
    }
    text += '\n';
  }
  text += "\ncount,switch_off_vc_V,period_end_vc_V\n";
  for (const Report& r : state.reports) {
    if (r.count != 0) text += std::to_string(r.count);
    text += ',';
    if (r.hasSwitchOff) Append(text, r.switchOffVc);
    text += ',';
    if (r.hasPeriodEnd) Append(text, r.periodEndVc);
    text += '\n';
  }
  return true;
}

}  // namespace curvelog
