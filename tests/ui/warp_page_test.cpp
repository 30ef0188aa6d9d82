/*
 * Drives the Warp Adjust page through the fixture's main window and checks both its widgets and
 * the frames it sends over the recording link. Each test writes the selected window's mode, corner
 * flag, cursor and points straight into the session, shows the page, then clicks buttons or
 * presses the lattice and compares link.frames with byte vectors built by Request. Replies come
 * from the scripted box through AnswerOne or AnswerAll, so a test decides exactly when each
 * awaited answer arrives. ConversationStep, Busy and the form's enabled state show whether an
 * exchange is still open.
 */
#include "warp/warp_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>

#include "app/main_form.h"
#include "conversation/reply_watchdog.h"
#include "dialogs/bit_btn_ez.h"
#include "link/frame_codes.h"
#include "warp/warp_lattice_view.h"
#include "warp_fixture.h"

namespace lumera {
namespace {

using test::At;
using test::kTcp;
using test::Request;

// Empty subclass, so every test below shares the fixture's setup under one suite name.
class WarpPageTest : public test::WarpFixture {};

// Checks captions, object names and slider ranges fixed when the page is built; nothing is
// connected, so no frames are involved.
TEST_F(WarpPageTest, ControlsCaptionsAndRanges) {
  // Rows follow the order of WarpPage::ModeButton, because the loop indexes this table by the
  // enum's value.
  const char* modes[][2] = {{"BtnWP2x2", "2x2"},    {"BtnWP3x3", "3x3"},   {"BtnWP5x3", "5x3"},
                            {"BtnWP9x5", "9x5"},    {"BtnWP17x9", "17x9"}, {"BtnWPWall", "WALL"},
                            {"BtnGrid", "Raw Grid"}};
  for (int i = 0; i < WarpPage::kModeButtons; ++i) {
    QAbstractButton* b = ModeButton(static_cast<WarpPage::ModeButton>(i));
    EXPECT_EQ(b->objectName(), modes[i][0]);
    EXPECT_EQ(b->text(), modes[i][1]);
    EXPECT_TRUE(b->isCheckable());
    EXPECT_FALSE(b->accessibleName().isEmpty());
  }
  EXPECT_EQ(form->findChild<QGroupBox*>("GPWPMode")->title(), "Mode ");
  EXPECT_EQ(form->findChild<QGroupBox*>("GBCursor")->title(), "Adjust Point Select");
  EXPECT_EQ(page->RBPoint()->text(), "Point Adjust");
  EXPECT_TRUE(page->RBPoint()->isChecked());
  EXPECT_EQ(page->RBHLine()->text(), "H Line Adjust");
  EXPECT_EQ(page->RBVLine()->text(), "V Line Adjust");
  for (const char* arrow : {"BtnCurLeft", "BtnCurUp", "BtnCurDown", "BtnCurRight", "BtnMoveUp",
                            "BtnMoveDown", "BtnMoveLeft", "BtnMoveRight"}) {
    auto* b = form->findChild<TBitBtnEZ*>(arrow);
    ASSERT_NE(b, nullptr) << arrow;
    EXPECT_FALSE(b->accessibleName().isEmpty()) << arrow;
  }
  EXPECT_EQ(form->findChild<QPushButton*>("BtnWPReset")->text(), "Reset");
  // The change-step bar runs from 1 to 64 and starts at 8, which its label shows.
  EXPECT_EQ(page->TBAdjustStep2()->minimum(), 1);
  EXPECT_EQ(page->TBAdjustStep2()->maximum(), 64);
  EXPECT_EQ(page->TBAdjustStep2()->pageStep(), 4);
  EXPECT_EQ(page->STAdjustValue2()->text(), "8");
  EXPECT_EQ(form->findChild<QGroupBox*>("GBStep")->title(), "Change step");
  EXPECT_EQ(page->CBPatternSel1()->count(), 7);
  EXPECT_EQ(page->CBPatternSel1()->itemText(6), "Transparent");
  // The grid bar runs from 8 to 120 in steps of 2 and starts at 32.
  EXPECT_EQ(page->TBGrid()->minimum(), 8);
  EXPECT_EQ(page->TBGrid()->maximum(), 120);
  EXPECT_EQ(page->TBGrid()->singleStep(), 2);
  EXPECT_EQ(page->TBGrid()->pageStep(), 4);
  EXPECT_EQ(page->STGridVal()->text(), "32");
  EXPECT_EQ(form->findChild<QGroupBox*>("GBPattern")->title(), "Pattern");
  EXPECT_EQ(page->Lattice()->parentWidget(), page->GBWarpAdjust());
  // The grid group starts hidden; it is checked against the form, because the form itself is
  // shown.
  EXPECT_FALSE(page->GBGrid()->isVisibleTo(form.get()));
}

// A readout is the stored value minus a neutral: 600 for grid points (mode 5) and 1200 for curve
// points (mode 7), so {0, 2400} in mode 7 reads -1200 and 1200.
TEST_F(WarpPageTest, ReadoutsShowTheValueAboveTheNeutral) {
  Mode() = 5;
  SetPoint(S().Image.WarpGrid.Entry(0), 0, {600, 600});
  ShowPage();
  EXPECT_EQ(X(), "0");
  EXPECT_EQ(Y(), "0");
  Mode() = 7;
  SetPoint(S().Image.WarpCurve.Entry(0), 0, {0, 2400});
  ShowPage();
  EXPECT_EQ(X(), "-1200");
  EXPECT_EQ(Y(), "1200");
  // A value the range does not hold is shown as it came.
  Mode() = 5;
  // 65535 - 600 = 64935 and 1300 - 600 = 700; the readout neither clamps nor folds the sign.
  SetPoint(S().Image.WarpGrid.Entry(0), 0, {65535, 1300});
  ShowPage();
  EXPECT_EQ(X(), "64935");
  EXPECT_EQ(Y(), "700");
}

// Showing the page picks the mode button from the stored mode and corner flag and sends nothing.
// Codes 2 to 5 map to 3x3 through 17x9 and code 7 to WALL. Any other code, or a set flag, shows
// 2x2, and the line radios are enabled only for the four grid modes.
TEST_F(WarpPageTest, TheTabShowsTheWindowsModeWithoutRunningIt) {
  const struct {
    uint8_t mode;
    uint8_t flag;
    WarpPage::ModeButton shown;
    bool lines;
  } cases[] = {
      {2, 0, WarpPage::k3x3, true},  {3, 0, WarpPage::k5x3, true},   {4, 0, WarpPage::k9x5, true},
      {5, 0, WarpPage::k17x9, true}, {7, 0, WarpPage::kWall, false}, {0, 0, WarpPage::k2x2, false},
      {1, 0, WarpPage::k2x2, false}, {6, 0, WarpPage::k2x2, false},  {9, 0, WarpPage::k2x2, false},
      {3, 1, WarpPage::k2x2, false}, {7, 1, WarpPage::k2x2, false}};
  // H Line is checked first, so the cases that disable the line radios can show the choice falling
  // back to Point.
  page->RBHLine()->setChecked(true);
  for (const auto& c : cases) {
    Mode() = c.mode;
    CornerFlag() = c.flag;
    ShowPage();
    EXPECT_TRUE(ModeButton(c.shown)->isChecked()) << int(c.mode) << "/" << int(c.flag);
    // For an unknown code with a zero flag this expects the show to set the flag, because 2x2 is
    // shown, while the mode byte stays as it was.
    EXPECT_EQ(CornerFlag() != 0, c.shown == WarpPage::k2x2) << int(c.mode);
    EXPECT_EQ(Mode(), c.mode) << "the code is kept";
    EXPECT_EQ(page->RBHLine()->isEnabled(), c.lines);
    EXPECT_EQ(page->RBVLine()->isEnabled(), c.lines);
    EXPECT_TRUE(c.lines || page->RBPoint()->isChecked());
  }
  EXPECT_TRUE(link.frames.empty()) << "off-line a show sends nothing";
}

// Both model bytes get the cursor select, whose index is row * 17 + column (2 * 17 + 3 = 37 here),
// and the pattern frame. Only the model other than 0x19 also gets the two further frames.
TEST_F(WarpPageTest, ConnectedShowMarksTheCursorThenPatternMarkerAndBlendControl) {
  for (uint8_t model : {uint8_t{0x14}, uint8_t{0x19}}) {
    S().ModelByte = model;
    Connect();
    Mode() = 5;
    Cursor() = At(3, 2);
    S().Tools[0].PatternIndex = 6;
    ShowPage();  // (answers the exchange first time round)
    // ShowPage has already answered and cleared the first show's frames, so only this second
    // show's frames are compared; step 2013 stays open until they are answered.
    page->Show();
    EXPECT_EQ(S().ConversationStep, 2013u);
    AnswerAll();
    EXPECT_EQ(S().ConversationStep, 0u);
    std::vector<std::vector<uint8_t>> expected = {
        Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 2 * 17 + 3)),
        Bytes(Request(0x6201).U8(8, 0xA5).U8(9, 0x0F))};
    if (model != 0x19) {
      expected.push_back(
          Bytes(Request(0x6120).U8(9, 4).U8(10, 1).U8(12, 0xAE).U8(13, kTcp).U8(14, 0)));
      expected.push_back(Bytes(Request(0x6100).Command("s00EBC+000\r\n")));
    }
    EXPECT_EQ(link.frames, expected) << std::hex << int(model);
    Clear();
  }
}

