// Text copy, substring and concatenation for the modules, forwarded to the
// run-time services.
#pragma once

#include <cstddef>

#include "platform/text.h"

namespace strings {

inline void TextCopy(platform::ConstText src, platform::Text dst) { platform::TextCopy(src, dst); }
inline void TextSlice(platform::ConstText src, std::size_t pos, std::size_t count,
                      platform::Text dst) {
  platform::TextSlice(src, pos, count, dst);
}
inline void TextConcat(platform::ConstText a, platform::ConstText b, platform::Text dst) {
  platform::TextConcat(a, b, dst);
}

}  // namespace strings
