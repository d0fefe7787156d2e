// The last Draw's figure: recorded through the graph package's surface,
// laid out as a scene, and written as SVG.
#include "app/figure.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "app/curvelog.h"
#include "app/curvestyle.h"
#include "app/items.h"
#include "app/tarvel.h"
#include "app/texts.h"
#include "graphxy/graphxy.h"
#include "graphxy/surface.h"
#include "platform/encoding.h"
#include "platform/runtime.h"
#include "platform/text.h"

namespace figure {

namespace {

using curvestyle::CurveId;
using curvestyle::CurveStyle;
using platform::Rgb;

struct Colours {
  Rgb background, frame, grid, text;
};
constexpr Colours kPaper = {{0xFF, 0xFF, 0xFF},
                            {0x00, 0x00, 0x00},
                            {0x70, 0x70, 0x70},
                            {0x00, 0x00, 0x00}};
constexpr Colours kScreen = {platform::kVgaPalette[0], platform::kVgaPalette[7],
                             platform::kVgaPalette[7], platform::kVgaPalette[7]};

constexpr int kMargin = 12;
constexpr int kTextSize = 14;
constexpr int kSmallSize = 12;
constexpr int kLegendColumns = 2;
constexpr int kLegendColumnWidth = 240;
constexpr int kLegendSample = 36;
constexpr int kLineHeight = 20;
constexpr int kMemoColumns = 64;  // single-width characters a caption line holds

std::string CurveRole(CurveId id) { return std::string("curve ") + curvestyle::IdName(id); }

// A curve's stroke in a look, through points.
Op CurveOp(CurveId id, bool paper, std::vector<Point> points) {
  const CurveStyle& s = curvestyle::Style(id);
  Op op;
  op.role = CurveRole(id);
  op.graph = true;
  op.clipped = true;
  op.colour = paper ? s.paper : platform::kVgaPalette[s.screenColour];
  op.width = id == CurveId::exact ? 2.5 : paper ? 1.4 : 1.0;
  op.dashes.assign(s.dashes.begin(), s.dashes.begin() + s.dashCount);
  op.points = std::move(points);
  return op;
}

// The curve whose screen colour a segment has (the solvers' pens).
std::optional<CurveId> CurveOfColour(std::int16_t colour) {
  for (const CurveStyle& s : curvestyle::kCurves) {
    if (s.screenColour == colour) return s.id;
  }
  return std::nullopt;
}

// What the graph package draws for the figure, in the screen's
// coordinates.
class Recorder final : public graphxy::Surface {
 public:
  Recorder(const Colours& colours, bool paper) : colours_(colours), paper_(paper) {}

  void Line(graphxy::LineKind kind, std::int16_t, bool thick, Real x1, Real y1, Real x2,
            Real y2) override {
    Op op;
    op.graph = true;
    switch (kind) {
      case graphxy::LineKind::frame: op.role = "frame"; break;
      case graphxy::LineKind::tick: op.role = "tick"; break;
      case graphxy::LineKind::grid: op.role = "grid"; break;
      case graphxy::LineKind::zeroLine: op.role = "zero"; break;
    }
    const bool grid = kind == graphxy::LineKind::grid;
    op.colour = grid ? colours_.grid : colours_.frame;
    // The screen's thick line is the line and its neighbours left and up:
    // two pixels whose middle is the coordinate itself. A thin one is one
    // pixel, whose middle lies half a pixel on.
    op.width = thick ? 2.0 : (paper_ && grid ? 0.6 : 1.0);
    const Real half = thick ? 0.0 : 0.5;
    op.points = {{x1 + half, y1 + half}, {x2 + half, y2 + half}};
    ops.push_back(std::move(op));
  }

