// Text to the standard error handle.
#include "support/stderr.h"

#include "platform/services.h"

namespace stderr_ {

// Stops at the first NUL or at the end of the text, whichever comes first.
void WriteError(platform::ConstText text) {
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i)
    platform::DosWriteHandle(2, &text[i], 1);
}

void WriteErrorLine(platform::ConstText text) {
  WriteError(text);
  // One-byte arrays without a NUL: WriteError stops at their size.
  const char cr[1] = {'\r'};
  const char lf[1] = {'\n'};
  WriteError(cr);
  WriteError(lf);
}

}  // namespace stderr_
