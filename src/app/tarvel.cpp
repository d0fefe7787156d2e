// The main module: start-up, the menu loop, the Draw action and its solvers, the guide.
#include "app/tarvel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/curvelog.h"
#include "app/curvestyle.h"
#include "app/exact.h"
#include "app/tarveld.h"
#include "app/texts.h"
#include "drawing/hardcpts.h"
#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "platform/encoding.h"
#include "platform/machine.h"
#include "platform/raster.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/text.h"
#include "textscreen/ibmscree.h"
#include "textscreen/winat.h"

namespace tarvel {

State state;

namespace {

using platform::Extended;

// Circuit and method constants.
constexpr Real kResistance = 2000.0;
constexpr Real kInverseCapacitance = 1000000.0;
constexpr Real kCapacitance = 0.000001;
constexpr Real kSourceLevel = 10.0;
constexpr Real kTwoPi = 6.283185307179586;
constexpr std::uint32_t kInitialSteps = 20000;
constexpr Real kStepGrowth = 1.2;
constexpr Real kMinStepsPerPeriod = 50.0;
constexpr Real kMinStepsPerTimeConstant = 10.0;
constexpr Real kPointsPerSpan = 1000.0;
// The Draw's three runs tell the host how far they have got every this
// many steps (a power of two: the check is a mask).
constexpr std::uint32_t kProgressEvery = 8192;

// Shown values of the information line: CR in ms, 1 / (2 pi CR) in Hz and
// 2 pi CR in seconds.
constexpr Real kTauShown = 2.0;
constexpr Real kCutOffShown = 79.57747154594767;
constexpr Real kRatioFactor = 0.012566370614359173;

// Columns of f and of f/fc on the information line.
constexpr std::size_t kNumberPlace = 6;
// Columns of a report's voltage ("-10.000" at most for the source levels).
constexpr std::size_t kVoltagePlace = 7;

// Limits of a drawing that ends in reasonable time.
constexpr Real kMaxPeriods = 32768.0;
constexpr Real kMaxTimeTicks = 10000.0;

// A number of the information line or a report: fixed when its text fits
// its place, otherwise in the exponent form the form uses for its values.
void WriteNumber(Real value, std::uint16_t decimals, std::uint16_t width, std::size_t place) {
  if (IsFinite(value) && platform::RealFixedColumns(value, decimals) <= place) {
    platform::WriteRealFixed(value, decimals, width);
  } else {
    platform::WriteRealFloat(value, 3, 7);
  }
}

// The circuit's time constant CR in ms (kΩ x µF) and in seconds.
Real TimeConstantMs(const tarveld::ParameterSet& p) { return p.resistance * p.capacitance; }
Real TimeConstant(const tarveld::ParameterSet& p) { return TimeConstantMs(p) / 1000; }

// The information line's CR in ms, 1 / (2 pi CR) in Hz and 2 pi CR in
// seconds: for the program's own circuit the constants it always showed.
struct ShownCircuit {
  Real tau, cutOff, ratioFactor;
};
ShownCircuit Shown(const tarveld::ParameterSet& p) {
  const Real tau = TimeConstantMs(p);
  if (tau == kTauShown) return {kTauShown, kCutOffShown, kRatioFactor};
  return {tau, Real(1000 / (kTwoPi * tau)), Real(kTwoPi * tau / 1000)};
}

void InformationLine() {
  const Real period = tarveld::params.period;
  const ShownCircuit circuit = Shown(tarveld::params);
  const Real f = 1 / period;
  const Real r = (1 / period) * circuit.ratioFactor;
  const bool kHz = f > 1000;
  const Real fShown = kHz ? Real(f / 1000) : f;
  const std::uint16_t fDecimals = kHz ? 2 : 1;
  const std::uint16_t rDecimals = r > 100 ? 0 : 2;
  const char* fUnit = kHz ? "[kHz]" : "[Hz]";
  const std::uint16_t column = tarveld::Layout().infoColumn;
  ibmscree::CursorTo(column, tarveld::Layout().infoRow);
  // The line in its own form wherever that fits the row (to column 79).
  std::string line = texts::Get(texts::Id::tauLabel).data();
  line += platform::RealFixedText(circuit.tau, 1, 4) + "[ms]";
  line += "  f=" + platform::RealFixedText(fShown, fDecimals, 4) + fUnit;
  line += "  fc=" + platform::RealFixedText(circuit.cutOff, 1, 4) + "[Hz]";
  line += "  f/fc=" + platform::RealFixedText(r, rDecimals, r > 100 ? 3 : 2) + " ";
  const std::size_t end = column + line.size();
  const auto rowEnd = static_cast<std::size_t>(platform::kTextColumns);
  if (end <= rowEnd) {
    platform::WriteText(platform::ConstText(line.data(), line.size()));
    // A line to the last column leaves the cursor on the next row, which is
    // not to be cleared; a shorter one clears what is left of its own.
    if (end < rowEnd) ibmscree::ClearToLineEnd();
    platform::WriteLineEnd();
    return;
  }
  // Otherwise a number too wide for its place comes in the exponent form,
  // and the constant fc gives way, so that the line stays on its row.
  platform::WriteText(texts::Get(texts::Id::tauLabel));
  WriteNumber(circuit.tau, 1, 4, kNumberPlace);
  platform::WriteText("[ms]");
  platform::WriteText("  f=");
  WriteNumber(fShown, fDecimals, 4, kNumberPlace);
  platform::WriteText(platform::ConstText(fUnit, std::strlen(fUnit)));
  platform::WriteText("  f/fc=");
  if (r > 100) {
    WriteNumber(r, 0, 3, kNumberPlace);
  } else {
    WriteNumber(r, 2, 2, kNumberPlace);
  }
  platform::WriteText(" ");
  // What a longer line or a refused Draw's message left further right.
  ibmscree::ClearToLineEnd();
  platform::WriteLineEnd();
}

// The information line as the screen shows it, UTF-8, without the blanks
// around it.
std::string InformationLineText() {
  const auto& row = platform::Current().console.grid[tarveld::Layout().infoRow];
  std::string_view line(row.data() + tarveld::Layout().infoColumn,
                        row.size() - tarveld::Layout().infoColumn);
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  line.remove_prefix(first);
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  return platform::SjisToUtf8(line);
}

[[gnu::always_inline]] inline Real SourceSine(Extended omegaT) {
  return platform::ScaledSin(kSourceLevel, omegaT);
}

// Progress of run (0 DC, 1 sine, 2 cut sine) at step i of n, over the
// Draw's three runs.
inline void RunProgress(std::uint32_t run, std::uint32_t i, std::uint32_t n) {
  if ((i & (kProgressEvery - 1)) == 0)
    platform::ReportProgress(std::uint64_t{run} * n + i, 3ull * n);
}

// The circuit a Draw computes. R = 2 kΩ and C = 1 µF, the circuit the
// program is about, as constants: the portable arithmetic then knows their
// mantissas (1/C and R have 32 significant bits) when it is compiled. The
// form's other R and C (with the circuit's rows) as values.
struct ConstantCircuit {
  static Extended InverseC() { return Extended(kInverseCapacitance); }
  static Extended R() { return Extended(kResistance); }
  static Extended C() { return Extended(kCapacitance); }
  static constexpr Real Capacitance() { return kCapacitance; }
  static constexpr Real InverseCapacitance() { return kInverseCapacitance; }
};
struct ChosenCircuit {
  Real inverseC, r, c;  // 1/F, Ω, F
  Extended InverseC() const { return inverseC; }
  Extended R() const { return r; }
  Extended C() const { return c; }
  Real Capacitance() const { return c; }
  Real InverseCapacitance() const { return inverseC; }
};

// The chosen R (kΩ) and C (µF) in the circuit's units: the constants'
// values at the defaults.
ChosenCircuit CircuitOf(const tarveld::ParameterSet& p) {
  return {Real(Extended(1000000) / p.capacitance), Real(p.resistance * Extended(1000)),
          Real(p.capacitance / Extended(1000000))};
}

bool IsConstantCircuit(const ChosenCircuit& c) {
  return c.inverseC == kInverseCapacitance && c.r == kResistance && c.c == kCapacitance;
}

// One Euler step of the charge under the source voltage e. Always inline in
// the loops, as SourceSine: WebAssembly passes and returns Extended values
// through memory, and its compiler left both as calls.
template <class Circuit>
[[gnu::always_inline]] inline Real EulerStep(const Circuit& circuit, Real q, Real e, Real dt) {
  // (Both are doubles: the circuit's values are stored REALs.)
  const Real dq =
      platform::StepIncrement(e, q, circuit.InverseCapacitance(), Real(circuit.R()), dt);
  return platform::SumStored(q, dq);
}

}  // namespace

void Init(const app::RunConfig& config) {
  state.config = config;
  platform::TextCopy(texts::Get(texts::Id::title), state.titleText);
  hardcpts::SetUsageText(texts::Get(texts::Id::hardCopyUsage));
  state.headLineBuf[0] = '\0';
  state.omega = 0.0;
  state.stepCount = 0;
  state.timeStep = 0.0;
}

void InitModules(const app::RunConfig& config) {
  texts::Init(config.language);
  winat::Init();
  tarveld::Init(config);
  graphxy::Init();
  mygrapha::Init();
  hardcpts::Init();
  curvelog::Init();
  exact::Init(config);
  Init(config);
}

void DrawGraphFrame(Real calcStart, Real calcEnd, Real timeScale) {
  graphxy::SetScreenArea(220, 600, 90, 420);
  graphxy::SetWorldRange(calcStart * 1000, calcEnd * 1000, timeScale * 1000, -10.2, 10.2, 2.0);
  graphxy::SetAxisCaptions("t[ms]", "Vc[V]");
  graphxy::DrawAxes(false, true, true, graphxy::linearAxis, graphxy::linearAxis);
}

std::uint32_t ChooseStepCount(Real period, Real calcEnd, Real tau) {
  std::uint64_t n = kInitialSteps;
  Real dt = calcEnd / n;
  while (period / kMinStepsPerPeriod < dt || tau / kMinStepsPerTimeConstant < dt) {
    n = static_cast<std::uint64_t>(TruncInt64(n * kStepGrowth));
    if (n > kMaxSteps) return 0;
    dt = calcEnd / n;
  }
  return static_cast<std::uint32_t>(n);
}

std::uint32_t ChooseStepCount(Real period, Real calcEnd) {
  std::uint64_t n = kInitialSteps;
  Real dt = calcEnd / n;
  while (period / kMinStepsPerPeriod < dt) {
    n = static_cast<std::uint64_t>(TruncInt64(n * kStepGrowth));
    if (n > UINT32_MAX) return 0;
    dt = calcEnd / n;
  }
  return static_cast<std::uint32_t>(n);
}

namespace {

// Whether the time axis's walk draws at most limit + 1 grid lines (limit
// steps of the span). The walk's own values in its own arithmetic, as the
// graph package takes them from the set-up: a step of exactly a limit-th of
// the span comes out a hair above it when divided, but is drawn.
bool TimeTicksWithin(Real limit) {
  const tarveld::ParameterSet& p = tarveld::params;
  const Real xMin = p.calcStart * 1000;
  const Real xMax = p.calcEnd * 1000;
  Real step = p.timeScale * 1000;
  if (Abs(step - TruncInt64(step * 1.001)) < 0.001) step = step * 1.001;
  // Far beyond the limit: no need to walk.
  if (!(Extended(xMax - xMin) / step <= limit * 2)) return false;
  std::uint32_t lines = 0;
  for (Real x = xMin; x <= xMax;) {
    if (++lines > limit + 1) return false;
    const Real next = x + step;
    if (next == x) break;
    x = next;
  }
  return true;
}

}  // namespace

const char* CheckParameters() {
  const tarveld::ParameterSet& p = tarveld::params;
  const char* why = nullptr;
  // Negated comparisons also catch values that are not numbers.
  if (!(p.period > 0)) {
    why = texts::Get(texts::Id::limitPeriod).data();
  } else if (!(p.calcEnd > 0)) {
    why = texts::Get(texts::Id::limitCalcEnd).data();
  } else if (!(p.calcStart <= p.calcEnd)) {
    why = texts::Get(texts::Id::limitStartEnd).data();
  } else if (!(p.calcEnd / p.period < kMaxPeriods)) {
    why = texts::Get(texts::Id::limitPeriods).data();
  } else if (ChooseStepCount(p.period, p.calcEnd) == 0) {
    why = texts::Get(texts::Id::limitSteps).data();
  } else if (ChooseStepCount(p.period, p.calcEnd, TimeConstant(p)) == 0) {
    why = texts::Get(texts::Id::limitTimeConstant).data();
  } else if (!(p.timeScale > 0)) {
    why = texts::Get(texts::Id::limitTimeScale).data();
  } else if (!TimeTicksWithin(kMaxTimeTicks)) {
    why = texts::Get(texts::Id::limitTicks).data();
  }
  return why;
}

std::uint32_t PlotEvery() {
  const tarveld::ParameterSet& p = tarveld::params;
  const auto plotEvery = static_cast<std::uint32_t>(
      TruncInt64(state.stepCount / p.calcEnd * (p.calcEnd - p.calcStart) / kPointsPerSpan));
  return plotEvery == 0 ? 1 : plotEvery;
}

void DrawGraph() {
  const tarveld::ParameterSet& p = tarveld::params;
  curvelog::Forget();
  if (const char* problem = CheckParameters()) {
    // Two blanks first, as on the information line: the form's value ends in
    // column 22 and is drawn again after the Draw.
    ibmscree::CursorTo(tarveld::Layout().infoColumn, tarveld::Layout().infoRow);
    platform::WriteText("  ");
    platform::WriteText(platform::ConstText(problem, std::strlen(problem)));
    ibmscree::ClearToLineEnd();
    platform::WriteLineEnd();
    curvelog::Refuse(platform::SjisToUtf8(problem));
    return;
  }
  state.omega = kTwoPi / p.period;
  DrawGraphFrame(p.calcStart, p.calcEnd, p.timeScale);
  InformationLine();
  state.stepCount = ChooseStepCount(p.period, p.calcEnd, TimeConstant(p));
  state.timeStep = p.calcEnd / state.stepCount;
  curvelog::Begin(PlotEvery(), p.calcStart, state.timeStep);
  curvelog::Frame(p.calcEnd, p.timeScale, InformationLineText(),
                  platform::SjisToUtf8(std::string_view(p.memo, platform::TextLength(p.memo))));
  exact::Begin(p.period, p.conductionAngle, p.calcStart, p.calcEnd, state.timeStep,
               p.resistance.Double() * p.capacitance.Double() / 1000);
  SolveDC();
  platform::WriteLineEnd();
  SolveSines(p.conductionAngle);
  exact::Finish();
  curvelog::End();
}

namespace {

// The DC run: its constants and what it carries from step to step.
struct DcRun {
  Real dt;
  Real calcStart;
  std::uint32_t plotEvery = 1;
  bool exactActive = false;  // the layer compares the steps
  std::uint32_t steps = 0;
  Real q = 0.0;
  // The step gave the charge back bit for bit: under the constant source
  // every later step does too, so none is computed. The truncating steps
  // stop the charge short of the source's level, a few time constants in.
  bool settled = false;
  bool first = true;
  std::uint32_t untilVertex = 0;
};

// The DC run's next charge.
template <class Circuit>
[[gnu::always_inline]] inline Real NextDcCharge(const Circuit& circuit, DcRun& r, Real q) {
  if (r.settled) return q;
  const Real next = EulerStep(circuit, q, kSourceLevel, r.dt);
  const double a = next.Double(), b = q.Double();
  r.settled = std::memcmp(&a, &b, sizeof a) == 0;
  return next;
}

constexpr std::uint32_t kDcBatch = 64;
constexpr std::int16_t kDcColour = curvestyle::ScreenColour(curvestyle::CurveId::dcResponse);

// count DC steps from i that record nothing, with their marks; returns the
// step after them. Vc and the time of every step are needed only where the
// marks of the batch's first and last steps differ: when the charge moved
// one way through the batch, the steps between map between those two (the
// marks' order, PixelMarkAt), and one pixel stands for all of them.
template <class Circuit>
[[gnu::always_inline]] inline std::uint32_t RunDcBatch(const Circuit& circuit, DcRun& r,
                                                       std::uint32_t i, std::uint32_t count) {
  std::array<double, kDcBatch> charges;
  bool rising = true, falling = true;
  Real q = r.q;
  for (std::uint32_t k = 0; k < count; ++k) {
    const Real next = NextDcCharge(circuit, r, q);
    rising = rising && next >= q;
    falling = falling && next <= q;
    q = next;
    charges[k] = q.Double();
  }
  r.q = q;
  const Real firstTime = platform::StepTime(i, r.dt),
             lastTime = platform::StepTime(i + count - 1, r.dt);
  int column = 0, row = 0, lastColumn = -1, lastRow = -1;
  if ((rising || falling) && firstTime > r.calcStart &&
      graphxy::PixelMarkAt(firstTime * 1000, Real(charges[0]) / circuit.C(), column, row) &&
      graphxy::PixelMarkAt(lastTime * 1000, Real(charges[count - 1]) / circuit.C(), lastColumn,
                           lastRow) &&
      column == lastColumn && row == lastRow) {
    platform::PlotPixel(column, row, kDcColour);
    return i + count;
  }
  for (std::uint32_t k = 0; k < count; ++k, ++i) {
    const Real v = Real(charges[k]) / circuit.C();
    const Real ti = platform::StepTime(i, r.dt);
    if (ti > r.calcStart) graphxy::PlotMark(4, kDcColour, ti * 1000, v);
  }
  return i;
}

// count settled DC steps from i that record nothing: every one has the
// charge r.q. Where the marks of a range's first and last steps are one
// pixel, every step's between is (the marks' order), and one pixel stands
// for all; otherwise its halves, down to batches.
template <class Circuit>
void RunSettledDc(const Circuit& circuit, DcRun& r, std::uint32_t i, std::uint32_t count) {
  if (count <= kDcBatch) {
    RunDcBatch(circuit, r, i, count);
    return;
  }
  const Real firstTime = platform::StepTime(i, r.dt),
             lastTime = platform::StepTime(i + count - 1, r.dt);
  const Real v = r.q / circuit.C();
  int column = 0, row = 0, lastColumn = -1, lastRow = -1;
  if (firstTime > r.calcStart && graphxy::PixelMarkAt(firstTime * 1000, v, column, row) &&
      graphxy::PixelMarkAt(lastTime * 1000, v, lastColumn, lastRow) && column == lastColumn &&
      row == lastRow) {
    platform::PlotPixel(column, row, kDcColour);
    return;
  }
  const std::uint32_t half = count / 2;
  RunSettledDc(circuit, r, i, half);
  RunSettledDc(circuit, r, i + half, count - half);
}

// Runs the DC steps from i up to end until one that records a vertex,
// which it completes (its time and Vc in t and vc); returns that step's
// index, or end. Its own function for the reason RunSineSteps is.
template <class Circuit>
[[gnu::noinline]] std::uint32_t RunDcSteps(const Circuit& circuit, DcRun& run, std::uint32_t i,
                                           std::uint32_t end, Real& t, Real& vc) {
  DcRun r = run;
  // Once the first vertex is recorded, the steps up to the next vertex go
  // in batches. Nothing else draws meanwhile (the exact curves come after
  // the runs), so marks on one pixel are that pixel once. The exact layer
  // needs every shown step's voltage until no later one can matter.
  while (!r.exactActive && !r.first && r.untilVertex >= 2 && end - i >= 2) {
    if (r.settled) {
      // Up to the next vertex at once.
      const std::uint32_t count = std::min(r.untilVertex, end - i);
      RunSettledDc(circuit, r, i, count);
      i += count;
      r.untilVertex -= count;
      continue;
    }
    const std::uint32_t count = std::min({r.untilVertex, kDcBatch, end - i});
    i = RunDcBatch(circuit, r, i, count);
    r.untilVertex -= count;
  }
  for (; i < end; ++i) {
    r.q = NextDcCharge(circuit, r, r.q);
    const Real v = r.q / circuit.C();
    const Real ti = platform::StepTime(i, r.dt);
    if (ti > r.calcStart) {
      graphxy::PlotMark(4, kDcColour, ti * 1000, v);
      // The layer compares the steps whose dots are drawn; once the charge
      // stays, only until the rest of the exact rise cannot come near the
      // largest error.
      if (r.exactActive) {
        exact::Step(curvelog::dcCurve, i, v);
        if (r.settled && exact::DcSettled(i, v, r.steps)) r.exactActive = false;
      }
    }
    const bool vertex = r.untilVertex == 0;
    r.untilVertex = vertex ? r.plotEvery - 1 : r.untilVertex - 1;
    if ((r.first || vertex) && ti >= r.calcStart) {
      t = ti;
      vc = v;
      break;
    }
  }
  run = r;
  return i;
}

}  // namespace

void SolveDC() {
  const std::uint32_t n = state.stepCount;
  DcRun r;
  r.dt = state.timeStep;
  r.calcStart = tarveld::params.calcStart;
  r.exactActive = exact::Active();
  const ChosenCircuit chosen = CircuitOf(tarveld::params);
  const bool constant = IsConstantCircuit(chosen);
  r.steps = n;
  // Only the curves' vertices are recorded (the first shown step and every
  // plotEvery-th): i mod plotEvery counted down.
  r.plotEvery = PlotEvery();
  for (std::uint32_t i = 0; i < n;) {
    RunProgress(0, i, n);
    const std::uint32_t end = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(n, (std::uint64_t{i} | (kProgressEvery - 1)) + 1));
    Real t, vc;
    i = constant ? RunDcSteps(ConstantCircuit{}, r, i, end, t, vc)
                 : RunDcSteps(chosen, r, i, end, t, vc);
    if (i == end) continue;
    curvelog::Step(curvelog::dcCurve, i, t, kSourceLevel, vc);
    r.first = false;
    ++i;
  }
}

