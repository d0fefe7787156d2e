// The main module: start-up, the menu loop, the Draw action and its solvers, the guide.
#include "app/tarvel.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "app/curvelog.h"
#include "app/sjis.h"
#include "app/tarveld.h"
#include "drawing/hardcpts.h"
#include "drawing/mygrapha.h"
#include "graphxy/graphxy.h"
#include "platform/raster.h"
#include "platform/runtime.h"
#include "platform/services.h"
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
constexpr Real kPointsPerSpan = 1000.0;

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

constexpr const char* kGuideLines[10] = {
    "C-R 回路に 切断正弦波 印加時の過渡現象をオイラー法で解く ",
    "  緑： DC 10[V] 印可時の応答 ",
    "  赤、橙：正弦波とその応答、 空色、黄：切断印加波形とその応答 ",
    "  fc=1/(2πCR) である ",
    "  切換え時のＣの電圧を左下に表示する ",
    "  定常状態を見る計算時間は緑が整定する迄で良いだろう ",
    "  ステップ幅は最低 50 個/周期 を保証する ",
    "  計算の開始、終了時刻を指定出来る ",
    "  任意の項目を変更出来る, Enter をタイプすると可能  ",
    "  HardCopy Printer は ESC/P を使う  ",
};

// Texts converted once at start.
struct Texts {
  char guide[10][81];
  char tauLabel[16];
  char limitPeriod[81];
  char limitCalcEnd[81];
  char limitStartEnd[81];
  char limitPeriods[81];
  char limitSteps[81];
  char limitTimeScale[81];
  char limitTicks[81];
};
Texts texts;

void GraphSetUp() {
  const tarveld::ParameterSet& p = tarveld::params;
  graphxy::SetScreenArea(220, 600, 90, 420);
  graphxy::SetWorldRange(p.calcStart * 1000, p.calcEnd * 1000, p.timeScale * 1000, -10.2, 10.2,
                         2.0);
  graphxy::SetAxisCaptions("t[ms]", "Vc[V]");
  graphxy::DrawAxes(false, true, true, graphxy::linearAxis, graphxy::linearAxis);
}

// Columns of the fixed text of |value| with decimals digits after the point,
// rounded. A value within a hair of the next power of ten counts as reaching
// it, so the count is never too small.
std::size_t FixedColumns(Real value, std::uint16_t decimals) {
  Real half = 0.5;
  for (std::uint16_t i = 0; i < decimals; ++i) half = half / 10;
  const Real a = Abs(value) + half;
  std::size_t digits = 1;
  for (Real limit = 10; digits < 400 && a >= limit * (1 - 1e-12); limit = limit * 10) ++digits;
  return (value < 0.0 ? 1 : 0) + digits + (decimals > 0 ? decimals + 1u : 0u);
}

// A number of the information line or a report: fixed when its text fits
// its place, otherwise in the exponent form the form uses for its values.
void WriteNumber(Real value, std::uint16_t decimals, std::uint16_t width, std::size_t place) {
  if (IsFinite(value) && FixedColumns(value, decimals) <= place) {
    platform::WriteRealFixed(value, decimals, width);
  } else {
    platform::WriteRealFloat(value, 3, 7);
  }
}

void InformationLine() {
  const Real period = tarveld::params.period;
  const Real f = 1 / period;
  const Real r = (1 / period) * kRatioFactor;
  const bool kHz = f > 1000;
  const Real fShown = kHz ? Real(f / 1000) : f;
  const std::uint16_t fDecimals = kHz ? 2 : 1;
  const std::uint16_t rDecimals = r > 100 ? 0 : 2;
  // In their places the numbers keep the line on its row (up to column 78,
  // so that the cursor stays on it). A number too wide for its place comes
  // in the exponent form, and then the constant fc gives way to keep the
  // line on the row.
  const bool fixed =
      FixedColumns(fShown, fDecimals) <= kNumberPlace && FixedColumns(r, rDecimals) <= kNumberPlace;
  ibmscree::CursorTo(22, 3);
  platform::WriteText(texts.tauLabel);
  platform::WriteRealFixed(kTauShown, 1, 4);
  platform::WriteText("[ms]");
  platform::WriteText("  f=");
  if (kHz) {
    WriteNumber(fShown, 2, 4, kNumberPlace);
    platform::WriteText("[kHz]");
  } else {
    WriteNumber(fShown, 1, 4, kNumberPlace);
    platform::WriteText("[Hz]");
  }
  if (fixed) {
    platform::WriteText("  fc=");
    platform::WriteRealFixed(kCutOffShown, 1, 4);
    platform::WriteText("[Hz]");
  }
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

// The sine source of each step, kSourceLevel sin(omega t): both sine runs
// evaluate it at the same steps with the same t, so the full-wave run keeps
// its values (8 bytes a step) for the cut run. Empty when that memory is not
// to be had: the cut run then computes them again.
struct SourceMemo {
  std::unique_ptr<double[]> values;
  std::uint32_t count = 0;
};
SourceMemo sourceMemo;

Real SourceSine(Extended omegaT) { return kSourceLevel * platform::Sin(omegaT); }

// What a solver loop reads at every step without changing it, widened once
// (the widening is exact).
struct LoopConstants {
  Extended inverseCapacitance = kInverseCapacitance;
  Extended resistance = kResistance;
  Extended capacitance = kCapacitance;
  Extended sourceLevel = kSourceLevel;
  Extended dt;
};

// One Euler step of the charge under the source voltage e.
inline Real EulerStep(Real q, Extended e, const LoopConstants& k) {
  const Real dq = (e - q * k.inverseCapacitance) / k.resistance * k.dt;
  return q + dq;
}

}  // namespace

