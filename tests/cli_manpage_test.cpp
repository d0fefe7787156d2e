// --help, the manual pages and the README tell the same: every option and
// window key one names, the others name too.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "app/tarveld.h"
#include "support/shortest.h"
#include "test_files.h"

namespace {

using testing_support::ReadFile;

// The long options a text names, as --name.
std::set<std::string> Options(const std::string& text) {
  std::set<std::string> out;
  // The name has to end in a letter, so punctuation or a hyphen after an option is left out of the
  // match, and a one-letter name is not found at all. The iterators keep a pointer to this regex,
  // so it must be a named object that outlives the loop.
  const std::regex option(R"(--[a-z][a-z-]*[a-z])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    out.insert(it->str());
  }
  return out;
}

// roff's escaped hyphens as plain ones.
std::string Plain(std::string roff) {
  // Only the backslash goes: "\-\-help" becomes "--help", which Options can then find. Each pass
  // shortens the text by one, so the loop ends.
  for (std::size_t at; (at = roff.find("\\-")) != std::string::npos;) roff.erase(at, 1);
  return roff;
}

TEST(ManualPages, NameWhatTheHelpNames) {
  testing_support::ScratchDir scratch;
  const std::string help = testing_support::RunBinary(TARVEL_BINARY, scratch, "--help").out;
  const std::string page = Plain(ReadFile(std::string(TARVEL_SOURCE_DIR) + "/docs/tarvel.1"));
  const std::string readme = ReadFile(std::string(TARVEL_SOURCE_DIR) + "/README.md");
  const std::set<std::string> helpOptions = Options(help);
  // Stops here if the help came back empty or cut short; with an empty set the README loop below
  // would pass without checking anything.
  ASSERT_GE(helpOptions.size(), 11u) << help;
  // Equal sets, so an option only the page names fails as well. The README is searched one way
  // only, and by substring: a longer option that begins with the same text satisfies it.
  EXPECT_EQ(Options(page), helpOptions);
  for (const std::string& o : helpOptions) EXPECT_NE(readme.find(o), std::string::npos) << o;
  for (const char* key :
       {"F8", "F9", "F11", "F12", "Alt+Enter", "tarvel-YYYYMMDD-HHMMSS.csv", "step", "t_ms",
        "vc_t_ms", "cut_vc_V", "switch_off_t_ms", "period_end_vc_V", "dc_exact_V", "cut_exact_V"}) {
    EXPECT_NE(page.find(key), std::string::npos) << key;
    EXPECT_NE(readme.find(key), std::string::npos) << key;
  }
  for (const char* key : {"F8", "F9", "F11", "F12", "Alt+Enter"}) {
    EXPECT_NE(help.find(key), std::string::npos) << key;
  }

  // Every parameter with its range, unit and default, as the program has it.
  const auto en = static_cast<std::size_t>(app::Language::en);
  const auto ja = static_cast<std::size_t>(app::Language::ja);
  for (const tarveld::Parameter& p : tarveld::kParameters) {
    const std::string range = shortest::Text(p.min) + " to " + shortest::Text(p.max);
    const std::string value = shortest::Text(p.value);
    EXPECT_NE(help.find(std::string("--") + p.name + " " + p.metavar), std::string::npos) << p.name;
    EXPECT_NE(help.find(std::string(p.usage) + " (" + range + ")"), std::string::npos) << p.name;
    // The newline is part of the match: the range must stand on the line right after the bold
    // name.
    EXPECT_NE(page.find(std::string(".B ") + p.noteName[en] + "\n" + range + " " + p.noteUnit[en] +
                        ", default " + value),
              std::string::npos)
        << p.name;
    // A whole table row with single spaces around the bars; padding a column to align it would
    // fail here.
    EXPECT_NE(readme.find(std::string("| ") + p.label[ja] + " | " + p.label[en] + " | " + range +
                          " | " + p.noteUnit[en] + " | " + value + " |"),
              std::string::npos)
        << p.name;
  }

  const std::string escpHelp = testing_support::RunBinary(ESCP2PNG_BINARY, scratch, "--help").out;
  const std::string escpPage = Plain(ReadFile(std::string(TARVEL_SOURCE_DIR) + "/docs/escp2png.1"));
  EXPECT_NE(escpHelp.find("escp2png IN.prn OUT.png"), std::string::npos) << escpHelp;
  EXPECT_NE(escpPage.find(".B escp2png\n.I IN.prn OUT.png"), std::string::npos);
}

}  // namespace
