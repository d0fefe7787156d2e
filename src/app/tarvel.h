// The main module: program start, the main menu loop, the Draw action with
// its transient solver, and the fixed texts around the graph.
#pragma once

#include <climits>
#include <cstdint>

#include "app/config.h"
#include "app/curvelog.h"
#include "app/exact.h"
#include "app/tarveld.h"
#include "app/texts.h"
#include "drawing/hardcpts.h"
#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "platform/arith.h"
#include "textscreen/winat.h"

namespace tarvel {

using platform::Real;

struct State {
  app::RunConfig config;  // as the front end chose it for this run
  char titleText[31];     // the title of the run's language, Shift-JIS
  char headLineBuf[86];
  // Values of the running Draw, read by the two solvers.
  Real omega;
  std::uint32_t stepCount;
  Real timeStep;
};
extern State state;

// The one reset of every module's state, in the order program start needs:
// texts (the run's language), winat, tarveld (fills winat's table),
// graphxy, mygrapha, hardcpts, curvelog, exact, tarvel. The machine is not a
// module's: the front end resets it.
void InitModules(const app::RunConfig& config = {});
// This module's own state for a run configuration (after texts::Init).
void Init(const app::RunConfig& config = {});
// The module's state as a whole, and put back.
State Save();
void Load(const State& saved);

// The whole program's state, every module's, as one value: a rehearsal
// runs on the program and puts it back as it was.
struct ProgramState {
  texts::State texts;
  winat::State form;
  tarveld::ParameterSet params;
  graphxy::State graph;
  mygrapha::State grapha;
  hardcpts::State hardCopy;
  curvelog::State curves;
  exact::State exact;
  State main;
};
ProgramState SaveProgram();
void LoadProgram(const ProgramState& saved);

// The main program: mode 12h, the form, the menu loop until Quit.
void MainProgram();

// The Draw action.
void DrawGraph();
// The graph's set-up of a Draw over calcStart..calcEnd seconds with time
// ticks every timeScale: window, ranges, captions, and its axes drawn on
// the graph package's current surface.
void DrawGraphFrame(Real calcStart, Real calcEnd, Real timeScale);
void SolveDC();
// Both sine runs in one pass, the sine formed once a step for both: the full
// sine (red source, brown response) drawn as it computes, then the cut sine
// of the conduction angle (cyan, yellow) with its reports, as recorded.
void SolveSines(Real angle);
// Runs a short Draw on a machine of its own: nothing is shown or recorded,
// and every module's state is as before. Where code is compiled at its best
// only once it has run a while (the page), the front end calls it while the
// program waits, so that the first Draw finds the solvers' loops and the
// Draw's own code compiled. Its computation ends at endMs (in parts, each
// a call, the same code runs as long as in one).
void WarmUpSolvers(double endMs = 20.0);

// The Guide action; the blanking before a hard copy.
void ShowGuide();
void BlankThreeLines();

// How many steps apart the sine curves' vertices are, for the current
// parameters and step count (about 1000 over the shown span; at least 1).
std::uint32_t PlotEvery();

// The step count for the current parameters (every period gets at least
// 50 Euler steps).
std::uint32_t ChooseStepCount(Real period, Real calcEnd);
// With the circuit's time constant tau (seconds) as well, every step is
// at most a tenth of it, and the steps at most kMaxSteps; 0 when they would
// be more. Without tau (the program's own circuit) the period's rule alone.
std::uint32_t ChooseStepCount(Real period, Real calcEnd, Real tau);
constexpr std::uint32_t kMaxSteps = 1u << 22;

// The start of the period a time falls in, periodIndex x period with
// periodIndex = the integer part of t / period (as a 16-bit integer), for
// the times of a sine run, which never go back, and its one period. The
// index changes once a period, so the quotient is formed only near a
// period's end: a time below nextAt cannot reach the next index, and the
// index never falls as the time grows (truncation keeps the order), so the
// one at hand holds.
//
// With the run's conduction time tc, also whether a time conducts: its
// REAL difference t - start is at most tc. The difference is formed only
// near start + tc; further off the bounds below decide it (each of their
// roundings errs by less than the 2^-30 given away, and truncating the
// difference never takes it across tc). Only a shortcut too: every build
// gives the same answer with or without the bounds.
class PeriodIndex {
 public:
  PeriodIndex() = default;
  explicit PeriodIndex(Real conduction) : conduction_(conduction) {}

  [[gnu::always_inline]] platform::Extended StartOf(Real t, platform::Extended period) {
    if (!(t.Double() < nextAt_)) Advance(t, period);
    return start_;
  }
  [[gnu::always_inline]] bool Conducts(Real t, platform::Extended period) {
    const platform::Extended start = StartOf(t, period);
    if (t.Double() < conductsBefore_) return true;
    if (t.Double() > offAfter_) return false;
    return Real(t - start) <= conduction_;
  }

 private:
  void Advance(Real t, platform::Extended period) {
    const std::int64_t index = TruncInt64(t / period);
    start_ = static_cast<std::int16_t>(index) * period;
    // The exact quotient reaches index + 1 only from t = (index + 1) x
    // period; this bound stays below that whatever way the machine's doubles
    // round (each rounding errs by less than the 2^-30 given away). Only a
    // shortcut: every build forms the same index with or without it.
    nextAt_ = index >= 0 && index < INT32_MAX
                  ? static_cast<double>(index + 1) * period.ToDouble() * (1 - 0x1p-30)
                  : -1.0;
    // The switch-off's bounds, for a start and tc both at least 0 and
    // finite (a start of a negative 16-bit index leaves every time to the
    // difference).
    const double start = start_.ToDouble(), tc = conduction_.Double();
    const double off = start + tc;
    const bool bounded = start >= 0 && tc > 0 && off < 0x1p1000;
    conductsBefore_ = bounded ? off * (1 - 0x1p-30) : -1.0;
    offAfter_ = bounded ? off * (1 + 0x1p-30) : 0x1p1023;
  }

  Real conduction_ = 0.0;
  platform::Extended start_ = 0;
  double nextAt_ = -1.0;  // below every time: the first one forms its index
  double conductsBefore_ = -1.0, offAfter_ = 0x1p1023;
};

// Why the current parameters cannot be drawn, as a Shift-JIS message for the
// information line; nullptr when they can.
const char* CheckParameters();

}  // namespace tarvel
