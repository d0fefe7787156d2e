// The exact responses in closed form, the largest Euler error of each curve,
// and the layer that shows them.
#include "app/exact.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/texts.h"
#include "graphxy/graphxy.h"
#include "platform/machine.h"
#include "platform/raster.h"
#include "platform/runtime.h"
#include "textscreen/ibmscree.h"

namespace exact {

State state;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The dash pattern along the exact curves: kDashOn pixels drawn of every
// kDashPeriod, each as a 3 x 3 block.
constexpr int kDashOn = curvestyle::Style(curvestyle::CurveId::exact).dashes[0];
constexpr int kDashPeriod = kDashOn + curvestyle::Style(curvestyle::CurveId::exact).dashes[1];
// Samples per pixel column of the shown span.
constexpr int kSamplesPerColumn = 4;

// The bottom row, whole (blanks to its end), through the video BIOS, which
// leaves the console's cursor where the Draw left it: the form's redraw
// starts there, as without the layer.
void WriteRow(const std::string& text) {
  std::string row = text;
  row.resize(std::max<std::size_t>(row.size(), platform::kTextColumns), ' ');
  ibmscree::WriteColouredAt(0, kReadoutRow, platform::kTextColour, row);
}

// t as a whole number of periods and the time since the last period start.
void SplitPeriods(const Circuit& c, double t, double& periods, double& x) {
  periods = std::floor(t / c.period);
  x = std::clamp(t - periods * c.period, 0.0, c.period);
}

// The steady state of the sine response at phase x seconds into a period,
// with the phase's sine and cosine.
double SteadySine(const Prepared& p, double x, double& sine, double& cosine) {
  const double phase = kTwoPi * (x / p.circuit.period);
  sine = std::sin(phase);
  cosine = std::cos(phase);
  return p.amplitude * (sine - p.wt * cosine);
}
double SteadySine(const Prepared& p, double x) {
  double sine, cosine;
  return SteadySine(p, x, sine, cosine);
}

// The cut sine at x seconds into period number periods, with the steady
// state at x (when it conducts there) at hand; decay is the exponential it
// takes (of x, or of the time since the switch-off).
double CutAt(Prepared& p, double periods, double x, double steadyX, double& decay) {
  const Circuit& c = p.circuit;
  if (periods != p.periods) {
    // The voltage at a period start follows v' = a v + b from 0 V:
    // v_k = b (1 - a^k) / (1 - a), with a = e^(-T/CR) and b what one period
    // adds to an uncharged capacitor.
    p.periods = periods;
    p.start = p.added * (std::expm1(-periods * c.period / c.tau) / p.periodDecay);
    p.off = p.steadyTc + (p.start - p.steady0) * p.decayTc;
  }
  if (x <= p.tc) {
    decay = std::exp(-x / c.tau);
    return steadyX + (p.start - p.steady0) * decay;
  }
  decay = std::exp(-(x - p.tc) / c.tau);
  return p.off * decay;
}

}  // namespace

Prepared Prepare(const Circuit& c) {
  Prepared p;
  p.circuit = c;
  p.wt = kTwoPi / c.period * c.tau;
  p.amplitude = c.level / (1 + p.wt * p.wt);
  p.sineDecay = c.level * p.wt / (1 + p.wt * p.wt);
  p.tc = c.period * std::clamp(c.angle, 0.0, 360.0) / 360;
  p.steady0 = SteadySine(p, 0);
  p.steadyTc = SteadySine(p, p.tc);
  p.decayTc = std::exp(-p.tc / c.tau);
  p.added = (p.steadyTc - p.steady0 * p.decayTc) * std::exp(-(c.period - p.tc) / c.tau);
  p.periodDecay = std::expm1(-c.period / c.tau);
  return p;
}

double DcVoltage(const Prepared& p, double t) {
  return -p.circuit.level * std::expm1(-t / p.circuit.tau);
}

namespace {

// The two sines at t, and what the tracker continues from.
void SineVoltages(Prepared& p, double t, double& sine, double& cut, Tracker& at) {
  const Circuit& c = p.circuit;
  double periods;
  SplitPeriods(c, t, periods, at.x);
  const double steadyX = SteadySine(p, at.x, at.sine, at.cosine);
  at.sineDecay = std::exp(-t / c.tau);
  sine = steadyX + p.sineDecay * at.sineDecay;
  cut = CutAt(p, periods, at.x, steadyX, at.cutDecay);
}

}  // namespace

