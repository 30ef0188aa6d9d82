/*
 * Drives the PIP layout page and the sub window page through real widget events, then checks what
 * each action stores in the settings image, which text commands or binary frames reach the link,
 * and how tabs, buttons and the wait dialog respond. The fixture finds both pages on the main
 * form, and its helpers point into raw image entries: the layout, each sub window's record, the
 * window setup and the input info. A test usually picks a family with Model, may Connect, writes
 * image bytes and only then calls Open, so that the page's load reads those bytes. Open drops the
 * load's own frames, so each expectation sees only the frames of the action under test.
 */
#include "pages/pip_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/main_form.h"
#include "app/overlap_line_edit.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "dialogs/bit_btn_ez.h"
#include "dialogs/wait_form.h"
#include "link/frame_codes.h"
#include "pages/overlap_editor.h"
#include "pages/sub_win_page.h"
#include "support/bar_drag.h"
#include "support/form_test.h"

namespace lumera {
namespace {

// Family codes handed to Model; per the table in WhichLayoutsTheBoxAllows, U4 allows all eleven
// layouts, M4 only the first four, and G4 limits them by its 3D settings.
constexpr uint8_t kFamilyU4 = 0x14;
constexpr uint8_t kFamilyM4 = 0x24;
constexpr uint8_t kFamilyG4 = 0x04;

class PipPageTest : public test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // dynamic_cast gives null when the handler is not that page type, and the ASSERTs below then
    // stop SetUp before any test touches a null page.
    pip = dynamic_cast<PipPage*>(form->PageHandler(kPagePipSetting));
    sub = dynamic_cast<SubWinPage*>(form->PageHandler(kPageSubWin));
    ASSERT_NE(pip, nullptr);
    ASSERT_NE(sub, nullptr);
    // The form is shown so that isVisible checks report the page's own hiding rather than an
    // unshown window.
    form->show();
  }
  // Byte 0 is the layout code, the same number as the layout button index; byte 1 is the size, and
  // U16s at 2 and 4 are the X and Y positions.
  uint8_t* Layout(unsigned w = 0) { return S().Image.SubWindowLayout.Entry(w); }
  // Sub window records are twelve bytes each and start at byte 6, so s = 1 starts at byte 18; byte
  // 0 is the input, 1 the orientation, 2 the ratio.
  uint8_t* SubWin(unsigned s, unsigned w = 0) { return Layout(w) + 6 + 12 * s; }
  // Byte 13 is the chosen sub window (tab index); bytes 14 and 15 are the 3D input and output
  // settings.
  uint8_t* Setup(unsigned w = 0) { return S().Image.WindowSetup.Entry(w); }
  uint8_t* Info(unsigned w = 0) { return S().Image.InputInfo.Entry(w); }
  // Shows a page as the operator does; the load's overlays exchange is
  // dropped.
  void Open(int index) {
    // Setting the index a page already has changes nothing, so the page's show is run directly to
    // force the load.
    if (form->PCMain()->currentIndex() == index)
      form->RunVisiblePageShow();
    else
      form->PCMain()->setCurrentIndex(index);
    // Pending events are processed first, so the load's frames are all captured before the clear
    // drops them.
    QApplication::processEvents();
    link.frames.clear();
    // A non-zero step means a reply is awaited; clicks are then ignored, as
    // OnlyTheOperatorsTabChangeIsSent shows with 2020.
    S().ConversationStep = 0;
  }
  QStringList Tabs() {
    QStringList out;
    for (int i = 0; i < sub->TCSubWin()->count(); ++i) out << sub->TCSubWin()->tabText(i);
    return out;
  }
  void ClickTab(int index) {
    QTabBar* bar = sub->TCSubWin();
    // A real click at the tab's centre takes the operator's path; a call to setCurrentIndex would
    // look like a load.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  std::vector<std::string> Commands() const { return link.Commands(); }
  // A sub window's signal record (1-3) in the window's InputInfo.
  void SubSignal(unsigned record, uint16_t width, uint16_t height, bool interlaced) {
    // Records are eight bytes, so record 2 starts at byte 16; byte 0 marks the signal present, and
    // the interlace flag sits at byte 6 of the same record in InputExtra.
    uint8_t* r = Info() + 8 * record;
    r[0] = 1;
    WriteU16(r + 4, width);
    WriteU16(r + 6, height);
    S().Image.InputExtra.Entry(0)[8 * record + 6] = interlaced ? 1 : 0;
  }

  PipPage* pip = nullptr;
  SubWinPage* sub = nullptr;
};

TEST_F(PipPageTest, ControlsNamesAndStartUpState) {
  const char* captions[] = {"Disable", "PIP",    "SBS",    "Top/Bottom", "SBS 2/1", "POP3",
                            "POP4",    "3X SBS", "3X T/B", "4X Split",   "4X T/B"};
  for (int i = 0; i < 11; ++i) {
    QToolButton* b = pip->PipButtons()[static_cast<std::size_t>(i)];
    EXPECT_EQ(b->objectName(), QString("BtnPIP%1").arg(i));
    EXPECT_EQ(b->text(), captions[i]);
    // Only "Disable" starts checked.
    EXPECT_EQ(b->isChecked(), i == 0);
  }
  QComboBox* list = pip->CBPIPDisplay();
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  EXPECT_EQ(items, (QStringList{"Off", "PiP", "SBS", "Top Bottom", "SBS 2/1", "POP 3", "POP 4",
                                "3X SBS", "3X T/B", "4X Spliit", "4X  T/B"}));
  // The list is kept hidden; TheHiddenListChangesTheLayoutWithoutTheDialog drives it by its
  // signal.
  EXPECT_FALSE(list->isVisible());
  for (const char* name :
       {"SBPIPSize", "SBPIPXPos", "SBPIPYPos", "SBPIPBri", "SBPIPCon", "SBPIPRed", "SBPIPGreen",
        "SBPIPBlue", "SBPIPOverlapL", "SBPIPOverlapR", "SBPIPOverlapT", "SBPIPOverlapB"}) {
    auto* bar = form->findChild<TScrollBarEx*>(name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_FALSE(bar->accessibleName().isEmpty()) << name;
  }
  for (const char* name : {"PIPOLE", "PIPORE", "PIPOTE", "PIPOBE"})
    EXPECT_TRUE(form->findChild<TOverlapLineEdit*>(name)->toolTip().startsWith("Press up/down"));
  EXPECT_EQ(sub->RGPIPOrientation()->Items(),
            (QStringList{"Normal", "90", "270", "H Mirror", "V Mirror", "HV Mirror"}));
  // Before any load the orientation group is off with no choice, and the source group shows three
  // items with index 1 chosen.
  EXPECT_FALSE(sub->RGPIPOrientation()->isEnabled());
  EXPECT_FALSE(sub->RGPIPOrientation()->Button(1)->isEnabled());
  EXPECT_FALSE(sub->RGPIPOrientation()->Button(2)->isEnabled());
  EXPECT_EQ(sub->RGPIPOrientation()->ItemIndex(), -1);
  EXPECT_EQ(sub->RGPIPRatio()->Items(), (QStringList{"Full Screen", "Original AR"}));
  EXPECT_EQ(sub->RGPIPSrc()->ItemIndex(), 1);
  EXPECT_EQ(sub->RGPIPSrc()->Count(), 3);
  EXPECT_EQ(Tabs(), QStringList{"Sub Win 1"});
  EXPECT_EQ(sub->STPIPRes()->text(), "- - - - - - - -");
}

TEST_F(PipPageTest, ALayoutButtonSetsTheTabsAndWaitsForTheBox) {
  Model(kFamilyU4);
  Connect();
  // Sub window 2 chosen and layout 9, which has three sub windows, so the load selects the third
  // tab.
  Setup()[13] = 2;
  Layout()[0] = 9;
  Open(kPagePipSetting);
  EXPECT_EQ(Tabs(), (QStringList{"Sub Win 1", "Sub Win 2", "Sub Win 3"}));
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), 2);

