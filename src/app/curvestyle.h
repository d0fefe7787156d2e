// The curves a Draw shows, and how each looks: its colour on the screen,
// its colour on paper, the line style that tells it apart in black and
// white, and its name in each language. The solvers, the exact layer, the
// figures' legend and the page's help all take them from this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/config.h"
#include "platform/palette.h"

namespace curvestyle {

enum class CurveId : std::uint8_t {
  dcResponse,    // Vc after the DC step (the screen's dots)
  sineSource,    // the sine source e
  sineResponse,  // Vc under the sine
  cutSource,     // the cut sine source e
  cutResponse,   // Vc under the cut sine
  exact,         // the exact solutions (the exact layer)
};
constexpr std::size_t kCurveCount = 6;

struct CurveStyle {
  CurveId id;
  std::int16_t screenColour;  // the colour number on the screen
  platform::Rgb paper;        // darkened for print on white
  // Dash pattern in screen pixels, drawn then left out, in turn; empty: solid.
  std::array<std::uint8_t, 6> dashes;
  std::uint8_t dashCount;
  // UTF-8, by app::Language (the registry's order).
  std::array<const char*, app::kLanguageCount> name;
};

inline constexpr std::array<CurveStyle, kCurveCount> kCurves = {{
    {CurveId::dcResponse, 2, {0x00, 0x70, 0x00}, {2, 3}, 2, {"DC: Vc", "DC step: Vc"}},
    {CurveId::sineSource, 4, {0xB0, 0x00, 0x00}, {9, 4}, 2, {"正弦波: e", "sine source e"}},
    {CurveId::sineResponse, 6, {0x99, 0x4C, 0x00}, {}, 0, {"正弦波: Vc", "sine: Vc"}},
    {CurveId::cutSource,
     3,
     {0x00, 0x6E, 0x7A},
     {9, 3, 2, 3},
     4,
     {"切断正弦波: e", "cut sine source e"}},
    {CurveId::cutResponse,
     14,
     {0x80, 0x68, 0x00},
     {16, 3, 2, 3, 2, 3},
     6,
     {"切断正弦波: Vc", "cut sine: Vc"}},
    {CurveId::exact, 15, {0x30, 0x30, 0x30}, {4, 8}, 2, {"厳密解", "exact solution"}},
}};

constexpr const CurveStyle& Style(CurveId id) { return kCurves[static_cast<std::size_t>(id)]; }
constexpr std::int16_t ScreenColour(CurveId id) { return Style(id).screenColour; }
constexpr std::span<const std::uint8_t> Dashes(const CurveStyle& s) {
  return {s.dashes.data(), s.dashCount};
}
constexpr const char* Name(const CurveStyle& s, app::Language language) {
  const auto i = static_cast<std::size_t>(language);
  return s.name[i < s.name.size() ? i : 0];
}

// The id as the page names it ("dcResponse", ...).
const char* IdName(CurveId id);
// The table for the page: [{"id", "screen" and "paper" as #rrggbb, "dashes"
// (screen pixels, drawn then left out), "name" in the language}, ...].
std::string CurvesJson(app::Language language);

// The table's order is its ids' order.
static_assert([] {
  for (std::size_t i = 0; i < kCurveCount; ++i) {
    if (static_cast<std::size_t>(kCurves[i].id) != i) return false;
  }
  return true;
}());

}  // namespace curvestyle
