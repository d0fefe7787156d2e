// The curves of the last Draw kept as bounded rows, and their CSV text.
#include "app/curvelog.h"

#include <utility>

#include "support/shortest.h"

namespace curvelog {

State state;

void Init() {
  state.recording = false;
  state.complete = false;
  state.plotEvery = 1;
  state.calcStart = 0;
  state.dt = 0.0;
  state.rows.clear();
  for (std::size_t& f : state.filled) f = 0;
  state.reports.clear();
  state.hasExact = false;
  state.refusal.clear();
  state.calcEnd = 0;
  state.timeScale = 0;
  state.title.clear();
  state.memo.clear();
}

void Forget() { Init(); }

void Refuse(const std::string& why) {
  Init();
  state.refusal = why;
}

void Begin(std::uint32_t plotEvery, Real calcStart, Real dt) {
  Init();
  ++state.begun;
  state.recording = true;
  state.plotEvery = plotEvery == 0 ? 1 : plotEvery;
  state.calcStart = calcStart.Double();
  state.dt = dt;
}

double VcTimeMs(const Row& row) {
  // The solver's own time of the next step, in the machine's arithmetic and
  // rounding as t_ms is: the same digits on every target.
  const platform::MachineRounding rounding;
  return Real(platform::StepTime(row.step + 1, state.dt) * 1000).Double();
}

void Frame(Real calcEnd, Real timeScale, std::string title, std::string memo) {
  if (!state.recording) return;
  state.calcEnd = calcEnd.Double();
  state.timeScale = timeScale.Double();
  state.title = std::move(title);
  state.memo = std::move(memo);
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

void SwitchOff(std::int32_t count, Real t, Real vc) {
  if (!state.recording) return;
  Report r;
  r.count = count;
  r.hasSwitchOff = true;
  r.switchOffVc = vc.Double();
  r.switchOffTMs = Real(t * 1000).Double();
  state.reports.push_back(r);
}

void PeriodEnd(Real t, Real vc) {
  if (!state.recording) return;
  // It continues the line of the last switch-off, or stands alone.
  if (state.reports.empty() || state.reports.back().hasPeriodEnd) state.reports.emplace_back();
  Report& r = state.reports.back();
  r.hasPeriodEnd = true;
  r.periodEndVc = vc.Double();
  r.periodEndTMs = Real(t * 1000).Double();
}

namespace {

constexpr int kTimeDigits = 15;

std::string TimeText(double ms) { return shortest::Significant(ms, kTimeDigits); }

// The curves' columns after the times: a name and the row's value.
struct Column {
  const char* name;
  double (*value)(const Row& row);
};
constexpr Column kColumns[] = {
    {"dc_e_V", [](const Row& r) { return r.e[dcCurve]; }},
    {"dc_vc_V", [](const Row& r) { return r.vc[dcCurve]; }},
    {"sine_e_V", [](const Row& r) { return r.e[sineCurve]; }},
    {"sine_vc_V", [](const Row& r) { return r.vc[sineCurve]; }},
    {"cut_e_V", [](const Row& r) { return r.e[cutCurve]; }},
    {"cut_vc_V", [](const Row& r) { return r.vc[cutCurve]; }},
};
// With the exact layer: the exact voltage at the instant of each curve's vc.
constexpr Column kExactColumns[] = {
    {"dc_exact_V", [](const Row& r) { return r.exact[dcCurve]; }},
    {"sine_exact_V", [](const Row& r) { return r.exact[sineCurve]; }},
    {"cut_exact_V", [](const Row& r) { return r.exact[cutCurve]; }},
};

}  // namespace

bool CurvesCsv(std::string& text) {
  text.clear();
  if (!state.complete) return false;
  // Appended piece by piece (GCC 12 at -O3 takes "," + a temporary for an
  // overlapping copy, -Wrestrict).
  auto cell = [&text](const std::string& value) {
    text += ',';
    text += value;
  };
  text = "step,t_ms,vc_t_ms";
  for (const Column& c : kColumns) cell(c.name);
  if (state.hasExact)
    for (const Column& c : kExactColumns) cell(c.name);
  text += '\n';
  for (const Row& row : state.rows) {
    text += std::to_string(row.step);
    cell(TimeText(row.tMs));
    cell(TimeText(VcTimeMs(row)));
    for (const Column& c : kColumns) cell(shortest::Text(c.value(row)));
    if (state.hasExact)
      for (const Column& c : kExactColumns) cell(shortest::Text(c.value(row)));
    text += '\n';
  }
  return true;
}

bool ReportsCsv(std::string& text) {
  text.clear();
  if (!state.complete) return false;
  text = "count,switch_off_t_ms,switch_off_vc_V,period_end_t_ms,period_end_vc_V\n";
  for (const Report& r : state.reports) {
    if (r.count != 0) text += std::to_string(r.count);
    text += ',';
    if (r.hasSwitchOff) {
      text += TimeText(r.switchOffTMs);
      text += ',';
      text += shortest::Text(r.switchOffVc);
    } else {
      text += ',';
    }
    text += ',';
    if (r.hasPeriodEnd) {
      text += TimeText(r.periodEndTMs);
      text += ',';
      text += shortest::Text(r.periodEndVc);
    } else {
      text += ',';
    }
    text += '\n';
  }
  return true;
}

void FillExact(const std::function<double(Curve curve, std::uint32_t step)>& exactAt) {
  for (Row& row : state.rows)
    for (int c = 0; c < 3; ++c) row.exact[c] = exactAt(Curve(c), row.step);
  state.hasExact = true;
}

const std::string& Refusal() { return state.refusal; }

State Save() { return state; }

void Load(const State& saved) { state = saved; }

}  // namespace curvelog