  void CurveSegment(int pen, std::int16_t colour, Real x1, Real y1, Real x2, Real y2) override {
    const std::optional<CurveId> curve = CurveOfColour(colour);
    Real c1, r1, c2, r2;
    if (!curve || !graphxy::WorldToScreen(x1, y1, c1, r1) ||
        !graphxy::WorldToScreen(x2, y2, c2, r2)) {
      open_[pen & 1] = -1;
      return;
    }
    // The screen rounds a segment's ends to the nearest pixel, whose middle
    // is half a pixel on; the DC curve's marks are the pixels the positions
    // fall in, so that curve goes through the positions themselves.
    const Real half = *curve == CurveId::dcResponse ? 0.0 : 0.5;
    const Point from{c1 + half, r1 + half}, to{c2 + half, r2 + half};
    int& at = open_[pen & 1];
    if (at >= 0 && ops[at].role == CurveRole(*curve)) {
      const Point& last = ops[at].points.back();
      if (last.x == from.x && last.y == from.y) {
        ops[at].points.push_back(to);
        return;
      }
    }
    ops.push_back(CurveOp(*curve, paper_, {from, to}));
    at = static_cast<int>(ops.size()) - 1;
  }

  // The figure draws no marks: the DC curve is a path of its vertices.
  void Mark(std::uint8_t, std::int16_t, Real, Real) override {}

  void Text(graphxy::TextKind kind, int x, int y, platform::ConstText text, std::int16_t,
            bool kanji) override {
    const std::size_t length = platform::TextLength(text);
    if (length == 0) return;
    const std::string_view bytes(text.data(), length);
    bool anyWide = false;
    for (const char c : bytes) anyWide = anyWide || static_cast<unsigned char>(c) >= 0x80;
    Op op;
    op.kind = Op::text;
    op.role = kind == graphxy::TextKind::caption ? "caption" : "label";
    op.graph = true;
    op.colour = colours_.text;
    op.size = kTextSize;
    // The cells' baseline: row 14 of the 16-row cell; single-byte cells of a
    // kanji text sit 3 rows lower.
    op.at = {Real(x), Real(y + (kanji && !anyWide ? 3 : 0) + 13)};
    op.words = platform::SjisToUtf8(bytes);
    op.fitWidth = Real(static_cast<int>(8 * length));
    ops.push_back(std::move(op));
  }

  std::vector<Op> ops;

 private:
  const Colours& colours_;
  bool paper_;
  std::array<int, 2> open_{-1, -1};  // the path each pen is extending, by pen & 1
};

// Puts the graph package's state back however the recording ends.
class SavedGraph {
 public:
  SavedGraph() : saved_(graphxy::state) {}
  ~SavedGraph() { graphxy::state = saved_; }
  SavedGraph(const SavedGraph&) = delete;
  SavedGraph& operator=(const SavedGraph&) = delete;

