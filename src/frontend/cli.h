// The command line of tarvel: its options, their checks and the help text.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "app/config.h"
#include "app/figure.h"
#include "frontend/named_params.h"
#include "pdfpage/pdfpage.h"
#include "platform/host.h"

namespace frontend {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> keys;      // --keys SCRIPT
  std::optional<std::string> keysFile;  // --keys-file FILE ('-' standard input)
  std::optional<std::string> screenshot;
  std::optional<std::string> text;
  std::optional<std::string> csv;         // the last Draw's curves
  std::optional<std::string> csvReports;  // the last Draw's switch-off reports
  std::optional<std::string> svg;         // the last Draw's figure
  std::optional<std::string> pdf;
  // The figures' look (paper unless chosen); the screenshot's, when chosen.
  std::optional<figure::Look> figureStyle;
  std::optional<std::string> printer;
  std::optional<pdfpage::Paper> paper;  // --paper: of the PDF pages
  std::optional<platform::DateTime> clock;
  int scale = 0;          // the window's (0: the largest that fits), or the screenshot's headless
  NamedParameters named;  // --period ... --memo, --draw: typed before the key script
  app::RunConfig config;  // --lang, --exact
  bool operator==(const Options&) const = default;
};

struct ParseOutcome {
  Options options;
  std::string error;  // a usage error (status 2) when not empty
  // The language of the messages: --lang's (wherever it stands), else the
  // locale's, as the screen's.
  app::Language language = app::Language::ja;
};

// "tarvel: ERROR (try --help)" in the outcome's language.
std::string UsageErrorLine(const ParseOutcome& outcome);

// locale: the language when no --lang is given (LocaleLanguage()).
ParseOutcome ParseCommandLine(int argc, char** argv, app::Language locale = app::Language::ja);
std::optional<platform::DateTime> ParseClock(const std::string& text);
// A code of the language registry ("ja", "en").
std::optional<app::Language> ParseLanguage(const std::string& text);

// The help text (--help), its parameters from tarveld::kParameters.
std::string Usage();

// The language of the user's locale, as a Linux program reads it: the first
// of LC_ALL, LC_MESSAGES and LANG that is set and not empty; when that names
// a locale other than C or POSIX, LANGUAGE (a list such as "en:ja") comes
// first, as gettext reads it. A locale's language is the part before '_',
// '.' or '@' ("en" of "en_US.UTF-8"); C, POSIX, nothing set or a language
// the registry lacks give Japanese, the program's own.
using Environment = char* (*)(const char* name);
app::Language LocaleLanguage(Environment environment = std::getenv);

extern const char kVersion[];

}  // namespace frontend
