// The desktop program's language follows the user's locale as Linux
// programs do: --lang first, then LC_ALL, LC_MESSAGES and LANG (the first
// set), with gettext's LANGUAGE list; C, POSIX, nothing set or a language
// without texts give the program's own Japanese screen.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/cli.h"
#include "test_files.h"

namespace {

using app::Language;

// Checks the choice of language at two levels. The first test calls frontend::LocaleLanguage in
// this process, with a lookup that reads gEnvironment instead of the real environment; the other
// two run TARVEL_BINARY with variables set through env and judge its screen, error text and exit
// status. gEnvironment is how a case reaches FakeEnvironment, so it has to be filled before the
// call. The runs of the program first unset the four locale variables, so that the tester's own
// locale decides nothing.
std::map<std::string, std::string> gEnvironment;
// Answers as getenv does: null for a name that is not in the map, which differs from a variable
// set to an empty string. The pointer leads into the map's own string, so it holds only until
// gEnvironment is assigned again.
char* FakeEnvironment(const char* name) {
  const auto found = gEnvironment.find(name);
  return found == gEnvironment.end() ? nullptr : found->second.data();
}

// LANGUAGE=fr:en:ja with a Japanese LANG gives English: fr has no texts and is passed over, en is
// taken, ja is not reached. LANGUAGE=fr alone yields nothing, so LANG=en_US.UTF-8 decides.
TEST(LocaleLanguage, TheFirstVariableSetDecidesAndCGivesJapanese) {
  struct Case {
    std::map<std::string, std::string> environment;
    Language language;
  } const cases[] = {
      {{}, Language::ja},
      {{{"LANG", "en_US.UTF-8"}}, Language::en},
      {{{"LANG", "en"}}, Language::en},
      {{{"LANG", "en_GB@euro"}}, Language::en},
      {{{"LANG", "ja_JP.eucJP"}}, Language::ja},
      {{{"LANG", "C"}}, Language::ja},
      {{{"LANG", "C.UTF-8"}}, Language::ja},
      {{{"LANG", "POSIX"}}, Language::ja},
      {{{"LANG", "fr_FR.UTF-8"}}, Language::ja},  // a language without texts
      {{{"LANG", "english"}}, Language::ja},
      {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, Language::en},
      {{{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "en_US.UTF-8"}},
       Language::ja},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, Language::en},
      // An empty variable counts as not set.
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::en},
      // LC_ALL=C wins over LANG.
      {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, Language::ja},
      // LANGUAGE: its first language the program has, unless the locale is C.
      {{{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}, Language::en},
      {{{"LANGUAGE", "fr:en:ja"}, {"LANG", "ja_JP.UTF-8"}}, Language::en},
      {{{"LANGUAGE", "fr"}, {"LANG", "en_US.UTF-8"}}, Language::en},
      {{{"LANGUAGE", "en"}, {"LANG", "C"}}, Language::ja},
      {{{"LANGUAGE", "en"}}, Language::ja},
  };
  for (const Case& c : cases) {
    // The whole map is replaced, so no variable of the case before stays set.
    gEnvironment = c.environment;
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_EQ(frontend::LocaleLanguage(FakeEnvironment), c.language) << shown;
  }
}

// The real program, with its environment and arguments.
testing_support::RunResult RunIn(const std::string& environment, const std::string& args) {
  testing_support::ScratchDir scratch;
  // The env prefix removes the variables first and then sets those of the case; "LANGUAGE=en
  // LANG=de_DE.UTF-8" is two assignments, and an empty string leaves all four unset. The fixed
  // clock keeps the run independent of the day.
  testing_support::RunResult r =
      testing_support::RunBinary(TARVEL_BINARY, scratch,
                                 "--headless --clock 2026-12-20T09:00:00 --text screen.txt " + args,
                                 "",
                                 "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u LANG " + environment);
  // The screen's text replaces whatever out held: callers find the screen in r.out and the notes
  // in r.err.
  r.out = testing_support::ReadFile(scratch.Dir() / "screen.txt");
  return r;
}