// Clicking 3x3 while connected sets mode 2, puts the cursor column back to 0 and makes the form
// busy and disabled. It then sends one chain: the mode command, a select of cursor 0, a 0x600E
// frame and two 0x600C reads at offsets 0 and 85.
TEST_F(WarpPageTest, AGridModeChangeIsOneChainOfWholeFrames) {
  Connect();
  Mode() = 5;
  ShowPage();
  Cursor() = At(4, 2);
  S().SelectedWindow = 0;
  Click("BtnWP3x3");
  EXPECT_TRUE(ModeButton(WarpPage::k3x3)->isChecked());
  EXPECT_EQ(Mode(), 2);
  EXPECT_EQ(Cursor().column, 0);
  EXPECT_TRUE(form->Busy());
  EXPECT_FALSE(form->isEnabled());
  AnswerAll();
  const std::vector<std::vector<uint8_t>> expected = {
      Bytes(Request(0x6100).Command("s00WPM+002\r\n")),
      Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 0)),
      Bytes(Request(0x600E).U16(8, 0)),
      Bytes(Request(0x600C).U16(8, 0).U16(10, 0)),
      Bytes(Request(0x600C).U16(8, 0).U16(10, 85)),
  };
  EXPECT_EQ(link.frames, expected);
  // The grid copy is filled from two replies whose payloads start at byte 12: the offset-85 read
  // fills bytes 340 onwards, and the offset-0 read fills the first 340.
  const auto second = box.Answer(link.frames[4]);
  EXPECT_EQ(std::memcmp(S().Image.WarpGrid.Entry(0) + 340, second.data() + 12, 340), 0);
  const auto first = box.Answer(link.frames[3]);
  EXPECT_EQ(std::memcmp(S().Image.WarpGrid.Entry(0), first.data() + 12, 340), 0);
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_FALSE(form->Busy());
  EXPECT_TRUE(form->isEnabled());
  // Once the chain ends, the readout is refreshed from the reread point 0, minus the 600 neutral.
  EXPECT_EQ(X(), QString::number(GridPoint(0).x - 600));
  EXPECT_TRUE(page->RBHLine()->isEnabled());
}

