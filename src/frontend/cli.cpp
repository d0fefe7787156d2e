// The command line of tarvel: option parsing, checks and the help text.
#include "frontend/cli.h"

#include <getopt.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/tarveld.h"
#include "app/texts.h"
#include "support/quoted.h"
#include "support/shortest.h"

namespace frontend {

namespace {

// Turns the words of argv into an Options value or one error message, and builds the help text.
// ParseCommandLine first looks ahead for the language of the messages, then lets getopt_long walk
// the options, storing or checking each value as it comes, and last checks how the options
// combine. It stops at the first error and leaves it in ParseOutcome::error, which UsageErrorLine
// makes into a line; nothing here prints or exits. LocaleLanguage finds the language a caller can
// pass in as the fallback. The help and the option table both walk tarveld::kParameters, so they
// list the same parameters.
constexpr char kUsageHead[] =
    "usage: tarvel [--lang ja|en] [--exact] [--circuit] [PARAMETERS]\n"
    "              [--printer DEST] [--paper a4|letter] [--scale N] [--svg FILE.svg]\n"
    "              [--pdf FILE.pdf] [--figure-style paper|screen]\n"
    "              [--clock YYYY-MM-DDTHH:MM:SS]\n"
    "       tarvel --headless [--lang ja|en] [--exact] [--circuit] [PARAMETERS]\n"
    "                         [--keys SCRIPT | --keys-file FILE]\n"
    "                         [--screenshot FILE.png [--scale N]] [--text FILE.txt]\n"
    "                         [--csv FILE.csv] [--csv-reports FILE.csv]\n"
    "                         [--svg FILE.svg] [--pdf FILE.pdf]\n"
    "                         [--figure-style paper|screen] [--printer DEST]\n"
    "                         [--paper a4|letter]\n"
    "                         [--clock YYYY-MM-DDTHH:MM:SS]\n"
    "       tarvel --help | --version\n"
    "\n"
    "Transient response of a series C-R circuit (R = 2 kOhm, C = 1 uF, or as chosen\n"
    "with --circuit) to a DC step, a sine and a cut sine, solved by Euler's method.\n"
    "\n"
    "PARAMETERS set the form as typed values would, then --draw draws, all before\n"
    "the key script; a value the form would refuse is an error. The marker is back\n"
    "on the memo afterwards, as at start.\n";

// Follows directly on the parameter lines that Usage() generates, so the descriptions here start
// in the same column, kDescriptionColumn. --memo is written out by hand because the generated
// lines are for entries with a minimum and a maximum.
constexpr char kUsageTail[] =
    "  --memo TEXT        the memo line (at most 88 bytes in Shift-JIS)\n"
    "  --draw             Draw with them\n"
    "\n"
    "  --lang ja|en       the screen's language: Japanese or English (default: the\n"
    "                     locale's, from LC_ALL, LC_MESSAGES or LANG; else Japanese)\n"
    "  --headless         run without a window; keys come from a key script\n"
    "  --keys SCRIPT      the keys to type, e.g. '<Down><Enter>5<Enter>'\n"
    "  --keys-file FILE   read the key script from FILE ('-' for standard input)\n"
    "  --screenshot FILE  write the screen as a PNG when the run ends\n"
    "  --text FILE        write the console's text grid (UTF-8) when the run ends\n"
    "  --csv FILE         write the last Draw's curves as CSV when the run ends\n"
    "  --csv-reports FILE write the last Draw's switch-off reports as CSV\n"
    "  --svg FILE         write the last Draw's graph as an SVG figure when the run\n"
    "                     ends: axes, curves, a legend, the reports and the memo\n"
    "  --pdf FILE         the same figure as PDF\n"
    "  --figure-style S   the figures' look: paper (white ground, the default) or\n"
    "                     screen (the screen's colours on black); also the\n"
    "                     screenshot's, when given\n"
    "  --printer DEST     where print jobs go: a file or device (appended, the\n"
    "                     printer's own ESC/P bytes), '|command' (each job piped\n"
    "                     to the command), lp:QUEUE (a PDF page to the print\n"
    "                     queue; lp: the default queue) or pdf:FILE (a PDF page);\n"
    "                     default: hardcopy-YYYYMMDD-HHMMSS.prn and .png here\n"
    "  --paper a4|letter  the paper of the PDF pages (default the queue's, or the\n"
    "                     locale's)\n"
    "  --scale N          window scale, 1 to 8 (capped to what fits the display;\n"
    "                     default the largest that fits, at most 3); headless,\n"
    "                     the screenshot enlarged N times by whole pixels\n"
    "  --clock TIME       fixed start time for the date and time shown\n"
    "  --circuit          add R and C of the circuit to the form (--r, --c imply it)\n"
    "  --exact            draw the exact solution over Euler's (white dashes), with\n"
    "                     each curve's largest error on the bottom row, and add\n"
    "                     the exact voltages to the CSV (in the window: F8)\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "\n"
    "In the window: F12 saves a screenshot tarvel-YYYYMMDD-HHMMSS.png and F9 the\n"
    "last Draw's curves and reports as tarvel-YYYYMMDD-HHMMSS.csv and\n"
    "tarvel-YYYYMMDD-HHMMSS-reports.csv in the current folder, F6 the last Draw's\n"
    "figure as tarvel-YYYYMMDD-HHMMSS.svg and .pdf; F11 or Alt+Enter\n"
    "toggles full screen; F8 turns the exact solution on or off from the next\n"
    "Draw; F7 switches the language, keeping the values and the figure; F1 shows\n"
    "what each curve, report column and the exact layer are.\n";

// The help's column of the options' descriptions.
constexpr std::size_t kDescriptionColumn = 21;

}  // namespace

// Puts one line for each entry of kParameters between the fixed head and tail, so a new parameter
// reaches the help without a change to the texts.
std::string Usage() {
  std::string usage = kUsageHead;
  for (const tarveld::Parameter& p : tarveld::kParameters) {
    std::string line = std::string("  --") + p.name + " " + p.metavar;
    // Pads with blanks up to column 21. The size + 1 keeps one blank after a long option and stops
    // resize from cutting it: 12 characters get 9 blanks, 25 characters get one and push their
    // description to the right.
    line.resize(std::max(kDescriptionColumn, line.size() + 1), ' ');
    usage += line + p.usage + " (" + shortest::Text(p.min) + " to " + shortest::Text(p.max) + ")\n";
  }
  return usage + kUsageTail;
}

// A const at namespace scope is local to its source file unless declared extern before; the
// declaration in cli.h does that, so this file has to include the header.
const char kVersion[] = "tarvel 1.0.0\n";

// Checks the shape first, then reads the fields at fixed offsets, then checks their ranges. A
// failure at any stage gives nullopt.
std::optional<platform::DateTime> ParseClock(const std::string& text) {
  // Exactly YYYY-MM-DDTHH:MM:SS, digits where the pattern has them.
  static const char kPattern[] = "0000-00-00T00:00:00";
  // sizeof counts the terminating zero too, so the text must have 20 - 1 = 19 characters. The
  // equal length also keeps the loop below inside kPattern.
  if (text.size() != sizeof kPattern - 1) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A '0' in the pattern stands for any digit; the other characters must match themselves.
    // "2024/01-01T00:00:00" fails at index 4, where the pattern has '-'.
    if (kPattern[i] == '0' ? !digit : text[i] != kPattern[i]) return std::nullopt;
  }
  // Relies on the loop above having proved these places to be digits. For "1995-07-01T00:00:00",
  // number(5, 2) goes from 0 to 0 * 10 + 0 and then 0 * 10 + 7 = 7.
  auto number = [&](std::size_t at, std::size_t len) {
    unsigned n = 0;
    for (std::size_t i = at; i < at + len; ++i) n = n * 10 + static_cast<unsigned>(text[i] - '0');
    return n;
  };
  const unsigned y = number(0, 4), mo = number(5, 2), d = number(8, 2), h = number(11, 2),
                 mi = number(14, 2), s = number(17, 2);
  // February has 29 days here; the leap year test below takes the 29th away again in common years.
  static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it is used as an index: with month 00, mo - 1 would wrap round and
  // read far outside kDays.
  if (y < 1980 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 ||
      mi > 59 || s > 59) {
    return std::nullopt;
  }
  // 2000 is the one full century in the accepted years, and the 400 rule keeps its 29 February;
  // 2023-02-29 is refused.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return std::nullopt;
  return platform::DateTime{static_cast<std::uint16_t>(y),
                            static_cast<std::uint8_t>(mo),
                            static_cast<std::uint8_t>(d),
                            static_cast<std::uint8_t>(h),
                            static_cast<std::uint8_t>(mi),
                            static_cast<std::uint8_t>(s),
                            0};
}

