// Pointer actions as keys: where the form's items are on the screen, which
// keys a click or the wheel stands for, and that they are sent only while
// the form waits for a choice (never into an edit or a print).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/items.h"
#include "app/tarveld.h"
#include "frontend/pointer.h"
#include "frontend/run.h"
#include "test_machine.h"
#include "textscreen/winat.h"

namespace {

using tarveld::Item;

// The centre of a text cell, in framebuffer pixels.
int CellX(int column) { return column * platform::kCellWidth + 4; }
int CellY(int row) { return row * platform::kCellHeight + 8; }

TEST(Pointer, ItemsUnderTheirRowsOnly) {
  struct Case {
    int column, row;
    std::optional<Item> item;
  };
  const int memo = tarveld::ScreenRow(Item::memo), period = tarveld::ScreenRow(Item::period),
            draw = tarveld::ScreenRow(Item::draw), quit = tarveld::ScreenRow(Item::quit);
  const int valueEnd = tarveld::ItemColumns(Item::period).last;
  const Case cases[] = {
      {0, memo, Item::memo},
      {79, memo, Item::memo},  // the memo's row is all the memo's
      {0, period, Item::period},
      {valueEnd, period, Item::period},
      {valueEnd + 1, period, std::nullopt},  // the information line
      {40, period, std::nullopt},
      {10, draw, Item::draw},
      {valueEnd, quit, Item::quit},
      {valueEnd + 1, draw, std::nullopt},
      {0, quit + 1, std::nullopt},  // under
      {0, memo - 1, std::nullopt},  // above
      {0, 0, std::nullopt},
      {79, platform::kTextRows - 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_EQ(frontend::ItemAtPixel(CellX(c.column), CellY(c.row)), c.item);
  }
  // The cell's corners belong to it; off the screen is nothing.
  EXPECT_EQ(frontend::ItemAtPixel(0, period * 16), Item::period);
  EXPECT_EQ(frontend::ItemAtPixel(valueEnd * 8 + 7, period * 16 + 15), Item::period);
  EXPECT_EQ(frontend::ItemAtPixel(-1, 40), std::nullopt);
  EXPECT_EQ(frontend::ItemAtPixel(4, 480), std::nullopt);
}

std::string Names(const std::vector<platform::Key>& keys) {
  std::string s;
  for (const platform::Key& k : keys) {
    if (k.ch == 0x0D) {
      s += "<Enter>";
    } else if (k.ch == 0 && k.scan == platform::scan::kUp) {
      s += "<Up>";
    } else if (k.ch == 0 && k.scan == platform::scan::kDown) {
      s += "<Down>";
    } else {
      s += "?";
    }
  }
  return s;
}

// The form as it stands in the selection loop, marker on an item, with
// keys waiting.
struct FormWaiting : testing_support::TestMachine {
  FormWaiting(Item marker, const std::string& waiting, bool choosing = true) {
    winat::Init();
    tarveld::Init();
    winat::state.currentItem = tarveld::FormIndex(marker);
    winat::state.awaitingChoice = choosing;
    // Typed ahead: in the queue, not yet read.
    for (const frontend::ScriptKey& k : frontend::ParseKeyScript(waiting, false).keys) {
      machine.PushKey(k.key);
    }
  }
};

TEST(Pointer, ClickKeysStartWhereTheMarkerWillBe) {
  struct Case {
    Item marker;
    const char* waiting;
    int column;
    Item under;  // the row clicked
    std::string keys;
  };
  const std::string toDraw = tarveld::KeysTo(Item::draw) + "<Enter>";
  const std::string drawToPeriod = tarveld::KeysTo(Item::draw, Item::period) + "<Enter>";
  const std::string fromAbove = tarveld::KeysTo(Item::quit, Item::draw) + "<Enter>";
  const Case cases[] = {
      {Item::memo, "", 3, Item::draw, toDraw},
      {Item::draw, "", 3, Item::period, drawToPeriod},
      {Item::draw, "", 3, Item::draw, "<Enter>"},  // on the marker's own item
      {Item::memo, "<Down><Down>", 3, Item::angle, "<Enter>"},
      // The last item holds Down: the marker is on the quit's row above.
      {Item::quit, "<Down><Up><Up>", 3, Item::quit, "<Down><Down><Enter>"},
      {Item::memo, "<Up>", 3, Item::memo, "<Enter>"},
      {Item::memo, "x", 3, Item::draw, ""},  // a typed key first: it could open an edit
      {Item::memo, "<Down><Enter>", 3, Item::draw, ""},
      {Item::memo, "<Ctrl-X>", 3, Item::draw, ""},
      {Item::memo, "", 40, Item::period, ""},  // off the items
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(tarveld::ItemName(c.marker)) + " '" + c.waiting + "' " +
                 std::to_string(c.column) + " on " + tarveld::ItemName(c.under));
    FormWaiting form(c.marker, c.waiting);
    EXPECT_EQ(Names(frontend::KeysOfClick(form.machine, CellX(c.column),
                                          CellY(tarveld::ScreenRow(c.under)))),
              c.keys);
  }
}

TEST(Pointer, WheelStepsAreMarkerMoves) {
  FormWaiting form(Item::period, "<Down>");
  EXPECT_EQ(Names(frontend::KeysOfWheel(form.machine, 2)), "<Down><Down>");
  EXPECT_EQ(Names(frontend::KeysOfWheel(form.machine, -1)), "<Up>");
  EXPECT_EQ(frontend::KeysOfWheel(form.machine, 0).size(), 0u);
  EXPECT_EQ(frontend::KeysOfWheel(form.machine, 100000).size(), tarveld::ShownItemCount());
  FormWaiting typed(Item::period, "5");
  EXPECT_EQ(frontend::KeysOfWheel(typed.machine, 1).size(), 0u);
}

TEST(Pointer, NothingWhileTheFormIsNotChoosing) {
  FormWaiting busy(Item::draw, "", false);
  EXPECT_EQ(frontend::KeysOfClick(busy.machine, CellX(3), CellY(tarveld::ScreenRow(Item::period)))
                .size(),
            0u);
  EXPECT_EQ(frontend::KeysOfWheel(busy.machine, 1).size(), 0u);
  EXPECT_EQ(frontend::EditOpenedByEnter(busy.machine), std::nullopt);
  FormWaiting onPeriod(Item::period, "");
  EXPECT_EQ(frontend::EditOpenedByEnter(onPeriod.machine), Item::period);
  FormWaiting onDraw(Item::draw, "");
  EXPECT_EQ(frontend::EditOpenedByEnter(onDraw.machine), std::nullopt);
}

// The real program's waits: what the form says at each, and whether a
// click there would send keys.
class RecordingHost : public frontend::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  struct Wait {
    std::optional<Item> choosing, edited;
    bool printing;
    std::size_t clickKeys;
  };
  std::vector<Wait> waits;

