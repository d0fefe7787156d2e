// The screen's texts in Japanese and English, the slot of each, and the
// front ends' notes on refused values.
#include "app/texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <optional>

#include "app/page_texts.h"
#include "app/sjis.h"
#include "platform/encoding.h"

namespace texts {

State state;

namespace {

using app::Language;

constexpr Slot kTitle = {0, 29};  // 30 bytes; the date follows
// Marker in column 0, label from column 1; the widest value of a numeric
// row (six columns, as 0.0500) starts in column 17.
constexpr Slot kLabel = {1, 16};
// A numeric row's caption is its help line on the message row.
constexpr Slot kHelpLine = {0, 78};
// A menu row's caption ends in the value column (22) and starts two blanks
// after its label, or the form puts it right after the label.
constexpr Slot MenuCaption(std::uint8_t labelWidth) {
  return {static_cast<std::uint8_t>(labelWidth + 3), 22};
}
constexpr Slot kTau = {22, 29};    // the information line's start (τ is two columns)
constexpr Slot kLine = {0, 78};    // a Guide line
constexpr Slot kLimit = {24, 78};  // after the information line's two blanks
constexpr Slot kErrorLine = {0, 78};
// The readout: "LABEL NAME 0.598mV(2.00ms) NAME ..." ending by column 78,
// each name with the columns its figures leave.
constexpr Slot kExactLabel = {0, 9};
constexpr Slot kExactDc = {11, 16};
constexpr Slot kExactSine = {34, 39};
constexpr Slot kExactCut = {57, 62};

// The parameters' names of the call, in either language.
constexpr char kHardCopyUsage[] = "   VGAHardCopy/type/xL/xR/yH/yL/mode=33,38,39/nn";

// Where each text goes on the screen, the same in every language.
struct SlotOf {
  Id id;
  Slot slot;
};
constexpr SlotOf kSlots[] = {
    {Id::title, kTitle},
    {Id::labelMemo, kLabel},
    {Id::labelDraw, kLabel},
    {Id::labelErase, kLabel},
    {Id::labelGuide, kLabel},
    {Id::labelHardCopy, kLabel},
    {Id::labelInit, kLabel},
    {Id::labelQuit, kLabel},
    {Id::captionDraw, MenuCaption(4)},
    {Id::captionErase, MenuCaption(5)},
    {Id::captionGuide, MenuCaption(5)},
    {Id::captionHardCopy, MenuCaption(8)},
    {Id::captionInit, MenuCaption(4)},
    {Id::captionQuit, MenuCaption(4)},
    {Id::tauLabel, kTau},
    {Id::guide1, kLine},
    {Id::guide2, kLine},
    {Id::guide3, kLine},
    {Id::guide4, kLine},
    {Id::guide5, kLine},
    {Id::guide6, kLine},
    {Id::guide7, kLine},
    {Id::guide8, kLine},
    {Id::guide9, kLine},
    {Id::guide10, kLine},
    {Id::limitPeriod, kLimit},
    {Id::limitCalcEnd, kLimit},
    {Id::limitStartEnd, kLimit},
    {Id::limitPeriods, kLimit},
    {Id::limitSteps, kLimit},
    {Id::limitTimeConstant, kLimit},
    {Id::limitTimeScale, kLimit},
    {Id::limitTicks, kLimit},
    {Id::hardCopyUsage, kErrorLine},
    {Id::exactLabel, kExactLabel},
    {Id::exactDc, kExactDc},
    {Id::exactSine, kExactSine},
    {Id::exactCut, kExactCut},
};

// The texts that are the same in every language, written once.
constexpr Entry kShared[] = {
    {Id::labelMemo, "memo"},   {Id::labelDraw, "Draw"},         {Id::labelErase, "Erase"},
    {Id::labelGuide, "Guide"}, {Id::labelHardCopy, "HardCopy"}, {Id::labelInit, "Init"},
    {Id::labelQuit, "Quit"},   {Id::tauLabel, "  τ=CR="},       {Id::hardCopyUsage, kHardCopyUsage},
    {Id::exactDc, "DC"},
};

constexpr Entry kJapaneseOwn[] = {
    {Id::title, "C-R 回路に正弦波のかけら印加  "},
    {Id::captionDraw, "図を描く"},
    {Id::captionErase, "図を消す"},
    {Id::captionGuide, "概要"},
    {Id::captionHardCopy, ""},
    {Id::captionInit, "データを初期化"},
    {Id::captionQuit, "終了"},
    {Id::guide1, "C-R 回路に 切断正弦波 印加時の過渡現象をオイラー法で解く "},
    {Id::guide2, "  緑： DC 10[V] 印可時の応答 "},
    {Id::guide3, "  赤、橙：正弦波とその応答、 空色、黄：切断印加波形とその応答 "},
    {Id::guide4, "  fc=1/(2πCR) である "},
    {Id::guide5, "  切換え時のＣの電圧を左下に表示する "},
    {Id::guide6, "  定常状態を見る計算時間は緑が整定する迄で良いだろう "},
    {Id::guide7, "  ステップ幅は最低 50 個/周期 を保証する "},
    {Id::guide8, "  計算の開始、終了時刻を指定出来る "},
    {Id::guide9, "  任意の項目を変更出来る, Enter をタイプすると可能  "},
    {Id::guide10, "  HardCopy Printer は ESC/P を使う  "},
    {Id::limitPeriod, "周期[ms] は 0 より大きくしてください"},
    {Id::limitCalcEnd, "計算時間終了[ms] は 0 より大きくしてください"},
    {Id::limitStartEnd, "計算時間開始[ms] は 計算時間終了[ms] 以下にしてください"},
    {Id::limitPeriods, "計算時間終了 は 周期 の 32768 倍未満にしてください"},
    {Id::limitSteps, "ステップ数が多すぎます。周期を長くしてください"},
    {Id::limitTimeConstant, "CR が小さすぎます。CR を大きくしてください"},
    {Id::limitTimeScale, "時間軸目盛[ms] は 0 より大きくしてください"},
    {Id::limitTicks, "時間軸目盛[ms] は 計算時間の 1/10000 以上にしてください"},
    {Id::exactLabel, "誤差最大"},
    {Id::exactSine, "正弦波"},
    {Id::exactCut, "切断波"},
};

// Written for students; the symbols (τ, π), numbers and units as on the
// Japanese screen.
constexpr Entry kEnglishOwn[] = {
    {Id::title, "C-R circuit under a cut sine  "},
    {Id::captionDraw, "draw the graph"},
    {Id::captionErase, "clear screen"},
    {Id::captionGuide, "what is shown"},
    {Id::captionHardCopy, "print"},
    {Id::captionInit, "default values"},
    {Id::captionQuit, "end program"},
    {Id::guide1, "Transients of a C-R circuit under a cut sine, solved by Euler's method "},
    {Id::guide2, "  Green: the response to a DC step of 10[V] "},
    {Id::guide3, "  Red, orange: sine and its response; cyan, yellow: cut sine and its response "},
    {Id::guide4, "  fc=1/(2πCR), the cut-off frequency "},
    {Id::guide5, "  Lower left: the voltage of C at each switch-off and period end "},
    {Id::guide6, "  For the steady state, compute until the green curve has settled "},
    {Id::guide7, "  The step width always gives at least 50 steps per period "},
    {Id::guide8, "  The start and end of the computation can be chosen "},
    {Id::guide9, "  Any item can be changed: move to it and type Enter  "},
    {Id::guide10, "  HardCopy prints on an ESC/P printer  "},
    {Id::limitPeriod, "Period [ms] must be more than 0"},
    {Id::limitCalcEnd, "End time [ms] must be more than 0"},
    {Id::limitStartEnd, "Start time [ms] must not be after End time"},
    {Id::limitPeriods, "End time must be under 32768 periods"},
    {Id::limitSteps, "Too many steps: make the period longer"},
    {Id::limitTimeConstant, "CR too small for the steps: make CR larger"},
    {Id::limitTimeScale, "Time tick [ms] must be more than 0"},
    {Id::limitTicks, "Time tick must be at least 1/10000 of the span"},
    {Id::exactLabel, "max error"},
    {Id::exactSine, "sine"},
    {Id::exactCut, "cut"},
};

template <class Row, std::size_t N>
constexpr bool InIdOrder(const Row (&table)[N]) {
  if (N != kCount) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (table[i].id != static_cast<Id>(i)) return false;
  return true;
}
static_assert(InIdOrder(kSlots), "one slot per Id, in Id order");

// A language's own table and the shared one together give every Id once:
// each table in Id order, and no Id in both or in neither.
template <std::size_t N>
constexpr bool CompletesShared(const Entry (&own)[N]) {
  std::size_t o = 0, s = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    const auto id = static_cast<Id>(i);
    const bool inOwn = o < N && own[o].id == id;
    const bool inShared = s < std::size(kShared) && kShared[s].id == id;
    if (inOwn == inShared) return false;
    o += inOwn;
    s += inShared;
  }
  return o == N && s == std::size(kShared);
}

// Every Id of a language in Id order, the shared texts filled in.
template <std::size_t N>
constexpr std::array<Entry, kCount> WithShared(const Entry (&own)[N]) {
  std::array<Entry, kCount> all{};
  std::size_t o = 0, s = 0;
  for (std::size_t i = 0; i < kCount; ++i) {
    const auto id = static_cast<Id>(i);
    if (o < N && own[o].id == id) {
      all[i] = own[o++];
    } else if (s < std::size(kShared)) {
      all[i] = kShared[s++];
    }
  }
  return all;
}

static_assert(CompletesShared(kJapaneseOwn), "Japanese: every Id once, with the shared texts");
static_assert(CompletesShared(kEnglishOwn), "English: every Id once, with the shared texts");
constexpr std::array<Entry, kCount> kJapanese = WithShared(kJapaneseOwn);
constexpr std::array<Entry, kCount> kEnglish = WithShared(kEnglishOwn);

}  // namespace

