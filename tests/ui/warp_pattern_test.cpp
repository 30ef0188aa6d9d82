// The warp page's pattern, grid value and raw grid.
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "app/scroll_bar.h"
#include "support/bar_drag.h"
#include "warp_fixture.h"

namespace lumera {
namespace {

using test::At;
using test::kTcp;
using test::Request;

// Fixture for the warp page's pattern list, grid bar and Raw Grid controls. Its helpers read and
// write the session's raw-grid bytes for window 0 unless another window is given, and they drive
// widgets the way the operator would.
class WarpPatternTest : public test::WarpFixture {
 protected:
  // Chooses an item from the open list with the keyboard, as the operator
  // does: the list is a window of its own, so its keys are its own.
  void ChoosePattern(int index) {
    QComboBox* combo = page->CBPatternSel1();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // Home first puts the highlight on item 0 whatever is current, so the Down presses count from
    // the top: index 3 is Home, three Downs, then Return.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
  }
  // Window w's raw-grid entries in the session image; the tests lay them out four bytes each:
  // column, row, X bar value, Y bar value.
  uint8_t* Entries(unsigned w = 0) { return S().Image.RawGrid.Entry(w); }
  // Byte 0 of window w's RawGridInfo entry, the number of raw-grid entries, returned by reference
  // so a test can preset it.
  uint8_t& Count(unsigned w = 0) { return S().Image.RawGridInfo.Entry(w)[0]; }
  // Raw Grid mode entered by its button and its exchange answered.
  void EnterRawGrid() {
    Click("BtnGrid");
    // Answering the entry exchange lets later clicks send, and Clear empties the recorded frames
    // so the next send is Frame(0).
    AnswerAll();
    Clear();
  }
  QString Text(const char* name) { return form->findChild<QLabel*>(name)->text(); }
};

TEST_F(WarpPatternTest, ThePatternChosenIsStoredAndSentOnce) {
  Connect();
  ShowPage();
  // The list index and the byte sent differ: index 6 goes out as 0x0F, 3 as 0x02 and 0 as 0x00.
  for (auto [index, code] : {std::pair{6, 0x0F}, {0, 0x00}, {3, 0x02}}) {
    ChoosePattern(index);
    ASSERT_EQ(link.frames.size(), 1u) << index;
    EXPECT_EQ(Frame(0), Bytes(Request(0x6201).U8(8, 0xA5).U8(9, static_cast<uint8_t>(code))));
    EXPECT_EQ(S().Tools[0].PatternIndex, index);
    // Each choice is answered and cleared before the next, because a choice made while an exchange
    // is open is put back and sends nothing.
    AnswerAll();
    Clear();
  }
  // Another window keeps its own; a load shows it and sends only the tab's
  // own exchange.
  S().Tools[1].PatternIndex = 5;
  form->WindowButton(1)->click();
  AnswerAll();
  EXPECT_EQ(page->CBPatternSel1()->currentIndex(), 5);
  // Pattern index 5 goes out as 0x06. Counting finds the frame wherever it falls among the load's
  // frames, and a count of one rules out a second send.
  EXPECT_EQ(std::count(link.frames.begin(), link.frames.end(),
                       Bytes(Request(0x6201).U8(8, 0xA5).U8(9, 0x06))),
            1);
}

TEST_F(WarpPatternTest, GridValueSendsOnEveryChangeAndNeverDuringAnExchange) {
  Connect();
  ShowPage();
  QSlider* grid = page->TBGrid();
  grid->setFocus();
  // Each PageUp sends at once; 36 then 40 show a page step of 4 from 32, written as a signed
  // three-digit value.
  QTest::keyClick(grid, Qt::Key_PageUp);
  QTest::keyClick(grid, Qt::Key_PageUp);
  ASSERT_EQ(link.frames.size(), 2u);
  EXPECT_EQ(Frame(0), Bytes(Request(0x6100).Command("s00GRD+036\r\n")));
  EXPECT_EQ(Frame(1), Bytes(Request(0x6100).Command("s00GRD+040\r\n")));
  EXPECT_EQ(page->STGridVal()->text(), "40");
  EXPECT_EQ(S().Image.WindowSetup.Entry(0)[12], 40);

  Clear();
  // A non-zero step marks an exchange under way, so the key sends nothing and the bar, label and
  // stored byte stay at 40.
  S().ConversationStep = 1027;
  QTest::keyClick(grid, Qt::Key_PageUp);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(grid->value(), 40);
  EXPECT_EQ(page->STGridVal()->text(), "40");
  EXPECT_EQ(S().Image.WindowSetup.Entry(0)[12], 40);
  // The step goes back to idle so the window switch below is accepted.
  S().ConversationStep = 0;

  // A byte the bar cannot hold (a customised rate, say) is shown, not
  // written back.
  S().Image.WindowSetup.Entry(1)[12] = 200;
  form->WindowButton(1)->click();
  AnswerAll();
  // The stored 200 shows as 120 on both bar and label, yet the byte stays 200.
  EXPECT_EQ(grid->value(), 120);
  EXPECT_EQ(page->STGridVal()->text(), "120");
  EXPECT_EQ(S().Image.WindowSetup.Entry(1)[12], 200);
  for (std::size_t i = 0; i < link.frames.size(); ++i)
    EXPECT_EQ(link.Command(i).find("GRD"), std::string::npos) << "a load sends no grid value";
}

TEST_F(WarpPatternTest, RawGridButtonShowsItsGroupClampsTheCellAndSelectsIt) {
  Connect();
  Mode() = 5;
  ShowPage();
  S().Image.WindowSetup.Entry(0)[5] = 3;  // 1920 x 1080
  // Column 200 lies beyond a 1920 x 1080 output's cells; entering Raw Grid clamps it to 120, the
  // highest column that timing allows.
  Cell() = {200, 7};
  Count() = 2;
  const uint8_t entries[] = {120, 7, 60, 40, 120, 7, 75, 45};
  std::copy(std::begin(entries), std::end(entries), Entries());
  Click("BtnGrid");
  EXPECT_TRUE(page->GBGrid()->isVisible());
  EXPECT_TRUE(page->GBGrid()->isEnabled());
  EXPECT_FALSE(page->GBWarpAdjust()->isVisible());
  EXPECT_TRUE(ModeButton(WarpPage::kGrid)->isChecked());
  EXPECT_EQ(Cell().column, 120);
  // Step 2046 holds while the entry's two frames are open; answering them returns it to 0.
  EXPECT_EQ(S().ConversationStep, 2046u);
  AnswerAll();
  ASSERT_EQ(link.frames.size(), 2u);
  EXPECT_EQ(Frame(0), Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 0xFFFF)));
  // The second frame selects the clamped cell: column 120, row 7.
  EXPECT_EQ(Frame(1), Bytes(Request(0x6200).U8(8, 0xB4).U8(9, kTcp).U8(10, 120).U8(11, 7)));
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(Text("STGridXYPos"), "X : 120 - Y : 7");
  // Both entries name cell (120, 7). The second one, X 75 and Y 45, shows as 75 - 50 = 25 and 45 -
  // 50 = -5, so 50 is the bars' zero.
  EXPECT_EQ(Text("STGridXVal"), "25") << "the later entry wins";
  EXPECT_EQ(Text("STGridYVal"), "-5");
  EXPECT_EQ(page->SBGridX()->value(), 75);

