// Text to the standard error handle. (The namespace has a trailing
// underscore: stderr is a macro of the C library.)
#pragma once

#include "platform/text.h"

namespace stderr_ {

void WriteError(platform::ConstText text);
void WriteErrorLine(platform::ConstText text);  // then CR LF

}  // namespace stderr_
