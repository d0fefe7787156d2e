// The BIOS and DOS services, one typed call per interrupt function.
#include "platform/services.h"

#include <algorithm>
#include <cstring>

#include "platform/arith.h"
#include "platform/console.h"
#include "platform/fonts.h"
#include "platform/machine.h"
#include "platform/raster.h"

namespace platform {

// The rest of the shape is ignored: 2000h hides the cursor, while 0607h and 0 both show it.
void BiosSetCursorShape(std::uint16_t shape) {
  // Bit 13 of CH set switches the cursor off.
  Current().console.cursorVisible = (shape & 0x2000) == 0;
}

void BiosWriteString(std::uint8_t column, std::uint8_t row, std::uint8_t colour, ConstText text,
                     std::size_t length) {
  Machine& m = Current();
  // The count decides where the text ends, not a NUL; the cut to the span keeps text[i] inside it.
  length = std::min(length, text.size());
  int c = column, r = row;
  for (std::size_t i = 0; i < length && r < kTextRows; ++i) {
    auto first = static_cast<std::uint8_t>(text[i]);
    std::uint8_t second = 0;
    int cells = 1;
    if (IsLeadByte(first)) {
      if (i + 1 < length) {
        second = static_cast<std::uint8_t>(text[++i]);
        cells = 2;
      } else {
        first = ' ';  // a lead byte without its second byte is a blank cell
      }
    }
    // A double-byte character is never split: at column 79 of 80 it moves whole to column 0 of the
    // next row and column 79 keeps what it showed, while a single-byte one still fits there.
    if (c + cells > kTextColumns) {
      c = 0;
      ++r;
      // The loop tests the row only before each character, so a wrap out of the last row has to
      // stop here, before anything is drawn.
      if (r >= kTextRows) break;
    }
    DrawCellGlyph(m, c, r, first, second, colour);
    RecordCell(m, c, r, first, second, cells == 2);
    c += cells;
  }
}

std::uint8_t BiosReadPixel(std::uint16_t column, std::uint16_t row) {
  return static_cast<std::uint8_t>(ReadPixel(column, row));
}

const std::uint8_t* BiosFont8x16() { return kAnkFont; }

bool BiosKanjiPattern(std::uint8_t first, std::uint8_t second, std::uint8_t pattern[32]) {
  const std::uint8_t* glyph = KanjiGlyph(first, second);
  if (!glyph) return false;
  std::memcpy(pattern, glyph, 32);
  return true;
}

std::uint16_t BiosScreenColumns() { return kTextColumns; }
std::uint8_t BiosLastRow() { return kTextRows - 1; }

// Unlike WriteText, this does not itself set wroteSinceLineEnd, on which the "?" of ReadTextLine
// depends.
void DosCharOut(std::uint8_t ch) { ConsoleWriteByte(Current(), ch); }

DosDate DosGetDate() {
  // Declared first, so that it lasts until the host call has returned.
  const HostRounding host;
  const DateTime now = Current().host->Now();
  return {now.year, now.month, now.day};
}

DosTime DosGetTime() {
  const HostRounding host;
  // One reading of the clock fills all four fields, but DosGetDate takes its own, so midnight can
  // fall between the two calls.
  const DateTime now = Current().host->Now();
  return {now.hour, now.minute, now.second, now.hundredths};
}

void DosWriteHandle(std::uint16_t handle, const char* bytes, std::size_t count) {
  Machine& m = Current();
  // Bytes for a handle other than 1 or 2 are dropped, and the caller is not told.
  if (handle == 1) {
    ConsoleWrite(m, bytes, count);
  } else if (handle == 2) {
    const HostRounding host;
    m.host->WriteStdErr(bytes, count);
  }
}

void BiosPrinterOut(std::uint8_t byte) {
  const HostRounding host;
  Current().host->PrinterByte(byte);
}

void PrinterJobEnd() {
  const HostRounding host;
  Current().host->PrinterJobEnd();
}

void ReportRefusedInput(const RefusedInput& refused) {
  const HostRounding host;
  Current().host->InputRefused(refused);
}

}  // namespace platform