struct Notes {
  // "{name}", "{range}" (from min to max and the unit), "{typed}".
  const char* outOfRange;
  const char* notANumber;
  const char* range;  // "{min}", "{max}", "{unit}"
};

constexpr Notes kJapaneseNotes = {
    "{name}: {range}。{typed} は範囲外です",
    "{name}: {range}。「{typed}」は数値ではありません",
    "{min} から {max} {unit} までの数値",
};

constexpr Notes kEnglishNotes = {
    "{name}: {range} (not {typed})",
    "{name}: {range} ('{typed}' is not a number)",
    "a number from {min} to {max} {unit}",
};

// The registry, in app::Language order.
constexpr LanguageEntry kLanguages[] = {
    {"ja", "日本語", kJapanese, &kJapaneseNotes, page_texts::kJapanese},
    {"en", "English", kEnglish, &kEnglishNotes, page_texts::kEnglish},
};
static_assert(std::size(kLanguages) == app::kLanguageCount, "an entry for every app::Language");

namespace {

const Notes& NotesOf(Language language) { return *LanguageOf(language).notes; }

void Replace(std::string& text, const std::string& field, const std::string& value) {
  const std::size_t at = text.find(field);
  if (at != std::string::npos) text.replace(at, field.size(), value);
}

// The program never changes LC_NUMERIC, so the point is '.'.
std::string Number(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.15g", value);
  return digits;
}

constexpr std::size_t kLabelField = 21;  // FormItem::label

// What does not fit of a text: it does not become Shift-JIS whole, or it
// takes more than room columns.
std::string Misfit(const char* utf8, std::size_t room) {
  const std::optional<std::string> sjis = platform::Utf8ToSjis(utf8);
  if (!sjis) return "has no Shift-JIS form";
  if (sjis->size() > room) {
    return std::to_string(sjis->size()) + " columns, " + std::to_string(room) + " in its slot";
  }
  return "";
}

// The form's field an entry is copied into, if smaller than kCapacity.
std::size_t FieldSize(Id id) {
  if (id >= Id::labelMemo && id <= Id::labelQuit) return kLabelField;
  if (id == Id::title) return 31;  // tarvel's titleText
  return kCapacity;
}

}  // namespace