  QTest::mouseClick(pip->PipButtons()[6], Qt::LeftButton);
  // Each command is "s00", a three-letter code, a sign, three digits and CR LF; button 6 gives
  // "PIO+006".
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00PIO+006\r\n"});
  EXPECT_EQ(Layout()[0], 6);
  EXPECT_EQ(Tabs(), (QStringList{"Sub Win 1", "Sub Win 2"}));
  EXPECT_EQ(Setup()[13], 0) << "POP4 has no third sub window";
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), 0);
  // When connected, a layout change asks for a reread and shows the wait dialog, with the status
  // timer at 12000 ms; an input change uses 4000.
  EXPECT_TRUE(S().Has(LinkFlag::RereadRequested));
  EXPECT_TRUE(form->WaitForm()->isVisible());
  EXPECT_EQ(form->TmrStatus()->interval(), 12000);
  EXPECT_EQ(pip->CBPIPDisplay()->currentIndex(), 6);
  // The wait dialog is closed before the next click so that it cannot block the next layout
  // button.
  form->CloseWaitDialog();

  // "4X Split" has three, and keeps a stored third.
  link.frames.clear();
  Setup()[13] = 2;
  QTest::mouseClick(pip->PipButtons()[9], Qt::LeftButton);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00PIO+009\r\n"});
  EXPECT_EQ(Tabs().size(), 3);
  EXPECT_EQ(Setup()[13], 2);
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), 2);
  form->CloseWaitDialog();

  // Off line: stored, the tabs follow, no dialog.
  S().Clear(LinkFlag::Connected);
  link.frames.clear();
  QTest::mouseClick(pip->PipButtons()[1], Qt::LeftButton);
  EXPECT_EQ(Layout()[0], 1);
  EXPECT_EQ(Tabs(), QStringList{"Sub Win 1"});
  EXPECT_FALSE(form->WaitForm()->isVisible());
  EXPECT_TRUE(form->isEnabled());
}