  // The cursor buttons walk the cell within the output's cells.
  for (auto [button, column, row] :
       {std::tuple{"BtnCurRight", 120, 7}, {"BtnCurDown", 120, 8}, {"BtnCurLeft", 119, 8}}) {
    Clear();
    // From (120, 7), Right stays at the column limit, Down reaches row 8 and Left reaches column
    // 119. Each move opens step 2047 and sends the new cell.
    Click(button);
    EXPECT_EQ(S().ConversationStep, 2047u);
    EXPECT_EQ(Frame(0), Bytes(Request(0x6200).U8(8, 0xB4).U8(9, kTcp).U8(10, column).U8(11, row)));
    AnswerAll();
    EXPECT_EQ(Text("STGridXYPos"), QString("X : %1 - Y : %2").arg(column).arg(row));
  }
  EXPECT_EQ(Text("STGridXVal"), "0") << "a cell without an entry";
  // With no entry for the cell, the bar rests at its zero of 50.
  EXPECT_EQ(page->SBGridX()->value(), 50);
  Cell() = {0, 0};
  Click("BtnCurLeft");
  Click("BtnCurUp");  // answered below: the first keeps the second from sending
  AnswerAll();
  // Left at column 0 clamps in place, and Up is refused while Left's exchange is open, so the cell
  // stays (0, 0).
  EXPECT_EQ(Cell().column, 0);
  EXPECT_EQ(Cell().row, 0);

