// The emulated PC: a 640 x 480 framebuffer of colour numbers, the video mode
// and line style, the Japanese DOS console drawn over the framebuffer, one
// key queue shared by the DOS and BIOS reads, and the Host that stands for
// clock, speaker, printer port and standard error. The run-time and BIOS/DOS
// services act on the machine that Install() made current.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/host.h"

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 30;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr std::uint8_t kTextColour = 7;

// Video modes: 12h the 640 x 480 16-colour graphics, 0FFFFh (no BIOS mode)
// back to the start-up mode.
constexpr std::uint16_t kModeGraphics = 0x12;
constexpr std::uint16_t kModeStartup = 0xFFFF;
// The line style with every pixel drawn.
constexpr std::uint16_t kSolidLine = 0xFFFF;

// One keystroke: a character byte, and for an extended key (character 0)
// its scan code.
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
};

// Scan codes of the extended keys.
namespace scan {
constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;
constexpr std::uint8_t kHome = 0x47, kEnd = 0x4F, kPgUp = 0x49, kPgDn = 0x51;
constexpr std::uint8_t kIns = 0x52, kDel = 0x53;
constexpr std::uint8_t kF1 = 0x3B;  // F1..F10 are 3Bh..44h
}  // namespace scan

// What a text-grid cell holds: a single-byte character, or the first or the
// second half of a double-byte one. A half whose partner cell was written
// over since is shown as a blank.
enum CellKind : std::uint8_t { kCellSingle = 0, kCellLead = 1, kCellTrail = 2 };

// Where the console is in an escape sequence.
enum class EscapeState : std::uint8_t {
  kNone,               // plain text
  kAfterEsc,           // ESC read; '[' opens a control sequence
  kInControlSequence,  // inside ESC [ : parameters until the final byte
};

struct ConsoleState {
  int column = 0;
  int row = 0;
  bool cursorVisible = true;
  std::uint8_t pendingLead = 0;  // first byte of a double-byte character
  EscapeState escState = EscapeState::kNone;
  std::array<char, 16> escParams{};
  std::size_t escLength = 0;
  // The byte each cell last received; blank after a clear, erase or scroll.
  std::array<std::array<char, kTextColumns>, kTextRows> grid{};
  std::array<std::array<std::uint8_t, kTextColumns>, kTextRows> cellKind{};
  // Bumped whenever a cell of the grid changes.
  std::uint64_t gridVersion = 0;
  // For the "?" rule of ReadTextLine.
  bool wroteSinceLineEnd = false;
};

// The host of a machine that has none: no time passes, nothing sounds, is
// printed or written, the clock stands at 1980-01-01 00:00, and a read with
// no key left stops the program (status 1).
Host& NullHost();

struct Machine {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> frame{};
  bool graphicsActive = false;
  bool graphicsAvailable = true;  // FALSE emulates a display without 12h
  std::uint16_t lineStyle = kSolidLine;
  // Bumped on every change of the framebuffer; the window redraws on it.
  std::uint64_t frameVersion = 0;
  ConsoleState console;
  std::deque<Key> keys;
  bool scanPending = false;  // the second half of an extended key waits
  std::uint8_t pendingScan = 0;
  Host* host = &NullHost();  // never null

  void PushKey(Key key) { keys.push_back(key); }
};

// Fresh state (blank screen, blank text grid, no keys) with host, or with
// the null host when it is nullptr.
void ResetMachine(Machine& machine, Host* host);

// The one piece of state that is not a module's `state` with an Init():
// the machine is the emulated hardware, owned and reset by the front end
// (or a test) and installed here for the run, so that no module reset can
// touch it.
void Install(Machine* machine);
Machine& Current();

// Thrown by StopProgram and caught by the front end's main: the program
// ends at once with this status.
struct ProgramStop {
  int status = 0;
};

}  // namespace platform
