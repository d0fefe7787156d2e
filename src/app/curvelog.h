// The curves of the last Draw as data: the values the solvers computed at
// the vertices of the sine curves (the first shown step and every plotEvery-th
// step after it), the DC run at the same steps, and the switch-off report
// lines, for the front ends to save as two CSV tables. The screen is not
// touched.
//
// Bounded memory whatever the step count: about 1000 rows, as many as the
// sine curves have vertices.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/arith.h"

namespace curvelog {

using platform::Real;

enum Curve { dcCurve, sineCurve, cutCurve };

struct Row {
  std::uint32_t step = 0;
  double tMs = 0;
  double e[3] = {0, 0, 0};   // by Curve
  double vc[3] = {0, 0, 0};  // by Curve
  // With the exact layer: the exact voltage at the end of the step, the
  // instant vc belongs to; by Curve.
  double exact[3] = {0, 0, 0};
};

// One report line of the cut run: the voltage at a switch-off and at the
// period end after it; either may be missing (no switch-off in a period,
// or the run ended first).
struct Report {
  std::int32_t count = 0;  // the number written on the line; 0 when none
  bool hasSwitchOff = false, hasPeriodEnd = false;
  double switchOffVc = 0, periodEndVc = 0;
  double switchOffTMs = 0, periodEndTMs = 0;  // the instants of those values
};

struct State {
  bool recording = false;  // a Draw is computing
  bool complete = false;   // the last Draw finished
  std::uint32_t plotEvery = 1;
  double calcStart = 0;
  Real dt = 0.0;  // the Draw's step width, seconds
  std::vector<Row> rows;
  std::size_t filled[3] = {0, 0, 0};  // rows each curve has reached
  std::vector<Report> reports;
  bool hasExact = false;  // the rows' exact voltages are filled in
  // Why the last Draw drew nothing (UTF-8, as the screen said it); empty
  // unless its parameters were refused.
  std::string refusal;
  // What the Draw showed around its curves, for its figure: the time
  // axis's end and step (seconds; calcStart is the start), the information
  // line and the memo as they stood, UTF-8.
  double calcEnd = 0, timeScale = 0;
  std::string title, memo;
  // Draws begun since the program started (not reset by Init), for a
  // front end that follows the figure shown.
  std::uint64_t begun = 0;
};
extern State state;

// Nothing recorded. The rows keep their memory for the next Draw.
void Init();
// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
State Save();
void Load(const State& saved);

// A Draw starts: the earlier one's data is gone. Begin only once its
// parameters are accepted; a refused Draw leaves no data, only why.
void Forget();
void Refuse(const std::string& why);
void Begin(std::uint32_t plotEvery, Real calcStart, Real dt);
void End();

// The Draw's time axis (its end and step), information line and memo.
void Frame(Real calcEnd, Real timeScale, std::string title, std::string memo);

// Step i of a solver run at t seconds, with its source voltage e and the
// capacitor voltage vc after the step's update.
void Step(Curve curve, std::uint32_t i, Real t, Real e, Real vc);

// The exact voltages of every recorded row, by curve and step (the exact
// layer's, when it is on): the CSV's exact columns.
void FillExact(const std::function<double(Curve curve, std::uint32_t step)>& exactAt);

// Why the last Draw drew nothing; empty unless it was refused.
const std::string& Refusal();

// The cut run's switch-off report and period-end value, as written, with
// the solver's time t (seconds) of the charge they come from.
void SwitchOff(std::int32_t count, Real t, Real vc);
void PeriodEnd(Real t, Real vc);

// The instant, in ms, that a row's capacitor voltages (and exact ones)
// belong to: the end of its step, (step + 1) dt.
double VcTimeMs(const Row& row);

// The CSV tables, one a file: a header line and one line of numbers a row,
// each number the shortest text that reads back as the same double, "." as
// the decimal point. FALSE (and no text) before any finished Draw.
//
// Times are written to 15 significant digits (0.019, not the double's
// 0.018999999999999993), which a spreadsheet matches against typed values.
//
// The curves: step (the Euler step's number), t_ms (its time in ms),
// vc_t_ms (the instant the capacitor columns belong to, one step later)
// and, for each source, its voltage at t_ms and the capacitor voltage after
// that step (dc_e_V, dc_vc_V, sine_e_V, sine_vc_V, cut_e_V, cut_vc_V), then
// dc_exact_V, sine_exact_V and cut_exact_V when the exact layer filled them
// in (the exact voltages at vc_t_ms).
bool CurvesCsv(std::string& text);
// The cut run's reports: count (the number on the report line; empty when
// the line has none), switch_off_t_ms and switch_off_vc_V (the instant and
// the capacitor voltage of that switch-off), period_end_t_ms and
// period_end_vc_V (at the end of its period); cells are empty where the run
// has no such instant.
bool ReportsCsv(std::string& text);

}  // namespace curvelog