// Choosing 2x2 from mode 4 leaves the mode byte at 4 and sets the corner flag instead. Under step
// 1032 it writes the y of corner 0 (590) and then selects cursor 0. The readout becomes 610 - 600
// = 10 and 590 - 600 = -10.
TEST_F(WarpPageTest, TwoByTwoSwitchesTheBoxWithACornerWriteAndKeepsTheCode) {
  Connect();
  Mode() = 4;
  ShowPage();
  SetPoint(S().Image.WarpCorners.Entry(0), 0, {610, 590});
  Cursor() = At(16, 8);
  // V Line is checked, so the test can see 2x2 disable the line radios and fall back to Point.
  page->RBVLine()->setChecked(true);
  Click("BtnWP2x2");
  EXPECT_EQ(CornerFlag(), 1);
  EXPECT_EQ(Mode(), 4);
  EXPECT_EQ(S().ConversationStep, 1032u);
  EXPECT_TRUE(form->Busy());
  EXPECT_FALSE(page->RBHLine()->isEnabled());
  EXPECT_TRUE(page->RBPoint()->isChecked());
  AnswerAll();
  const std::vector<std::vector<uint8_t>> expected = {
      Bytes(Request(0x62A9).U8(8, 0xA7).U8(9, kTcp).U8(10, 0).U16(12, 590)),
      Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 0)),
  };
  EXPECT_EQ(link.frames, expected);
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_FALSE(form->Busy());
  EXPECT_EQ(X(), "10");
  EXPECT_EQ(Y(), "-10");
}

// WALL sends mode code 7 and selects the current cursor again (2 * 17 + 2 = 36) instead of
// resetting it. It does no grid reread, so only two frames go out.
TEST_F(WarpPageTest, WallKeepsTheCursorAndSendsItsMode) {
  Connect();
  Mode() = 4;
  ShowPage();
  Cursor() = At(2, 2);
  Click("BtnWPWall");
  EXPECT_EQ(Mode(), 7);
  EXPECT_EQ(Cursor().column, 2);
  EXPECT_EQ(Cursor().row, 2);
  AnswerAll();
  EXPECT_EQ(link.Command(0), "s00WPM+007\r\n");
  EXPECT_EQ(Frame(1), Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 2 * 17 + 2)));
  EXPECT_EQ(link.frames.size(), 2u);
  EXPECT_FALSE(form->Busy());
  // Curve point 0 is shown for (2, 2); a right move reaches curve point 1.
  SetPoint(S().Image.WarpCurve.Entry(0), 1, {1300, 1100});
  Click("BtnCurRight");
  EXPECT_EQ(X(), "100");
  EXPECT_EQ(Y(), "-100");
}

