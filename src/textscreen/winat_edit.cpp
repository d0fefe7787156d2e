// Editing one form item: typed numbers through the DOS line input, texts
// and tagged numbers with the in-place line editor on the BIOS keyboard.
#include <cstdint>
#include <cstring>

#include "platform/runtime.h"
#include "platform/text.h"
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

void EditReal(FormItem& r) {
  char buffer[kLineSize];
  ReadItemLine(r, buffer);
  if (platform::TextLength(buffer) == 0) return;
  double value;
  bool ok;
  realconv::StringToReal(buffer, value, ok);
  if (!ok) return;
  if (r.realMin <= value && value <= r.realMax) r.realValue = value;
}

void EditInteger(FormItem& r) {
  char buffer[101];
  ReadItemLine(r, buffer);
  if (platform::TextLength(buffer) == 0) return;
  double real;
  bool ok;
  realconv::StringToReal(buffer, real, ok);
  std::int32_t value;
  if (real > 32767.0) {
    value = 32767;
  } else {
    std::uint16_t card;
    numberco::StringToCard(buffer, 10, card, ok);
    if (!ok) return;
    value = card;
  }
  if (r.intMin <= value && value <= r.intMax) r.intValue = static_cast<std::int16_t>(value);
}

void EditText(FormItem& r) {
  char buffer[kLineSize];
  strings::TextCopy(r.text, buffer);
  bool cancelled;
  EditLine(2, r.label, cancelled, state.messageRow,
           static_cast<std::uint16_t>(platform::TextLength(r.label) + 1), buffer);
  if (!cancelled) SetItemText(r.text, buffer);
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
    case realItem:
      EditReal(r);
      break;
    case integerItem:
      EditInteger(r);
      break;
    case textItem:
      EditText(r);
      break;
    case yesNoItem:
      r.yes = !r.yes;
      break;
    case taggedNumberItem:
      EditTaggedNumber(r);
      break;
    default:
      break;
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

void EditLine(std::uint16_t mode, platform::ConstText label, bool& cancelled,
              std::uint16_t row, std::uint16_t column, platform::Text buffer) {
  cancelled = false;
  LocateCursor(column, row);
  if (buffer.empty()) return;
  // The text stays below the buffer's size, so it always ends in a NUL and
  // the edit position, at most its length, stays inside the buffer.
  const std::size_t maxLength = buffer.size() - 1;
  if (platform::TextLength(buffer) > maxLength) buffer[maxLength] = '\0';
  std::size_t pos = 0;
  if (mode == 4) {
    const std::size_t length = platform::TextLength(buffer);
    while (pos < length && buffer[pos] != ' ') ++pos;
    while (pos < length && buffer[pos] == ' ') ++pos;
  }
  for (;;) {
    const std::size_t length = platform::TextLength(buffer);
    BlankEditRow(row);
    LocateCursor(0, row);
    PutText(label);
    LocateCursor(column, row);
    PutText(buffer);
    const char mark[2] = {pos >= length || buffer[pos] == ' ' ? '_' : buffer[pos], '\0'};
    const auto markColumn = static_cast<std::uint16_t>(column + pos);
    ibmscree::WriteColouredAt(markColumn, row, kEditMarkColour, mark);
    LocateCursor(markColumn, row);

    char ch;
    const EditKey key = ReadEditKey(ch);
    if (key == escapeKey) {
      cancelled = true;
      break;
    }
    if (key == returnKey) break;
    if (key == deleteKey) {
      platform::TextDelete(buffer, pos, 1);
    } else if (key == rightKey) {
      if (pos < length) ++pos;
    } else if (key == leftKey) {
      if (pos > 0) --pos;
    } else if (static_cast<std::uint8_t>(ch) >= 0x20 && length < maxLength) {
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
      case 0x4B: key = leftKey; break;
      case 0x4D: key = rightKey; break;
      case 0x48: key = upKey; break;
      case 0x50: key = downKey; break;
      case 0x53: key = deleteKey; break;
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

bool SplitTaggedNumber(platform::ConstText line, platform::Text tag,
                       platform::Text numberText, double& value) {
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
