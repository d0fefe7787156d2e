// The graph package's drawing seam: with another surface installed nothing
// reaches the screen, and what that surface receives, drawn on the
// framebuffer, is exactly the screen's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphxy/surface.h"
#include "platform/text.h"
#include "test_graphxy.h"

namespace {

using graphxy::linearAxis;
using graphxy::logAxis;
using graphxy::Real;

// Every call, kept to be drawn again.
class Recorder final : public graphxy::Surface {
 public:
  // One flat record serves all four drawing methods, so some fields have two uses: flag is a
  // line's thickness or a text's kanji setting, and number is a curve's pen or a mark's kind.
  // Fields a method does not use keep neutral values.
  struct Call {
    enum { line, segment, mark, words } what;
    graphxy::LineKind lineKind{};
    graphxy::TextKind textKind{};
    std::int16_t colour = 0;
    bool flag = false;  // thick, or kanji
    int number = 0;     // pen or mark kind
    Real x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    // An owned copy, so the words can be drawn again after the caller's buffer has changed or
    // gone.
    std::string text;
  };
  void Line(graphxy::LineKind kind, std::int16_t colour, bool thick, Real x1, Real y1, Real x2,
            Real y2) override {
    calls.push_back({Call::line, kind, {}, colour, thick, 0, x1, y1, x2, y2, {}});
  }
  void CurveSegment(int pen, std::int16_t colour, Real x1, Real y1, Real x2, Real y2) override {
    calls.push_back({Call::segment, {}, {}, colour, false, pen, x1, y1, x2, y2, {}});
  }
  void Mark(std::uint8_t kind, std::int16_t colour, Real x, Real y) override {
    calls.push_back({Call::mark, {}, {}, colour, false, kind, x, y, 0.0, 0.0, {}});
  }
  // The whole-number position is kept in the Real fields x1 and y1; DrawOn truncates it back to
  // the same integers.
  void Text(graphxy::TextKind kind, int x, int y, platform::ConstText text, std::int16_t colour,
            bool kanji) override {
    calls.push_back({Call::words,
                     {},
                     kind,
                     colour,
                     kanji,
                     0,
                     Real(x),
                     Real(y),
                     0.0,
                     0.0,
                     std::string(text.data(), platform::TextLength(text))});
  }
  // Calls must be repeated in the order received, because later drawing covers earlier drawing, as
  // when one label's cells overlap the next.
  void DrawOn(graphxy::Surface& s) const {
    for (const Call& c : calls) {
      switch (c.what) {
        case Call::line: s.Line(c.lineKind, c.colour, c.flag, c.x1, c.y1, c.x2, c.y2); break;
        case Call::segment: s.CurveSegment(c.number, c.colour, c.x1, c.y1, c.x2, c.y2); break;
        case Call::mark: s.Mark(static_cast<std::uint8_t>(c.number), c.colour, c.x1, c.y1); break;
        case Call::words:
          s.Text(c.textKind, static_cast<int>(TruncInt64(c.x1)), static_cast<int>(TruncInt64(c.y1)),
                 platform::ConstText(c.text.data(), c.text.size()), c.colour, c.flag);
          break;
      }
    }
  }
  // The check of what is needed: marks, segments and texts also carry a default lineKind, which
  // could equal the kind counted.
  int Count(graphxy::LineKind kind) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == Call::line && c.lineKind == kind;
    return n;
  }
  std::vector<Call> calls;
};

struct Session {
  const char* name;
  double xMin, xMax, xStep, yMin, yMax, yStep;
  graphxy::AxisKind xKind, yKind;
  bool labelsLeft, grid;
};

// The program's graph, ticks instead of a grid, logarithmic axes, labels on
// the right, a range through zero in x.
constexpr Session kSessions[] = {
    {"program", 0, 20, 2, -10.2, 10.2, 2, linearAxis, linearAxis, true, true},
    {"ticks", 0, 20, 2.5, -10.2, 10.2, 0.5, linearAxis, linearAxis, true, false},
    {"log", 0.01, 1000, 1, 0.001, 100, 1, logAxis, logAxis, false, true},
    {"negative x", -5, 15, 5, 0, 100, 25, linearAxis, linearAxis, false, false},
};

class SurfaceTest : public graphxy_testing::GraphTest {
 protected:
  // The range is set before each drawing because DrawAxes changes the stored step: a whole x step
  // of 2 becomes 2.002, and a second drawing would then start from that value and label
  // differently.
  void SetUpGraph(const Session& s) {
    graphxy::Init();
    graphxy::SetScreenArea(220, 600, 90, 420);
    graphxy::SetWorldRange(s.xMin, s.xMax, s.xStep, s.yMin, s.yMax, s.yStep);
    graphxy::SetAxisCaptions("t[ms]", "Vc[V]");
  }
  // Needs the scales that DrawAxes sets. Pen 1 zigzags between -9 and 9, while pen 2 climbs from
  // -18 to 19 and so leaves the 10.2 range at both ends. On logarithmic axes pen 2 has no mappable
  // point until k = 21, where y is 1, so skipped segments are compared too.
  void DrawCurves() {
    graphxy::MoveTo1(1.0, 1.0);
    graphxy::MoveTo2(1.0, -1.0);
    for (int k = 2; k < 40; ++k) {
      graphxy::LineTo1(4, k * 0.5, 9.0 * ((k % 7) - 3) / 3);
      graphxy::LineTo2(6, k * 0.5, -20.0 + k);
    }
    for (int kind = 0; kind <= 4; ++kind)
      graphxy::PlotMark(static_cast<std::uint8_t>(kind), 2, 2.0 + kind, 5.0 + kind);
  }
};

TEST_F(SurfaceTest, ARecorderReceivesTheScreensWholePicture) {
  for (const Session& s : kSessions) {
    SCOPED_TRACE(s.name);
    tm.machine.frame.fill(graphxy_testing::kBackdrop);
    SetUpGraph(s);
    graphxy::DrawAxes(false, s.labelsLeft, s.grid, s.xKind, s.yKind);
    DrawCurves();
    // A copy by value, since the frame is cleared and drawn on again below.
    const auto direct = tm.machine.frame;

    tm.machine.frame.fill(graphxy_testing::kBackdrop);
    SetUpGraph(s);
    Recorder recorder;
    graphxy::SetSurface(&recorder);
    graphxy::DrawAxes(false, s.labelsLeft, s.grid, s.xKind, s.yKind);
    DrawCurves();
    // Must come before the recorder's scope ends, as the package holds only a pointer to it.
    graphxy::SetSurface(nullptr);
    EXPECT_TRUE(Clean(0, 0, 639, 479)) << "the recorder's drawing reached the screen";
    EXPECT_EQ(recorder.Count(graphxy::LineKind::frame), 4);
    EXPECT_GT(recorder.Count(s.grid ? graphxy::LineKind::grid : graphxy::LineKind::tick), 4);

    // The screen is still plain backdrop here, the same start the direct drawing had, so the
    // frames can be compared whole.
    recorder.DrawOn(graphxy::Framebuffer());
    EXPECT_TRUE(tm.machine.frame == direct) << "the recorded calls draw another picture";
  }
}

// Installing the framebuffer explicitly leaves the stored pointer null, the same state as
// SetSurface(nullptr).
TEST_F(SurfaceTest, TheFramebufferInstalledIsTheDefault) {
  graphxy::SetSurface(&graphxy::Framebuffer());
  EXPECT_EQ(graphxy::state.surface, nullptr);
  EXPECT_EQ(&graphxy::CurrentSurface(), &graphxy::Framebuffer());
}

}  // namespace
