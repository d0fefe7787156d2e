// Console control: cursor positioning and erasing by escape sequences, a
// coloured text through the video BIOS, the cursor switch and a beep.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace ibmscree {

void PutChar(char ch);
void NewLine();
void CursorTo(std::uint16_t column, std::uint16_t row);
void ClearToLineEnd();
void ClearScreen();
void HideCursor();
// The cursor stays where it was.
void WriteColouredAt(std::uint16_t column, std::uint16_t row, std::uint16_t colour,
                     platform::ConstText text);
void Beep();  // 1000 Hz for 200 ms; returns after the tone

}  // namespace ibmscree
