// What the picture shows, said outside it: the curves' key, the headings of
// the report list, the exact layer and its key. The window's help (F1)
// gives the same words as the page's legend and help, from the language
// registry's page words and the curve table; the screen itself is never
// touched.
#pragma once

#include <string>
#include <vector>

#include "app/config.h"
#include "app/curvestyle.h"

namespace frontend {

struct HelpLine {
  enum class Kind { heading, curve, text, columns };
  Kind kind = Kind::text;
  std::string text;  // UTF-8; for a curve, its name and what it is
  curvestyle::CurveId curve = curvestyle::CurveId::dcResponse;  // for a curve
};

struct LessonHelp {
  app::Language language = app::Language::ja;
  std::vector<HelpLine> lines;
};

// The page word of each curve of the curve table, in its order ("curveDc",
// ...; its description is the word with "Help" after it).
extern const char* const kCurveWords[curvestyle::kCurveCount];

// The lesson's help in a language: the curves, the report list's columns,
// the exact layer and, for the window, its keys.
LessonHelp LessonHelpOf(app::Language language);

}  // namespace frontend