TEST_F(PipPageTest, TheHiddenListChangesTheLayoutWithoutTheDialog) {
  Model(kFamilyG4);
  Connect();
  Open(kPagePipSetting);
  // Qt emits activated only for user choices, not for setCurrentIndex, so the signal is emitted by
  // hand as a user choice would.
  pip->CBPIPDisplay()->setCurrentIndex(5);
  emit pip->CBPIPDisplay()->activated(5);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00PIO+005\r\n"});
  EXPECT_EQ(Layout()[0], 5);
  EXPECT_EQ(Tabs().size(), 2);
  EXPECT_TRUE(pip->PipButtons()[5]->isChecked());
  EXPECT_FALSE(form->WaitForm()->isVisible());
  // Unlike the buttons, this path checks button 5 to match, but asks for no reread and shows no
  // dialog.
  EXPECT_FALSE(S().Has(LinkFlag::RereadRequested));
}

TEST_F(PipPageTest, WhichLayoutsTheBoxAllows) {
  const struct {
    uint8_t model, in3D, out3D;
    int lastEnabled;  // buttons 0..lastEnabled enabled, the rest disabled
    bool bars;
  } cases[] = {
      {kFamilyU4, 0, 0, 10, true}, {kFamilyU4, 0, 2, 0, false},  // "SBS" output: only "Disable"
      {kFamilyG4, 3, 0, 4, true},  // a 3D input above 2: no multi-window layouts
      {kFamilyG4, 2, 1, 10, true}, {kFamilyM4, 0, 0, 3, true},
  };
  // Each case reopens the page so the load recomputes which buttons and bars are enabled; no
  // connection is needed for this.
  for (const auto& c : cases) {
    Model(c.model);
    Setup()[14] = c.in3D;
    Setup()[15] = c.out3D;
    Open(kPagePipSetting);
    for (int i = 0; i < 11; ++i)
      EXPECT_EQ(pip->PipButtons()[static_cast<std::size_t>(i)]->isEnabled(), i <= c.lastEnabled)
          << int{c.model} << "/" << int{c.in3D} << "/" << int{c.out3D} << " button " << i;
    for (int b = 0; b < PipPage::kBarCount; ++b)
      EXPECT_EQ(pip->ScrollBar(static_cast<PipPage::Bar>(b))->isEnabled(), c.bars);
  }
}