TEST_F(WarpPageTest, SinglePointMovesClampSendAndTakeTheBoxsValue) {
  Connect();
  // Each case sends one point write, checks that the changed coordinate equals the value in the
  // frame, then answers 1234 and checks that both the copy and the readout take it. With the
  // default step of 8, starts of 4 and 1196 clamp to 0 and 1200, fine step turns 600 into 601, and
  // a WALL curve point at 2398 clamps to 2400. 1234 reads 634 for grid and corner points and 34
  // for curve points.
  const struct {
    uint8_t mode;
    uint8_t flag;
    WarpCursorPos cursor;
    const char* button;
    Point start;
    bool fine;
    Request sent;
    QString shownAfterReply;  // the box answers 1234
  } cases[] = {
      {5,
       0,
       At(3, 1),
       "BtnMoveLeft",
       {4, 600},
       false,
       Request(0x62A3).U8(8, 0xA1).U8(9, kTcp).U16(10, 0),
       "634"},
      {5,
       0,
       At(3, 1),
       "BtnMoveDown",
       {600, 1196},
       false,
       Request(0x62A4).U8(8, 0xA2).U8(9, kTcp).U16(10, 1200),
       "634"},
      {5,
       0,
       At(3, 1),
       "BtnMoveRight",
       {600, 600},
       true,
       Request(0x62A3).U8(8, 0xA1).U8(9, kTcp).U16(10, 601),
       "634"},
      {7,
       0,
       At(16, 4),
       "BtnMoveRight",
       {2398, 1200},
       false,
       Request(0x62AC).U8(8, 0xAA).U8(9, kTcp).U16(10, 2400),
       "34"},
      {2,
       1,
       At(16, 8),
       "BtnMoveUp",
       {600, 0},
       false,
       Request(0x62A9).U8(8, 0xA7).U8(9, kTcp).U8(10, 3).U16(12, 0),
       "634"},
      {0,
       0,
       At(16, 0),
       "BtnMoveRight",
       {1200, 600},
       false,
       Request(0x62A8).U8(8, 0xA6).U8(9, kTcp).U8(10, 1).U16(12, 1200),
       "634"},
  };
  for (const auto& c : cases) {
    Mode() = c.mode;
    CornerFlag() = c.flag;
    Cursor() = c.cursor;
    // The point reference is resolved from the mode and cursor, so the start lands in whichever
    // store (grid, curve or corners) the case's mode uses.
    const PointRef ref = MovePoint(WarpStateOf(S().Image, 0), c.cursor);
    SetWarpPoint(S().Image, 0, ref, c.start);
    page->SetFineStep(c.fine);
    Clear();
    Click(c.button);
    // Fine step is turned off straight after the click, so it cannot carry into the next case.
    page->SetFineStep(false);
    ASSERT_EQ(link.frames.size(), 1u) << c.button;
    EXPECT_EQ(Frame(0), Bytes(c.sent)) << c.button << " mode " << int(c.mode);
    const Point moved = GetWarpPoint(S().Image, 0, ref);
    const bool x =
        std::string(c.button) == "BtnMoveLeft" || std::string(c.button) == "BtnMoveRight";
    // Corner frames carry an index byte at 10 and the value at byte 12; grid and curve frames
    // carry the value at byte 10.
    EXPECT_EQ(x ? moved.x : moved.y,
              ReadU16(c.sent.bytes.data() + (ref.store == PointStore::Corners ? 12 : 10)));
    // Every payload word from byte 8 to byte 54 is set to 1234, so the value is found wherever the
    // page reads it.
    AnswerOne([](std::vector<uint8_t>& r) {
      for (std::size_t i = 8; i < 56; i += 2) WriteU16(r.data() + i, 1234);
    });
    EXPECT_EQ(S().ConversationStep, 0u);
    EXPECT_EQ(x ? X() : Y(), c.shownAfterReply) << c.button;
    const Point stored = GetWarpPoint(S().Image, 0, ref);
    EXPECT_EQ(x ? stored.x : stored.y, 1234);
  }
}

// At x = 0 a left move clamps to 0, the same value, and the write still goes out.
TEST_F(WarpPageTest, ClampedMoveThatChangesNothingIsStillSent) {
  Connect();
  Mode() = 5;
  Cursor() = At(0, 0);
  SetPoint(S().Image.WarpGrid.Entry(0), 0, {0, 600});
  Click("BtnMoveLeft");
  EXPECT_EQ(Frame(0), Bytes(Request(0x62A3).U8(8, 0xA1).U8(9, kTcp).U16(10, 0)));
}

