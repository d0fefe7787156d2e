// The run configuration: what a front end chooses for a run (the screen's
// language, optional layers), handed to RunMainProgram and from there to the
// modules' Init. No module reads a setting from anywhere else.
#pragma once

#include <cstdint>

namespace app {

enum class Language : std::uint8_t { ja, en };

struct RunConfig {
  Language language = Language::ja;
  bool exact = false;  // the exact solution drawn over Euler's

  bool operator==(const RunConfig&) const = default;
};

}  // namespace app
