// The application's UTF-8 texts converted to Shift-JIS into fixed-size arrays.
#include "app/sjis.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/encoding.h"

namespace app {

bool SetSjis(std::string_view utf8, platform::Text dst) {
  const auto sjis = platform::Utf8ToSjis(utf8);
  if (!sjis) {
    // Only the program's own constant texts come here: a failure is a
    // broken build (no CP932 converter), not a user error.
    std::fprintf(stderr, "tarvel: cannot convert a built-in text to Shift-JIS\n");
    std::abort();
  }
  platform::TextCopy(platform::ConstText(sjis->c_str(), sjis->size() + 1), dst);
  return sjis->size() <= dst.size();
}

}  // namespace app