// In 3x3 with H Line and the cursor at (8, 4), which is point 4 * 17 + 8 = 76, an up move sends
// one line frame using the bar's step of 8 even though fine step is on. It leaves the window
// enabled with a busy cursor and changes the copy only through the two rereads at offsets 0 and
// 85.
TEST_F(WarpPageTest, LineMovesCarryTheBarsStepAndReReadTheGrid) {
  Connect();
  Mode() = 2;
  ShowPage();
  Cursor() = At(8, 4);
  page->TBAdjustStep2()->setValue(8);
  page->RBHLine()->setChecked(true);
  page->SetFineStep(true);  // a line keeps the bar's step
  Click("BtnMoveUp");
  page->SetFineStep(false);
  const uint8_t row[] = {0xB3, 0x01, 0x54, 0x00, 0x08, 0x01};
  EXPECT_EQ(Frame(0), Bytes(Request(0x6120).U8(9, 6).U8(10, 2).Data(12, row, 6)));
  EXPECT_TRUE(form->BusyCursor());
  EXPECT_TRUE(form->isEnabled()) << "a line move leaves the window usable";
  EXPECT_EQ(GridPoint(76), (Point{600, 600})) << "the copy waits for the box";
  AnswerAll();
  ASSERT_EQ(link.frames.size(), 3u);
  EXPECT_EQ(Frame(1), Bytes(Request(0x600C).U16(8, 0).U16(10, 0).Data(12, row, 6)));
  EXPECT_EQ(Frame(2), Bytes(Request(0x600C).U16(8, 0).U16(10, 85).Data(12, row, 6)));
  EXPECT_FALSE(form->BusyCursor());
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(X(), QString::number(GridPoint(76).x - 600));
  EXPECT_EQ(Y(), QString::number(GridPoint(76).y - 600));

  // Changing to V Line changes only the six data bytes of the same frame code.
  Clear();
  page->RBVLine()->setChecked(true);
  Click("BtnMoveUp");
  const uint8_t column[] = {0xB3, 0x01, 0x90, 0x00, 0x08, 0x00};
  EXPECT_EQ(Frame(0), Bytes(Request(0x6120).U8(9, 6).U8(10, 2).Data(12, column, 6)));
}

// Reset sends a kind byte and then rereads; a grid mode rereads both grid halves with the reset
// data and keeps the cursor where it was.
TEST_F(WarpPageTest, ResetKindsAndTheirReReads) {
  Connect();
  // 17x9: kind 1, then both halves over the reset frame.
  Mode() = 5;
  ShowPage();
  Cursor() = At(5, 5);
  Click("BtnWPReset");
  EXPECT_FALSE(form->Busy()) << "the reset sets no hourglass";
  const uint8_t grid[] = {0xB2, kTcp, 1};
  AnswerAll();
  ASSERT_EQ(link.frames.size(), 3u);
  EXPECT_EQ(Frame(0), Bytes(Request(0x6120).U8(9, 3).U8(10, 2).Data(12, grid, 3)));
  EXPECT_EQ(Frame(1), Bytes(Request(0x600C).U16(10, 0).Data(12, grid, 3)));
  EXPECT_EQ(Frame(2), Bytes(Request(0x600C).U16(10, 85).Data(12, grid, 3)));
  EXPECT_EQ(Cursor().column, 5) << "a grid reset keeps the cursor";

  // 2x2 on window 2: kind 0, the extras of all windows, the cursor to (0, 0).
  for (auto [mode, flag, kind] : {std::tuple{3, 1, 0}, std::tuple{7, 0, 2}}) {
    S().SelectedWindow = 2;
    Mode(2) = static_cast<uint8_t>(mode);
    CornerFlag(2) = static_cast<uint8_t>(flag);
    ShowPage();
    Cursor(2) = At(16, 8);
    Click("BtnWPReset");
    AnswerAll();
    const uint8_t extras[] = {0xB2, kTcp, static_cast<uint8_t>(kind)};
    ASSERT_EQ(link.frames.size(), 3u);
    // These frames carry the window index 2 at byte 8, where the grid frames above carry 0.
    EXPECT_EQ(Frame(0), Bytes(Request(0x6120).U8(8, 2).U8(9, 3).U8(10, 2).Data(12, extras, 3)));
    EXPECT_EQ(Frame(1), Bytes(Request(0x600D).U8(8, 2).U8(9, 3).U8(10, 2).Data(12, extras, 3)));
    EXPECT_EQ(Frame(2), Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 0)));
    // One 0x600D reply fills all windows' mode bytes, corners and curves from consecutive payload
    // ranges: 4 bytes at 8, 64 at 12 and 192 at 76.
    const auto reply = box.Answer(link.frames[1]);
    EXPECT_EQ(std::memcmp(S().Image.WarpMode.Data(), reply.data() + 8, 4), 0);
    EXPECT_EQ(std::memcmp(S().Image.WarpCorners.Data(), reply.data() + 12, 64), 0);
    EXPECT_EQ(std::memcmp(S().Image.WarpCurve.Data(), reply.data() + 76, 192), 0);
    EXPECT_EQ(CornerFlag(2), flag) << "the flag is kept";
    EXPECT_EQ(Cursor(2).column, 0);
    EXPECT_EQ(Cursor(2).row, 0);
    EXPECT_EQ(S().ConversationStep, 0u);
  }
}

