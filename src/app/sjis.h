// The application's Japanese texts are written in UTF-8 in the source and
// handed to the system as Shift-JIS.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace app {

// dst := the Shift-JIS form of utf8, cut to dst's capacity.
void SetSjis(std::string_view utf8, platform::Text dst);

}  // namespace app