 private:
  graphxy::State saved_;
};

// The curves again through the pens, from the recorded vertices.
void DrawCurves() {
  const curvelog::State& log = curvelog::state;
  const auto& rows = log.rows;
  struct Run {
    curvelog::Curve curve;
    CurveId source, response;
  };
  constexpr Run kRuns[] = {{curvelog::sineCurve, CurveId::sineSource, CurveId::sineResponse},
                           {curvelog::cutCurve, CurveId::cutSource, CurveId::cutResponse}};
  const std::int16_t dc = curvestyle::ScreenColour(CurveId::dcResponse);
  const std::size_t dcRows = std::min(log.filled[curvelog::dcCurve], rows.size());
  for (std::size_t k = 0; k < dcRows; ++k) {
    if (k == 0) {
      graphxy::MoveTo1(rows[k].tMs, rows[k].vc[curvelog::dcCurve]);
    } else {
      graphxy::LineTo1(dc, rows[k].tMs, rows[k].vc[curvelog::dcCurve]);
    }
  }
  for (const Run& run : kRuns) {
    const std::size_t n = std::min(log.filled[run.curve], rows.size());
    const std::int16_t source = curvestyle::ScreenColour(run.source);
    const std::int16_t response = curvestyle::ScreenColour(run.response);
    for (std::size_t k = 0; k < n; ++k) {
      const curvelog::Row& row = rows[k];
      if (k == 0) {
        graphxy::MoveTo1(row.tMs, row.e[run.curve]);
        graphxy::MoveTo2(row.tMs, row.vc[run.curve]);
      } else {
        graphxy::LineTo1(source, row.tMs, row.e[run.curve]);
        graphxy::LineTo2(response, row.tMs, row.vc[run.curve]);
      }
    }
  }
  if (!log.hasExact) return;
  // The exact voltages belong to the end of each vertex's step.
  const std::int16_t exact = curvestyle::ScreenColour(CurveId::exact);
  for (int c = 0; c < 3; ++c) {
    const std::size_t n = std::min(log.filled[c], rows.size());
    for (std::size_t k = 0; k < n; ++k) {
      const Real t = platform::StepTime(rows[k].step + 1, tarvel::state.timeStep) * 1000;
      if (k == 0) {
        graphxy::MoveTo2(t, rows[k].exact[c]);
      } else {
        graphxy::LineTo2(exact, t, rows[k].exact[c]);
      }
    }
  }
}

Op TextOp(std::string role, int x, int y, int size, Rgb colour, std::string words) {
  Op op;
  op.kind = Op::text;
  op.role = std::move(role);
  op.at = {Real(x), Real(y)};
  op.size = size;
  op.colour = colour;
  op.words = std::move(words);
  return op;
}

// Columns a UTF-8 text takes in a monospaced font: two for a character
// beyond U+1100 (the wide ones this program writes), else one.
int Columns(std::string_view text) {
  int columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::max<std::size_t>(1, platform::Utf8CharLength(text.substr(i)));
    columns += n >= 3 ? 2 : 1;
    i += n;
  }
  return columns;
}

// The memo in lines of at most kMemoColumns.
std::vector<std::string> WrapMemo(std::string_view memo) {
  std::vector<std::string> lines(1);
  int columns = 0;
  for (std::size_t i = 0; i < memo.size();) {
    const std::size_t n = std::max<std::size_t>(1, platform::Utf8CharLength(memo.substr(i)));
    const int wide = n >= 3 ? 2 : 1;
    if (columns + wide > kMemoColumns) {
      lines.emplace_back();
      columns = 0;
    }
    lines.back().append(memo.substr(i, n));
    columns += wide;
    i += n;
  }
  return lines;
}

}  // namespace

std::optional<Look> ParseLook(std::string_view name) {
  if (name == "paper") return Look::paper;
  if (name == "screen") return Look::screen;
  return std::nullopt;
}

