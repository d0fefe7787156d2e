// The exact solution beside Euler's: the closed-form responses of the three
// runs drawn over the graph, and the method's largest error on each curve.
// An optional layer (off unless the run configuration or the front end's
// key turns it on); when off, a Draw leaves the screen exactly as without it.
//
// The exact values are ordinary double arithmetic, not the emulated
// machine's: they are a yardstick, not part of the program being taught.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "app/config.h"
#include "app/curvelog.h"
#include "app/curvestyle.h"
#include "app/items.h"
#include "platform/arith.h"

namespace exact {

using curvelog::Curve;
using platform::Real;

// The circuit and the sources of a Draw, in seconds, degrees and volts.
struct Circuit {
  double tau = 0.002;   // CR
  double level = 10.0;  // the DC voltage and the sine amplitude
  double period = 0.002;
  double angle = 180.0;  // conduction angle of the cut sine
};

// Capacitor voltage at t seconds (t >= 0), starting uncharged at t = 0.
double DcVoltage(const Circuit& c, double t);
// The full sine: its steady state plus the decaying term.
double SineVoltage(const Circuit& c, double t);
// The cut sine: the sine applied from the start of every period up to the
// conduction angle, 0 V for the rest, piece by piece in closed form.
double CutVoltage(const Circuit& c, double t);
double Voltage(const Circuit& c, Curve curve, double t);

// The constants of a Draw's closed forms, formed once: the same values the
// functions above form from the circuit, so that the voltages are the same
// bit for bit. The cut sine's values at its latest period start are kept
// beside them.
struct Prepared {
  Circuit circuit;
  double wt = 0;                     // omega CR
  double amplitude = 0;              // of the steady state's sine and cosine
  double sineDecay = 0;              // the full sine's decaying term at t = 0
  double tc = 0;                     // conduction time, seconds
  double steady0 = 0, steadyTc = 0;  // the steady state at 0 and at tc
  double decayTc = 0;                // e^(-tc/CR)
  double added = 0;                  // what one period adds to an uncharged capacitor
  double periodDecay = 0;            // e^(-T/CR) - 1
  double periods = std::numeric_limits<double>::quiet_NaN();  // of start and off
  double start = 0, off = 0;  // the cut's voltage at that period's start and switch-off
};
Prepared Prepare(const Circuit& c);

// Between the sine runs' steps computed in full, the same closed forms
// carried on step by step: the phase rotated, the decays multiplied. Only a
// bound, whose drift stays far below its margin: a step is computed in full
// unless these values keep it under both curves' largest errors so far, and
// at every period's start and switch-off.
struct Tracker {
  bool valid = false;
  bool conducting = false;      // the cut sine's piece: x up to tc
  std::uint32_t next = 0;       // the step the values are carried to next
  std::uint32_t run = 0;        // steps carried since the last full one
  double x = 0;                 // seconds into the period
  double sine = 0, cosine = 0;  // of the phase
  double sineDecay = 0, cutDecay = 0;
};
double DcVoltage(const Prepared& p, double t);
// The full and the cut sine at t, their common steady state formed once.
void SineVoltages(Prepared& p, double t, double& sine, double& cut);

// The largest |Euler - exact| of one curve over the shown steps.
struct Worst {
  bool any = false;  // a step was compared
  double error = 0;  // volts
  double at = 0;     // the instant of that value, seconds
  std::uint32_t step = 0;
};

struct State {
  bool enabled = false;  // the next Draw gets the layer
  bool active = false;   // the running Draw computes it
  Circuit circuit;
  Prepared prepared;  // the running Draw's
  Tracker tracker;
  double dt = 0;  // the Draw's step width, seconds
  // One step's turn of the phase (its sine and cosine) and decay.
  double stepSine = 0, stepCosine = 1, stepDecay = 1;
  Real calcStart = 0.0;
  double calcEnd = 0;
  Worst worst[3];             // by Curve
  bool readoutShown = false;  // a Draw's readout stands on the bottom row
};
extern State state;

void Init(const app::RunConfig& config = {});
// Whether the running Draw computes the exact layer.
bool Active();

// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
State Save();
void Load(const State& saved);

// The front ends' key: the layer on or off from the next Draw on. Returns
// whether it is now on.
bool Toggle();

// A Draw whose parameters were accepted starts (with its step width and the
// circuit's CR in seconds); the layer is computed when it is enabled.
// Without it, the readout an earlier Draw left on the bottom row is cleared.
void Begin(Real period, Real angle, Real calcStart, Real calcEnd, Real dt, double tau = 0.002);
// Step i of a run, one that the run's curve shows (by the curve's own test
// of its time against calcStart): vc is the voltage its update computed,
// which belongs to the end of the step, (i + 1) dt. The two sine runs'
// steps come together.
void Step(Curve curve, std::uint32_t i, Real vc);
void StepSines(std::uint32_t i, Real sineVc, Real cutVc);
// Whether step i of the sine runs is to be compared (StepSines): FALSE when
// their voltages (as doubles near the solver's, a few units in the last
// place off at most) are certainly under both curves' largest errors so far.
// Inline: the sine runs' loop asks at every shown step.
inline bool SinesNeedComparing(std::uint32_t i, double sineVc, double cutVc);
// The DC run's voltage is vc from its shown step i on, to its step n - 1:
// TRUE when no later step can be further from the exact voltage than the
// largest error so far (the exact voltage rises by less than
// level x e^(-t/CR) after t), so that the later steps need not be compared.
bool DcSettled(std::uint32_t i, Real vc, std::uint32_t n);
// After the three runs: the exact curves over the graph, the readout on the
// bottom row and the exact columns of the recorded rows.
void Finish();

// The readout's row: the bottom one, which nothing else of the program uses.
constexpr std::uint16_t kReadoutRow = tarveld::kScreenLayout.readoutRow;
// The exact curves: white, in thick dashes that stay apart from the solid
// one-pixel curves on the screen and in the printout alike.
constexpr int kColour = curvestyle::ScreenColour(curvestyle::CurveId::exact);

// ---- The sine runs' bound, inline ----

inline bool SinesNeedComparing(std::uint32_t i, double sineVc, double cutVc) {
  // Steps carried at most between two computed in full, and how far under
  // the largest errors the carried values must keep a step (volts): their
  // drift over the steps and the doubles' roundings stay far below it.
  constexpr std::uint32_t kCarriedSteps = 256;
  constexpr double kCarriedMargin = 1e-6;
  Tracker& k = state.tracker;
  const Worst& sineWorst = state.worst[curvelog::sineCurve];
  const Worst& cutWorst = state.worst[curvelog::cutCurve];
  if (!state.active) return false;
  if (!k.valid || i != k.next || k.run >= kCarriedSteps || !sineWorst.any || !cutWorst.any)
    return true;
  const Prepared& p = state.prepared;
  const double period = p.circuit.period;
  const double x = k.x + state.dt;
  // Near a period's end or the switch-off the closed forms change their
  // piece: computed in full.
  const double near = period * 1e-6;
  if (!(x < period - near) || !(std::abs(x - p.tc) >= near) || (x <= p.tc) != k.conducting)
    return true;
  const double sine = k.sine * state.stepCosine + k.cosine * state.stepSine;
  const double cosine = k.cosine * state.stepCosine - k.sine * state.stepSine;
  const double sineDecay = k.sineDecay * state.stepDecay;
  const double cutDecay = k.cutDecay * state.stepDecay;
  const double steady = p.amplitude * (sine - p.wt * cosine);
  const double sineExact = steady + p.sineDecay * sineDecay;
  const double cutExact =
      k.conducting ? steady + (p.start - p.steady0) * cutDecay : p.off * cutDecay;
  if (!(std::abs(sineVc - sineExact) + kCarriedMargin < sineWorst.error &&
        std::abs(cutVc - cutExact) + kCarriedMargin < cutWorst.error))
    return true;
  k = {true, k.conducting, i + 1, k.run + 1, x, sine, cosine, sineDecay, cutDecay};
  return false;
}

}  // namespace exact
