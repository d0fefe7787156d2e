// The circuit's parameters and the rows of the form that edits them.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "app/config.h"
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
  Real resistance = 0.0;             // kΩ, R of the circuit
  Real capacitance = 0.0;            // µF, C of the circuit (kΩ x µF = ms)
  std::uint16_t hardCopyMargin = 0;  // character columns
  char memo[101] = {};
};

// A text of the form in every language, indexed by app::Language.
using Words = std::array<const char*, app::kLanguageCount>;

// One parameter of the form, the one place it is described: everything that
// lists parameters (the form's rows, reading them back, the named parameters
// of the command line and the page, the help texts, the link, the tests)
// loops over kParameters.
struct Parameter {
  Item item;                  // its row
  const char* name;           // its item's name: the option (--period) and address (?period=) name
  Words label;                // the form's label, with its unit
  Words caption;              // kept in the row (shown only as help)
  Words noteName;             // what the front ends' notes call it
  Words noteUnit;             // the unit the notes write
  const char* unit;           // the unit of the command line's messages
  const char* metavar;        // the help's placeholder of its value
  const char* usage;          // the help's line
  double value, min, max;     // default and range, in the unit it is typed in
  bool captionIsHelp;         // the period row keeps its caption as its help text
  Real ParameterSet::*field;  // what UpdateParameters fills
  double perUnit;             // field = typed value / perUnit (1000: ms to s)
};

// In form order.
inline constexpr Parameter kParameters[] = {
    {Item::period,
     "period",
     {"周期[ms]", "Period [ms]"},
     {"周期", "period of the sine"},
     {"周期", "period"},
     {"ms", "ms"},
     "ms",
     "MS",
     "period of the source",
     2.0,
     0.0,
     1000.0,
     true,
     &ParameterSet::period,
     1000.0},
    {Item::angle,
     "angle",
     {"導通角[deg]", "Cond. angle[deg]"},
     {"導通角", "conduction angle"},
     {"導通角", "conduction angle"},
     {"度", "degrees"},
     "deg",
     "DEG",
     "conduction angle",
     180.0,
     0.0,
     360.0,
     false,
     &ParameterSet::conductionAngle,
     1.0},
    {Item::end,
     "end",
     {"計算時間終了[ms]", "End time [ms]"},
     {"計算時間", "computation time"},
     {"計算時間終了", "end time"},
     {"ms", "ms"},
     "ms",
     "MS",
     "computation end",
     13.0,
     0.0,
     1000.0,
     false,
     &ParameterSet::calcEnd,
     1000.0},
    {Item::start,
     "start",
     {"計算時間開始[ms]", "Start time [ms]"},
     {"計算時間", "computation time"},
     {"計算時間開始", "start time"},
     {"ms", "ms"},
     "ms",
     "MS",
     "computation start",
     0.0,
     0.0,
     1000.0,
     false,
     &ParameterSet::calcStart,
     1000.0},
    {Item::tick,
     "tick",
     {"時間軸目盛[ms]", "Time tick [ms]"},
     {"時間軸の目盛り", "tick step of the time axis"},
     {"時間軸目盛", "time tick"},
     {"ms", "ms"},
     "ms",
     "MS",
     "tick step of the time axis",
     2.0,
     0.0,
     1000.0,
     false,
     &ParameterSet::timeScale,
     1000.0},
    // The circuit's rows, shown when a run chooses them (--circuit).
    {Item::r,
     "r",
     {"抵抗R[kΩ]", "R [kΩ]"},
     {"抵抗", "resistance"},
     {"抵抗 R", "resistance R"},
     {"kΩ", "kOhm"},
     "kOhm",
     "KOHM",
     "resistance R of the circuit",
     2.0,
     0.001,
     1000.0,
     false,
     &ParameterSet::resistance,
     1.0},
    {Item::c,
     "c",
     {"容量C[μF]", "C [μF]"},
     {"静電容量", "capacitance"},
     {"容量 C", "capacitance C"},
     {"μF", "uF"},
     "uF",
     "UF",
     "capacitance C of the circuit",
     1.0,
     0.001,
     1000.0,
     false,
     &ParameterSet::capacitance,
     1.0},
};
inline constexpr std::size_t kParameterCount = std::size(kParameters);

// Every parameter's row stands in form order right after the memo, and
// every text is given in every language.
constexpr bool ParametersWellFormed() {
  for (std::size_t i = 0; i < kParameterCount; ++i) {
    const Parameter& p = kParameters[i];
    if (Index(p.item) != i + 1) return false;
    const Words* const texts[] = {&p.label, &p.caption, &p.noteName, &p.noteUnit};
    for (const Words* w : texts)
      for (const char* text : *w)
        if (text == nullptr) return false;
  }
  return true;
}
static_assert(ParametersWellFormed(), "parameters in form order after the memo, every text given");

// The parameter of an item, if it is one.
constexpr const Parameter* ParameterOf(Item item) {
  for (const Parameter& p : kParameters)
    if (p.item == item) return &p;
  return nullptr;
}

// The module's state: the parameter set that the rest of the application reads.
extern ParameterSet params;

// Module initialisation: the form's shape for the run (the circuit's rows
// or not), its last shown item (11, or 13 with the circuit's rows) and a
// first BuildFieldTable(TRUE). Runs after the form package's own
// initialisation.
void Init(const app::RunConfig& config = {});
// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
ParameterSet Save();
void Load(const ParameterSet& saved);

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
// A limit as the form's row holds it: what the machine reads its text as.
double FormLimit(double limit);

// What the form makes of a number typed into item: TRUE with the value when
// it reads the text as a number within the item's limits.
bool ReadTypedNumber(Item item, const std::string& text, double& value);

// Copies the form's values into the parameter set (milliseconds to seconds).
void UpdateParameters();

}  // namespace tarveld