void SineVoltages(Prepared& p, double t, double& sine, double& cut) {
  Tracker unused;
  SineVoltages(p, t, sine, cut, unused);
}

double DcVoltage(const Circuit& c, double t) { return DcVoltage(Prepare(c), t); }

double SineVoltage(const Circuit& c, double t) {
  Prepared p = Prepare(c);
  double sine, cut;
  SineVoltages(p, t, sine, cut);
  return sine;
}

double CutVoltage(const Circuit& c, double t) {
  Prepared p = Prepare(c);
  double sine, cut;
  SineVoltages(p, t, sine, cut);
  return cut;
}

double Voltage(const Circuit& c, Curve curve, double t) {
  switch (curve) {
    case curvelog::dcCurve: return DcVoltage(c, t);
    case curvelog::sineCurve: return SineVoltage(c, t);
    case curvelog::cutCurve: return CutVoltage(c, t);
  }
  return 0;
}

void Init(const app::RunConfig& config) {
  state = State{};
  state.enabled = config.exact;
}

bool Toggle() {
  state.enabled = !state.enabled;
  return state.enabled;
}

void Begin(Real period, Real angle, Real calcStart, Real calcEnd, Real dt, double tau) {
  state.active = state.enabled;
  // A Draw without the layer takes away the readout an earlier one left.
  if (!state.active && state.readoutShown) {
    WriteRow("");
    state.readoutShown = false;
  }
  state.circuit.tau = tau;
  state.circuit.period = period.Double();
  state.circuit.angle = angle.Double();
  state.calcStart = calcStart;
  state.calcEnd = calcEnd.Double();
  state.dt = dt.Double();
  state.prepared = Prepare(state.circuit);
  state.tracker = Tracker{};
  const double turn = kTwoPi * (state.dt / state.circuit.period);
  state.stepSine = std::sin(turn);
  state.stepCosine = std::cos(turn);
  state.stepDecay = std::exp(-state.dt / state.circuit.tau);
  for (Worst& w : state.worst) w = Worst{};
}

namespace {

inline void Compare(Curve curve, std::uint32_t i, double at, Real vc, double exactVc) {
  const double error = std::fabs(vc.Double() - exactVc);
  Worst& w = state.worst[curve];
  if (!w.any || error > w.error) w = {true, error, at, i};
}

// What the closed forms' doubles may be off the true voltages, volts: a few
// units in the last place of values up to the source's level, well within.
constexpr double kRoundingBound = 1e-12;

}  // namespace

void Step(Curve curve, std::uint32_t i, Real vc) {
  if (!state.active) return;
  const double at = (i + 1.0) * state.dt;
  double exactVc = 0;
  if (curve == curvelog::dcCurve) {
    exactVc = DcVoltage(state.prepared, at);
  } else {
    double sine, cut;
    SineVoltages(state.prepared, at, sine, cut);
    exactVc = curve == curvelog::sineCurve ? sine : cut;
  }
  Compare(curve, i, at, vc, exactVc);
}

void StepSines(std::uint32_t i, Real sineVc, Real cutVc) {
  if (!state.active) return;
  const double at = (i + 1.0) * state.dt;
  double sine, cut;
  Tracker from;
  SineVoltages(state.prepared, at, sine, cut, from);
  Compare(curvelog::sineCurve, i, at, sineVc, sine);
  Compare(curvelog::cutCurve, i, at, cutVc, cut);
  from.valid = true;
  from.conducting = from.x <= state.prepared.tc;
  from.next = i + 1;
  from.run = 0;
  state.tracker = from;
}

bool DcSettled(std::uint32_t i, Real vc, std::uint32_t n) {
  const Worst& w = state.worst[curvelog::dcCurve];
  if (!state.active || !w.any || !(n > i)) return false;
  const Circuit& c = state.circuit;
  const double at = (i + 1.0) * state.dt;
  const double error = std::fabs(vc.Double() - DcVoltage(state.prepared, at));
  // Up to any later step: the rest of the rise, and the roundings of both
  // values.
  const double rise = c.level * std::exp(-at / c.tau) * (1 + 1e-9);
  return error + rise + 2 * kRoundingBound < w.error;
}

