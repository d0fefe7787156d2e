// Console control: cursor moves and erasing by escape sequences, BIOS text, cursor, beep.
#include "textscreen/ibmscree.h"

#include <cstddef>
#include <span>

#include "platform/runtime.h"
#include "platform/services.h"

namespace ibmscree {

namespace {
// Starts each control sequence sent through WriteText; the coloured text and the cursor shape go
// through the BIOS instead.
constexpr char kEsc = 0x1B;
}  // namespace

void PutChar(char ch) {
  const char text[1] = {ch};
  platform::WriteText(text);
}

void NewLine() { platform::WriteLineEnd(); }

// Takes zero-based positions and sends one-based ones, row first: column 4, row 9 goes out as ESC
// [10;5f.
void CursorTo(std::uint16_t column, std::uint16_t row) {
  // The sequence in one write: a Draw's reports move the cursor on every
  // period.
  char sequence[16];
  // At most 14 of the 16 bytes are used: two numbers of up to five digits (65535 + 1 is 65536) and
  // four other characters.
  std::size_t length = 0;
  auto put = [&sequence, &length](char ch) { sequence[length++] = ch; };
  auto putNumber = [&put](unsigned n) {
    char digits[5];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) put(digits[--count]);
  };
  put(kEsc);
  put('[');
  putNumber(row + 1u);
  put(';');
  putNumber(column + 1u);
  put('f');
  platform::WriteText(std::span<const char>(sequence, length));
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

// Column, row and colour are cut to their low bytes, so they must stay below 256. An empty text
// makes no BIOS call.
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
