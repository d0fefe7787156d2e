// Key scripts that name the form's items: "{period}<Enter>5<Enter>{draw}
// <Enter>" becomes the arrows from the marker's item to each named one (see
// tarveld::ExpandItemKeys), so a test never counts arrows.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/items.h"

namespace testing_support {

inline std::string Keys(std::string_view script) {
  const std::optional<std::string> keys = tarveld::ExpandItemKeys(script);
  if (!keys)
    throw std::invalid_argument("a key script names an unknown item: " + std::string(script));
  return *keys;
}

}  // namespace testing_support
