// Editing one form item: typed numbers through the DOS line input, texts
// and tagged numbers with the in-place line editor on the BIOS keyboard.
#include <cstdint>
#include <cstring>

#include "platform/machine.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/sjis_bytes.h"
#include "platform/text.h"
#include "support/fullwidth.h"
#include "support/numberco.h"
#include "support/realconv.h"
#include "support/strings.h"
#include "textscreen/ibmscree.h"
#include "textscreen/winat.h"

namespace winat {

namespace {

constexpr std::size_t kLineSize = 89;  // edit buffer of a line and a typed real
constexpr std::uint8_t kEditMarkColour = 14;
constexpr char kForty[] = "                                        ";
constexpr char kThirtyTwo[] = "                                ";

void BlankEditRow(std::uint16_t row) {
  LocateCursor(0, row);
  PutText(kThirtyTwo);
  PutText(kThirtyTwo);
}

// The screen shows nothing of a dropped value; the front end is told.
void Refused(const FormItem& r, platform::Refusal reason, double min, double max,
             const char* typed) {
  const auto item = static_cast<std::uint16_t>(&r - state.formItems);
  platform::ReportRefusedInput({item, reason, min, max, typed});
}

void EditReal(FormItem& r) {
  char buffer[kLineSize];
  ReadItemLine(r, buffer);
  if (platform::TextLength(buffer) == 0) return;
  // Full-width digits read as ASCII; a refusal names what was typed.
  char typed[kLineSize];
  std::memcpy(typed, buffer, sizeof typed);
  fullwidth::NarrowNumber(buffer);
  double value;
  bool ok;
  realconv::StringToReal(buffer, value, ok);
  if (!ok) {
    Refused(r, platform::Refusal::notANumber, r.realMin, r.realMax, typed);
  } else if (r.realMin <= value && value <= r.realMax) {
    r.realValue = value;
  } else {
    Refused(r, platform::Refusal::outOfRange, r.realMin, r.realMax, typed);
  }
}

void EditInteger(FormItem& r) {
  char buffer[101];
  ReadItemLine(r, buffer);
  if (platform::TextLength(buffer) == 0) return;
  char typed[101];
  std::memcpy(typed, buffer, sizeof typed);
  fullwidth::NarrowNumber(buffer);
  double real;
  bool ok;
  realconv::StringToReal(buffer, real, ok);
  std::int32_t value;
  if (real > 32767.0) {
    value = 32767;
  } else {
    std::uint16_t card;
    numberco::StringToCard(buffer, 10, card, ok);
    if (!ok) {
      Refused(r, platform::Refusal::notANumber, r.intMin, r.intMax, typed);
      return;
    }
    value = card;
  }
  if (r.intMin <= value && value <= r.intMax) {
    r.intValue = static_cast<std::int16_t>(value);
  } else {
    Refused(r, platform::Refusal::outOfRange, r.intMin, r.intMax, typed);
  }
}

void EditText(FormItem& r) {
  char buffer[kLineSize];
  strings::TextCopy(r.text, buffer);
  char before[kLineSize];
  std::memcpy(before, buffer, sizeof buffer);
  bool cancelled;
  EditLine(2, r.label, cancelled, state.messageRow,
           static_cast<std::uint16_t>(platform::TextLength(r.label) + 1), buffer);
  // A text longer than the edit buffer, only opened and confirmed, keeps
  // its whole length.
  if (!cancelled && std::memcmp(before, buffer, sizeof buffer) != 0) SetItemText(r.text, buffer);
}

void EditTaggedNumber(FormItem& r) {
  char buffer[kLineSize];
  strings::TextConcat(r.tag, " ", buffer);
  if (platform::TextLength(r.numberText) == 0) {
    strings::TextConcat(buffer, "0", buffer);
  } else {
    strings::TextConcat(buffer, r.numberText, buffer);
  }
  bool cancelled;
  EditLine(4, r.label, cancelled, state.messageRow,
           static_cast<std::uint16_t>(platform::TextLength(r.label) + 1), buffer);
  char tag[sizeof r.tag];
  char number[sizeof r.numberText];
  double value;
  if (!SplitTaggedNumber(buffer, tag, number, value)) {
    ibmscree::Beep();
    return;
  }
  SetItemText(r.text, buffer);
  std::memcpy(r.tag, tag, sizeof tag);
  std::memcpy(r.numberText, number, sizeof number);
  r.realValue = value;
}

}  // namespace

void EditItem(std::uint16_t i) {
  if (i >= kFormItemCount) return;
  FormItem& r = state.formItems[i];
  switch (r.kind) {
    case realItem: EditReal(r); break;
    case integerItem: EditInteger(r); break;
    case textItem: EditText(r); break;
    case yesNoItem: r.yes = !r.yes; break;
    case taggedNumberItem: EditTaggedNumber(r); break;
    default: break;
  }
  LocateCursor(state.markerColumn, state.markerRow);
}

void ReadItemLine(const FormItem& item, platform::Text buffer) {
  if (buffer.empty()) return;
  buffer[0] = '\0';
  LocateCursor(0, state.messageRow);
  EraseToLineEnd();
  std::uint16_t row = state.messageRow;
  LocateCursor(0, row);
  if (item.showHelp) {
    PutText(item.help);
    platform::WriteLineEnd();
    PutText(kForty);
    row = static_cast<std::uint16_t>(state.messageRow + 1);
  } else {
    LocateCursor(0, row);
    PutText(kForty);
  }
  LocateCursor(0, row);
  PutText(item.label);
  PutText(" ");
  LocateCursor(static_cast<std::uint16_t>(platform::TextLength(item.label) + 1), row);
  platform::ReadTextLine(buffer);
  LocateCursor(0, state.messageRow);
  EraseToLineEnd();
}

namespace {

// Bytes of the character that starts at pos: two for a lead byte with its
// second byte, else one.
std::size_t CharLength(platform::ConstText text, std::size_t pos, std::size_t length) {
  return pos + 1 < length && platform::IsLeadByte(static_cast<std::uint8_t>(text[pos])) ? 2 : 1;
}

// Start of the character before pos (pos a character start), found from the
// start of the text: a second byte may look like a lead byte.
std::size_t PreviousChar(platform::ConstText text, std::size_t pos, std::size_t length) {
  std::size_t at = 0, previous = 0;
  while (at < pos) {
    previous = at;
    at += CharLength(text, at, length);
  }
  return previous;
}

}  // namespace

void EditLine(std::uint16_t mode, platform::ConstText label, bool& cancelled, std::uint16_t row,
              std::uint16_t column, platform::Text buffer) {
  cancelled = false;
  LocateCursor(column, row);
  if (buffer.empty()) return;
  // Typing keeps the text below the buffer's size; a text that fills the
  // buffer already is kept as it is (Del and the moves still work on it).
  const std::size_t maxLength = buffer.size() - 1;
  std::size_t pos = 0;
  if (mode == 4) {
    const std::size_t length = platform::TextLength(buffer);
    while (pos < length && buffer[pos] != ' ') pos += CharLength(buffer, pos, length);
    while (pos < length && buffer[pos] == ' ') ++pos;
  }
  // The first byte of a double-byte character typed, waiting for its second:
  // the two go in together, so an insertion never splits a character.
  std::uint8_t lead = 0;
  for (;;) {
    const std::size_t length = platform::TextLength(buffer);
    BlankEditRow(row);
    LocateCursor(0, row);
    PutText(label);
    LocateCursor(column, row);
    PutText(buffer);
    // The mark covers the whole character at the edit position.
    char mark[3] = {'_', '\0', '\0'};
    if (pos < length && buffer[pos] != ' ') {
      const std::size_t n = CharLength(buffer, pos, length);
      mark[0] = buffer[pos];
      if (n == 2) mark[1] = buffer[pos + 1];
    }
    const auto markColumn = static_cast<std::uint16_t>(column + pos);
    ibmscree::WriteColouredAt(markColumn, row, kEditMarkColour, mark);
    LocateCursor(markColumn, row);

    char ch;
    const EditKey key = ReadEditKey(ch);
    const auto byte = static_cast<std::uint8_t>(ch);
    if (lead != 0) {
      const std::uint8_t first = lead;
      lead = 0;
      if (platform::IsTrailByte(byte)) {
        if (length + 2 <= maxLength) {
          std::memmove(&buffer[pos + 2], &buffer[pos], length - pos);
          buffer[pos] = static_cast<char>(first);
          buffer[pos + 1] = ch;
          buffer[length + 2] = '\0';
          pos += 2;
        }
        continue;
      }
      // Not a second byte: the first is dropped and the key acts as itself.
    }
    if (key == escapeKey) {
      cancelled = true;
      break;
    }
    if (key == returnKey) break;
    if (key == deleteKey) {
      if (pos < length) platform::TextDelete(buffer, pos, CharLength(buffer, pos, length));
    } else if (key == rightKey) {
      if (pos < length) pos += CharLength(buffer, pos, length);
    } else if (key == leftKey) {
      if (pos > 0) pos = PreviousChar(buffer, pos, length);
    } else if (byte != 0 && platform::IsLeadByte(byte)) {
      lead = byte;
    } else if (byte >= 0x20 && length < maxLength) {
      std::memmove(&buffer[pos + 1], &buffer[pos], length - pos);
      buffer[pos] = ch;
      buffer[length + 1] = '\0';
      ++pos;
    }
  }
  BlankEditRow(row);
}

EditKey ReadEditKey(char& ch) {
  const std::uint8_t code = platform::ReadKeyCode();
  ch = static_cast<char>(code);
  if (code == 0) {
    EditKey key;
    switch (platform::ReadKeyCode()) {
      case platform::scan::kLeft: key = leftKey; break;
      case platform::scan::kRight: key = rightKey; break;
      case platform::scan::kUp: key = upKey; break;
      case platform::scan::kDown: key = downKey; break;
      case platform::scan::kDel: key = deleteKey; break;
      default: return otherKey;
    }
    // Key repeat must not run ahead of the cursor.
    FlushKeys();
    return key;
  }
  switch (code) {
    case 0x01: return ctrlAKey;
    case 0x17: return ctrlWKey;
    case 0x04: return rightKey;
    case 0x05: return upKey;
    case 'I':
    case 0x14: return insertKey;
    case 0x18:
    case 0x0A: return downKey;
    case 0x0D: return returnKey;
    case '/': return slashKey;
    case 0x1B: return escapeKey;
    case 0x08: return backspaceKey;
    default: return otherKey;
  }
}

void FlushKeys() {
  while (platform::KeyWaiting()) platform::ReadKeyCode();
}

bool SplitTaggedNumber(platform::ConstText line, platform::Text tag, platform::Text numberText,
                       double& value) {
  const std::size_t length = platform::TextLength(line);
  if (length == 0) return false;
  std::size_t k = 0;
  bool separated = false;
  // A tag longer than its field is cut; the scan goes on to the separator.
  for (; k < length; ++k) {
    const char c = line[k];
    if (c == ':' || c == ';' || c == ',' || c == ' ') {
      separated = true;
      break;
    }
    if (k < tag.size()) tag[k] = c;
  }
  if (!separated) {
    if (!tag.empty()) tag[0] = '\0';
    return false;
  }
  if (k < tag.size()) tag[k] = '\0';
  while (k < length && line[k] == ' ') ++k;
  strings::TextSlice(line, k, length - k, numberText);
  bool ok;
  realconv::StringToReal(numberText, value, ok);
  if (!ok) value = 0.0;
  return ok;
}

}  // namespace winat
