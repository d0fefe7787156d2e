// The Japanese DOS console over the framebuffer: 80 x 30 cells of 8 x 16
// pixels, Shift-JIS, CR/LF/BS/BEL, wrap, scroll, and the escape sequences
// ESC [ r ; c f (or H), ESC [ K and ESC [ 2 J.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace platform {

void ConsoleWrite(Machine& machine, const char* bytes, std::size_t count);
void ConsoleWriteByte(Machine& machine, std::uint8_t byte);

// Blanks every pixel and every cell of the text grid (the cursor stays).
void ClearWholeScreen(Machine& machine);

// Draws one glyph cell (8 wide, or 16 for a double-byte character) at a
// text position in the given colour on black, without moving the cursor
// and without touching the text grid.
void DrawCellGlyph(Machine& machine, int column, int row, std::uint8_t first, std::uint8_t second,
                   std::uint8_t colour);

// Records in the text grid what a cell (or, when wide, two cells) received.
void RecordCell(Machine& machine, int column, int row, std::uint8_t first, std::uint8_t second,
                bool wide);

// The text grid as UTF-8, 30 lines, trailing blanks removed.
std::string TextGridUtf8(const Machine& machine);

}  // namespace platform
