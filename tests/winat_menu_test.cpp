// The selection loop: marker moves, editing from the loop and the choice of
// a menu item.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/headless_host.h"
#include "test_machine.h"
#include "textscreen/winat.h"

namespace {

using testing_support::TestMachine;
using winat::state;

// The application's form: a memo, two numbers and three menu items, in
// one column from row 2; messages on row 1.
void SetUpMenuForm() {
  // The tests construct their TestMachine before calling this, since ShowForm below already draws
  // on the screen they inspect.
  winat::Init();
  // With 15 items to a column, the six items fill only the first: item n stands on row 2 + n, so
  // item 5 is on row 7.
  winat::SetFormLayout(0, 2, 15, 24, 1);
  // lastItem is an index, not a count: 5 means six items, hence the <= in the loop.
  state.lastItem = 5;
  const char* labels[] = {"memo", "T[ms]", "deg", "Draw", "Erase", "Quit"};
  for (int i = 0; i <= 5; ++i) {
    winat::FormItem& r = state.formItems[i];
    std::strcpy(r.label, labels[i]);
    // A number ends in this column: " T[ms]", 13 blanks and "5.00" take 23 characters, columns 0
    // to 22.
    r.valueColumn = 22;
    if (i == 0) {
      r.kind = winat::textItem;
      r.editable = true;
    } else if (i <= 2) {
      r.kind = winat::realItem;
      r.realValue = 2.0;
      r.realMin = 0.0;
      r.realMax = 1000.0;
      r.editable = true;
    } else {
      r.kind = winat::textItem;
      r.menuItem = true;
    }
  }
  winat::ShowForm(true);
}

struct SelectCase {
  const char* keys;
  std::uint16_t start;
  std::uint16_t chosen;
};

// Moves past either end are dropped, not saved up. In the fourth case the first Up goes from 1 to
// 0, the other three do nothing, and three Downs then reach 3; counting the lost moves would give
// 0.
TEST(WinatSelectMenuItem, MovesAndChoices) {
  const SelectCase cases[] = {
      {"<Enter>", 3, 3},
      {"<Down><Down><Enter>", 3, 5},
      {"<Down><Down><Down><Down><Enter>", 3, 5},            // no wrap-around at the end
      {"<Up><Up><Up><Up><Down><Down><Down><Enter>", 1, 3},  // nor at item 0
      {"<Ctrl-X><Ctrl-X><Ctrl-E><Enter>", 3, 4},
      {"<Left><Right><Ctrl-S><Ctrl-D><Enter>", 4, 4},  // one column only
      {"<Home><F1><Tab>xq<Enter>", 3, 3},
      {"r<Enter>", 4, 4},  // R on a menu item does nothing
      {"<Ctrl-Z>", 5, 5},
  };
  for (const SelectCase& c : cases) {
    TestMachine tm(c.keys);
    SetUpMenuForm();
    state.currentItem = c.start;
    // Puts the marker on the start item before the loop runs, as currentItem was changed after the
    // form was drawn.
    winat::ShowForm(false);
    EXPECT_EQ(winat::SelectMenuItem(), c.chosen) << c.keys;
    EXPECT_EQ(state.currentItem, c.chosen) << c.keys;
    EXPECT_EQ(state.markerRow, 2 + c.chosen) << c.keys;
    // With no key left over, the loop cannot have returned before the script's last key.
    EXPECT_EQ(tm.host.UnreadKeys(), 0u) << c.keys;
  }
}

TEST(WinatSelectMenuItem, EnterOnAnEditableItemEditsItAndGoesOn) {
  // Both ways into an edit: Enter on item 1, R on item 2. The R only opens the edit and is no part
  // of the value 7. The last Enter meets menu item 3, which ends the loop.
  TestMachine tm("<Down><Enter>5<Enter><Down>R7<Enter><Down><Enter>");
  SetUpMenuForm();
  EXPECT_EQ(winat::SelectMenuItem(), 3);
  EXPECT_EQ(state.formItems[1].realValue, 5.0);
  EXPECT_EQ(state.formItems[2].realValue, 7.0);
  // The form was redrawn with the new values.
  EXPECT_EQ(tm.RowTrimmed(3), " T[ms]" + std::string(13, ' ') + "5.00");
  EXPECT_EQ(tm.RowTrimmed(4), " deg" + std::string(15, ' ') + "7.00");
}

TEST(WinatSelectMenuItem, LetterKeysEditTheMemo) {
  // The e opens the memo and "ab" is stored; R opens it again, but Esc drops the c. The x opens
  // nothing, so all three Downs still count as moves, from item 0 to 3.
  TestMachine tm("eab<Enter>Rc<Esc>x<Down><Down><Down><Enter>");
  SetUpMenuForm();
  EXPECT_EQ(winat::SelectMenuItem(), 3);
  EXPECT_STREQ(state.formItems[0].text, "ab");
  // The leading blank is the marker's column, empty again once the marker has moved down to item
  // 3.
  EXPECT_EQ(tm.RowTrimmed(2).substr(0, 5), " memo");
  EXPECT_EQ(tm.RowTrimmed(1), "");
}

TEST(WinatSelectMenuItem, EditableMenuItemIsEditedThenChosen) {
  // The Enter that closes the edit also completes the choice; a third one is not needed.
  TestMachine tm("<Enter>go<Enter>");
  SetUpMenuForm();
  state.formItems[0].menuItem = true;
  EXPECT_EQ(winat::SelectMenuItem(), 0);
  EXPECT_STREQ(state.formItems[0].text, "go");
}

TEST(WinatSelectMenuItem, EnterSwallowsTheLfWaitingBehindIt) {
  // CR LF waiting together is one Enter: item 1 is edited once, and the
  // script's Enter on item 3 ends the selection.
  TestMachine tm("5<Enter><Down><Down><Enter>");
  SetUpMenuForm();
  state.currentItem = 1;
  winat::ShowForm(false);
  // Both keys must be waiting before the loop starts, and they are read ahead of the script's 5.
  tm.machine.PushKey({0x0D, 0});
  tm.machine.PushKey({0x0A, 0});
  EXPECT_EQ(winat::SelectMenuItem(), 3);
  EXPECT_EQ(state.formItems[1].realValue, 5.0);
}

TEST(WinatPollMenuKey, EnterLeavesEveryOtherWaitingKeyWhole) {
  const struct {
    platform::Key first, waiting;
    char ch;
    bool waitingLeft;
  } cases[] = {
      {{0x0D, 0}, {0x0A, 0}, 0x0A, false},  // CR LF: one Enter
      {{0x0D, 0}, {0x0D, 0}, 0x0D, true},  {{0x0D, 0}, {'r', 0}, 0x0D, true},
      {{0x0D, 0}, {0, 0x50}, 0x0D, true},  // Down: never split
      {{0x0A, 0}, {0x0A, 0}, 0x0A, true},  {{0x1A, 0}, {0x0A, 0}, 0x1A, true},
  };
  for (const auto& c : cases) {
    TestMachine tm;
    tm.machine.PushKey(c.first);
    tm.machine.PushKey(c.waiting);
    // Neither start value is expected by a case, so PollMenuKey has to set both.
    char ch = 'x';
    winat::MenuCommand cmd = winat::noKey;
    winat::PollMenuKey(ch, cmd);
    EXPECT_EQ(cmd, winat::choose);
    EXPECT_EQ(ch, c.ch) << int(c.first.ch) << " " << int(c.waiting.ch);
    // An arrow is ch 0 with a scan code. Had the look behind Enter taken only the first half, the
    // scan half would still be pending here.
    EXPECT_FALSE(tm.machine.scanPending);
    // Must be an ASSERT: front() below is undefined on an empty queue.
    ASSERT_EQ(tm.machine.keys.size(), c.waitingLeft ? 1u : 0u);
    if (c.waitingLeft) {
      EXPECT_EQ(tm.machine.keys.front().ch, c.waiting.ch);
      EXPECT_EQ(tm.machine.keys.front().scan, c.waiting.scan);
    }
  }
}

TEST(WinatSelectMenuItem, OtherChooseCodes) {
  for (std::uint8_t code : {0x0A, 0x1A, 0x1E}) {
    TestMachine tm;
    SetUpMenuForm();
    // The form is not shown again, so this also checks that the choice follows currentItem and not
    // the marker drawn earlier.
    state.currentItem = 4;
    tm.machine.PushKey({code, 0});
    EXPECT_EQ(winat::SelectMenuItem(), 4) << int(code);
  }
}

TEST(WinatSelectMenuItem, MessageRowStartIsBlankedOnEveryPass) {
  TestMachine tm("<Enter>");
  SetUpMenuForm();
  state.currentItem = 3;
  winat::ShowForm(false);
  winat::LocateCursor(0, 1);
  winat::PutText(std::string(30, 'X'));
  EXPECT_EQ(winat::SelectMenuItem(), 3);
  // Only the first 15 columns of the message row are blanked; the X's in columns 15 to 29 stay.
  EXPECT_EQ(tm.Row(1).substr(0, 30), std::string(15, ' ') + std::string(15, 'X'));
  // The cursor is back on the marker.
  EXPECT_EQ(tm.machine.console.column, 0);
  EXPECT_EQ(tm.machine.console.row, 5);

  // Without keys the loop goes on blanking until the run ends.
  TestMachine idle;
  // From here the form is drawn on the second machine, so the checks below read idle and not tm.
  SetUpMenuForm();
  winat::LocateCursor(0, 1);
  winat::PutText(std::string(30, 'X'));
  EXPECT_THROW(winat::SelectMenuItem(), frontend::EndOfRun);
  EXPECT_EQ(idle.Row(1).substr(0, 30), std::string(15, ' ') + std::string(15, 'X'));
  EXPECT_EQ(idle.machine.console.row, 2);
}

TEST(WinatPollMenuKey, CommandsAndCharacters) {
  // Keys with a scan code give ch 0, while control characters keep their code beside the command:
  // 0x05 is moveUp and still returns 0x05. A scan code without a command, 0x53, gives noKey but is
  // taken from the queue all the same.
  const struct {
    platform::Key key;
    winat::MenuCommand cmd;
    char ch;
  } cases[] = {
      {{0, 0x48}, winat::moveUp, 0},       {{0, 0x50}, winat::moveDown, 0},
      {{0, 0x4B}, winat::moveLeft, 0},     {{0, 0x4D}, winat::moveRight, 0},
      {{0, 0x53}, winat::noKey, 0},        {{0x05, 0}, winat::moveUp, 0x05},
      {{0x18, 0}, winat::moveDown, 0x18},  {{0x13, 0}, winat::moveLeft, 0x13},
      {{0x04, 0}, winat::moveRight, 0x04}, {{0x0D, 0}, winat::choose, 0x0D},
      {{'r', 0}, winat::letterKey, 'r'},   {{0x1B, 0}, winat::letterKey, 0x1B},
  };
  // One machine serves all the cases, so a key left behind by one would be read by the next.
  TestMachine tm;
  for (const auto& c : cases) {
    tm.machine.PushKey(c.key);
    char ch = 'x';
    winat::MenuCommand cmd = winat::choose;
    winat::PollMenuKey(ch, cmd);
    EXPECT_EQ(cmd, c.cmd) << int(c.key.ch) << " " << int(c.key.scan);
    EXPECT_EQ(ch, c.ch);
    EXPECT_TRUE(tm.machine.keys.empty());
    EXPECT_FALSE(tm.machine.scanPending);
  }
  // An empty queue returns at once, and both old values are overwritten.
  char ch = 'x';
  winat::MenuCommand cmd = winat::choose;
  winat::PollMenuKey(ch, cmd);
  EXPECT_EQ(cmd, winat::noKey);
  EXPECT_EQ(ch, 0);
}

struct MoveCase {
  std::uint16_t perColumn, last, from;
  winat::MenuCommand direction;
  std::uint16_t to;
};

// Left and Right move by perColumn and are refused if the target is below 0, beyond last or past
// the third column. With 4 to a column and last 9, item 5 goes to 9, but 6 would need 10 and
// stays. Down simply adds one, so from 3 it runs on to 4, the top of the next column.
TEST(WinatMoveSelection, NoWrapAroundAndAtMostThreeColumns) {
  const MoveCase cases[] = {
      // The application's table: all items in the first column.
      {15, 11, 0, winat::moveUp, 0},
      {15, 11, 11, winat::moveDown, 11},
      {15, 11, 5, winat::moveLeft, 5},
      {15, 11, 5, winat::moveRight, 5},
      {15, 11, 3, winat::moveUp, 2},
      {15, 11, 3, winat::moveDown, 4},
      // Three columns of four.
      {4, 20, 0, winat::moveRight, 4},
      {4, 20, 4, winat::moveRight, 8},
      {4, 20, 8, winat::moveRight, 8},
      {4, 20, 9, winat::moveLeft, 5},
      {4, 20, 2, winat::moveLeft, 2},
      {4, 20, 3, winat::moveDown, 4},
      {4, 20, 16, winat::moveLeft, 12},
      {4, 20, 20, winat::moveDown, 20},
      {4, 9, 6, winat::moveRight, 6},
      {4, 9, 5, winat::moveRight, 9},
      {10, 15, 5, winat::moveRight, 15},
      {10, 15, 6, winat::moveRight, 6},
      {10, 15, 5, winat::choose, 5},
  };
  TestMachine tm;
  for (const MoveCase& c : cases) {
    winat::Init();
    winat::SetFormLayout(0, 2, c.perColumn, 20, 1);
    state.lastItem = c.last;
    state.currentItem = c.from;
    winat::ShowForm(true);
    winat::MoveSelection(c.direction);
    EXPECT_EQ(state.currentItem, c.to) << c.perColumn << " " << c.last << " " << c.from;
    std::uint16_t column, row;
    // The expected place comes from ItemPosition itself, so this checks that marker and layout
    // agree, not fixed coordinates.
    winat::ItemPosition(c.to, column, row);
    EXPECT_EQ(state.markerColumn, column);
    EXPECT_EQ(state.markerRow, row);
    EXPECT_EQ(tm.Row(row)[column], '*');
    // After a refused move the old place is also the new one and must keep its star.
    if (c.to != c.from) {
      winat::ItemPosition(c.from, column, row);
      EXPECT_EQ(tm.Row(row)[column], ' ');
    }
  }
}

}  // namespace