TEST_F(PipPageTest, FamilyMHidesTheColourGroupAndTheShiftArrows) {
  Model(kFamilyM4);
  Layout()[0] = 1;
  Open(kPageSubWin);
  // Family M both hides and disables the colour group and the four overlap shift arrows.
  EXPECT_FALSE(sub->GBPIPColor()->isVisible());
  EXPECT_FALSE(sub->GBPIPColor()->isEnabled());
  for (int a = 0; a < 4; ++a) {
    EXPECT_FALSE(sub->Overlap().ArrowButton(a)->isVisible()) << a;
    EXPECT_FALSE(sub->Overlap().ArrowButton(a)->isEnabled()) << a;
  }
  // The orientation group is on, but its two quarter-turn choices stay off for family M.
  EXPECT_TRUE(sub->RGPIPOrientation()->isEnabled());
  EXPECT_FALSE(sub->RGPIPOrientation()->Button(1)->isEnabled());
  EXPECT_FALSE(sub->RGPIPOrientation()->Button(2)->isEnabled());

  // Switching back to U4 and reloading brings the colour group, the arrows and the quarter turns
  // back.
  Model(kFamilyU4);
  Open(kPageSubWin);
  EXPECT_TRUE(sub->GBPIPColor()->isVisible());
  EXPECT_TRUE(sub->Overlap().ArrowButton(OverlapEditor::kArrowDown)->isVisible());
  EXPECT_TRUE(sub->RGPIPOrientation()->Button(1)->isEnabled());
}

TEST_F(PipPageTest, QuarterTurnsStayOffOnceALoadHasTurnedThemOff) {
  Model(kFamilyU4);
  Layout()[0] = 5;
  Open(kPageSubWin);
  EXPECT_TRUE(sub->RGPIPOrientation()->Button(2)->isEnabled());
  // Layout 0 turns off orientation, source and overlap; after that load the quarter turns stay off
  // for layouts 5, 1 and 8.
  Layout()[0] = 0;
  Open(kPageSubWin);
  EXPECT_FALSE(sub->RGPIPOrientation()->isEnabled());
  EXPECT_FALSE(sub->RGPIPSrc()->isEnabled());
  EXPECT_FALSE(sub->GBPIPOverlap()->isEnabled());
  for (int layout : {5, 1, 8}) {
    Layout()[0] = static_cast<uint8_t>(layout);
    Open(kPageSubWin);
    EXPECT_TRUE(sub->RGPIPOrientation()->isEnabled());
    EXPECT_FALSE(sub->RGPIPOrientation()->Button(1)->isEnabled()) << layout;
    EXPECT_FALSE(sub->RGPIPOrientation()->Button(2)->isEnabled()) << layout;
    EXPECT_TRUE(sub->RGPIPOrientation()->Button(3)->isEnabled());
  }
  Model(kFamilyU4);  // the next connection
  // Only a new Model call, as on a new connection, enables them again; no reload is needed.
  EXPECT_TRUE(sub->RGPIPOrientation()->Button(1)->isEnabled());
}

TEST_F(PipPageTest, AnHdrMainInputLocksContrastAndGainsNotBrightness) {
  Model(kFamilyU4);
  Layout()[0] = 2;
  // Byte 3 of InputInfo flags an HDR main input: brightness stays enabled while contrast and the
  // three gains are locked.
  Info()[3] = 1;
  Open(kPageSubWin);
  EXPECT_TRUE(sub->ColourBar(SubWinPage::kBri)->isEnabled());
  for (auto c : {SubWinPage::kCon, SubWinPage::kRed, SubWinPage::kGreen, SubWinPage::kBlue})
    EXPECT_FALSE(sub->ColourBar(c)->isEnabled()) << c;
  Info()[3] = 0;
  Open(kPageSubWin);
  for (int c = 0; c < SubWinPage::kColourCount; ++c)
    EXPECT_TRUE(sub->ColourBar(static_cast<SubWinPage::Colour>(c))->isEnabled()) << c;
}

