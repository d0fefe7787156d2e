// The language registry: every language the program speaks is one entry
// (its code, its own name, its screen texts, its notes, the page's words).
// Every text the program shows on its screen, the slot each text must fit,
// and the notes the front ends give when the form refuses a typed value.
//
// Adding a text: a name in Id (before count), then its slot (the columns
// it may take) in the slot table of texts.cpp and either one entry in the
// shared table (a text that is the same in every language) or one entry in
// each language's table, in Id order (the build checks both). The texts
// test then checks that every entry fits its slot in every language.
// A parameter's texts, in every language, are in its row of
// tarveld::kParameters.
//
// Adding a language: its entry in kLanguages (texts.cpp) with its tables,
// its page words (app/page_texts.h), its value in app::Language, and the
// golden screens of its sessions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/config.h"
#include "app/items.h"
#include "app/tarveld.h"
#include "platform/host.h"
#include "platform/text.h"

namespace texts {

enum class Id : std::uint16_t {
  title,  // head line, before the date
  // The labels of the memo and the menu rows, in item order (the
  // parameters' texts are in tarveld::kParameters).
  labelMemo,
  labelDraw,
  labelErase,
  labelGuide,
  labelHardCopy,
  labelInit,
  labelQuit,
  // The menu rows' captions, shown ending at the value column.
  captionDraw,
  captionErase,
  captionGuide,
  captionHardCopy,
  captionInit,
  captionQuit,
  // The information line's first label.
  tauLabel,
  // The Guide.
  guide1,
  guide2,
  guide3,
  guide4,
  guide5,
  guide6,
  guide7,
  guide8,
  guide9,
  guide10,
  // Why a Draw cannot draw, on the information line.
  limitPeriod,
  limitCalcEnd,
  limitStartEnd,
  limitPeriods,
  limitSteps,
  limitTimeConstant,
  limitTimeScale,
  limitTicks,
  // The hard copy's usage line, on standard error.
  hardCopyUsage,
  // The exact layer's readout on the bottom row: its label and the curves'
  // names before their largest errors.
  exactLabel,
  exactDc,
  exactSine,
  exactCut,
  count
};

constexpr std::size_t kCount = static_cast<std::size_t>(Id::count);
constexpr std::size_t kGuideLines = 10;

// The console columns a text may take on its row: from first to last. Labels
// end before the widest value of their row; lines end by column 78, so
// that the cursor stays on their row.
struct Slot {
  std::uint8_t first, last;
  constexpr std::size_t Width() const { return last - first + 1u; }
};

struct Entry {
  Id id;
  const char* utf8;
};

// The table of a language: kCount entries in Id order, its own texts and
// the shared ones.
std::span<const Entry> Table(app::Language language);

// A word of the browser page, by its key ("loading", "screenshotTip").
struct PageText {
  const char* key;
  const char* utf8;
};

struct Notes;

// One language of the registry.
struct LanguageEntry {
  const char* code;                // "ja": --lang, ?lang=, the locale's language
  const char* ownName;             // "日本語": its name in itself, for language switches
  std::span<const Entry> screen;   // all its screen texts, in Id order
  const Notes* notes;              // its notes on refused values
  std::span<const PageText> page;  // its words of the page (with the shared ones)
};

// Every language, in app::Language order.
std::span<const LanguageEntry> Languages();
const LanguageEntry& LanguageOf(app::Language language);
// The language of a code ("en"), exactly as the registry writes it.
std::optional<app::Language> FindLanguage(std::string_view code);
// "ja or en", for messages that list the codes.
std::string LanguageCodes(const char* lastSeparator = " or ");
// A page word of a language; the key itself when it has none (the texts
// test keeps every language complete). With fields, each "{name}" in it is
// replaced by its value.
using Fields = std::initializer_list<std::pair<const char*, std::string>>;
std::string PageWord(app::Language language, std::string_view key, Fields fields = {});

// Room for the longest text (a row of 80 columns) and its NUL.
constexpr std::size_t kCapacity = 81;

struct State {
  app::Language language;
  char sjis[kCount][kCapacity];  // the table's texts in Shift-JIS
  // The parameters' labels and captions in Shift-JIS, in kParameters' order.
  char parameterLabel[tarveld::kParameterCount][kCapacity];
  char parameterCaption[tarveld::kParameterCount][kCapacity];
};
extern State state;

// The texts of a language, converted once.
void Init(app::Language language = app::Language::ja);
// The module's state as a whole, and put back (a rehearsal runs on a saved
// and restored program).
State Save();
void Load(const State& saved);

// A text of the current language, Shift-JIS, NUL-terminated in its array
// (empty for Id::count).
platform::ConstText Get(Id id);
// An item's label, and the caption kept in its row (empty for the memo).
platform::ConstText Label(tarveld::Item item);
platform::ConstText Caption(tarveld::Item item);
Id Guide(std::size_t line);  // 0 to 9

// What is wrong with an entry of a language's table: it does not become
// Shift-JIS whole, or it is wider than its slot (or than the field that
// holds it). Empty when it fits.
std::string Problem(app::Language language, Id id);
// The same for a parameter's label and caption in a language.
std::string ParameterProblem(app::Language language, const tarveld::Parameter& parameter);

// ---- Notes for the front ends (UTF-8, outside the emulated screen) ----

// The item's name and the unit it is typed in, in the language.
std::string ItemName(app::Language language, tarveld::Item item);
std::string ItemUnit(app::Language language, tarveld::Item item);
// "period: a number from 0 to 1000 ms", and what was typed when it was not
// a number or out of range.
std::string RefusalNote(app::Language language, const platform::RefusedInput& refused);

}  // namespace texts