// A corner move waits under step 1040 for a reply with its own code. A reply recoded to 0x62A9
// carrying 77 is dispatched and ignored, leaving the step and the point unchanged. The next real
// reply's 555 is taken and reads 555 - 600 = -45.
TEST_F(WarpPageTest, ACornerStepWaitsForItsOwnCode) {
  Connect();
  Mode() = 2;
  CornerFlag() = 1;
  ShowPage();
  Cursor() = At(0, 0);
  Click("BtnMoveLeft");
  EXPECT_EQ(S().ConversationStep, 1040u);
  const auto x = GetPoint(S().Image.WarpCorners.Entry(0), 0).x;
  auto stray = box.Answer(link.frames[0]);
  WriteU32(stray.data() + 4, 0x62A9);
  WriteU16(stray.data() + 8, 77);
  form->DispatchReply(stray.data(), stray.size(), false);
  EXPECT_EQ(S().ConversationStep, 1040u);
  EXPECT_EQ(GetPoint(S().Image.WarpCorners.Entry(0), 0).x, x);
  AnswerValue(555);
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(GetPoint(S().Image.WarpCorners.Entry(0), 0).x, 555);
  EXPECT_EQ(X(), "-45");
}

// While a reply is awaited no control sends, and the mode buttons stay as
// they were.
TEST_F(WarpPageTest, NothingSendsWhileAReplyIsAwaited) {
  Connect();
  Mode() = 5;
  ShowPage();
  Cursor() = At(3, 3);
  Click("BtnMoveRight");
  ASSERT_EQ(S().ConversationStep, 1027u);
  Clear();
  // A copy of the image lets the test prove that none of the ignored clicks touched the stored
  // settings.
  const SettingsImage image = S().Image;
  for (const char* name : {"BtnWP2x2", "BtnWP3x3", "BtnWP9x5", "BtnWPWall", "BtnWPReset",
                           "BtnCurLeft", "BtnCurDown", "BtnMoveUp", "BtnMoveLeft"})
    Click(name);
  const LatticeLayout& l = page->Lattice()->CurrentLayout();
  // A press on the lattice's first mark is ignored as well while a reply is awaited.
  QTest::mouseClick(page->Lattice(), Qt::LeftButton, {},
                    QPoint(int(l.marks[0].x), int(l.marks[0].y)));
  EXPECT_TRUE(link.frames.empty());
  EXPECT_TRUE(S().Image == image);
  EXPECT_EQ(Cursor().column, 3);
  EXPECT_EQ(Cursor().row, 3);
  EXPECT_TRUE(ModeButton(WarpPage::k17x9)->isChecked());
  EXPECT_EQ(S().ConversationStep, 1027u);
  // The awaited answer lands in the point it was sent for.
  auto reply = test::ScriptedBox::Frame(FrameCode::WarpPointX);
  WriteU16(reply.data() + 8, 700);
  form->DispatchReply(reply.data(), reply.size(), false);
  EXPECT_EQ(GridPoint(3 * 17 + 3).x, 700);
}

// In 9x5 one right step moves the cursor to column 2, which is index 2, and opens its own
// exchange. A move clicked before that reply arrives is dropped; a move clicked after it sends a
// point X write.
TEST_F(WarpPageTest, ACursorChoiceIsAnExchangeOfItsOwn) {
  Connect();
  Mode() = 4;
  ShowPage();
  Click("BtnCurRight");
  EXPECT_EQ(Frame(0), Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 2)));
  Click("BtnMoveRight");  // its answer is still out: a move would take it
  EXPECT_EQ(link.frames.size(), 1u);
  AnswerAll();
  Click("BtnMoveRight");
  EXPECT_EQ(link.frames.size(), 2u);
  EXPECT_EQ(link.Code(1), FrameCode::WarpPointX);
}