  // A mode button ends Raw Grid; the cell is kept per window.
  Click("BtnWP17x9");
  EXPECT_FALSE(page->GBGrid()->isVisible());
  EXPECT_TRUE(page->GBWarpAdjust()->isVisible());
}

// Limits by output timing: timing 3 stops at column 120 and row 68, timing 32 lets the column
// reach 255, and the unknown timing 250 falls back to 255.
TEST_F(WarpPatternTest, CellLimitsFromTheOutput) {
  Connect();
  ShowPage();
  const struct {
    uint8_t timing;
    RawGridCell from;
    const char* button;
    RawGridCell to;
  } cases[] = {
      {3, {120, 0}, "BtnCurRight", {120, 0}},   {3, {0, 68}, "BtnCurDown", {0, 68}},
      {32, {255, 0}, "BtnCurRight", {255, 0}},  {32, {254, 0}, "BtnCurRight", {255, 0}},
      {250, {255, 3}, "BtnCurRight", {255, 3}},  // no size known: 255
  };
  for (const auto& c : cases) {
    S().Image.WindowSetup.Entry(0)[5] = c.timing;
    // The mode is entered first and the cell preset after, so the entry's own clamp cannot move
    // the starting cell.
    EnterRawGrid();
    Cell() = c.from;
    Click(c.button);
    AnswerAll();
    EXPECT_EQ(Cell().column, c.to.column) << int(c.timing);
    EXPECT_EQ(Cell().row, c.to.row) << int(c.timing);
  }
}

TEST_F(WarpPatternTest, BarsSendTheirValueAtTheEndOfAMoveAndReadTheGridBack) {
  Connect();
  ShowPage();
  S().Image.WindowSetup.Entry(0)[5] = 3;
  Cell() = {12, 5};
  EnterRawGrid();
  EXPECT_EQ(Text("STGridXVal"), "0");
  EXPECT_EQ(Text("STGridYVal"), "0");
  EXPECT_EQ(page->SBGridY()->value(), 50);

  // The operator's drag: the read-out follows the thumb, and only the
  // release sends the value.
  ASSERT_TRUE(test::DragBarTo(page->SBGridX(), 70));
  // The drag may stop short of 70, so the test reads where the bar landed and expects that value
  // to be sent.
  const int dropped = page->SBGridX()->value();
  EXPECT_EQ(Text("STGridXVal"), QString::number(dropped - 50)) << "the read-out follows the bar";
  ASSERT_EQ(link.frames.size(), 1u);
  // Byte 10 selects what is adjusted: 1 for the X bar here, 0 for the Y bar and 2 for Reset below.
  EXPECT_EQ(Frame(0), Bytes(Request(0x6202).U8(8, 0xB5).U8(9, kTcp).U8(10, 1).U8(
                          11, static_cast<uint8_t>(dropped))));
  EXPECT_EQ(Count(), 0) << "the tool's grid changes only by the read";
  box.rawGridCount = 1;
  // The adjust's answer leads to a raw-grid read of window 0 (0x600F). Its answer carries the
  // count and, from byte 12, the entry (12, 5, 70, 50), so X reads 70 - 50 = 20.
  AnswerOne();
  EXPECT_EQ(Frame(1), Bytes(Request(0x600F).U32(8, 0)));
  AnswerOne([](std::vector<uint8_t>& r) {
    const uint8_t entry[] = {12, 5, 70, 50};
    std::copy(std::begin(entry), std::end(entry), r.begin() + 12);
  });
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Text("STGridXVal"), "20");
  EXPECT_EQ(S().ConversationStep, 0u);

  Clear();
  page->SBGridY()->UserMove({10});
  // A Y move to 10 sends 0 in byte 10 and the value 10 in byte 11.
  EXPECT_EQ(Frame(0), Bytes(Request(0x6202).U8(8, 0xB5).U8(9, kTcp).U8(10, 0).U8(11, 10)));
  AnswerAll();
  Clear();
  Click("BtnGridRest");
  EXPECT_EQ(Frame(0), Bytes(Request(0x6202).U8(8, 0xB5).U8(9, kTcp).U8(10, 2).U8(11, 0)));
  // The box reports 200 entries; the tool keeps 100 in its RawGridInfo.
  box.rawGridCount = 200;
  AnswerAll();
  EXPECT_EQ(Count(), 100) << "a count above 100 reads as 100";
}