TEST_F(PipPageTest, ColourOfTheChosenSubWindow) {
  Model(kFamilyU4);
  Connect();
  // Window 1 is the selected one, so its layout, setup and colour entries are read, and its chosen
  // sub window 1 makes tab 1 current.
  S().SelectedWindow = 1;
  Layout(1)[0] = 9;
  Setup(1)[13] = 1;
  // Colour entries hold eight bytes per sub window with blue at offset 4, so sub window 1's blue
  // is byte 8 + 4 = 12.
  S().Image.SubWindowColour.Entry(1)[8 + 4] = 200;
  Open(kPageSubWin);
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), 1);
  TScrollBarEx* blue = sub->ColourBar(SubWinPage::kBlue);
  EXPECT_EQ(sub->ColourReadout(SubWinPage::kBlue)->text(), "200");
  // The drag may stop short of 128, so arrow keys finish the move to that exact value.
  ASSERT_TRUE(test::DragBarTo(blue, 128));
  blue->setFocus();
  while (blue->value() != 128)
    QTest::keyClick(blue, blue->value() > 128 ? Qt::Key_Left : Qt::Key_Right);
  const std::vector<uint8_t>& f = link.Last();
  // The last frame must be a register write whose bytes 8 to 15 match exactly and whose remaining
  // bytes are all zero.
  EXPECT_EQ(ReadU32(f.data() + 4), FrameCode::RegisterWrite);
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 8, f.begin() + 16),
            (std::vector<uint8_t>{0x01, 0x04, 0x01, 0x00, 0x34, 0x04, 0x02, 0x80}));
  for (std::size_t i = 16; i < f.size(); ++i) ASSERT_EQ(f[i], 0) << i;
  EXPECT_EQ(S().Image.SubWindowColour.Entry(1)[8 + 4], 128);
  EXPECT_EQ(sub->ColourReadout(SubWinPage::kBlue)->text(), "128");
  // Byte 4 is sub window 0's blue, which must keep 255 while sub window 1 changes.
  EXPECT_EQ(S().Image.SubWindowColour.Entry(1)[4], 255) << "sub window 1 untouched";
}

TEST_F(PipPageTest, SubWindowOverlapCarriesTheSourceSize) {
  Model(kFamilyU4);
  Connect();
  Layout()[0] = 5;
  Setup()[13] = 1;
  // Sub window 1's signal is input record 2 (sub window index plus one); a quarter turn shows 540
  // interlaced lines as 1080.
  SubWin(1)[1] = 1;  // turned by a quarter: the interlaced source counts both fields
  SubSignal(2, 1920, 540, true);
  Open(kPageSubWin);
  EXPECT_EQ(sub->STPIPRes()->text(), "1920x1080");
  TOverlapLineEdit* bottom = sub->Overlap().Edit(OverlapEditor::kBottom);
  bottom->setFocus();
  bottom->selectAll();
  QTest::keyClicks(bottom, "-100");
  QTest::keyClick(bottom, Qt::Key_Enter);
  ASSERT_EQ(link.frames.size(), 1u);
  const std::vector<uint8_t>& f = link.Last();
  const std::vector<uint8_t> expected = {0x00, 0x0E, 0x01, 0x00, 0x35, 0x02, 0x80, 0x07, 0x38,
                                         0x04, 0x08, 0x07, 0x08, 0x07, 0x08, 0x07, 0xA4, 0x06};
  EXPECT_EQ(std::vector<uint8_t>(f.begin() + 8, f.begin() + 26), expected);
  // Only the chosen sub window's record takes the new bottom overlap; sub window 0's copy keeps
  // 1800.
  EXPECT_EQ(ReadU16(SubWin(1) + 10), 1700);
  EXPECT_EQ(ReadU16(SubWin(0) + 10), 1800);

  // Without the sub window's signal nothing goes out and the edge returns;
  // a shift shows on the bars only.
  link.frames.clear();
  // Clearing byte 16 removes record 2's signal, which is the one the chosen sub window uses.
  Info()[16] = 0;
  bottom->selectAll();
  QTest::keyClicks(bottom, "7");
  QTest::keyClick(bottom, Qt::Key_Return);
  // The rejected entry reverts to the last value, -100.
  EXPECT_EQ(bottom->text(), "-100");
  QTest::mouseClick(sub->Overlap().ArrowButton(OverlapEditor::kArrowRight), Qt::LeftButton);
  // The arrow moves the left bar to 1801, yet the record's U16 at 4 keeps 1800 and no frame is
  // sent.
  EXPECT_EQ(sub->Overlap().Bar(OverlapEditor::kLeft)->value(), 1801);
  EXPECT_EQ(ReadU16(SubWin(1) + 4), 1800);
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(PipPageTest, OnlyTheOperatorsTabChangeIsSent) {
  Model(kFamilyG4);
  Connect();
  Layout()[0] = 10;
  // Byte 16 is the brightness of sub window 2 (eight bytes each), which the bar shows after tab 2
  // is clicked.
  S().Image.SubWindowColour.Entry(0)[16] = 33;
  Open(kPageSubWin);
  EXPECT_TRUE(link.frames.empty()) << "a load sends no SBW";
  ClickTab(2);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00SBW+002\r\n"});
  EXPECT_EQ(Setup()[13], 2);
  EXPECT_EQ(sub->ColourBar(SubWinPage::kBri)->value(), 33);

  // Rebuilding the tabs for a layout sends only the layout.
  link.frames.clear();
  Open(kPagePipSetting);
  // Button 7 rebuilds the tabs; only the PIO command goes out, with no SBW for the reset tab.
  QTest::mouseClick(pip->PipButtons()[7], Qt::LeftButton);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00PIO+007\r\n"});
  form->CloseWaitDialog();

  // While a reply is awaited the tab stays where the image says.
  link.frames.clear();
  Open(kPageSubWin);
  // A non-zero step means a reply is awaited, so the click sends nothing and the tab snaps back to
  // index 0 from the image.
  S().ConversationStep = 2020;
  ClickTab(1);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), 0);
  EXPECT_EQ(Setup()[13], 0);
}

