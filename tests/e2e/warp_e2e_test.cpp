/*
 * Drives the warp page of the main form against the simulator and checks, after each exchange,
 * that the tool's warp grid, mode, corners and curve equal what the box reports and that the drawn
 * lattice matches one laid out from the box's data. Start launches the simulator with each test's
 * options, connects, reads the box and opens the warp page. Click presses a button found by object
 * name and requires a frame sent, the conversation finished and the form enabled. The tests cover
 * mode buttons, point, row and column moves and resets, a mode code with no button, the pattern,
 * grid value and raw grid, and the keyboard.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "support/bar_drag.h"
#include "support/boxsim_process.h"
#include "support/choose_item.h"
#include "support/fake_message_boxes.h"
#include "support/pumped_link.h"
#include "support/recording_pauser.h"
#include "warp/warp_lattice_view.h"
#include "warp/warp_page.h"

namespace lumera {
namespace {

using test::PumpedLink;

class WarpE2eTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> options) {
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM is not set";
    std::string error;
    ASSERT_TRUE(box.Start(options, &error)) << error;
    ASSERT_TRUE(link.Connect(box.Port()));
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->show();
    ASSERT_TRUE(link.ConnectAndRead(*form));
    page = dynamic_cast<WarpPage*>(form->PageHandler(kPageWarpAdjust));
    ASSERT_NE(page, nullptr);
    form->PCMain()->setCurrentIndex(kPageWarpAdjust);
    ASSERT_TRUE(link.Pump(*form));
  }
  BoxSession& S() { return form->Session(); }

  // The box's warp, asked for outside any chain.
  std::vector<uint8_t> BoxGrid(unsigned w) {
    std::vector<uint8_t> grid;
    // Two reads of 85 entries each, from 0 and from 85; each reply carries 340 bytes from byte 12,
    // so the 680 bytes joined here line up with one window's grid entry in the image.
    for (uint16_t first : {0, 85}) {
      // Clearing the buffer first makes every field not set below go out as zero.
      ClearBuffer(S().TxBuffer);
      FrameRef tx = S().TxFrame();
      tx.SetCode(FrameCode::ReadWarpGrid);
      tx.SetU16(8, static_cast<uint16_t>(w));
      tx.SetU16(10, first);
      form->Sender().SendFrame();
      EXPECT_TRUE(link.Pump(*form));
      grid.insert(grid.end(), link.last.begin() + 12, link.last.begin() + 352);
    }
    return grid;
  }
  std::vector<uint8_t> BoxExtras() {
    // Bytes 8 to 267 of the reply, 260 in all: 4 mode bytes, 64 of corners from offset 4 and 192
    // of curve from offset 68, the order in which ToolExtras joins the image blocks.
    form->Sender().SendRequest(FrameCode::ReadWarpExtras);
    EXPECT_TRUE(link.Pump(*form));
    return {link.last.begin() + 8, link.last.begin() + 268};
  }
  std::vector<uint8_t> ToolExtras() {
    std::vector<uint8_t> out(S().Image.WarpMode.bytes.begin(), S().Image.WarpMode.bytes.end());
    out.insert(out.end(), S().Image.WarpCorners.bytes.begin(), S().Image.WarpCorners.bytes.end());
    out.insert(out.end(), S().Image.WarpCurve.bytes.begin(), S().Image.WarpCurve.bytes.end());
    return out;
  }
  // The tool's warp equals the box's, and the lattice is drawn from it.
  void ExpectInLine(const char* what) {
    const unsigned w = S().SelectedWindow;
    const std::vector<uint8_t> grid = BoxGrid(w);
    const uint8_t* tool = S().Image.WarpGrid.Entry(w);
    EXPECT_EQ(grid, std::vector<uint8_t>(tool, tool + 680)) << what;
    const std::vector<uint8_t> extras = BoxExtras();
    std::vector<uint8_t> toolExtras = ToolExtras();
    // The box reports corner warp as 1 after a corner write; the tool keeps
    // the code it had, with its 2x2 flag.
    if (S().Image.CornerModeFlag.bytes[w]) toolExtras[w] = extras[w];
    EXPECT_EQ(extras, toolExtras) << what;

    // A copy of the image with the box's grid, corners and curve put in is laid out afresh, and
    // every drawn mark must equal its counterpart, so the lattice is shown from data equal to the
    // box's.
    SettingsImage boxImage = S().Image;
    std::memcpy(boxImage.WarpGrid.Entry(w), grid.data(), 680);
    std::memcpy(boxImage.WarpCorners.Data(), extras.data() + 4, 64);
    std::memcpy(boxImage.WarpCurve.Data(), extras.data() + 68, 192);
    const LatticeLayout& drawn = page->Lattice()->CurrentLayout();
    LatticeLayout expected;
    LayOutLattice(page->Lattice()->Input(), boxImage, w, expected);
    ASSERT_EQ(drawn.markCount, expected.markCount) << what;
    for (std::size_t i = 0; i < drawn.markCount; ++i) {
      EXPECT_DOUBLE_EQ(drawn.marks[i].x, expected.marks[i].x) << what << " point " << i;
      EXPECT_DOUBLE_EQ(drawn.marks[i].y, expected.marks[i].y) << what << " point " << i;
    }
  }
  void Click(const char* name) {
    auto* b = form->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    const int before = link.sent;
    b->click();
    EXPECT_GT(link.sent, before) << name << " sent nothing";
    ASSERT_TRUE(link.Pump(*form)) << name;
    // A zero ConversationStep and an enabled form show that the whole chain the click started has
    // ended.
    EXPECT_EQ(S().ConversationStep, 0u) << name;
    EXPECT_TRUE(form->isEnabled()) << name;
  }

  test::BoxsimProcess box;
  PumpedLink link;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  WarpPage* page = nullptr;
};

TEST_F(WarpE2eTest, ModesMovesLinesAndResetsKeepTheBoxAndTheImageEqual) {
  Start({"--model", "0x14"});
  ExpectInLine("after the read");
  EXPECT_TRUE(page->ModeButtonAt(WarpPage::k3x3)->isChecked());

  Click("BtnWP17x9");
  // Byte 0 of the extras is window 0's mode code as the box holds it: 5 after 17x9, then 4 for
  // 9x5, 7 for WALL and 2 for 3x3.
  EXPECT_EQ(BoxExtras()[0], 5);
  for (const char* b :
       {"BtnCurRight", "BtnCurRight", "BtnCurDown", "BtnMoveRight", "BtnMoveRight", "BtnMoveDown"})
    Click(b);
  // Point 17 + 2 is row 1, column 2 of the 17-wide grid, where the cursor moves left it; two right
  // moves and one down take it from 600,600 to 616,608, 8 per step, and the readout shows the 16.
  EXPECT_EQ(GetPoint(S().Image.WarpGrid.Entry(0), 17 + 2), (Point{616, 608}));
  EXPECT_EQ(page->WPLRVal()->text(), "16");
  ExpectInLine("17x9 point moves");

  page->RBHLine()->setChecked(true);
  Click("BtnMoveUp");
  // Point 17 + 9 was never moved as a point, so its y of 592, 8 above 600, comes from the row move
  // alone.
  EXPECT_EQ(GetPoint(S().Image.WarpGrid.Entry(0), 17 + 9).y, 592);
  ExpectInLine("a row moved up");
  page->RBVLine()->setChecked(true);
  Click("BtnMoveLeft");
  ExpectInLine("a column moved left");
  page->RBPoint()->setChecked(true);

  Click("BtnWPReset");
  EXPECT_EQ(GetPoint(S().Image.WarpGrid.Entry(0), 17 + 2), (Point{600, 600}));
  ExpectInLine("grid reset");

  Click("BtnWP9x5");
  Click("BtnCurRight");
  Click("BtnMoveLeft");
  EXPECT_EQ(BoxExtras()[0], 4);
  ExpectInLine("9x5");

  Click("BtnWPWall");
  for (const char* b : {"BtnCurRight", "BtnMoveRight", "BtnCurDown", "BtnMoveUp"}) Click(b);
  EXPECT_EQ(BoxExtras()[0], 7);
  ExpectInLine("WALL moves");
  Click("BtnWPReset");
  EXPECT_EQ(S().Tools[0].WarpCursor.column, 0);
  ExpectInLine("WALL reset");

  Click("BtnWP2x2");
  for (const char* b : {"BtnMoveDown", "BtnCurLeft", "BtnMoveLeft", "BtnMoveLeft"}) Click(b);
  // Corner 1 ends 16 to the left with y unchanged, so the earlier down move fell on the corner the
  // cursor held before it moved left.
  EXPECT_EQ(GetPoint(S().Image.WarpCorners.Entry(0), 1), (Point{584, 600}));
  ExpectInLine("2x2 moves");
  Click("BtnWPReset");
  ExpectInLine("2x2 reset");
  EXPECT_EQ(GetPoint(S().Image.WarpCorners.Entry(0), 1), (Point{600, 600}));

  // Back to a grid mode from 2x2, on another window.
  Click("BtnWin2");
  Click("BtnWP5x3");
  Click("BtnMoveDown");
  // Window 2's mode is read from byte 1 of the extras.
  EXPECT_EQ(BoxExtras()[1], 3);
  ExpectInLine("window 2");
}

TEST_F(WarpE2eTest, CodesWithoutAButtonReadAsTwoByTwo) {
  // Mode 6 has no mode button; the page shows it as 2x2, raises the 2x2 flag and draws four marks.
  Start({"--model", "0x24", "--warp-mode", "6"});
  EXPECT_TRUE(page->ModeButtonAt(WarpPage::k2x2)->isChecked());
  EXPECT_EQ(S().Image.CornerModeFlag.bytes[0], 1);
  EXPECT_EQ(page->Lattice()->CurrentLayout().markCount, 4u);
  Click("BtnMoveRight");
  EXPECT_EQ(GetPoint(S().Image.WarpCorners.Entry(0), 0), (Point{608, 600}));
  ExpectInLine("2x2 on a box that reported 6");
  Click("BtnWP3x3");
  EXPECT_EQ(BoxExtras()[0], 2);
  ExpectInLine("3x3");
}

// The pattern, the grid value and a raw-grid edit reach the box; the box's
// log shows the pattern, its reads show the rest.
TEST_F(WarpE2eTest, PatternGridValueAndRawGridReachTheBox) {
  char logPath[] = "/tmp/lumera-warp-e2e-XXXXXX";
  // mkstemp makes a unique file; the descriptor is closed because the simulator opens the log by
  // path.
  const int fd = ::mkstemp(logPath);
  ASSERT_GE(fd, 0);
  ::close(fd);
  Start({"--model", "0x14", "--log", logPath});

  test::ChooseItem(page->CBPatternSel1(), 6);
  ASSERT_TRUE(link.Pump(*form));
  page->TBGrid()->setFocus();
  QTest::keyClick(page->TBGrid(), Qt::Key_PageUp);
  ASSERT_TRUE(link.Pump(*form));
  form->Sender().SendRequest(FrameCode::ReadSystemInfo);
  ASSERT_TRUE(link.Pump(*form));
  // The setup entry of window 0 starts at byte 48 of the reply, so byte 60 holds its byte 12.
  EXPECT_EQ(link.last[48 + 12], 36);
  EXPECT_EQ(S().Image.WindowSetup.Entry(0)[12], 36);

  Click("BtnGrid");
  for (const char* b : {"BtnCurRight", "BtnCurRight", "BtnCurDown"}) Click(b);
  // In raw-grid mode the cursor moves by cells: two right and one down give column 2, row 1.
  EXPECT_EQ(form->findChild<QLabel*>("STGridXYPos")->text(), "X : 2 - Y : 1");
  // Each bar dragged with the mouse and released: the box takes the value
  // and the read that follows brings it back.
  auto drag = [&](TScrollBarEx* bar, int position) {
    EXPECT_TRUE(test::DragBarTo(bar, position));
    EXPECT_TRUE(link.Pump(*form));
    return static_cast<uint8_t>(bar->value());
  };
  const uint8_t x = drag(page->SBGridX(), 70);
  const uint8_t y = drag(page->SBGridY(), 30);
  // The labels show the bar value less 50, so a drag to 70 reads 20.
  EXPECT_EQ(form->findChild<QLabel*>("STGridXVal")->text(), QString::number(x - 50));
  EXPECT_EQ(form->findChild<QLabel*>("STGridYVal")->text(), QString::number(y - 50));
  auto boxGrid = [&] {
    ClearBuffer(S().TxBuffer);
    S().TxFrame().SetCode(FrameCode::ReadRawGrid);
    form->Sender().SendFrame();
    EXPECT_TRUE(link.Pump(*form));
    // 404 bytes from byte 8: byte 0 is window 0's flag, and from byte 4 a 400-byte grid whose
    // first four bytes here are column, row, x and y of the edited cell.
    return std::vector<uint8_t>(link.last.begin() + 8, link.last.begin() + 412);
  };
  std::vector<uint8_t> grid = boxGrid();
  EXPECT_EQ(grid[0], 1);
  EXPECT_EQ(std::vector<uint8_t>(grid.begin() + 4, grid.begin() + 8),
            (std::vector<uint8_t>{2, 1, x, y}));
  EXPECT_EQ(S().Image.RawGridInfo.bytes[0], 1);
  EXPECT_EQ(std::memcmp(S().Image.RawGrid.Entry(0), grid.data() + 4, 400), 0);

  // The rest button clears the flag on both sides and returns the bar to 50, which the label shows
  // as 0.
  Click("BtnGridRest");
  grid = boxGrid();
  EXPECT_EQ(grid[0], 0);
  EXPECT_EQ(S().Image.RawGridInfo.bytes[0], 0);
  EXPECT_EQ(form->findChild<QLabel*>("STGridXVal")->text(), "0");
  EXPECT_EQ(page->SBGridX()->value(), 50);

  std::ifstream log(logPath);
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  ::unlink(logPath);
  EXPECT_NE(text.find("> 6201 PatternSelect    A5 0F"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find("> 6100 SendCommand      s00GRD+036"), std::string::npos);
}

// The keyboard drives the box: each key's exchange ends with the tool's warp
// equal to the box's.
TEST_F(WarpE2eTest, KeysReachTheBox) {
  Start({"--model", "0x14"});
  QWidget* focus = page->CBPatternSel1();
  auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const char* what) {
    focus->setFocus();
    const int before = link.sent;
    QTest::keyClick(focus, key, modifiers);
    EXPECT_GT(link.sent, before) << what << " sent nothing";
    ASSERT_TRUE(link.Pump(*form)) << what;
    EXPECT_EQ(S().ConversationStep, 0u) << what;
  };
  press(Qt::Key_M, Qt::NoModifier, "M");
  EXPECT_EQ(BoxExtras()[0], 3);
  EXPECT_TRUE(page->ModeButtonAt(WarpPage::k5x3)->isChecked());
  press(Qt::Key_Right, Qt::ControlModifier, "Ctrl+Right");
  press(Qt::Key_Right, Qt::ShiftModifier, "Shift+Right");
  press(Qt::Key_Down, Qt::NoModifier, "Down");
  EXPECT_EQ(page->WPLRVal()->text(), "1");
  EXPECT_EQ(page->WPUDVal()->text(), "8");
  ExpectInLine("point keys");

  // L goes straight to keyClick rather than press, which would require a send; it only has to
  // check the row button.
  QTest::keyClick(focus, Qt::Key_L);
  EXPECT_TRUE(page->RBHLine()->isChecked());
  press(Qt::Key_Up, Qt::NoModifier, "a row up");
  ExpectInLine("line key");
  press(Qt::Key_R, Qt::NoModifier, "R");
  ExpectInLine("reset key");

  press(Qt::Key_2, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+2");
  EXPECT_EQ(S().SelectedWindow, 1u);
  EXPECT_TRUE(form->WindowButton(1)->isChecked());

  Click("BtnGrid");
  // In raw-grid mode Ctrl+Right moves the cell cursor and a plain Right raises the cell's x by
  // one: column 1, row 0, x 51, y 50, and the label reads 51 - 50 = 1.
  press(Qt::Key_Right, Qt::ControlModifier, "the next cell");
  EXPECT_EQ(form->findChild<QLabel*>("STGridXYPos")->text(), "X : 1 - Y : 0");
  press(Qt::Key_Right, Qt::NoModifier, "a raw grid value");
  EXPECT_EQ(S().Image.RawGridInfo.bytes[1], 1);
  EXPECT_EQ(std::vector<uint8_t>(S().Image.RawGrid.Entry(1), S().Image.RawGrid.Entry(1) + 4),
            (std::vector<uint8_t>{1, 0, 51, 50}));
  EXPECT_EQ(form->findChild<QLabel*>("STGridXVal")->text(), "1");
}

}  // namespace
}  // namespace lumera
