// Run-time services of the program: console output and line input, the
// keyboard reads, speaker, waiting and program stop. Texts are Shift-JIS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/arith.h"
#include "platform/text.h"

namespace platform {

// Standard output, rendered by the console (escape sequences included).
void WriteText(ConstText text);
void WriteLineEnd();  // CR LF
void WriteLong(std::int32_t value, std::uint16_t width);
// '-' or a blank, one digit, '.', digits - 1 digits, 'E', sign, exponent
// without leading zeros; left-padded to width, never cut.
void WriteRealFloat(Real value, std::uint16_t digits, std::uint16_t width);
// '-' if negative, integer digits, '.' and decimals digits (no point with 0
// decimals), rounded; right-aligned in width, never cut.
void WriteRealFixed(Real value, std::uint16_t decimals, std::uint16_t width);
// The text WriteRealFixed writes (its length is the columns it takes).
std::string RealFixedText(Real value, std::uint16_t decimals, std::uint16_t width);
// The columns of RealFixedText(value, decimals, 0), most often without
// building it.
std::size_t RealFixedColumns(Real value, std::uint16_t decimals);
// Room for the short texts of fixed numbers (a sign, 39 digits and a point).
inline constexpr std::size_t kShortFixedSize = 48;

// The DOS line editor: echoes what is typed; Backspace removes the last
// character (both bytes of a double-byte one), Esc clears the line, Enter
// ends it. At most min(size, 81) bytes, and no more than the row holds from
// the cursor; only bytes that draw are kept (no Tab, DEL or other control
// byte), so the line shows what it holds. NUL-terminated when shorter. CR LF
// is written after. A "?" is written first unless WriteText, WriteLong or a
// WriteReal ran since the last WriteLineEnd or ReadTextLine.
void ReadTextLine(Text buffer);

// BIOS keyboard.
bool KeyWaiting();
std::uint8_t ReadKeyCode();  // waits; an extended key gives 0, then its scan code
// DOS console input.
bool ConsoleCharWaiting();
std::uint8_t ConsoleReadChar();  // waits, no echo; extended keys as above
// The character ConsoleReadChar would give next, left waiting; only when
// ConsoleCharWaiting.
std::uint8_t ConsolePeekChar();

[[noreturn]] void StopProgram();
void ToneStart(std::uint32_t hz);
void ToneStop();
void WaitMilliseconds(std::uint32_t ms);
// How far a long computation has got, for the host (no time passes).
void ReportProgress(std::uint64_t done, std::uint64_t total);
// Quit was chosen: whether the host lets the program end.
bool ConfirmQuit();

}  // namespace platform