// Each run enters 1500 as the period, above its limit of 1000, so one run shows both the title and
// a refusal note. The status stays 0, since a value refused in the form does not fail the run.
TEST(LocaleLanguage, ChoosesTheScreenAndTheRefusalNotesOfTheRealProgram) {
  struct Case {
    std::string environment, args;
    bool english;
  } const cases[] = {
      {"LANG=en_US.UTF-8", "", true},
      {"LC_ALL=en_US.UTF-8", "", true},
      {"LANGUAGE=en LANG=de_DE.UTF-8", "", true},
      {"LC_MESSAGES=en_US.UTF-8 LANG=ja_JP.UTF-8", "", true},
      {"", "", false},
      {"LANG=C", "", false},
      {"LANG=fr_FR.UTF-8", "", false},
      {"LC_ALL=ja_JP.UTF-8 LANG=en_US.UTF-8", "", false},
      // --lang first.
      {"LANG=en_US.UTF-8", "--lang ja", false},
      {"LANG=ja_JP.UTF-8", "--lang en", true},
  };
  for (const Case& c : cases) {
    const testing_support::RunResult r =
        RunIn(c.environment, c.args + " --keys '<Down><Enter>1500<Enter>'");
    ASSERT_EQ(r.status, 0) << c.environment << " " << c.args << ": " << r.err;
    // Just the title line is judged; rfind from position 0 is a test of the line's beginning.
    const std::string head = r.out.substr(0, r.out.find('\n'));
    if (c.english) {
      EXPECT_EQ(head.rfind("C-R circuit under a cut sine", 0), 0u) << c.environment << ": " << head;
      EXPECT_EQ(r.err, "tarvel: period: a number from 0 to 1000 ms (not 1500)\n") << c.environment;
    } else {
      EXPECT_EQ(head.rfind("C-R 回路に正弦波のかけら印加", 0), 0u) << c.environment << ": " << head;
      EXPECT_EQ(r.err, "tarvel: 周期: 0 から 1000 ms までの数値。1500 は範囲外です\n")
          << c.environment;
    }
  }
}

// The language is settled before an error is worded: "--scale 9 --lang en" complains in English
// though the bad option comes first. A refused --lang leaves the choice to the locale, here
// Japanese.
TEST(LocaleLanguage, ChoosesTheLanguageOfTheUsageErrors) {
  struct Case {
    std::string environment, args, err;
  } const cases[] = {
      {"", "--bogus", "tarvel: '--bogus' というオプションはありません (--help を参照)\n"},
      {"LANG=C", "--scale 9",
       "tarvel: --scale '9' は使えません: 1 から 8 の整数を指定してください (--help を参照)\n"},
      {"LANG=en_US.UTF-8", "--bogus", "tarvel: unknown option '--bogus' (try --help)\n"},
      {"LANG=ja_JP.UTF-8", "--period 2000",
       "tarvel: --period '2000' は使えません: 0 から 1000 ms の範囲外です (--help を参照)\n"},
      {"LANG=en_US.UTF-8", "--period 2000",
       "tarvel: bad --period '2000': outside 0 to 1000 ms (try --help)\n"},
      // --lang decides, wherever it stands.
      {"LANG=en_US.UTF-8", "--lang ja --scale 9",
       "tarvel: --scale '9' は使えません: 1 から 8 の整数を指定してください (--help を参照)\n"},
      {"", "--scale 9 --lang en",
       "tarvel: bad --scale '9': expected a whole number from 1 to 8 (try --help)\n"},
      {"", "--lang fr",
       "tarvel: --lang 'fr' は使えません: ja か en を指定してください (--help を参照)\n"},
      {"", "--headless --keys '<Nope>'",
       "tarvel: キー操作の 1 文字目: <Nope> というキーはありません\n"},
      {"LANG=en_US.UTF-8", "--headless --keys '<Nope>'",
       "tarvel: key script, character 1: unknown key name <Nope>\n"},
  };
  for (const Case& c : cases) {
    testing_support::ScratchDir scratch;
    // Not through RunIn, which would add --headless and other options of its own; the key script
    // cases bring their own --headless.
    const testing_support::RunResult r =
        testing_support::RunBinary(TARVEL_BINARY, scratch, c.args, "",
                                   "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u LANG " +
                                       c.environment);
    EXPECT_EQ(r.status, 2) << c.environment << " " << c.args;
    EXPECT_EQ(r.err, c.err) << c.environment << " " << c.args;
  }
}

}  // namespace