namespace {

// The two sine runs side by side: their constants and what each carries
// from step to step. Both go over the same steps with the same times, the
// same period clock tp and the same vertices; the full sine conducts at
// (nearly) every step and never reports, so only the cut run has a
// switch-off flag.
struct SineRuns {
  Real dt;
  Extended omega, period;
  Real periodLength, calcStart;
  bool exactActive = false;
  std::uint32_t plotEvery = 1;
  Real qSine = 0.0, qCut = 0.0, tp = 0.0;
  // The period clock starts from 0 at every period end and adds the same
  // widths: each period ends after as many steps as the first, counted
  // once that is known (0 until then).
  std::uint32_t periodSteps = 0, stepsInPeriod = 0;
  bool cutSwitched = false, first = true;
  std::uint32_t untilPlot = 0;
  PeriodIndex sineIndex, cutIndex;
};

// A step that shows or records something: its time, the two source
// voltages, the cut run's charge before its Euler step, and what it shows.
struct SineEvent {
  Real t, eSine, eCut, qCutBefore;
  bool switchOff = false, periodEnd = false, plotStep = false;
};

// Runs the steps from i up to end until one that shows or records
// something, which it completes and describes in ev; returns that step's
// index, or end. The sine is formed once a step for both runs. Its own
// function, calling nothing that waits: in WebAssembly a function that
// reaches the page's waits is rewritten to be suspendable, which slows
// every line of it.
template <class Circuit>
[[gnu::noinline]] std::uint32_t RunSineSteps(const Circuit& circuit, SineRuns& runs,
                                             std::uint32_t i, std::uint32_t end, SineEvent& ev) {
  SineRuns r = runs;
  // Apart from them: their quotients' calls take their addresses.
  PeriodIndex sineIndex = r.sineIndex, cutIndex = r.cutIndex;
  for (; i < end; ++i) {
    const Real t = platform::StepTime(i, r.dt);
    const bool sineOn = sineIndex.Conducts(t, r.period);
    const bool cutOn = cutIndex.Conducts(t, r.period);
    Real source = 0.0;
    if (sineOn || cutOn) source = SourceSine(r.omega * t);
    const Real eSine = sineOn ? source : Real(0.0);
    Real eCut = source;
    bool switchOff = false, periodEnd = false;
    if (!cutOn) {
      switchOff = !r.cutSwitched;
      eCut = 0.0;
      r.cutSwitched = true;
    }
    ++r.stepsInPeriod;
    if (r.periodSteps != 0) {
      periodEnd = r.stepsInPeriod == r.periodSteps;
    } else {
      r.tp = r.tp + r.dt;
      if (r.tp > r.periodLength) {
        r.tp = 0.0;
        r.periodSteps = r.stepsInPeriod;
        periodEnd = true;
      }
    }
    if (periodEnd) {
      r.stepsInPeriod = 0;
      r.cutSwitched = false;
    }
    const Real qCutBefore = r.qCut;
    r.qSine = EulerStep(circuit, r.qSine, eSine, r.dt);
    r.qCut = EulerStep(circuit, r.qCut, eCut, r.dt);
    // The exact layer compares every shown step here, without stopping.
    if (r.exactActive && t >= r.calcStart &&
        exact::SinesNeedComparing(i, r.qSine.Double() * circuit.InverseCapacitance().Double(),
                                  r.qCut.Double() * circuit.InverseCapacitance().Double())) {
      exact::StepSines(i, r.qSine / circuit.C(), r.qCut / circuit.C());
    }
    const bool plotStep = r.untilPlot == 0;
    r.untilPlot = plotStep ? r.plotEvery - 1 : r.untilPlot - 1;
    if (switchOff || periodEnd || (t >= r.calcStart && (r.first || plotStep))) {
      ev.t = t;
      ev.eSine = eSine;
      ev.eCut = eCut;
      ev.qCutBefore = qCutBefore;
      ev.switchOff = switchOff;
      ev.periodEnd = periodEnd;
      ev.plotStep = plotStep;
      break;
    }
  }
  r.sineIndex = sineIndex;
  r.cutIndex = cutIndex;
  runs = r;
  return i;
}

// What the cut run shows, kept while both runs compute so that it is drawn
// after the full sine, as when the runs came one after the other: its
// reports in order (the capacitor voltage at each switch-off and period
// end) and its curves' vertices, each after the reports before it.
struct CutVertex {
  Real t, e, vc;
  bool first = false, plotStep = false;
  std::size_t reportsBefore = 0;
};
struct CutRecord {
  std::vector<double> reportVc;
  std::vector<bool> switchOff;  // by report: a switch-off, or a period end
  std::vector<CutVertex> vertices;
};

// The columns a report's voltage takes (WriteNumber with 3 decimals, width
// 5), or 0 when that takes its text: the voltages of a Draw are most often
// from 0 to 10 V, where it is five.
std::size_t VoltageColumns(Real vc) {
  const double v = vc.Double();
  if (v >= 0 && !std::signbit(v) && v < 9.99) return 5;
  if (!IsFinite(vc)) return 0;
  const std::size_t columns = platform::RealFixedColumns(vc, 3);
  return columns <= kVoltagePlace ? std::max<std::size_t>(columns, 5) : 0;
}

// Which reports need not be written: a report line (a switch-off and the
// period ends after it) whose every cell a later line on the same row
// writes again, with no write between them that could move the rows (a
// line too long for its row, or a number in the exponent form, which is
// left alone). Text cells hold only what they last received, so the screen
// and its text grid come out the same without it.
std::vector<bool> OverwrittenReports(const CutRecord& record) {
  const tarveld::ScreenLayout& layout = tarveld::Layout();
  const std::size_t count = record.reportVc.size();
  std::vector<bool> overwritten(count, false);
  // The lines: the index of each switch-off report.
  std::vector<std::size_t> lines;
  for (std::size_t k = 0; k < count; ++k) {
    if (record.switchOff[k]) lines.push_back(k);
  }
  // Columns written again later on each report row (from column 0).
  std::vector<std::size_t> covered(layout.reportRows, 0);
  for (std::size_t l = lines.size(); l-- > 0;) {
    const std::size_t first = lines[l];
    const std::size_t last = l + 1 < lines.size() ? lines[l + 1] : count;
    // The count (switch-offs so far, at least two columns), " Vc=", the
    // voltage, "[V] ", then each period end's voltage and "[V]".
    const std::size_t number = l + 1;
    std::size_t width = std::max<std::size_t>(2, std::to_string(number).size()) + 4 + 4;
    bool regular = true;
    for (std::size_t k = first; k < last && regular; ++k) {
      const std::size_t columns = VoltageColumns(Real(record.reportVc[k]));
      regular = columns != 0;
      width += columns + (k == first ? 0 : 3);
    }
    regular = regular && width < platform::kTextColumns;
    if (!regular) {
      std::fill(covered.begin(), covered.end(), 0);
      continue;
    }
    std::size_t& rowCovered = covered[l % layout.reportRows];
    if (width <= rowCovered) {
      for (std::size_t k = first; k < last; ++k) overwritten[k] = true;
    }
    rowCovered = std::max(rowCovered, width);
  }
  return overwritten;
}

// The cut run drawn as recorded: its reports and curves in the order they
// came.
void DrawCutRun(const CutRecord& record, std::int16_t sourceColour, std::int16_t responseColour) {
  const tarveld::ScreenLayout& layout = tarveld::Layout();
  const std::vector<bool> overwritten = OverwrittenReports(record);
  std::size_t next = 0;
  std::int32_t switchCount = 0;
  auto reportsUpTo = [&](std::size_t end) {
    for (; next < end; ++next) {
      const Real vc = record.reportVc[next];
      if (record.switchOff[next]) {
        ++switchCount;
        if (overwritten[next]) continue;
        ibmscree::CursorTo(0, static_cast<std::uint16_t>(layout.reportRow +
                                                         (switchCount - 1) % layout.reportRows));
        platform::WriteLong(switchCount, 2);
        platform::WriteText(" Vc=");
        WriteNumber(vc, 3, 5, kVoltagePlace);
        platform::WriteText("[V] ");
      } else if (!overwritten[next]) {
        WriteNumber(vc, 3, 5, kVoltagePlace);
        platform::WriteText("[V]");
      }
    }
  };
  for (const CutVertex& v : record.vertices) {
    reportsUpTo(v.reportsBefore);
    if (v.first) {
      graphxy::MoveTo1(v.t * 1000, v.e);
      graphxy::MoveTo2(v.t * 1000, v.vc);
    }
    if (v.plotStep) {
      graphxy::LineTo1(sourceColour, v.t * 1000, v.e);
      graphxy::LineTo2(responseColour, v.t * 1000, v.vc);
    }
  }
  reportsUpTo(record.reportVc.size());
}

}  // namespace

