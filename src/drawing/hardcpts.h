// Screen hard copy on a 24-pin dot-matrix printer: the graphics screen read
// back pixel by pixel and sent in bit-image bands, with ESC/P ('E'), the
// 'N' command set, or the third set for any other letter.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "platform/text.h"

namespace hardcpts {

struct State {
  // Pixels at or beyond these count as black.
  std::uint16_t screenWidth = platform::kScreenWidth;
  std::uint16_t screenHeight = platform::kScreenHeight;
  // The usage line for a density it does not know, on standard error.
  char usage[81] = "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn";
};
extern State state;

// The screen size (set again at every VGAHardCopy) and the usage line.
void Init();
// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
State Save();
void Load(const State& saved);
// The usage line in the run's language (the application's texts).
void SetUsageText(platform::ConstText text);

// Prints columns xL..xR in bands starting at row yH and every 24 rows
// (12 when pixelScale is not 1) after it, while a band's first row is not
// below yL. mode is the ESC/P density (33, 38 or 39), used with 'E' only;
// nn the left margin in character columns (1..131, otherwise none).
// 'E' or 'e' typed between bands abandons the job. xR < xL prints nothing
// after the printer set-up.
void VGAHardCopy(char type, std::uint16_t xL, std::uint16_t xR, std::uint16_t yH, std::uint16_t yL,
                 std::int16_t mode, std::uint16_t nn, std::int16_t pixelScale);

}  // namespace hardcpts
