// Key scripts: UTF-8 text typed key by key as Shift-JIS bytes, with <Name>
// for special keys and <Wait N> for a pause before the next key (waits in
// a row add up).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/config.h"
#include "platform/machine.h"

namespace frontend {

struct ScriptKey {
  platform::Key key;
  std::uint32_t gapMs = 100;  // time from the previous read to this key's arrival
  bool waited = false;        // the gap was a <Wait N>'s
};

struct ScriptResult {
  std::vector<ScriptKey> keys;
  std::string error;  // empty on success; names the position (1-based character)
};

// The error in the language given (the page's; the command line's English).
ScriptResult ParseKeyScript(std::string_view utf8, bool ignoreLineBreaks,
                            app::Language language = app::Language::en);

}  // namespace frontend
