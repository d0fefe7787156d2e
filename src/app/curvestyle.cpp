// The curve table as JSON for the page.
#include "app/curvestyle.h"

#include <cstdio>
#include <string>

namespace curvestyle {

namespace {

// Indexed by the CurveId's value, so the order must follow the enum; a name left out would be a
// null pointer.
constexpr const char* kIdNames[kCurveCount] = {"dcResponse", "sineSource",  "sineResponse",
                                               "cutSource",  "cutResponse", "exact"};

std::string Hex(platform::Rgb c) {
  // Seven characters and the terminator: {0xB0, 0x00, 0x00} gives #b00000.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The names hold no quote, backslash or control character (checked below).
constexpr bool PlainJsonText(const char* text) {
  for (; *text != '\0'; ++text) {
    // Where char is signed, the UTF-8 bytes of the Japanese names would be negative and fail the
    // 0x20 test without the cast.
    if (*text == '"' || *text == '\\' || static_cast<unsigned char>(*text) < 0x20) return false;
  }
  return true;
}
// CurvesJson pastes the names in unescaped, so an unsuitable one has to stop the build.
static_assert([] {
  for (const CurveStyle& s : kCurves) {
    for (const char* name : s.name)
      if (name == nullptr || !PlainJsonText(name)) return false;
  }
  return true;
}());

}  // namespace

const char* IdName(CurveId id) { return kIdNames[static_cast<std::size_t>(id)]; }

std::string CurvesJson(app::Language language) {
  std::string json = "[";
  for (const CurveStyle& s : kCurves) {
    if (json.size() > 1) json += ",";
    json += "{\"id\":\"" + std::string(IdName(s.id)) + "\",\"screen\":\"" +
            Hex(platform::kVgaPalette[s.screenColour]) + "\",\"paper\":\"" + Hex(s.paper) +
            "\",\"dashes\":[";
    // Stops at dashCount, as unused places in the array hold zeros; a solid curve gives an empty
    // list.
    for (std::size_t k = 0; k < s.dashCount; ++k) {
      if (k > 0) json += ",";
      json += std::to_string(s.dashes[k]);
    }
    json += "],\"name\":\"" + std::string(Name(s, language)) + "\"}";
  }
  return json + "]";
}

}  // namespace curvestyle