TEST_F(PipPageTest, TheStatusRereadKeepsTheOperatorsTabs) {
  Model(kFamilyG4);
  Layout()[0] = 9;
  Setup()[13] = 2;
  Open(kPageSubWin);
  Layout()[0] = 1;  // the box changed by itself
  // With StatusPageRefresh set, the show keeps the tab set and the operator's tab even though the
  // layout byte changed.
  S().Set(LinkFlag::StatusPageRefresh);
  form->RunVisiblePageShow();
  S().Clear(LinkFlag::StatusPageRefresh);
  EXPECT_EQ(Tabs().size(), 3);
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), 2);
  // A plain show rebuilds from the image: layout 1 gives one tab.
  form->RunVisiblePageShow();
  EXPECT_EQ(Tabs().size(), 1);
  EXPECT_EQ(Setup()[13], 2) << "a load shows the first tab but keeps the box's choice";
}

TEST_F(PipPageTest, InputOfASubWindow) {
  Model(kFamilyU4);
  Connect();
  Layout()[0] = 5;
  Setup()[13] = 1;
  SubWin(1)[0] = 2;
  Open(kPageSubWin);
  EXPECT_EQ(sub->RGPIPSrc()->ItemIndex(), 2);
  EXPECT_EQ(sub->RGPIPSrc()->Items(), (QStringList{"HDMI-1", "HDMI-2", "HDMI-3", "DP-1"}));
  // Choosing the input already stored sends nothing and shows no dialog.
  sub->RGPIPSrc()->Button(2)->click();
  EXPECT_TRUE(link.frames.empty());
  EXPECT_FALSE(form->WaitForm()->isVisible());

  // The timer is stopped first, so isActive below proves the input change restarts it.
  form->TmrStatus()->stop();
  sub->RGPIPSrc()->Button(3)->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00PIT+003\r\n"});
  EXPECT_EQ(SubWin(1)[0], 3);
  EXPECT_EQ(SubWin(0)[0], 0);
  EXPECT_TRUE(form->WaitForm()->isVisible());
  EXPECT_TRUE(S().Has(LinkFlag::RereadRequested));
  EXPECT_TRUE(form->TmrStatus()->isActive());
  EXPECT_EQ(form->TmrStatus()->interval(), 4000);
  form->CloseWaitDialog();

  // FamilyM numbers its inputs in another order; the load shows the choice.
  Model(kFamilyM4);
  link.frames.clear();
  // For family M, stored input 1 shows as index 1, and button 0 sends PIT+000 yet stores 3; the
  // reload maps 3 back to index 0.
  SubWin(1)[0] = 1;
  Open(kPageSubWin);
  EXPECT_EQ(sub->RGPIPSrc()->ItemIndex(), 1);
  sub->RGPIPSrc()->Button(0)->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00PIT+000\r\n"});
  EXPECT_EQ(SubWin(1)[0], 3);
  form->CloseWaitDialog();
  Open(kPageSubWin);
  EXPECT_EQ(sub->RGPIPSrc()->ItemIndex(), 0);
}

