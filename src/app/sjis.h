// The application's Japanese texts are written in UTF-8 in the source and
// handed to the system as Shift-JIS.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace app {

// dst := the Shift-JIS form of utf8. FALSE when it does not fit dst whole
// (dst then holds what fits); the texts test keeps every text of the
// program from coming here too long.
[[nodiscard]] bool SetSjis(std::string_view utf8, platform::Text dst);

}  // namespace app