// Off-line, two down moves change the copy directly: point 18 (1 * 17 + 1) goes to 600 + 2 * 8 =
// 616, and no step is left open. A 9x5 click then only updates the buttons and the cursor column,
// keeping mode 5.
TEST_F(WarpPageTest, OffLineMovesChangeTheCopyAndTheNextIsAccepted) {
  Mode() = 5;
  ShowPage();
  Cursor() = At(1, 1);
  Click("BtnMoveDown");
  Click("BtnMoveDown");
  EXPECT_EQ(GridPoint(18).y, 616);
  EXPECT_EQ(S().ConversationStep, 0u);
  Click("BtnWP9x5");
  EXPECT_EQ(Mode(), 5) << "off-line the mode is not changed";
  EXPECT_TRUE(ModeButton(WarpPage::k9x5)->isChecked());
  EXPECT_EQ(Cursor().column, 0);
  EXPECT_FALSE(form->Busy());
  Click("BtnCurDown");
  EXPECT_EQ(Cursor().row, 1) << "the box's 17x9 still walks the cursor";
  EXPECT_TRUE(link.frames.empty());
}

// Step, cursor and corner flag are kept per window. A page step raises window 0's step from 8 to
// 12, and changing windows reloads the bar and the mode button from the newly selected window
// without writing back the other window's values.
TEST_F(WarpPageTest, StepCursorAndFlagArePerWindowAndSurviveSwitches) {
  Connect();
  Mode(0) = 5;
  Mode(1) = 3;
  ShowPage();
  page->TBAdjustStep2()->triggerAction(QSlider::SliderPageStepAdd);
  EXPECT_EQ(S().Tools[0].AdjustStep, 12);
  EXPECT_EQ(page->STAdjustValue2()->text(), "12");
  Click("BtnWP2x2");
  AnswerAll();
  Click("BtnCurRight");
  AnswerAll();
  form->WindowButton(1)->click();
  AnswerAll();
  EXPECT_EQ(S().SelectedWindow, 1);
  EXPECT_EQ(page->TBAdjustStep2()->value(), 8);
  EXPECT_TRUE(ModeButton(WarpPage::k5x3)->isChecked());
  for (int i = 0; i < 2; ++i) {
    Click("BtnCurRight");
    AnswerAll();
  }
  form->WindowButton(0)->click();
  AnswerAll();
  EXPECT_TRUE(ModeButton(WarpPage::k2x2)->isChecked());
  EXPECT_EQ(page->TBAdjustStep2()->value(), 12);
  EXPECT_EQ(S().Tools[1].AdjustStep, 8) << "a load stores nothing";
  // In 2x2 one right move reaches column 16; in 5x3 two right moves reach column 8, so each window
  // walked its own lattice.
  EXPECT_EQ(Cursor(0).column, 16);
  EXPECT_EQ(Cursor(1).column, 8);
  EXPECT_EQ(CornerFlag(0), 1);
  EXPECT_EQ(CornerFlag(1), 0);
}

