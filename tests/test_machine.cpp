// Shift-JIS text for the tests, from UTF-8 literals.
#include "test_machine.h"

#include "platform/encoding.h"

namespace testing_support {

std::string Sjis(std::string_view utf8) { return platform::Utf8ToSjis(utf8).value(); }

}  // namespace testing_support