  void IdleCheck(platform::Machine& m) override {
    Record(m);
    HeadlessHost::IdleCheck(m);
  }
  void WaitForKey(platform::Machine& m) override {
    Record(m);
    HeadlessHost::WaitForKey(m);
  }

 private:
  void Record(const platform::Machine& m) {
    if (!m.keys.empty() || m.scanPending) return;  // not a wait for the user
    waits.push_back(
        {tarveld::ChoosingAt(), tarveld::EditedItem(), !printerBytes.empty(),
         frontend::KeysOfClick(m, CellX(3), CellY(tarveld::ScreenRow(Item::draw))).size()});
  }
};

TEST(Pointer, ClicksReachOnlyTheSelectionLoop) {
  const std::string keys = "<Down><Enter>5<Enter>" + tarveld::KeysTo(Item::period, Item::hardCopy) +
                           "<Enter><Up><Up><Up><Enter>";  // then Guide's wait
  RecordingHost host(frontend::ParseKeyScript(keys, false).keys, {1993, 5, 12, 10, 20, 0, 0});
  platform::Machine machine;
  platform::ResetMachine(machine, &host);
  frontend::RunMainProgram(machine);
  bool choosing = false, editing = false, printing = false;
  for (const RecordingHost::Wait& w : host.waits) {
    if (w.choosing) {
      choosing = true;
      EXPECT_EQ(w.edited, std::nullopt);
      EXPECT_GT(w.clickKeys, 0u);
      continue;
    }
    EXPECT_EQ(w.clickKeys, 0u);
    if (w.edited) {
      editing = true;
      EXPECT_EQ(*w.edited, Item::period);
    }
    if (w.printing) {
      printing = true;
      EXPECT_EQ(w.edited, std::nullopt);
    }
  }
  EXPECT_TRUE(choosing);
  EXPECT_TRUE(editing);
  EXPECT_TRUE(printing);
  ASSERT_EQ(host.printJobs.size(), 1u);
}

}  // namespace
