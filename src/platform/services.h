// The BIOS and DOS services that the system's modules call, one typed call
// per interrupt function, in place of a generic software-interrupt call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host.h"
#include "platform/text.h"

namespace platform {

// ---- BIOS video (interrupt 10h) ----

// AH=01h set cursor shape; CX=2000h switches the cursor off.
void BiosSetCursorShape(std::uint16_t shape);
// AH=13h AL=0 write string: one colour for all, the cursor does not move.
void BiosWriteString(std::uint8_t column, std::uint8_t row, std::uint8_t colour, ConstText text,
                     std::size_t length);
// AH=0Dh read pixel.
std::uint8_t BiosReadPixel(std::uint16_t column, std::uint16_t row);
// AX=1130h BH=06h: the 8 x 16 font, 16 bytes a character, bit 7 leftmost.
const std::uint8_t* BiosFont8x16();
// AX=1800h: the 16 x 16 pattern of a Shift-JIS code, 16 rows of 2 bytes.
// FALSE (AL nonzero) for a code outside JIS X 0208 or without a glyph; the
// pattern is then left as it was.
bool BiosKanjiPattern(std::uint8_t first, std::uint8_t second, std::uint8_t pattern[32]);

// ---- BIOS data area ----

std::uint16_t BiosScreenColumns();  // 0040:004Ah, 80
std::uint8_t BiosLastRow();         // 0040:0084h, 29

// ---- DOS (interrupt 21h) ----

// AH=02h character output to the console.
void DosCharOut(std::uint8_t ch);

struct DosDate {
  std::uint16_t year;
  std::uint8_t month, day;
};
struct DosTime {
  std::uint8_t hour, minute, second, hundredths;
};
DosDate DosGetDate();  // AH=2Ah
DosTime DosGetTime();  // AH=2Ch
// AH=40h write to a handle (2 is standard error).
void DosWriteHandle(std::uint16_t handle, const char* bytes, std::size_t count);

// ---- BIOS printer (interrupt 17h) ----

// AH=0 print character on the first port.
void BiosPrinterOut(std::uint8_t byte);
// Not a BIOS call: tells the port that one print job is complete, so that
// the front end can hand it on.
void PrinterJobEnd();

// ---- Beyond the machine ----

// Not a BIOS call: tells the front end that the form dropped a typed value.
void ReportRefusedInput(const RefusedInput& refused);

}  // namespace platform