namespace {

// The steps from i up to end with what they show and record: the sine
// runs between two of their progress reports. Its own function, which
// reaches nothing that waits (the page's build tells its suspension so:
// there a function that may wait is rewritten to be suspendable, which
// slows every call it makes), and owns nothing to destroy (the page's
// exceptions would otherwise route its calls through the script).
[[gnu::noinline]] void RunSineBlock(SineRuns& r, CutRecord& cut, std::int32_t& switchCount,
                                    const ChosenCircuit& chosen, bool constant, std::uint32_t i,
                                    std::uint32_t end) {
  // Vc only where it is shown or recorded: q / C of the charge at hand.
  auto vcOf = [&](Real q) -> Real {
    return constant ? Real(q / ConstantCircuit::C()) : Real(q / chosen.C());
  };
  using curvestyle::CurveId;
  using curvestyle::ScreenColour;
  const std::int16_t sineSource = ScreenColour(CurveId::sineSource),
                     sineResponse = ScreenColour(CurveId::sineResponse);
  while (i < end) {
    SineEvent ev;
    i = constant ? RunSineSteps(ConstantCircuit{}, r, i, end, ev)
                 : RunSineSteps(chosen, r, i, end, ev);
    if (i == end) break;
    if (ev.switchOff) {
      const Real vc = vcOf(ev.qCutBefore);
      cut.reportVc.push_back(vc.Double());
      cut.switchOff.push_back(true);
      curvelog::SwitchOff(++switchCount, ev.t, vc);
    }
    if (ev.periodEnd) {
      const Real vc = vcOf(ev.qCutBefore);
      cut.reportVc.push_back(vc.Double());
      cut.switchOff.push_back(false);
      curvelog::PeriodEnd(ev.t, vc);
    }
    const Real t = ev.t;
    // The recorded rows are the curves' vertices: the first shown step and
    // every plotted one; their Vc only there.
    if (t >= r.calcStart && (r.first || ev.plotStep)) {
      const Real vcSine = vcOf(r.qSine), vcCut = vcOf(r.qCut);
      curvelog::Step(curvelog::sineCurve, i, t, ev.eSine, vcSine);
      curvelog::Step(curvelog::cutCurve, i, t, ev.eCut, vcCut);
      cut.vertices.push_back({t, ev.eCut, vcCut, r.first, ev.plotStep, cut.reportVc.size()});
      if (r.first) {
        graphxy::MoveTo1(t * 1000, ev.eSine);
        graphxy::MoveTo2(t * 1000, vcSine);
        r.first = false;
      }
      if (ev.plotStep) {
        graphxy::LineTo1(sineSource, t * 1000, ev.eSine);
        graphxy::LineTo2(sineResponse, t * 1000, vcSine);
      }
    }
    ++i;
  }
}

}  // namespace