std::string Number(Real value) {
  // Far outside any figure: held at a size the text can take.
  if (!(value < 1.0e6)) value = 1.0e6;
  if (!(value > -1.0e6)) value = -1.0e6;
  std::string text = platform::RealFixedText(value, 2, 0);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::optional<Scene> Build(app::Language language, Look look) {
  // The graph is drawn again as the machine drew it, in its arithmetic.
  const platform::MachineRounding rounding;
  const curvelog::State& log = curvelog::state;
  if (!log.complete) return std::nullopt;
  const bool paper = look == Look::paper;
  const Colours& colours = paper ? kPaper : kScreen;
  Recorder recorder(colours, paper);
  Scene scene;
  {
    const SavedGraph saved;
    graphxy::SetSurface(&recorder);
    tarvel::DrawGraphFrame(log.calcStart, log.calcEnd, log.timeScale);
    const graphxy::GraphWindow& w = graphxy::state.window;
    scene.areaLeft = w.scrLeft;
    scene.areaTop = w.scrTop;
    scene.areaRight = w.scrRight;
    scene.areaBottom = w.scrBottom;
    DrawCurves();
  }

  // The graph's extent on the screen: its area and every text around it.
  int left = static_cast<int>(TruncInt64(scene.areaLeft)) - 2;
  int top = static_cast<int>(TruncInt64(scene.areaTop)) - 2;
  int right = static_cast<int>(TruncInt64(scene.areaRight)) + 2;
  int bottom = static_cast<int>(TruncInt64(scene.areaBottom)) + 2;
  for (const Op& op : recorder.ops) {
    if (op.kind != Op::text) continue;
    const int x = static_cast<int>(TruncInt64(op.at.x));
    const int y = static_cast<int>(TruncInt64(op.at.y));
    left = std::min(left, x);
    right = std::max(right, x + static_cast<int>(TruncInt64(op.fitWidth)));
    top = std::min(top, y - 13);
    bottom = std::max(bottom, y + 3);
  }

  scene.background = colours.background;
  scene.title = log.title;
  const int graphWidth = right - left;
  const int legendWidth = kLegendColumns * kLegendColumnWidth;
  const int width = std::max({graphWidth, legendWidth, 8 * Columns(log.title)}) + 2 * kMargin;
  int y = kMargin + kTextSize;
  if (!log.title.empty()) {
    scene.ops.push_back(TextOp("title", kMargin, y, kTextSize, colours.text, log.title));
    y += kLineHeight - kTextSize + 6;
  } else {
    y -= kTextSize;
  }
  scene.graphOffset = {Real(kMargin - left), Real(y - top)};
  for (Op& op : recorder.ops) scene.ops.push_back(std::move(op));
  y += bottom - top + 12;

  // The legend: every curve the Draw showed, in the table's order.
  int column = 0;
  for (const CurveStyle& s : curvestyle::kCurves) {
    if (s.id == CurveId::exact && !log.hasExact) continue;
    const int x = kMargin + column * kLegendColumnWidth;
    Op sample =
        CurveOp(s.id, paper, {{Real(x), Real(y + 10)}, {Real(x + kLegendSample), Real(y + 10)}});
    sample.role = std::string("legend ") + curvestyle::IdName(s.id);
    sample.graph = false;
    sample.clipped = false;
    scene.ops.push_back(std::move(sample));
    scene.ops.push_back(TextOp("legend-name", x + kLegendSample + 8, y + 15, kTextSize,
                               colours.text, curvestyle::Name(s, language)));
    if (++column == kLegendColumns) {
      column = 0;
      y += kLineHeight;
    }
  }
  if (column != 0) y += kLineHeight;

  // The cut run's reports as the screen holds them: the last ones.
  if (!log.reports.empty()) {
    const std::size_t shown = tarveld::Layout().reportRows;
    const std::size_t first = log.reports.size() > shown ? log.reports.size() - shown : 0;
    constexpr int kColumnX[3] = {0, 48, 228};
    y += 8;
    auto row = [&](const std::string& a, const std::string& b, const std::string& c) {
      y += kLineHeight - 2;
      const std::string cells[3] = {a, b, c};
      for (int k = 0; k < 3; ++k) {
        if (cells[k].empty()) continue;
        scene.ops.push_back(
            TextOp("reports", kMargin + kColumnX[k], y, kSmallSize, colours.text, cells[k]));
      }
    };
    // The page's headings of the same list; its count column keeps "No." in every language.
    row("No.", texts::PageWord(language, "reportSwitchOff"),
        texts::PageWord(language, "reportPeriodEnd"));
    for (std::size_t k = first; k < log.reports.size(); ++k) {
      const curvelog::Report& r = log.reports[k];
      row(r.count > 0 ? std::to_string(r.count) : "",
          r.hasSwitchOff ? platform::RealFixedText(r.switchOffVc, 3, 0) : "",
          r.hasPeriodEnd ? platform::RealFixedText(r.periodEndVc, 3, 0) : "");
    }
    y += 6;
  }

  if (!log.memo.empty()) {
    for (const std::string& line : WrapMemo(log.memo)) {
      y += kLineHeight;
      scene.ops.push_back(TextOp("memo", kMargin, y, kTextSize, colours.text, line));
    }
  }
  scene.width = width;
  scene.height = y + kMargin;
  return scene;
}

namespace {

std::string Hex(Rgb c) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t v : {c.r, c.g, c.b}) {
    text += kDigits[v >> 4];
    text += kDigits[v & 15];
  }
  return text;
}