TEST_F(WarpPatternTest, RawGridControlsWaitForTheExchangeBeforeThem) {
  Connect();
  ShowPage();
  S().Image.WindowSetup.Entry(0)[5] = 3;
  EnterRawGrid();
  Click("BtnCurRight");  // its answer is awaited
  Clear();
  // The cell is saved while BtnCurRight's exchange is open, to show that none of the controls
  // below moves it.
  const RawGridCell cell = Cell();
  page->SBGridX()->UserMove({90});
  EXPECT_EQ(page->SBGridX()->value(), 50) << "the bar goes back to the grid's value";
  EXPECT_EQ(Text("STGridXVal"), "0");
  Click("BtnGridRest");
  // The page's own cell move is refused here just like the cursor buttons.
  page->MoveRawGridCell(1, 0);
  ChoosePattern(4);
  EXPECT_EQ(page->CBPatternSel1()->currentIndex(), 0) << "the list goes back";
  EXPECT_EQ(S().Tools[0].PatternIndex, 0);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(Cell().column, cell.column);
  // BtnGrid shows its group even then, but starts nothing.
  Click("BtnWP3x3");
  Click("BtnGrid");
  EXPECT_TRUE(page->GBGrid()->isVisible());
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(WarpPatternTest, OffLineRawGridShowsItsGroupAndSendsNothing) {
  ShowPage();
  Click("BtnGrid");
  EXPECT_TRUE(page->GBGrid()->isVisible());
  Click("BtnCurRight");
  // Without a connection the cell moves locally, and no step opens.
  EXPECT_EQ(Cell().column, 1);
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_TRUE(link.frames.empty());
  // A second ShowPage reloads the tab, which leaves Raw Grid but keeps window 0's cell.
  ShowPage();
  EXPECT_FALSE(page->GBGrid()->isVisible()) << "the tab's load ends Raw Grid";
  EXPECT_EQ(Cell().column, 1);
}

TEST_F(WarpPatternTest, RawGridControls) {
  // State before any page show: a 0-100 range with no page step, X at 50 and Y at 75. The position
  // label is in its compact "X:0 - Y:0" form, unlike the spaced form written once a cell is
  // selected.
  EXPECT_EQ(page->SBGridX()->maximum(), 100);
  EXPECT_EQ(page->SBGridX()->pageStep(), 0);
  EXPECT_EQ(page->SBGridX()->value(), 50);
  EXPECT_EQ(page->SBGridY()->value(), 75);
  EXPECT_EQ(Text("STGridXYPos"), "X:0 - Y:0");
  EXPECT_EQ(Text("STGridXVal"), "0");
  EXPECT_EQ(Text("STGridYVal"), "0");
  EXPECT_EQ(form->findChild<QPushButton*>("BtnGridRest")->text(), "Reset");
  // Each raw-grid bar and read-out must carry an accessible name.
  for (const char* name : {"SBGridX", "SBGridY", "STGridXVal", "STGridYVal", "STGridXYPos"})
    EXPECT_FALSE(form->findChild<QWidget*>(name)->accessibleName().isEmpty()) << name;
}

}  // namespace
}  // namespace lumera