void SolveSines(Real angle) {
  const tarveld::ParameterSet& p = tarveld::params;
  const std::uint32_t n = state.stepCount;
  SineRuns r;
  r.dt = state.timeStep;
  r.omega = state.omega;
  r.period = p.period;
  r.periodLength = p.period;
  // The conduction times tc, the same every step, so computed once.
  r.sineIndex = PeriodIndex(p.period * Real(360.0) / 360);
  r.cutIndex = PeriodIndex(p.period * angle / 360);
  r.calcStart = p.calcStart;
  r.exactActive = exact::Active();
  r.plotEvery = PlotEvery();
  const ChosenCircuit chosen = CircuitOf(p);
  const bool constant = IsConstantCircuit(chosen);

  CutRecord cut;
  // A switch-off and a period end a period at most, and one more each.
  const Real periods = p.calcEnd / p.period;
  if (periods < Real(1e6))
    cut.reportVc.reserve(2 * static_cast<std::size_t>(TruncInt64(periods)) + 4);
  std::int32_t switchCount = 0;
  for (std::uint32_t i = 0; i < n;) {
    // Both runs' steps at once: the second and third of the Draw's runs.
    platform::ReportProgress(n + 2ull * i, 3ull * n);
    // Up to the next step that reports progress.
    const std::uint32_t end = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(n, (std::uint64_t{i} | (kProgressEvery - 1)) + 1));
    RunSineBlock(r, cut, switchCount, chosen, constant, i, end);
    i = end;
  }
  using curvestyle::CurveId;
  using curvestyle::ScreenColour;
  DrawCutRun(cut, ScreenColour(CurveId::cutSource), ScreenColour(CurveId::cutResponse));
}

