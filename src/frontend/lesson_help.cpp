// The lesson's help from the registry's page words and the curve table.
#include "frontend/lesson_help.h"

#include "app/texts.h"

namespace frontend {

// Entry i belongs to curvestyle::kCurves[i]: LessonHelpOf pairs the two by position, so a change
// of order in the curve table needs the same change here. An entry left out would still compile,
// as a null pointer, and making a std::string from it is undefined.
const char* const kCurveWords[curvestyle::kCurveCount] = {"curveDc",           "curveSine",
                                                          "curveSineResponse", "curveCut",
                                                          "curveCutResponse",  "curveExact"};

LessonHelp LessonHelpOf(app::Language language) {
  using Kind = HelpLine::Kind;
  auto word = [language](const std::string& key) { return texts::PageWord(language, key); };
  LessonHelp help;
  help.language = language;
  help.lines.push_back({Kind::heading, word("curvesTitle")});
  for (std::size_t i = 0; i < curvestyle::kCurveCount; ++i) {
    const curvestyle::CurveStyle& style = curvestyle::kCurves[i];
    // For i = 0 the text is the style's name, ": " and the page word "curveDcHelp". Only these
    // lines set the curve id; the others keep HelpLine's default, dcResponse, so look at kind
    // before curve.
    help.lines.push_back({Kind::curve,
                          std::string(curvestyle::Name(style, language)) + ": " +
                              word(std::string(kCurveWords[i]) + "Help"),
                          style.id});
  }
  help.lines.push_back({Kind::heading, word("reportsTitle")});
  // The three column headings travel as one string, parted by " | ".
  help.lines.push_back({Kind::columns, word("reportCount") + " | " + word("reportSwitchOff") +
                                           " | " + word("reportPeriodEnd")});
  help.lines.push_back({Kind::heading, word("exactTitle")});
  for (const char* key : {"exactHelp1", "exactHelp2", "exactHelp3"}) {
    help.lines.push_back({Kind::text, word(key)});
  }
  help.lines.push_back({Kind::heading, word("windowKeysTitle")});
  for (const char* key :
       {"windowKeyF1", "windowKeyF8", "windowKeyF9", "windowKeyF11", "windowKeyF12"}) {
    help.lines.push_back({Kind::text, word(key)});
  }
  return help;
}

}  // namespace frontend
