// The run configuration: what a front end chooses for a run (the screen's
// language, optional layers), handed to RunMainProgram and from there to the
// modules' Init. No module reads a setting from anywhere else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

// A language of the registry (texts::Languages()), by its place there.
enum class Language : std::uint8_t { ja, en };
// Tables with a text per language are indexed by Language.
inline constexpr std::size_t kLanguageCount = 2;

struct RunConfig {
  Language language = Language::ja;
  bool exact = false;    // the exact solution drawn over Euler's
  bool circuit = false;  // the circuit's R and C in the form

  bool operator==(const RunConfig&) const = default;
};

}  // namespace app