void Init(const app::RunConfig& config) {
  state.config = config;
  app::SetSjis("C-R 回路に正弦波のかけら印加  ", state.titleText);
  state.headLineBuf[0] = '\0';
  state.omega = 0.0;
  state.stepCount = 0;
  state.timeStep = 0.0;
  for (int i = 0; i < 10; ++i) app::SetSjis(kGuideLines[i], texts.guide[i]);
  app::SetSjis("  τ=CR=", texts.tauLabel);
  app::SetSjis("周期[ms] は 0 より大きくしてください", texts.limitPeriod);
  app::SetSjis("計算時間終了[ms] は 0 より大きくしてください", texts.limitCalcEnd);
  app::SetSjis("計算時間開始[ms] は 計算時間終了[ms] 以下にしてください", texts.limitStartEnd);
  app::SetSjis("計算時間終了 は 周期 の 32768 倍未満にしてください", texts.limitPeriods);
  app::SetSjis("ステップ数が多すぎます。周期を長くしてください", texts.limitSteps);
  app::SetSjis("時間軸目盛[ms] は 0 より大きくしてください", texts.limitTimeScale);
  app::SetSjis("時間軸目盛[ms] は 計算時間の 1/10000 以上にしてください", texts.limitTicks);
}

void InitModules(const app::RunConfig& config) {
  winat::Init();
  tarveld::Init();
  graphxy::Init();
  mygrapha::Init();
  hardcpts::Init();
  curvelog::Init();
  Init(config);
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

const char* CheckParameters() {
  const tarveld::ParameterSet& p = tarveld::params;
  const char* why = nullptr;
  // Negated comparisons also catch values that are not numbers.
  if (!(p.period > 0)) {
    why = texts.limitPeriod;
  } else if (!(p.calcEnd > 0)) {
    why = texts.limitCalcEnd;
  } else if (!(p.calcStart <= p.calcEnd)) {
    why = texts.limitStartEnd;
  } else if (!(p.calcEnd / p.period < kMaxPeriods)) {
    why = texts.limitPeriods;
  } else if (ChooseStepCount(p.period, p.calcEnd) == 0) {
    why = texts.limitSteps;
  } else if (!(p.timeScale > 0)) {
    why = texts.limitTimeScale;
  } else if (!((p.calcEnd - p.calcStart) / p.timeScale <= kMaxTimeTicks)) {
    why = texts.limitTicks;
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
    ibmscree::CursorTo(22, 3);
    platform::WriteText("  ");
    platform::WriteText(platform::ConstText(problem, std::strlen(problem)));
    ibmscree::ClearToLineEnd();
    platform::WriteLineEnd();
    return;
  }
  state.omega = kTwoPi / p.period;
  GraphSetUp();
  InformationLine();
  state.stepCount = ChooseStepCount(p.period, p.calcEnd);
  state.timeStep = p.calcEnd / state.stepCount;
  curvelog::Begin(PlotEvery(), p.calcStart);
  SolveDC();
  platform::WriteLineEnd();
  sourceMemo.values.reset(new (std::nothrow) double[state.stepCount]);
  sourceMemo.count = sourceMemo.values ? state.stepCount : 0;
  SolveSine(360.0, false, 4, 6);
  SolveSine(p.conductionAngle, true, 3, 14);
  sourceMemo = {};
  curvelog::End();
}

void SolveDC() {
  const Real calcStart = tarveld::params.calcStart;
  const std::uint32_t n = state.stepCount;
  LoopConstants k;
  k.dt = state.timeStep;
  const Extended dt = k.dt;
  Real q = 0.0;
  // Only the curves' vertices are recorded (the first shown step and every
  // plotEvery-th): i mod plotEvery counted down.
  const std::uint32_t plotEvery = PlotEvery();
  std::uint32_t untilVertex = 0;
  bool first = true;
  for (std::uint32_t i = 0; i < n; ++i) {
    q = EulerStep(q, k.sourceLevel, k);
    const Real vc = q / k.capacitance;
    const Real t = i * dt;
    if (t > calcStart) graphxy::PlotMark(4, 2, t * 1000, vc);
    const bool vertex = untilVertex == 0;
    untilVertex = vertex ? plotEvery - 1 : untilVertex - 1;
    if ((first || vertex) && t >= calcStart) {
      curvelog::Step(curvelog::dcCurve, i, t, kSourceLevel, vc);
      first = false;
    }
  }
}

void SolveSine(Real angle, bool isCut, std::int16_t sourceColour, std::int16_t responseColour) {
  const tarveld::ParameterSet& p = tarveld::params;
  const std::uint32_t n = state.stepCount;
  LoopConstants k;
  k.dt = state.timeStep;
  const Extended dt = k.dt;
  const Extended omega = state.omega;
  const Extended period = p.period;
  Real q = 0.0, tp = 0.0;
  bool switched = false, first = true;
  std::int16_t switchCount = 0;
  const std::uint32_t plotEvery = PlotEvery();
  // The same every step, so computed once; Vc only where it is shown or
  // recorded (it is q / C of the charge at hand); i mod plotEvery counted
  // down.
  const Real tc = p.period * angle / 360;
  auto vc = [&q, &k]() -> Real { return q / k.capacitance; };
  std::uint32_t untilPlot = 0;

  for (std::uint32_t i = 0; i < n; ++i) {
    const Real t = i * dt;
    const auto periodIndex = static_cast<std::int16_t>(TruncInt64(t / period));
    const Real tau = t - periodIndex * period;
    const bool remember = !isCut && i < sourceMemo.count;
    const bool recall = isCut && i < sourceMemo.count;
    Real e;
    if (tau <= tc) {
      e = recall ? Real(sourceMemo.values[i]) : SourceSine(omega * t);
      if (remember) sourceMemo.values[i] = e.Double();
    } else {
      if (remember) sourceMemo.values[i] = SourceSine(omega * t).Double();
      if (!switched && isCut) {
        ibmscree::CursorTo(0, static_cast<std::uint16_t>(15 + switchCount % 14));
        ++switchCount;
        platform::WriteLong(switchCount, 2);
        platform::WriteText(" Vc=");
        WriteNumber(vc(), 3, 5, kVoltagePlace);
        platform::WriteText("[V] ");
        curvelog::SwitchOff(switchCount, vc());
      }
      e = 0.0;
      switched = true;
    }
    tp = tp + dt;
    if (tp > p.period) {
      tp = 0.0;
      switched = false;
      if (isCut) {
        WriteNumber(vc(), 3, 5, kVoltagePlace);
        platform::WriteText("[V]");
        curvelog::PeriodEnd(vc());
      }
    }
    q = EulerStep(q, e, k);
    const bool plotStep = untilPlot == 0;
    untilPlot = plotStep ? plotEvery - 1 : untilPlot - 1;
    if (t >= p.calcStart) {
      // The recorded rows are the curves' vertices: the first shown step and
      // every plotted one.
      if (first || plotStep) {
        curvelog::Step(isCut ? curvelog::cutCurve : curvelog::sineCurve, i, t, e, vc());
      }
      if (first) {
        graphxy::MoveTo1(t * 1000, e);
        first = false;
        graphxy::MoveTo2(t * 1000, vc());
      }
      if (plotStep) {
        graphxy::LineTo1(sourceColour, t * 1000, e);
        graphxy::LineTo2(responseColour, t * 1000, vc());
      }
    }
  }
}

void ShowGuide() {
  ibmscree::CursorTo(0, 15);
  for (const auto& line : texts.guide) {
    platform::WriteText(line);
    ibmscree::NewLine();
  }
}

void BlankThreeLines() {
  static const char kBlanks[] = "                        ";  // 24 blanks
  static_assert(sizeof kBlanks == 25);
  ibmscree::CursorTo(0, 20);
  platform::WriteText(kBlanks);
  ibmscree::NewLine();
  platform::WriteText(kBlanks);
  ibmscree::NewLine();
  platform::WriteText(kBlanks);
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
    switch (winat::SelectMenuItem()) {
      case tarveld::menuDraw:
        tarveld::UpdateParameters();
        HeadLine();
        winat::ShowForm(true);
        HeadLine();
        DrawGraph();
        winat::ShowForm(true);
        break;
      case tarveld::menuErase:
        ibmscree::ClearScreen();
        HeadLine();
        winat::ShowForm(true);
        break;
      case tarveld::menuGuide:
        HeadLine();
        ShowGuide();
        winat::ShowForm(true);
        break;
      case tarveld::menuHardCopy:
        BlankThreeLines();
        tarveld::UpdateParameters();
        hardcpts::VGAHardCopy('E', 0, platform::kScreenWidth, 0, platform::kScreenHeight, 39,
                              tarveld::params.hardCopyMargin, 1);
        // Hand the job on, complete or abandoned, so no byte is held back.
        platform::PrinterJobEnd();
        winat::ShowForm(true);
        break;
      case tarveld::menuInit:
        tarveld::BuildFieldTable(false);
        tarveld::UpdateParameters();
        winat::ShowForm(true);
        break;
      case tarveld::menuQuit: return;
      default: break;
    }
  }
}

}  // namespace tarvel
