// Console control: cursor moves and erasing by escape sequences, BIOS text, cursor, beep.
#include "textscreen/ibmscree.h"

#include "platform/runtime.h"
#include "platform/services.h"

namespace ibmscree {

namespace {
constexpr char kEsc = 0x1B;

// n in decimal without leading zeros, a byte at a time.
void PutNumber(unsigned n) {
  if (n >= 10) PutNumber(n / 10);
  PutChar(static_cast<char>('0' + n % 10));
}
}  // namespace

void PutChar(char ch) {
  const char text[1] = {ch};
  platform::WriteText(text);
}

void NewLine() { platform::WriteLineEnd(); }

void CursorTo(std::uint16_t column, std::uint16_t row) {
  PutChar(kEsc);
  PutChar('[');
  PutNumber(row + 1u);
  PutChar(';');
  PutNumber(column + 1u);
  PutChar('f');
}

void ClearToLineEnd() {
  PutChar(kEsc);
  platform::WriteText(std::span<const char>("[K", 2));
}

void ClearScreen() {
  PutChar(kEsc);
  PutChar('[');
  PutChar('2');
  PutChar('J');
}

void HideCursor() { platform::BiosSetCursorShape(0x2000); }

void WriteColouredAt(std::uint16_t column, std::uint16_t row, std::uint16_t colour,
                     platform::ConstText text) {
  const std::size_t length = platform::TextLength(text);
  if (length == 0) return;
  platform::BiosWriteString(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
                            static_cast<std::uint8_t>(colour), text, length);
}

void Beep() {
  platform::ToneStart(1000);
  platform::WaitMilliseconds(200);
  platform::ToneStop();
}

}  // namespace ibmscree