std::span<const Entry> Table(Language language) { return LanguageOf(language).screen; }

std::span<const LanguageEntry> Languages() { return kLanguages; }

const LanguageEntry& LanguageOf(Language language) {
  const auto i = static_cast<std::size_t>(language);
  return kLanguages[i < std::size(kLanguages) ? i : 0];
}

std::optional<Language> FindLanguage(std::string_view code) {
  for (std::size_t i = 0; i < std::size(kLanguages); ++i)
    if (code == kLanguages[i].code) return static_cast<Language>(i);
  return std::nullopt;
}

std::string LanguageCodes(const char* lastSeparator) {
  std::string codes;
  for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
    if (i > 0) codes += i + 1 == std::size(kLanguages) ? lastSeparator : ", ";
    codes += kLanguages[i].code;
  }
  return codes;
}

std::string PageWord(Language language, std::string_view key, Fields fields) {
  std::string text(key);
  for (const PageText& t : LanguageOf(language).page) {
    if (key == t.key) {
      text = t.utf8;
      break;
    }
  }
  for (const auto& [name, value] : fields) {
    const std::string field = std::string("{") + name + "}";
    for (std::size_t at = text.find(field); at != std::string::npos;
         at = text.find(field, at + value.size())) {
      text.replace(at, field.size(), value);
    }
  }
  return text;
}