// The mark count follows the mode: for example 17x9 gives 17 * 9 = 153, while mode 2 gives 4 with
// the flag and 9 without it.
TEST_F(WarpPageTest, TheLatticeDrawsTheModesPointsAndAPressSelectsOne) {
  const struct {
    uint8_t mode;
    uint8_t flag;
    std::size_t points;
  } cases[] = {{2, 1, 4}, {2, 0, 9}, {3, 0, 15}, {4, 0, 45}, {5, 0, 153}, {7, 0, 12}};
  for (const auto& c : cases) {
    Mode() = c.mode;
    CornerFlag() = c.flag;
    ShowPage();
    EXPECT_EQ(page->Lattice()->CurrentLayout().markCount, c.points) << int(c.mode);
  }
  Connect();
  Mode() = 2;
  CornerFlag() = 0;
  ShowPage();
  SetPoint(S().Image.WarpGrid.Entry(0), 76, {640, 580});
  const LatticeLayout& l = page->Lattice()->CurrentLayout();
  QPointF at;
  for (std::size_t i = 0; i < l.markCount; ++i)
    if (l.marks[i].place.column == 8 && l.marks[i].place.row == 4)
      at = {l.marks[i].x, l.marks[i].y};
  // A press two pixels off the mark still selects point 76, whose {640, 580} reads 40 and -20.
  QTest::mouseClick(page->Lattice(), Qt::LeftButton, {}, at.toPoint() + QPoint(2, -2));
  EXPECT_EQ(Frame(0), Bytes(Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 76)));
  EXPECT_EQ(X(), "40");
  EXPECT_EQ(Y(), "-20");
  EXPECT_EQ(page->Lattice()->CurrentLayout().current.place.column, 8);
  AnswerAll();
  // Away from every point a press does nothing.
  QTest::mouseClick(page->Lattice(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(link.frames.size(), 1u);
}

// Dragging a point moves it by the window's step towards the pointer, one
// move per reply, with Shift by 1; a line adjust is not dragged.
TEST_F(WarpPageTest, ADraggedPointFollowsThePointerOneMovePerReply) {
  Connect();
  Mode() = 2;
  CornerFlag() = 0;
  ShowPage();
  WarpLatticeView* view = page->Lattice();
  const LatticeLayout& l = view->CurrentLayout();
  QPoint at;
  for (std::size_t i = 0; i < l.markCount; ++i)
    if (l.marks[i].place.column == 8 && l.marks[i].place.row == 4)
      at = QPointF(l.marks[i].x, l.marks[i].y).toPoint();
  // Scale turns pointer pixels into point units; the expected end position rounds 3 pixels by it
  // to whole steps of 8.
  const double scale = l.scale;
  // The box takes each value as sent.
  auto echo = [this] {
    const std::vector<uint8_t> sent = link.frames.at(answered);
    AnswerOne(
        [&sent](std::vector<uint8_t>& r) { std::copy_n(sent.begin() + 10, 2, r.begin() + 8); });
  };
  // Collects the values of every X and Y point write and skips cursor selects.
  auto pointWrites = [this] {
    std::vector<uint16_t> values;
    for (const auto& f : link.frames)
      if (ReadU32(f.data() + 4) == FrameCode::WarpPointX ||
          ReadU32(f.data() + 4) == FrameCode::WarpPointY)
        values.push_back(ReadU16(f.data() + 10));
    return values;
  };

  QTest::mousePress(view, Qt::LeftButton, {}, at);
  QTest::mouseMove(view, at + QPoint(2, 0));
  EXPECT_TRUE(pointWrites().empty()) << "the cursor's answer comes first";
  echo();
  // The first move after the cursor's answer writes 600 + 8 = 608.
  ASSERT_EQ(pointWrites(), (std::vector<uint16_t>{608}));
  QTest::mouseMove(view, at + QPoint(3, 0));
  EXPECT_EQ(pointWrites().size(), 1u) << "one move per reply";
  // Each echo lets the next pending move go out, until the point has caught up with the pointer.
  for (int guard = 0; guard < 20 && answered < link.frames.size(); ++guard) echo();
  const int units = static_cast<int>(std::lround(3 / scale / 8)) * 8;
  EXPECT_EQ(GridPoint(76).x, 600 + units);
  EXPECT_EQ(X(), QString::number(units));
  EXPECT_EQ(S().ConversationStep, 0u);
  QTest::mouseRelease(view, Qt::LeftButton, {}, at + QPoint(3, 0));
  Clear();
  QTest::mouseMove(view, at + QPoint(20, 20));
  EXPECT_TRUE(link.frames.empty()) << "released";

  // Shift: steps of 1, upwards here.
  const QPoint moved =
      QPointF(view->CurrentLayout().current.x, view->CurrentLayout().current.y).toPoint();
  QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, moved);
  {
    const QPointF to = moved + QPoint(0, -1);
    QMouseEvent shiftMove(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton,
                          Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(view, &shiftMove);
  }
  for (int guard = 0; guard < 40 && answered < link.frames.size(); ++guard) echo();
  const std::vector<uint16_t> fine = pointWrites();
  ASSERT_FALSE(fine.empty());
  // With Shift the first write is 600 - 1 = 599 and each later write moves one more unit, so y
  // ends at 600 minus the number of writes.
  EXPECT_EQ(fine.front(), 599);
  EXPECT_EQ(GridPoint(76).y, 600 - static_cast<int>(fine.size()));
  QTest::mouseRelease(view, Qt::LeftButton, Qt::ShiftModifier, moved + QPoint(0, -1));

  // In line adjust a press only selects the cursor, and dragging sends no point writes.
  page->RBHLine()->setChecked(true);
  Clear();
  QTest::mousePress(view, Qt::LeftButton, {}, moved);
  AnswerAll();
  QTest::mouseMove(view, moved + QPoint(10, 0));
  AnswerAll();
  EXPECT_TRUE(pointWrites().empty());
  EXPECT_EQ(link.frames.size(), 1u) << "only the cursor's select";
  QTest::mouseRelease(view, Qt::LeftButton, {}, moved + QPoint(10, 0));
}

// Expiring the watchdog ends the exchange left open by the 3x3 chain and gives the window back
// without any reply.
TEST_F(WarpPageTest, ALostReplyIsEndedByTheWatchdog) {
  Connect();
  Mode() = 5;
  ShowPage();
  Click("BtnWP3x3");
  EXPECT_FALSE(form->isEnabled());
  form->Watchdog()->Expire();
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(form->BusyCursor());
}

}  // namespace
}  // namespace lumera
