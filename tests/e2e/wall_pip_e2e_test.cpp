/*
 * Runs the main form against a simulator started once per device family and checks that wall,
 * overlap, layout and sub-window edits reach it and leave its answers equal to the tool's settings
 * image. SetUp starts the simulator, connects the pumped link, builds and shows the form, reads
 * the box and finds the three pages. A test opens a page with Open, then drives each control
 * through Edit, which requires that frames went out, pumps the exchange and compares the selected
 * window's entries through ExpectInLine. Reread runs one status poll by hand for edits that leave
 * the tool waiting for the box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/main_form.h"
#include "app/overlap_line_edit.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "dialogs/bit_btn_ez.h"
#include "dialogs/wait_form.h"
#include "pages/overlap_editor.h"
#include "pages/pip_page.h"
#include "pages/sub_win_page.h"
#include "pages/wall_page.h"
#include "support/boxsim_process.h"
#include "support/fake_message_boxes.h"
#include "support/pumped_link.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

using Bytes = std::vector<uint8_t>;

// The parameter is the simulator's model option, one of the three codes listed at the
// instantiation below.
class WallPipE2eTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM is not set";
    std::string error;
    ASSERT_TRUE(box.Start({"--model", GetParam(), "--sub-signals"}, &error)) << error;
    ASSERT_TRUE(link.Connect(box.Port()));
    // The recording pauser keeps each pause asked for, so the reset test can read the length of
    // its pause back.
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->show();
    ASSERT_TRUE(link.ConnectAndRead(*form));
    // dynamic_cast gives null when a handler is not of the expected page type, and the assertion
    // below then stops the test.
    wall = dynamic_cast<WallPage*>(form->PageHandler(kPageVideoWall));
    pip = dynamic_cast<PipPage*>(form->PageHandler(kPagePipSetting));
    sub = dynamic_cast<SubWinPage*>(form->PageHandler(kPageSubWin));
    ASSERT_TRUE(wall && pip && sub);
  }
  BoxSession& S() { return form->Session(); }
  bool FamilyM() const { return std::string(GetParam()) == "0x24"; }

  // Sends a bare request, pumps its reply and slices size bytes of the whole reply frame from
  // offset from; Ask(ReadWall, 8 + 16 * 2, 16) returns window 2's wall entry, bytes 40 to 55.
  Bytes Ask(uint32_t code, std::size_t from, std::size_t size) {
    form->Sender().SendRequest(code);
    EXPECT_TRUE(link.Pump(*form));
    return {link.last.begin() + static_cast<long>(from),
            link.last.begin() + static_cast<long>(from + size)};
  }
  template <typename Block>
  static Bytes Entry(const Block& block, unsigned w) {
    return {block.Entry(w), block.Entry(w) + Block::kEntrySize};
  }
  // What the simulator and the tool hold for the selected window.
  void ExpectInLine(const std::string& what) {
    const unsigned w = S().SelectedWindow;
    const SettingsImage& im = S().Image;
    // For window 1 the four compared areas start at 8 + 16 = 24, 8 + 54 = 62, 224 + 24 = 248 and
    // 48 + 32 + 13 = 93 of their replies; only byte 13 of the window-setup entry is compared.
    EXPECT_EQ(Ask(FrameCode::ReadWall, 8 + 16 * w, 16), Entry(im.WallSettings, w)) << what;
    EXPECT_EQ(Ask(FrameCode::ReadSubWindows, 8 + 54 * w, 54), Entry(im.SubWindowLayout, w)) << what;
    EXPECT_EQ(Ask(FrameCode::ReadSubWindows, 224 + 24 * w, 24), Entry(im.SubWindowColour, w))
        << what;
    EXPECT_EQ(Ask(FrameCode::ReadSystemInfo, 48 + 32 * w + 13, 1)[0], im.WindowSetup.Entry(w)[13])
        << what;
  }
  void Open(int page) {
    form->PCMain()->setCurrentIndex(page);
    ASSERT_TRUE(link.Pump(*form));
    // A zero ConversationStep after the pump shows that the exchange started by switching the page
    // has ended before any edit.
    ASSERT_EQ(S().ConversationStep, 0u);
  }
  // One edit: its frames reach the box, the box answers each, and both hold
  // the same.
  void Edit(const std::string& what, const std::function<void()>& edit) {
    // link.sent counts frames written, so an edit that puts nothing on the wire fails here instead
    // of passing the comparison unchanged.
    const int before = link.sent;
    edit();
    EXPECT_GT(link.sent, before) << what << " sent nothing";
    ASSERT_TRUE(link.Pump(*form));
    ExpectInLine(what);
  }
  // The poll after a change that waits for the box brings the re-read.
  void Reread(const std::string& what) {
    // The status timer slot is called directly, so one poll runs without waiting for the timer.
    form->TmrStatusTimer();
    ASSERT_TRUE(link.Pump(*form));
    EXPECT_FALSE(form->WaitForm()->isVisible()) << what;
    EXPECT_TRUE(form->isEnabled()) << what;
    ExpectInLine(what + " and the re-read");
  }
  void TypeAndEnter(TOverlapLineEdit* edit, const char* text) {
    // Selecting all first makes the typed text replace the old value; Return commits it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  test::BoxsimProcess box;
  test::PumpedLink link;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  WallPage* wall = nullptr;
  PipPage* pip = nullptr;
  SubWinPage* sub = nullptr;
};

TEST_P(WallPipE2eTest, WallAndOverlapControlsReachTheBox) {
  Open(kPageVideoWall);
  EXPECT_EQ(wall->STRes()->text().toStdString(), "1920x1080");
  auto move = [&](WallPage::Bar bar, int to) {
    Edit(wall->ScrollBar(bar)->objectName().toStdString(),
         [&] { wall->ScrollBar(bar)->UserMove({to}); });
  };
  move(WallPage::kHzm, 4);
  move(WallPage::kHpn, 3);
  move(WallPage::kVzm, 2);
  move(WallPage::kVpn, 2);
  move(WallPage::kHzm, 1);  // pulls the pan back on both sides
  EXPECT_EQ(S().Image.WallSettings.Entry(0)[2], 1);

  OverlapEditor& overlap = wall->Overlap();
  Edit("typed left", [&] { TypeAndEnter(overlap.Edit(OverlapEditor::kLeft), "-250"); });
  Edit("typed bottom", [&] { TypeAndEnter(overlap.Edit(OverlapEditor::kBottom), "1800"); });
  Edit("dragged top", [&] { overlap.Bar(OverlapEditor::kTop)->UserMove({2000, 2100}); });
  Edit("double click", [&] {
    TOverlapLineEdit* e = overlap.Edit(OverlapEditor::kBottom);
    QTest::mouseDClick(e, Qt::LeftButton, {}, e->rect().center());
  });
  // The arrow shifts run only off FamilyM, which is why the checks below expect one unit more on
  // the other families.
  if (!FamilyM()) {
    Edit("shift right", [&] { overlap.ArrowButton(OverlapEditor::kArrowRight)->click(); });
    Edit("shift up", [&] { overlap.ArrowButton(OverlapEditor::kArrowUp)->click(); });
  }
  EXPECT_EQ(ReadU16(S().Image.WallSettings.Entry(0) + 4), FamilyM() ? 1550 : 1551);

  // Another window, then the reset of the wall.
  Edit("window 2", [&] { form->WindowButton(1)->click(); });
  move(WallPage::kVzm, 6);
  QTest::mouseClick(wall->BtnReset(), Qt::LeftButton);
  // The reset holds the form busy across its exchange; after the pump it is free, the last
  // recorded pause is 5000 and the zoom readout is back to 1.
  EXPECT_TRUE(form->Busy());
  ASSERT_TRUE(link.Pump(*form));
  EXPECT_FALSE(form->Busy());
  EXPECT_EQ(pauser.pauses.back(), 5000u);
  EXPECT_EQ(wall->Readout(WallPage::kVzm)->text().toStdString(), "1");
  ExpectInLine("reset");
  Edit("window 1", [&] { form->WindowButton(0)->click(); });
  // Window 1 still shows the left overlap typed earlier, so the reset on window 2 left it as it
  // was.
  EXPECT_EQ(overlap.Edit(OverlapEditor::kLeft)->text().toStdString(), FamilyM() ? "-250" : "-249");
  // The re-read flag is raised by hand so the next poll re-reads the box.
  S().Set(LinkFlag::RereadRequested);
  Reread("the wall");
}

TEST_P(WallPipE2eTest, LayoutsAndSubWindowsReachTheBox) {
  Open(kPagePipSetting);
  // The last layout leaves two sub windows (one on FamilyM) and the rotation
  // free.
  const std::vector<int> layouts = FamilyM() ? std::vector<int>{3, 1} : std::vector<int>{9, 10, 6};
  for (int layout : layouts) {
    const std::string what = "layout " + std::to_string(layout);
    Edit(what, [&] {
      QTest::mouseClick(pip->PipButtons()[static_cast<std::size_t>(layout)], Qt::LeftButton);
    });
    // Each layout click shows the wait form; Reread runs the poll that clears it, and the button
    // must still be checked afterwards.
    EXPECT_TRUE(form->WaitForm()->isVisible());
    Reread(what);
    EXPECT_TRUE(pip->PipButtons()[static_cast<std::size_t>(layout)]->isChecked());
  }
  Edit("size", [&] { pip->ScrollBar(PipPage::kSize)->UserMove({30, 40}); });
  Edit("x", [&] { pip->ScrollBar(PipPage::kXPos)->UserMove({77}); });
  Edit("y", [&] { pip->ScrollBar(PipPage::kYPos)->UserMove({12}); });

  Open(kPageSubWin);
  QTabBar* tabs = sub->TCSubWin();
  // One tab per sub window the last layout left: one on FamilyM, two otherwise.
  ASSERT_EQ(tabs->count(), FamilyM() ? 1 : 2);
  EXPECT_EQ(sub->STPIPRes()->text().toStdString(), "1920x1080");
  if (!FamilyM()) {
    Edit("tab", [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); });
    // The second tab sets byte 13 of window 0's setup entry to 1, and the label halves to 1920x540
    // for that source.
    EXPECT_EQ(S().Image.WindowSetup.Entry(0)[13], 1);
    EXPECT_EQ(sub->STPIPRes()->text().toStdString(), "1920x540") << "the interlaced source";
  }
  Edit("ratio", [&] { sub->RGPIPRatio()->Button(1)->click(); });
  Edit("rotation", [&] { sub->RGPIPOrientation()->Button(3)->click(); });
  EXPECT_EQ(sub->STPIPRes()->text().toStdString(), "1920x1080");
  OverlapEditor& overlap = sub->Overlap();
  Edit("typed overlap", [&] { TypeAndEnter(overlap.Edit(OverlapEditor::kRight), "-42"); });
  Edit("dragged overlap", [&] { overlap.Bar(OverlapEditor::kTop)->UserMove({100}); });
  if (!FamilyM()) {
    Edit("shift", [&] { overlap.ArrowButton(OverlapEditor::kArrowLeft)->click(); });
    Edit("blue", [&] { sub->ColourBar(SubWinPage::kBlue)->UserMove({200, 128}); });
    Edit("brightness", [&] { sub->ColourBar(SubWinPage::kBri)->UserMove({10}); });
  }
  // The input not current is chosen, 1 when 0 is current and 0 otherwise, so the click is a real
  // change.
  const int input = sub->RGPIPSrc()->ItemIndex() == 0 ? 1 : 0;
  Edit("input", [&] { sub->RGPIPSrc()->Button(input)->click(); });
  Reread("input");
  EXPECT_EQ(sub->RGPIPSrc()->ItemIndex(), input);
  // The tab chosen earlier is still current after the re-read.
  EXPECT_EQ(sub->TCSubWin()->currentIndex(), FamilyM() ? 0 : 1);
}

// Three instances named through FamilyName: "0x14" as FamilyU, "0x24" as FamilyM, "0x04" as
// FamilyG.
INSTANTIATE_TEST_SUITE_P(Families, WallPipE2eTest, ::testing::Values("0x14", "0x24", "0x04"),
                         [](const auto& info) { return test::FamilyName(info.param); });

}  // namespace
}  // namespace lumera