std::optional<app::Language> ParseLanguage(const std::string& text) {
  return texts::FindLanguage(text);
}

namespace {

// The language of a locale name ("en_US.UTF-8", "ja"), if the registry has it.
std::optional<app::Language> LanguageOfLocale(std::string_view locale) {
  // Without any of the three characters find_first_of gives npos, and substr then takes the whole
  // name, so "ja" stays "ja" and "en_US.UTF-8" becomes "en".
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  return texts::FindLanguage(code);
}

}  // namespace

std::string UsageErrorLine(const ParseOutcome& outcome) {
  // The error may quote words of the command line as typed, so it passes through quoted::Controls
  // before it becomes part of the line.
  return "tarvel: " + quoted::Controls(outcome.error) +
         texts::PageWord(outcome.language, "usageTryHelp") + "\n";
}

app::Language LocaleLanguage(Environment environment) {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = environment(name);
    // A variable that is set but empty counts as not set: an empty LC_ALL leaves the choice to
    // LC_MESSAGES or LANG. The first filled one ends the search, even if its language proves
    // unknown later.
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale) return app::Language::ja;
  const std::string_view chosen = locale;
  // rfind at position 0 tests for a prefix, so C.UTF-8 counts as C. Returning here keeps LANGUAGE
  // from having a say in these locales.
  if (chosen == "C" || chosen == "POSIX" || chosen.rfind("C.", 0) == 0) return app::Language::ja;
  if (const char* list = environment("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      // The first entry the registry knows wins: with ja and en registered, "fr:en:ja" passes over
      // fr and gives en.
      if (const auto language = LanguageOfLocale(rest.substr(0, colon))) return *language;
      // After the last entry colon is npos, and colon + 1 would wrap to 0 and start the same text
      // again without end; the empty rest ends the loop instead.
      rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
  }
  return LanguageOfLocale(chosen).value_or(app::Language::ja);
}