// A short Draw of the heaviest kind (the shortest period over 20 ms) on a
// machine of its own, each module's state as it was before it and after.
void WarmUpSolvers(double endMs) {
  // On the heap: the program's state and a screen are more than a small
  // stack holds.
  const auto saved = std::make_unique<ProgramState>(SaveProgram());
  platform::Machine& machine = platform::Current();
  auto restore = [&] {
    platform::Install(&machine);
    LoadProgram(*saved);
  };
  const platform::MachineRounding rounding;
  const auto scratch = std::make_unique<platform::Machine>();
  platform::ResetMachine(*scratch, nullptr);
  platform::Install(scratch.get());
  try {
    platform::SetGraphicsMode(platform::kModeGraphics);
    tarveld::ParameterSet heaviest = tarveld::Save();
    heaviest.period = Real(0.0306) / 1000;
    heaviest.calcEnd = Real(endMs) / 1000;
    heaviest.calcStart = 0.0;
    tarveld::Load(heaviest);
    DrawGraph();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void ShowGuide() {
  ibmscree::CursorTo(0, tarveld::Layout().guideRow);
  for (std::size_t line = 0; line < texts::kGuideLines; ++line) {
    platform::WriteText(texts::Get(texts::Guide(line)));
    ibmscree::NewLine();
  }
}

void BlankThreeLines() {
  const tarveld::ScreenLayout& layout = tarveld::Layout();
  const std::string blanks(layout.blankColumns, ' ');
  ibmscree::CursorTo(0, layout.blankRow);
  for (std::uint16_t i = 0; i < layout.blankRows; ++i) {
    if (i > 0) ibmscree::NewLine();
    platform::WriteText(blanks);
  }
}

namespace {

void HeadLine() { winat::ShowHeadLine(state.titleText, tarveld::params.memo, state.headLineBuf); }

}  // namespace

void MainProgram() {
  if (!platform::SetGraphicsMode(platform::kModeGraphics)) platform::StopProgram();
  tarveld::UpdateParameters();
  winat::ShowHeadLine(state.titleText, "", state.headLineBuf);
  const tarveld::FormLayout& layout = tarveld::kFormLayout;
  winat::SetFormLayout(layout.left, layout.top, layout.perColumn, layout.spacing,
                       layout.messageRow);
  tarveld::BuildFieldTable(true);
  tarveld::UpdateParameters();
  HeadLine();
  winat::ShowForm(true);

  for (;;) {
    ibmscree::HideCursor();
    HeadLine();
    // The chosen row's item: the menu item the loop ended on.
    switch (tarveld::ItemAtIndex(winat::SelectMenuItem()).value_or(tarveld::Item::memo)) {
      case tarveld::Item::draw:
        tarveld::UpdateParameters();
        HeadLine();
        winat::ShowForm(true);
        HeadLine();
        DrawGraph();
        winat::ShowForm(true);
        break;
      case tarveld::Item::erase:
        ibmscree::ClearScreen();
        HeadLine();
        winat::ShowForm(true);
        break;
      case tarveld::Item::guide:
        HeadLine();
        ShowGuide();
        winat::ShowForm(true);
        break;
      case tarveld::Item::hardCopy:
        BlankThreeLines();
        tarveld::UpdateParameters();
        hardcpts::VGAHardCopy('E', 0, platform::kScreenWidth, 0, platform::kScreenHeight, 39,
                              tarveld::params.hardCopyMargin, 1);
        // Hand the job on, complete or abandoned, so no byte is held back.
        platform::PrinterJobEnd();
        winat::ShowForm(true);
        break;
      case tarveld::Item::init:
        tarveld::BuildFieldTable(false);
        tarveld::UpdateParameters();
        winat::ShowForm(true);
        break;
      case tarveld::Item::quit:
        if (platform::ConfirmQuit()) return;
        break;
      default: break;
    }
  }
}

State Save() {
  State saved;
  saved.config = state.config;
  std::memcpy(saved.titleText, state.titleText, sizeof saved.titleText);
  std::memcpy(saved.headLineBuf, state.headLineBuf, sizeof saved.headLineBuf);
  saved.omega = state.omega;
  saved.stepCount = state.stepCount;
  saved.timeStep = state.timeStep;
  return saved;
}

void Load(const State& saved) {
  state.config = saved.config;
  std::memcpy(state.titleText, saved.titleText, sizeof state.titleText);
  std::memcpy(state.headLineBuf, saved.headLineBuf, sizeof state.headLineBuf);
  state.omega = saved.omega;
  state.stepCount = saved.stepCount;
  state.timeStep = saved.timeStep;
}

ProgramState SaveProgram() {
  return {texts::Save(),    winat::Save(),    tarveld::Save(), graphxy::Save(), mygrapha::Save(),
          hardcpts::Save(), curvelog::Save(), exact::Save(),   Save()};
}

void LoadProgram(const ProgramState& saved) {
  texts::Load(saved.texts);
  winat::Load(saved.form);
  tarveld::Load(saved.params);
  graphxy::Load(saved.graph);
  mygrapha::Load(saved.grapha);
  hardcpts::Load(saved.hardCopy);
  curvelog::Load(saved.curves);
  exact::Load(saved.exact);
  Load(saved.main);
}

}  // namespace tarvel