namespace {

struct Pen {
  int x = 0, y = 0;
  int walked = 0;  // pixels along the curve so far, for the dashes
};

void DashPixel(Pen& pen) {
  if (pen.walked++ % kDashPeriod < kDashOn) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) platform::PlotPixel(pen.x + dx, pen.y + dy, kColour);
    }
  }
}

// From the pen's pixel to (x, y), the pen's pixel not again.
void DashTo(Pen& pen, int x, int y) {
  const int dx = std::abs(x - pen.x), dy = -std::abs(y - pen.y);
  const int sx = pen.x < x ? 1 : -1, sy = pen.y < y ? 1 : -1;
  int err = dx + dy;
  while (pen.x != x || pen.y != y) {
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      pen.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      pen.y += sy;
    }
    DashPixel(pen);
  }
}

// The exact curve of one run over the shown span.
void DrawCurve(Curve curve) {
  const graphxy::GraphWindow& w = graphxy::Window();
  const double xOffset = w.xOffset.Double(), xScale = w.xScale.Double();
  const double yOffset = w.yOffset.Double(), yScale = w.yScale.Double();
  const double start = state.calcStart.Double(), end = state.calcEnd;
  auto column = [&](double t) { return xOffset + xScale * (t * 1000); };
  const double width = std::fabs(column(end) - column(start));
  if (!(end > start) || !std::isfinite(width)) return;
  const int samples = std::clamp(static_cast<int>(width * kSamplesPerColumn), 1, 1 << 16);
  Pen pen;
  for (int k = 0; k <= samples; ++k) {
    const double t = start + (end - start) * k / samples;
    const double v = Voltage(state.circuit, curve, t);
    const double sx = std::round(column(t)), sy = std::round(yOffset - yScale * v);
    if (!std::isfinite(sx) || !std::isfinite(sy)) continue;
    // Kept on the screen, as the solver's curves are.
    const int x = static_cast<int>(std::clamp(sx, -1.0, 640.0));
    const int y = static_cast<int>(std::clamp(sy, -1.0, 480.0));
    if (k == 0) {
      pen = {x, y, 0};
      DashPixel(pen);
    } else {
      DashTo(pen, x, y);
    }
  }
}

// Millivolts or milliseconds with as many decimals as five digits leave.
std::uint16_t FigureDecimals(double value) {
  return value < 10 ? 3 : value < 100 ? 2 : value < 1000 ? 1 : 0;
}
std::uint16_t InstantDecimals(double ms) { return ms < 100 ? 2 : ms < 1000 ? 1 : 0; }

// The readout's figures of one curve, scaled in the doubles' own rounding
// (as everything of the layer is), then written as the machine writes them.
struct Figures {
  bool any = false;
  double millivolts = 0, milliseconds = 0;
};

void WriteReadout(const Figures (&figures)[3]) {
  constexpr texts::Id kCurveNames[3] = {texts::Id::exactDc, texts::Id::exactSine,
                                        texts::Id::exactCut};  // by Curve
  std::string row = texts::Get(texts::Id::exactLabel).data();
  for (int c = 0; c < 3; ++c) {
    const Figures& f = figures[c];
    row += " ";
    row += texts::Get(kCurveNames[c]).data();
    row += " ";
    if (!f.any) {
      row += "-";
      continue;
    }
    row += platform::RealFixedText(Real(f.millivolts), FigureDecimals(f.millivolts), 1);
    row += "mV(";
    row += platform::RealFixedText(Real(f.milliseconds), InstantDecimals(f.milliseconds), 1);
    row += "ms)";
  }
  WriteRow(row);
  state.readoutShown = true;
}

}  // namespace

void Finish() {
  if (!state.active) return;
  Figures figures[3];
  {
    for (int c = 0; c < 3; ++c) {
      const Worst& w = state.worst[c];
      figures[c] = {w.any, w.error * 1000, w.at * 1000};
    }
    curvelog::FillExact([](Curve curve, std::uint32_t step) {
      return Voltage(state.circuit, curve, (step + 1.0) * state.dt);
    });
    for (int c = 0; c < 3; ++c) DrawCurve(Curve(c));
  }
  // The number texts are the machine's own, in its rounding.
  WriteReadout(figures);
  state.active = false;
}

bool Active() { return state.active; }

State Save() { return state; }

void Load(const State& saved) { state = saved; }

}  // namespace exact
