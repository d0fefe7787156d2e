// The form table, its layout and its display.
#include "textscreen/winat.h"

#include <cmath>
#include <cstdint>

#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/text.h"
#include "support/realconv.h"
#include "support/strings.h"
#include "support/timedate.h"
#include "textscreen/ibmscree.h"

namespace winat {

// The one form that the functions below fill, lay out and draw; Save and Load copy it whole.
State state;

namespace {

constexpr std::uint8_t kMarkerColour = 14;

// Callers may set lastItem beyond the table; only the table is shown.
std::uint16_t LastShown() {
  // lastItem is an index, not a count, so loops up to this value include it.
  return state.lastItem < kFormItemCount ? state.lastItem : kFormItemCount - 1;
}

// A negative value wraps to a large one, -1 to 65535, which LocateCursor then treats as beyond the
// screen.
std::uint16_t Column(long value) { return static_cast<std::uint16_t>(value); }

// Sends tens and ones only, without a leading zero, so n has to stay below 100.
void PutNumber(std::uint16_t n) {
  if (n >= 10) {
    const char tens[2] = {static_cast<char>('0' + n / 10 % 10), '\0'};
    PutText(tens);
  }
  const char ones[2] = {static_cast<char>('0' + n % 10), '\0'};
  PutText(ones);
}

// Writes text so that its last byte lands in column e.
void PutEndingAt(platform::ConstText text, long e, std::uint16_t row) {
  // Three bytes ending at column 20 start at 20 + 1 - 3 = 18.
  LocateCursor(Column(e + 1 - static_cast<long>(platform::TextLength(text))), row);
  PutText(text);
}

void ShowReal(double v, long e, std::uint16_t row) {
  const double a = std::fabs(v);
  // Zero would pass none of the bounds below and end in the last branch, which shows nothing.
  if (v == 0.0) {
    PutEndingAt("0", e, row);
    return;
  }
  std::int16_t digits;
  std::uint16_t width;
  if (a > 100000.0 || (a > 0.0 && a < 0.00999)) {
    LocateCursor(Column(e - 7), row);
    platform::WriteRealFloat(v, 3, 7);
    return;
  } else if (a >= 99999.99) {
    digits = 0;
    width = 9;
  } else if (a >= 9999.99) {
    digits = 0;
    width = 8;
  } else if (a >= 999.99) {
    digits = 0;
    width = 7;
  } else if (a >= 99.999) {
    digits = 0;
    width = 6;
  } else if (a >= 9.99) {
    digits = 1;
    width = 5;
  } else if (a >= 0.999) {
    digits = 2;
    width = 5;
  } else if (a >= 0.0999) {
    digits = 3;
    width = 6;
  } else if (a >= 0.00999) {
    digits = 4;
    width = 7;
  } else {
    return;  // not a number
  }
  char text[16];
  bool ok;
  // The magnitude is formatted without its sign so that the padding can be removed first and the
  // minus put directly before the digits: -12.34 goes through " 12.3" and "12.3" to "-12.3".
  realconv::RealToString(a, digits, width, text, ok);
  // Just below 100 the one decimal rounds up to 100.0, one position more.
  if (!ok && digits == 1) realconv::RealToString(a, digits, width + 1, text, ok);
  while (text[0] == ' ') platform::TextDelete(text, 0, 1);
  if (v < 0.0) {
    char withSign[16];
    strings::TextConcat("-", text, withSign);
    PutEndingAt(withSign, e, row);
  } else {
    PutEndingAt(text, e, row);
  }
}

void ShowValue(const FormItem& r, std::uint16_t x, std::uint16_t y) {
  const long e = static_cast<long>(x) + r.valueColumn;
  // ShowForm puts the label at x + 1, so a label of 5 bytes fills x + 1 to x + 5 and this is x +
  // 6.
  const long afterLabel = static_cast<long>(x) + platform::TextLength(r.label) + 1;
  switch (r.kind) {
    case realItem: ShowReal(r.realValue, e, y); break;
    case integerItem: {
      char text[8];
      platform::LongToText(r.intValue, 10, text);
      PutEndingAt(text, e, y);
      break;
    }
    case textItem: {
      const std::size_t length = platform::TextLength(r.text);
      // A text is right-aligned only while it stays clear of the label: with a label of 5, a text
      // of 6 and valueColumn 20, 12 < 20 holds and it ends at x + 20. A longer one starts right
      // after the label instead.
      if (platform::TextLength(r.label) + length + 1 < r.valueColumn) {
        if (length > 0) PutEndingAt(r.text, e, y);
      } else {
        LocateCursor(Column(afterLabel), y);
        PutText(r.text);
      }
      break;
    }
    case yesNoItem:
      // Both words take three columns, e - 2 to e, so either one fully overwrites the other.
      LocateCursor(Column(e - 2), y);
      PutText(r.yes ? "Yes" : " No");
      break;
    case taggedNumberItem:
      LocateCursor(Column(afterLabel), y);
      PutText(r.tag);
      PutText(" ");
      PutText(r.numberText);
      break;
    default: break;
  }
}

}  // namespace

void Init() {
  state = State{};
  // Must precede ResetFormItems, which fills the rows only as far as LastShown().
  state.lastItem = 15;
  state.formLeft = 25;
  state.formTop = 1;
  state.itemsPerColumn = 10;
  state.columnSpacing = 20;
  ResetFormItems();
  state.currentItem = 0;
  state.messageRow = 15;
  state.markerColumn = 0;
  state.markerRow = 0;
}

void SetFormLayout(std::uint16_t left, std::uint16_t top, std::uint16_t perColumn,
                   std::uint16_t spacing, std::uint16_t msgRow) {
  state.formLeft = left;
  state.formTop = top;
  state.itemsPerColumn = perColumn;
  state.columnSpacing = spacing;
  state.messageRow = msgRow;
}

// Gives the rows up to LastShown() placeholder contents, then makes row 0 a real number. Rows
// beyond that, and the editable flag of each row, keep what they had.
void ResetFormItems() {
  const std::uint16_t last = LastShown();
  for (std::uint16_t i = 0; i <= last; ++i) {
    FormItem& r = state.formItems[i];
    strings::TextCopy("234", r.label);
    r.kind = integerItem;
    r.intValue = static_cast<std::int16_t>(i);
    r.intMin = 1;
    r.intMax = 32767;
    r.realValue = i;
    r.realMin = 0.0;
    r.realMax = 1e100;
    strings::TextCopy("", r.text);
    strings::TextCopy("", r.help);
    r.showHelp = false;
    r.valueColumn = 20;
    r.menuItem = false;
  }
  FormItem& first = state.formItems[0];
  strings::TextCopy("---0---", first.label);
  first.kind = realItem;
  first.realValue = 0.123;
  first.valueColumn = 7;
}

void SetItemText(platform::Text dest, platform::ConstText source) {
  strings::TextCopy(source, dest);
}

void SetLastItem(std::uint16_t last) { state.lastItem = last; }

// i must be a row of the table, as in the other row setters: the index is used unchecked. Text and
// help from an earlier use of the row are cleared.
void SetRealRow(std::uint16_t i, platform::ConstText label, double value, double min, double max,
                std::uint16_t valueColumn) {
  FormItem& r = state.formItems[i];
  strings::TextCopy(label, r.label);
  r.kind = realItem;
  r.realValue = value;
  r.realMin = min;
  r.realMax = max;
  r.text[0] = '\0';
  r.help[0] = '\0';
  r.valueColumn = valueColumn;
  r.editable = true;
  r.menuItem = false;
}

// Empties the text but, unlike SetRealRow, leaves the row's help as it was.
void SetTextRow(std::uint16_t i, platform::ConstText label, std::uint16_t valueColumn) {
  FormItem& r = state.formItems[i];
  strings::TextCopy(label, r.label);
  r.kind = textItem;
  r.text[0] = '\0';
  r.valueColumn = valueColumn;
  r.editable = true;
  r.menuItem = false;
}

// A menu row is a text item whose text is the caption, so ShowValue draws it like any other text;
// the two flags set it apart.
void SetMenuRow(std::uint16_t i, platform::ConstText label, platform::ConstText caption,
                std::uint16_t valueColumn) {
  FormItem& r = state.formItems[i];
  strings::TextCopy(label, r.label);
  r.kind = textItem;
  SetItemText(r.text, caption);
  r.valueColumn = valueColumn;
  r.editable = false;
  r.menuItem = true;
}

void SetRowCaption(std::uint16_t i, platform::ConstText caption) {
  SetItemText(state.formItems[i].text, caption);
}

void SetRowHelp(std::uint16_t i, platform::ConstText help) {
  SetItemText(state.formItems[i].help, help);
}

double RowValue(std::uint16_t i) { return state.formItems[i].realValue; }

platform::ConstText RowText(std::uint16_t i) { return state.formItems[i].text; }

// Items run down the first column, then the second; all from 2 * n on go to the third. With left
// 25, top 1, ten per column and spacing 20, item 12 lands at column 45, row 1 + 12 - 10 = 3.
void ItemPosition(std::uint16_t i, std::uint16_t& column, std::uint16_t& row) {
  const std::uint16_t n = state.itemsPerColumn;
  const std::uint16_t s = state.columnSpacing;
  if (i < n) {
    column = state.formLeft;
    row = Column(state.formTop + i);
  } else if (i < 2 * n) {
    column = Column(state.formLeft + s);
    row = Column(state.formTop + i - n);
  } else {
    column = Column(state.formLeft + 2 * s);
    row = Column(state.formTop + i - 2 * n);
  }
}

void PutText(platform::ConstText text) {
  const std::size_t length = platform::TextLength(text);
  for (std::size_t i = 0; i < length; ++i) {
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
    platform::DosCharOut(static_cast<std::uint8_t>(text[i]));
  }
}

void EraseToLineEnd() {
  PutText("\x1B");
  PutText("[K");
}

// Takes zero-based positions and sends one-based ones, row first: column 25, row 3 becomes ESC
// [4;26f. A coordinate off the screen prints a notice at the current cursor position and is
// replaced by 0.
void LocateCursor(std::uint16_t column, std::uint16_t row) {
  if (column >= platform::BiosScreenColumns()) {
    PutText("!!Locate x Over");
    column = 0;
  }
  if (row > platform::BiosLastRow()) {
    PutText("!!Locate y Over");
    row = 0;
  }
  PutText("\x1B");
  PutText("[");
  PutNumber(static_cast<std::uint16_t>(row + 1));
  PutText(";");
  PutNumber(static_cast<std::uint16_t>(column + 1));
  PutText("f");
}

void ShowHeadLine(platform::ConstText title, platform::ConstText memo, platform::Text headLineBuf) {
  timedate::DateTimeStamp stamp;
  timedate::GetDateTime(stamp);
  char stampText[18];
  timedate::DateTimeToString(stamp, stampText);
  char dateTime[15];  // YY-MM-DD HH:MM
  // Fourteen bytes are the date, a space and HH:MM; the seconds are cut off.
  strings::TextSlice(stampText, 0, 14, dateTime);
  // headLineBuf returns the title, an apostrophe and the time to the caller; the memo goes only
  // into the line shown on the screen.
  strings::TextConcat(title, "'", headLineBuf);
  strings::TextConcat(headLineBuf, dateTime, headLineBuf);
  char line[81];
  strings::TextConcat(headLineBuf, "  ", line);
  strings::TextConcat(line, memo, line);
  LocateCursor(0, 0);
  PutText(line);
}

// With full false only the marker moves: the space blanks the old star under the cursor and a new
// one is drawn at currentItem. This relies on nothing having moved the cursor since the last call.
void ShowForm(bool full) {
  // Every operation of the package leaves the cursor on the marker.
  PutText(" ");
  if (full) {
    ibmscree::HideCursor();
    const std::uint16_t last = LastShown();
    for (std::uint16_t i = 0; i <= last; ++i) {
      std::uint16_t x, y;
      ItemPosition(i, x, y);
      const FormItem& r = state.formItems[i];
      LocateCursor(x, y);
      // Item 0 is drawn first, so clearing its line cannot wipe items of the columns to the right,
      // which share that row.
      if (i == 0) EraseToLineEnd();
      // Blanks columnSpacing - 1 columns, 19 for a spacing of 20, so that a shorter label or value
      // leaves no remains of the old one.
      for (std::uint16_t k = 1; k < state.columnSpacing; ++k) PutText(" ");
      LocateCursor(Column(x + 1), y);
      PutText(r.label);
      LocateCursor(Column(x + r.valueColumn), y);
      ShowValue(r, x, y);
    }
  }
  std::uint16_t x, y;
  ItemPosition(state.currentItem, x, y);
  LocateCursor(x, y);
  ibmscree::WriteColouredAt(x, y, kMarkerColour, "*");
  LocateCursor(x, y);
  state.markerColumn = x;
  state.markerRow = y;
}

// The range test comes first, so an index beyond the table gives FALSE without reading it.
bool RowEditable(std::uint16_t i) { return i < kFormItemCount && state.formItems[i].editable; }

std::uint16_t CurrentItem() { return state.currentItem; }

bool AwaitingChoice() { return state.awaitingChoice; }

State Save() { return state; }

// Replaces the data only; the screen shows the loaded form after ShowForm(true).
void Load(const State& saved) { state = saved; }

}  // namespace winat
