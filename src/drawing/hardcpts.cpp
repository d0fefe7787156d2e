// Screen hard copy: the screen read back pixel by pixel and sent as bit-image bands.
#include "drawing/hardcpts.h"

#include <algorithm>
#include <array>

#include "platform/runtime.h"
#include "platform/services.h"
#include "support/stderr.h"

namespace hardcpts {

State state;

void Init() { state = State{}; }

void SetUsageText(platform::ConstText text) { platform::TextCopy(text, state.usage); }

namespace {

constexpr int kBandDots = 24;

void PrinterOut(std::uint8_t byte) { platform::BiosPrinterOut(byte); }

// Off the screen counts as black.
std::uint8_t ReadScreenPixel(int x, int y) {
  if (x >= state.screenWidth || y >= state.screenHeight) return 0;
  return platform::BiosReadPixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
}

void SendMargin(std::uint16_t nn) {
  if (nn > 0 && nn < 132) {
    for (int i = 0; i < nn; ++i) PrinterOut(0x20);
  }
}

void SendImageHeader(char type, std::int16_t mode, int columns) {
  if (type == 'E') {
    PrinterOut(0x1B);
    PrinterOut(0x2A);
    PrinterOut(static_cast<std::uint8_t>(mode));
    PrinterOut(static_cast<std::uint8_t>(columns % 256));
    PrinterOut(static_cast<std::uint8_t>(columns / 256));
  } else {
    PrinterOut(0x1B);
    PrinterOut(0x4A);
    PrinterOut(static_cast<std::uint8_t>('0' + columns / 1000));
    PrinterOut(static_cast<std::uint8_t>('0' + columns / 100 % 10));
    PrinterOut(static_cast<std::uint8_t>('0' + columns / 10 % 10));
    PrinterOut(static_cast<std::uint8_t>('0' + columns % 10));
  }
}

void PrintBand(char type, std::int16_t mode, int xL, int xR, int y0, bool doubled) {
  SendImageHeader(type, mode, doubled ? 2 * (xR - xL + 1) : xR - xL + 1);
  for (int x = xL; x <= xR; ++x) {
    std::array<std::uint8_t, 3> column{};
    for (int dot = 0; dot < kBandDots; ++dot) {
      const int row = y0 + (doubled ? dot / 2 : dot);
      if (ReadScreenPixel(x, row) == 0) continue;
      const int bit = type == 'E' ? 7 - dot % 8 : dot % 8;
      column[dot / 8] |= static_cast<std::uint8_t>(1u << bit);
    }
    for (int pass = 0; pass < (doubled ? 2 : 1); ++pass) {
      for (std::uint8_t byte : column) PrinterOut(byte);
    }
  }
  if (type == 'E') {
    PrinterOut(0x0A);
  } else if (type == 'N') {
    PrinterOut(0x0A);
    PrinterOut(0x0D);
  } else {
    PrinterOut(0x0D);
    PrinterOut(0x0A);
  }
}

void SendSetUp(char type) {
  if (type == 'E') {
    for (std::uint8_t b : {0x1B, 0x40, 0x1B, 0x33, 0x18}) PrinterOut(b);
    return;
  }
  PrinterOut(0x1B);
  PrinterOut(0x3E);
  if (type == 'N') {
    PrinterOut(0x1A);
    PrinterOut(0x46);
  }
  PrinterOut(0x1B);
  PrinterOut(0x54);
  PrinterOut(0x31);
  PrinterOut(type == 'N' ? 0x36 : 0x38);
  PrinterOut(0x0D);
  if (type == 'N') {
    PrinterOut(0x1A);
    PrinterOut(0x42);
  } else {
    PrinterOut(0x1B);
    PrinterOut(0x44);
  }
}

// TRUE when the user typed E to abandon the job. Both halves of an
// extended key are dropped together.
bool AbortRequested() {
  if (!platform::ConsoleCharWaiting()) return false;
  const std::uint8_t ch = platform::ConsoleReadChar();
  if (ch == 'E' || ch == 'e') return true;
  if (ch == 0) platform::ConsoleReadChar();
  return false;
}

}  // namespace

void VGAHardCopy(char type, std::uint16_t xL, std::uint16_t xR, std::uint16_t yH, std::uint16_t yL,
                 std::int16_t mode, std::uint16_t nn, std::int16_t pixelScale) {
  if (type == 'E' && mode != 33 && mode != 38 && mode != 39) {
    stderr_::WriteErrorLine(state.usage);
    return;
  }
  Init();  // the screen size, set again at every call
  SendSetUp(type);
  // Without a column there is no band a printer could be told about.
  if (xR < xL) return;
  const bool doubled = pixelScale != 1;
  // Columns the header cannot count lie far off the screen and print blank
  // anyway; printing them would garble the stream.
  const int maxCount = type == 'E' ? 65535 : 9999;
  const int lastColumn = std::min<int>(xR, xL + maxCount / (doubled ? 2 : 1) - 1);
  // Wider than 16 bits: a band start near 65535 must end the loop, not wrap.
  for (int y = yH; y <= yL; y += doubled ? kBandDots / 2 : kBandDots) {
    if (AbortRequested()) return;
    SendMargin(nn);
    PrintBand(type, mode, xL, lastColumn, y, doubled);
  }
}

State Save() { return state; }

void Load(const State& saved) { state = saved; }

}  // namespace hardcpts