TEST_F(PipPageTest, RatioRotationSizeAndPosition) {
  Model(kFamilyU4);
  Connect();
  Layout()[0] = 6;
  Setup()[13] = 1;
  Open(kPageSubWin);
  sub->RGPIPRatio()->Button(1)->click();
  sub->RGPIPOrientation()->Button(4)->click();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"s00PIR+001\r\n", "s00POR+004\r\n"}));
  EXPECT_EQ(SubWin(1)[2], 1);
  EXPECT_EQ(SubWin(1)[1], 4);
  EXPECT_EQ(SubWin(0)[1], 0);

  link.frames.clear();
  Open(kPagePipSetting);
  TScrollBarEx* size = pip->ScrollBar(PipPage::kSize);
  size->setFocus();
  // While the key is held, the readout follows the bar but the image keeps 50; the PIZ command and
  // the stored 51 come on release.
  QTest::keyPress(size, Qt::Key_Right);
  EXPECT_EQ(pip->Readout(PipPage::kSize)->text(), "51");
  EXPECT_EQ(Layout()[1], 50) << "kept only at the end of the move";
  QTest::keyRelease(size, Qt::Key_Right);
  EXPECT_EQ(Layout()[1], 51);
  TScrollBarEx* y = pip->ScrollBar(PipPage::kYPos);
  y->setFocus();
  QTest::keyClick(y, Qt::Key_End);
  // End drives the Y position to 100, stored as the U16 at 4, while X at 2 keeps 0.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"s00PIZ+051\r\n", "s00PIV+100\r\n"}));
  EXPECT_EQ(ReadU16(Layout() + 4), 100);
  EXPECT_EQ(ReadU16(Layout() + 2), 0);
}

// Bytes from the box are untrusted: a layout code past the last button and
// a chosen sub window past the last tab show safely and stay as they are.
TEST_F(PipPageTest, OutOfRangeLayoutAndSubWindowLoadSafely) {
  Model(kFamilyU4);
  Connect();
  Layout()[0] = 200;
  Setup()[13] = 7;
  SubWin(0)[1] = 9;
  SubWin(0)[2] = 9;
  SubSignal(1, 1280, 720, false);
  // A full copy of the image is compared after both loads, proving neither load writes back the
  // out-of-range bytes.
  const SettingsImage before = S().Image;
  Open(kPagePipSetting);
  for (QToolButton* b : pip->PipButtons())
    EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_EQ(pip->CBPIPDisplay()->currentIndex(), -1);
  // Layout 200 still gives three tabs, and the chosen 7 falls back to tab 0.
  EXPECT_EQ(Tabs().size(), 3);
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), 0);
  Open(kPageSubWin);
  EXPECT_EQ(sub->RGPIPOrientation()->ItemIndex(), -1);
  EXPECT_EQ(sub->RGPIPRatio()->ItemIndex(), -1);
  EXPECT_TRUE(S().Image == before);

  // The chosen sub window counts as the first: its signal and its number.
  QTest::mouseClick(sub->Overlap().ArrowButton(OverlapEditor::kArrowDown), Qt::LeftButton);
  ASSERT_EQ(link.frames.size(), 1u);
  // Byte 13 of the overlap frame must be 1, and the U16 at 14 must be record 1's width of 1280.
  EXPECT_EQ(link.Last()[13], 1);
  EXPECT_EQ(ReadU16(link.Last().data() + 14), 1280);
  ASSERT_TRUE(test::DragBarTo(sub->ColourBar(SubWinPage::kBri), 60));
  // The brightness frame carries the same 1 at byte 14.
  EXPECT_EQ(link.Last()[14], 1);
}

}  // namespace
}  // namespace lumera