// Text for XML: markup characters escaped, and the characters XML cannot
// hold (C0 controls other than tab) left out.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        break;
    }
  }
  return out;
}

// The parts appended in turn (no temporary strings added together).
template <class... Parts>
void Put(std::string& out, const Parts&... parts) {
  (out.append(parts), ...);
}

void PathElement(std::string& svg, const Op& op) {
  Put(svg, "<path class=\"", op.role, "\" d=\"");
  for (std::size_t k = 0; k < op.points.size(); ++k) {
    Put(svg, k == 0 ? "M" : " L", Number(op.points[k].x), " ", Number(op.points[k].y));
  }
  Put(svg, "\" stroke=\"", Hex(op.colour), "\" stroke-width=\"", Number(op.width), "\"");
  if (!op.dashes.empty()) {
    svg += " stroke-dasharray=\"";
    for (std::size_t k = 0; k < op.dashes.size(); ++k) {
      if (k > 0) svg += " ";
      svg += std::to_string(op.dashes[k]);
    }
    svg += "\"";
  }
  if (op.clipped) svg += " clip-path=\"url(#area)\"";
  svg += "/>\n";
}

void TextElement(std::string& svg, const Op& op) {
  Put(svg, "<text class=\"", op.role, "\" x=\"", Number(op.at.x), "\" y=\"", Number(op.at.y),
      "\" font-size=\"", Number(op.size), "\" fill=\"", Hex(op.colour), "\"");
  if (op.fitWidth > 0.0) {
    Put(svg, " textLength=\"", Number(op.fitWidth), "\" lengthAdjust=\"spacingAndGlyphs\"");
  }
  Put(svg, ">", Escaped(op.words), "</text>\n");
}

}  // namespace

std::string Svg(const Scene& scene) {
  // Its numbers are the machine's, written by its own formatting.
  const platform::MachineRounding rounding;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const std::string width = Number(scene.width), height = Number(scene.height);
  Put(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", width, "\" height=\"", height,
      "\" viewBox=\"0 0 ", width, " ", height,
      "\" font-family=\"DejaVu Sans Mono, Noto Sans Mono CJK JP, IPAGothic, monospace\" "
      "fill=\"none\" stroke-linejoin=\"round\">\n");
  if (!scene.title.empty()) Put(svg, "<title>", Escaped(scene.title), "</title>\n");
  Put(svg, "<rect class=\"ground\" width=\"", width, "\" height=\"", height, "\" fill=\"",
      Hex(scene.background), "\"/>\n");
  bool inGraph = false;
  for (const Op& op : scene.ops) {
    if (op.graph != inGraph) {
      if (op.graph) {
        Put(svg, "<g id=\"graph\" transform=\"translate(", Number(scene.graphOffset.x), " ",
            Number(scene.graphOffset.y), ")\">\n");
        Put(svg, "<clipPath id=\"area\"><rect x=\"", Number(scene.areaLeft), "\" y=\"",
            Number(scene.areaTop), "\" width=\"", Number(scene.areaRight - scene.areaLeft + 1.0),
            "\" height=\"", Number(scene.areaBottom - scene.areaTop + 1.0), "\"/></clipPath>\n");
      } else {
        svg += "</g>\n";
      }
      inGraph = op.graph;
    }
    if (op.kind == Op::path) {
      PathElement(svg, op);
    } else {
      TextElement(svg, op);
    }
  }
  if (inGraph) svg += "</g>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace figure
