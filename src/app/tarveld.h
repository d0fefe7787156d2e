// The circuit's parameters and the rows of the form that edits them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/items.h"
#include "platform/arith.h"

namespace tarveld {

using platform::Real;

struct ParameterSet {
  Real period = 0.0;                 // seconds
  Real calcStart = 0.0;              // seconds
  Real calcEnd = 0.0;                // seconds
  Real timeScale = 0.0;              // seconds, tick step of the time axis
  Real conductionAngle = 0.0;        // degrees
  std::uint16_t hardCopyMargin = 0;  // character columns
  char memo[101] = {};
};

// A numeric row's default and the range the form takes, in the unit it is
// typed in (ms, or degrees for the angle).
struct ParameterRow {
  Item item;
  const char* unit;  // as the command line's messages write it
  double value, min, max;
  bool captionIsHelp;  // the period row keeps its caption as its help text
};
inline constexpr ParameterRow kParameterRows[] = {
    {Item::period, "ms", 2.0, 0.0, 1000.0, true}, {Item::angle, "deg", 180.0, 0.0, 360.0, false},
    {Item::end, "ms", 13.0, 0.0, 1000.0, false},  {Item::start, "ms", 0.0, 0.0, 1000.0, false},
    {Item::tick, "ms", 2.0, 0.0, 1000.0, false},
};

// Menu item indices of the field table.
constexpr std::uint16_t menuDraw = Index(Item::draw);
constexpr std::uint16_t menuErase = Index(Item::erase);
constexpr std::uint16_t menuGuide = Index(Item::guide);
constexpr std::uint16_t menuHardCopy = Index(Item::hardCopy);
constexpr std::uint16_t menuInit = Index(Item::init);
constexpr std::uint16_t menuQuit = Index(Item::quit);

// The module's state: the parameter set that the rest of the application reads.
extern ParameterSet params;

// Module initialisation: shown item count 11 and a first BuildFieldTable(TRUE).
// Runs after the form package's own initialisation.
void Init();

// Fills rows 1..11 of the form with their defaults, and row 0 (the memo)
// too when withMemo is TRUE.
void BuildFieldTable(bool withMemo);

// A number item's limits as the form checks them, in its unit ("ms" or
// "deg"); nullopt for the memo and the menu items.
struct NumberLimits {
  double min, max;
  const char* unit;
};
std::optional<NumberLimits> LimitsOf(Item item);

// What the form makes of a number typed into item: TRUE with the value when
// it reads the text as a number within the item's limits.
bool ReadTypedNumber(Item item, const std::string& text, double& value);

// Copies the form's values into the parameter set (milliseconds to seconds).
void UpdateParameters();

}  // namespace tarveld