void Init(Language language) {
  state.language = language;
  const std::span<const Entry> table = Table(language);
  for (std::size_t i = 0; i < kCount; ++i) {
    // A text that does not fit is cut here; the texts test fails on it.
    static_cast<void>(app::SetSjis(table[i].utf8, state.sjis[i]));
  }
  const auto l = static_cast<std::size_t>(language);
  for (std::size_t i = 0; i < tarveld::kParameterCount; ++i) {
    static_cast<void>(app::SetSjis(tarveld::kParameters[i].label[l], state.parameterLabel[i]));
    static_cast<void>(app::SetSjis(tarveld::kParameters[i].caption[l], state.parameterCaption[i]));
  }
}

platform::ConstText Get(Id id) {
  static const char kNone[1] = "";
  if (id >= Id::count) return kNone;
  return state.sjis[static_cast<std::size_t>(id)];
}

namespace {

// The parameter's place in kParameters, if the item is one.
std::optional<std::size_t> ParameterIndex(tarveld::Item item) {
  const tarveld::Parameter* p = tarveld::ParameterOf(item);
  if (!p) return std::nullopt;
  return static_cast<std::size_t>(p - tarveld::kParameters);
}

// The memo's and the menu rows' labels follow the memo's in item order.
Id LabelId(tarveld::Item item) {
  const std::size_t menu = tarveld::Index(tarveld::Item::draw);
  const std::size_t i = tarveld::Index(item);
  if (i < menu) return Id::labelMemo;
  return static_cast<Id>(static_cast<std::size_t>(Id::labelDraw) + i - menu);
}

}  // namespace

platform::ConstText Label(tarveld::Item item) {
  if (const auto p = ParameterIndex(item)) return state.parameterLabel[*p];
  return Get(LabelId(item));
}

platform::ConstText Caption(tarveld::Item item) {
  if (const auto p = ParameterIndex(item)) return state.parameterCaption[*p];
  // The memo has no caption of its own (its text is what the user typed).
  if (item == tarveld::Item::memo) return Get(Id::count);
  return Get(static_cast<Id>(static_cast<std::size_t>(Id::captionDraw) + tarveld::Index(item) -
                             tarveld::Index(tarveld::Item::draw)));
}

Id Guide(std::size_t line) {
  return static_cast<Id>(static_cast<std::size_t>(Id::guide1) + line % kGuideLines);
}

std::string Problem(Language language, Id id) {
  const Entry& e = Table(language)[static_cast<std::size_t>(id)];
  return Misfit(e.utf8,
                std::min(FieldSize(id) - 1, kSlots[static_cast<std::size_t>(id)].slot.Width()));
}

std::string ParameterProblem(Language language, const tarveld::Parameter& parameter) {
  const auto l = static_cast<std::size_t>(language);
  std::string problem = Misfit(parameter.label[l], std::min(kLabelField - 1, kLabel.Width()));
  if (!problem.empty()) return "label " + problem;
  problem = Misfit(parameter.caption[l], kHelpLine.Width());
  if (!problem.empty()) return "caption " + problem;
  return "";
}

std::string ItemName(Language language, tarveld::Item item) {
  if (const tarveld::Parameter* p = tarveld::ParameterOf(item))
    return p->noteName[static_cast<std::size_t>(language)];
  // The memo and the menu items by their labels.
  return Table(language)[static_cast<std::size_t>(LabelId(item))].utf8;
}

std::string ItemUnit(Language language, tarveld::Item item) {
  if (const tarveld::Parameter* p = tarveld::ParameterOf(item))
    return p->noteUnit[static_cast<std::size_t>(language)];
  return "";
}

std::string RefusalNote(Language language, const platform::RefusedInput& refused) {
  const Notes& notes = NotesOf(language);
  // The item of the form's row that refused it.
  const tarveld::Item item = tarveld::ItemAtIndex(refused.item).value_or(tarveld::Item::quit);
  const std::string unit = ItemUnit(language, item);
  std::string range = notes.range;
  Replace(range, "{min}", Number(refused.min));
  Replace(range, "{max}", Number(refused.max));
  Replace(range, "{unit}", unit);
  if (unit.empty() && !range.empty() && range.back() == ' ') range.pop_back();
  std::string note =
      refused.reason == platform::Refusal::notANumber ? notes.notANumber : notes.outOfRange;
  Replace(note, "{name}", ItemName(language, item));
  Replace(note, "{range}", range);
  Replace(note, "{typed}", platform::SjisToUtf8(refused.typed ? refused.typed : ""));
  return note;
}

State Save() { return state; }

void Load(const State& saved) { state = saved; }

}  // namespace texts
