// The bits of a value as another type of the same size: std::bit_cast, which
// not every C++ library has yet (the WebAssembly build's has not).
#pragma once

#include <cstring>
#include <type_traits>

namespace platform {

template <class To, class From>
To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace platform