// On an error the options hold just what was read up to then, so a caller has to look at error
// before using them.
ParseOutcome ParseCommandLine(int argc, char** argv, app::Language locale) {
  ParseOutcome out;
  out.options.config.language = locale;
  // The messages speak --lang's language even before getopt reaches it.
  out.language = locale;
  // Runs ahead of getopt so that an error standing before --lang is worded in its language too.
  // With several, the last known code counts. An unknown code is passed over here and reported by
  // the main loop.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    std::optional<app::Language> named;
    if (word == "--lang" && i + 1 < argc) named = texts::FindLanguage(argv[i + 1]);
    if (word.rfind("--lang=", 0) == 0) named = texts::FindLanguage(word.substr(7));
    if (named) out.language = *named;
  }
  // A fixed copy for say(), so all messages of this call come in one language.
  const app::Language language = out.language;
  auto say = [language](const char* key, texts::Fields fields = {}) {
    return texts::PageWord(language, key, fields);
  };
  // The codes start above every character value, so they cannot collide with the ':' and '?' that
  // getopt_long returns by itself, and optopt >= kHeadless can tell a known long option from a
  // short letter.
  enum {
    kHeadless = 256,
    kKeys,
    kKeysFile,
    kScreenshot,
    kText,
    kCsv,
    kCsvReports,
    kPrinter,
    kPaper,
    kClock,
    kScale,
    kExact,
    kCircuit,
    kHelp,
    kVersionOpt,
    kLang,
    kDraw,
    kSvg,
    kPdf,
    kFigureStyle,
    // Has to stay last: the items' codes run upward from here, and an enumerator after it would
    // share its code with an item.
    kNamed,  // one code a named value: kNamed + the item's index
  };
  // Built on the first call and kept, because part of it comes from kParameters. The entries hold
  // pointers to the names, not copies.
  static const std::vector<option> kOptions = [] {
    std::vector<option> options = {
        {"headless", no_argument, nullptr, kHeadless},
        {"keys", required_argument, nullptr, kKeys},
        {"keys-file", required_argument, nullptr, kKeysFile},
        {"screenshot", required_argument, nullptr, kScreenshot},
        {"text", required_argument, nullptr, kText},
        {"csv", required_argument, nullptr, kCsv},
        {"csv-reports", required_argument, nullptr, kCsvReports},
        {"svg", required_argument, nullptr, kSvg},
        {"pdf", required_argument, nullptr, kPdf},
        {"figure-style", required_argument, nullptr, kFigureStyle},
        {"draw", no_argument, nullptr, kDraw},
        {"printer", required_argument, nullptr, kPrinter},
        {"paper", required_argument, nullptr, kPaper},
        {"clock", required_argument, nullptr, kClock},
        {"scale", required_argument, nullptr, kScale},
        {"exact", no_argument, nullptr, kExact},
        {"circuit", no_argument, nullptr, kCircuit},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersionOpt},
        {"lang", required_argument, nullptr, kLang},
        {"memo", required_argument, nullptr, kNamed + tarveld::Index(tarveld::Item::memo)},
    };
    for (const tarveld::Parameter& p : tarveld::kParameters)
      options.push_back({p.name, required_argument, nullptr, kNamed + tarveld::Index(p.item)});
    // getopt_long is given no count and stops at an entry of zeros, so this one must end the
    // table.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
  }();
  // optind is a global of the C library; without the reset a second call in the same process would
  // go on where the first one ended.
  optind = 0;  // a fresh scan (the GNU form, which also resets its state)
  // Keeps getopt from printing its own messages; the cases below word them.
  opterr = 0;
  Options& o = out.options;
  int c;
  // The leading ':' makes a missing value come back as ':' instead of '?', so the two errors can
  // be told apart. No short option is listed, so -x ends up in the default case.
  while ((c = getopt_long(argc, argv, ":", kOptions.data(), nullptr)) != -1) {
    // optarg is null for an option without a value, and a std::string must not be made from a null
    // pointer.
    const std::string arg = optarg ? optarg : "";
    // The size of values bounds the codes, so the cast below yields an item that has a slot there:
    // code kNamed + 3 is the item with index 3.
    if (c >= kNamed && c < kNamed + static_cast<int>(o.named.values.size())) {
      const auto item = static_cast<tarveld::Item>(c - kNamed);
      // An empty reason means that the value was accepted; otherwise it goes into the message and
      // parsing stops.
      const std::string reason = SetNamedValue(o.named, item, arg, language);
      if (!reason.empty()) {
        out.error = say("usageNamed",
                        {{"name", tarveld::ItemName(item)}, {"value", arg}, {"reason", reason}});
        return out;
      }
      continue;
    }
    // These cases store values or check their form, and open no file. A repeated option replaces
    // its earlier value.
    switch (c) {
      case kHeadless: o.headless = true; break;
      case kKeys: o.keys = arg; break;
      case kKeysFile: o.keysFile = arg; break;
      case kScreenshot: o.screenshot = arg; break;
      case kText: o.text = arg; break;
      case kCsv: o.csv = arg; break;
      case kCsvReports: o.csvReports = arg; break;
      case kSvg: o.svg = arg; break;
      case kPdf: o.pdf = arg; break;
      case kFigureStyle:
        o.figureStyle = figure::ParseLook(arg);
        if (!o.figureStyle) {
          out.error = say("usageFigureStyle", {{"value", arg}});
          return out;
        }
        break;
      case kDraw: o.named.draw = true; break;
      case kPrinter:
        // Neither names a destination: '|' needs a command after it. A bare lp: does pass, since
        // it means the default queue.
        if (arg.empty() || arg == "|") {
          out.error = say("usagePrinter");
          return out;
        }
        if (arg == "pdf:") {
          out.error = say("usagePrinterPdf");
          return out;
        }
        o.printer = arg;
        break;
      case kPaper: {
        std::string name = arg;
        // Lowers A to Z in a copy, so "A4" and "Letter" are accepted while the message still
        // quotes the value as typed.
        for (char& ch : name) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (name == "a4") {
          o.paper = pdfpage::Paper::a4;
        } else if (name == "letter") {
          o.paper = pdfpage::Paper::letter;
        } else {
          out.error = say("usagePaper", {{"value", arg}});
          return out;
        }
        break;
      }
      case kClock:
        o.clock = ParseClock(arg);
        if (!o.clock) {
          out.error = say("usageClock", {{"value", arg}});
          return out;
        }
        break;
      case kScale: {
        char* end = nullptr;
        const long n = std::strtol(arg.c_str(), &end, 10);
        // The number must use up the whole text, so "4x" is refused at the x. A number too large
        // for long comes back as its limit and fails the range test, which is made before the
        // narrowing to int.
        if (arg.empty() || *end != '\0' || n < 1 || n > 8) {
          out.error = say("usageScale", {{"value", arg}});
          return out;
        }
        // Accepted values start at 1, so a scale of 0 further down means that none was given.
        o.scale = static_cast<int>(n);
        break;
      }
      case kLang:
        if (const auto language = ParseLanguage(arg)) {
          o.config.language = *language;
        } else {
          out.error = say("usageLang",
                          {{"value", arg}, {"codes", texts::LanguageCodes(say("or").c_str())}});
          return out;
        }
        break;
      case kExact: o.config.exact = true; break;
      case kCircuit: o.config.circuit = true; break;
      case kHelp: o.help = true; break;
      case kVersionOpt: o.version = true; break;
      // getopt_long has already stepped past the option when it finds no value, so the option
      // itself is at optind - 1.
      case ':': out.error = say("usageNeedsValue", {{"option", argv[optind - 1]}}); return out;
      default: {
        // A short option is named by optopt (it may sit in a group such as
        // -xy); a long one by its argument, and optopt then holds the code
        // of a known option that was given a value it does not take.
        const std::string word = argv[optind - 1];
        // "--exact=1" leaves kExact in optopt and is named "--exact"; "-x" leaves 'x'; an unknown
        // "--foo" leaves 0 and is named whole.
        if (optopt >= kHeadless) {
          out.error = say("usageNoValue", {{"option", word.substr(0, word.find('='))}});
        } else if (optopt != 0) {
          out.error =
              say("usageUnknown", {{"option", std::string("-") + static_cast<char>(optopt)}});
        } else {
          out.error = say("usageUnknown", {{"option", word}});
        }
        return out;
      }
    }
  }
  // By default getopt_long moves words that are not options to the end of argv, so anything left
  // is a stray word; the first one is named.
  if (optind < argc) {
    out.error = say("usageUnexpected", {{"value", argv[optind]}});
    return out;
  }
  // Comes before the checks on combinations, so --help works beside options that would not go
  // together. Errors found in the loop have already returned.
  if (o.help || o.version) return out;
  // Done after the loop so that the place of --r or --c among the options does not matter.
  if (CircuitNeeded(o.named)) o.config.circuit = true;
  // One chain, so at most one of these errors is reported. --svg, --pdf and --printer are not in
  // the list that needs --headless, as a window run takes them too.
  if (o.keys && o.keysFile) {
    out.error = say("usageKeysBoth");
  } else if (!o.headless &&
             (o.keys || o.keysFile || o.screenshot || o.text || o.csv || o.csvReports)) {
    out.error = say("usageNeedsHeadless");
  } else if (o.headless && o.scale != 0 && !o.screenshot) {
    // Without a window the scale can only enlarge the screenshot, so alone it would have no
    // effect.
    out.error = say("usageScaleWindow");
  } else if (o.headless && o.figureStyle && !o.svg && !o.pdf && !o.screenshot) {
    out.error = say("usageFigureStyleNeeds");
  }
  return out;
}

}  // namespace frontend
