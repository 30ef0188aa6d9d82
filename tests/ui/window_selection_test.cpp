/*
 * Tests how the four window buttons on the main form change the selected window and load the
 * picture page: offline at once, and when connected only after the box answers SelectWindow. They
 * also check which model families run the three-frame overlays-off exchange when the picture,
 * video-wall and About pages are shown. Each test drives the form and a recording link: frames
 * sent are inspected, and Answer() replies to the open exchange, moving the conversation step
 * along. The last test shows that while a command chain runs, a page turn is held until the chain
 * ends and a window switch is refused.
 */
#include "pages/window_selection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/main_form.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "link/frame_codes.h"
#include "pages/picture_page.h"
#include "support/form_test.h"

namespace lumera {
namespace {

// In each model byte the low nibble gives 4 windows; 0x10 marks FamilyU, 0x20 FamilyM, and neither
// marks FamilyG.
constexpr uint8_t kFamilyU4 = 0x14;
constexpr uint8_t kFamilyM4 = 0x24;
constexpr uint8_t kFamilyG4 = 0x04;

class WindowSelectionTest : public test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // If the handler is missing or of another type, the ASSERT stops SetUp.
    page = dynamic_cast<PicturePage*>(form->PageHandler(kPagePicture));
    ASSERT_NE(page, nullptr);
    // Each window's brightness byte is set to 10 + w, so the bar's value tells which window's
    // entry the page loaded: window 3 reads 13.
    for (unsigned w = 0; w < 4; ++w) S().Image.PictureSettings.Entry(w)[0] = uint8_t(10 + w);
    page->Show();
  }
  int Brightness() { return page->ScrollBar(PicturePage::kBri)->value(); }

  PicturePage* page = nullptr;
};

TEST_F(WindowSelectionTest, ButtonsAreOneExclusiveGroupOfFourWindows) {
  for (int i = 0; i < 4; ++i) {
    QToolButton* b = form->WindowButton(i);
    EXPECT_EQ(b->text(), QString::number(i + 1));
    // The Tag property carries the zero-based window index, while the text is one-based.
    EXPECT_EQ(b->property("Tag").toInt(), i);
    EXPECT_EQ(b->isChecked(), i == 0);
  }
  form->WindowButton(2)->click();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->WindowButton(i)->isChecked(), i == 2);
  EXPECT_EQ(S().SelectedWindow, 2);
}

TEST_F(WindowSelectionTest, OffLineASwitchLoadsThePageAtOnce) {
  Model(kFamilyG4);
  form->WindowButton(1)->click();
  EXPECT_EQ(S().SelectedWindow, 1);
  // Offline the page loads within the click: window 1's brightness 11 and the G4 input list, with
  // no step opened.
  EXPECT_EQ(Brightness(), 11);
  EXPECT_EQ(page->RGInput()->Items(), (QStringList{"HDMI-4", "HDMI-5", "HDMI-1"}));
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_TRUE(form->isEnabled());
}

TEST_F(WindowSelectionTest, ConnectedTheBoxIsToldFirstAndThePageLoadsOnItsAnswer) {
  Model(kFamilyG4);
  Connect();
  form->WindowButton(3)->click();
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::SelectWindow);
  // Byte 8 carries the window index, and every byte after it is zero.
  EXPECT_EQ(link.frames[0][8], 3);
  for (std::size_t i = 9; i < link.frames[0].size(); ++i) ASSERT_EQ(link.frames[0][i], 0) << i;
  EXPECT_EQ(S().ConversationStep, 2024u);
  EXPECT_EQ(S().SelectedWindow, 3);
  // The selection changes at once, but the page still shows window 0's 10 until the answer.
  EXPECT_EQ(Brightness(), 10) << "loaded before the box answered";

  Answer();
  EXPECT_EQ(Brightness(), 13);
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(link.frames.size(), 1u) << "FamilyG has no overlays to turn off";

  // Edits now go to window 3's entry.
  page->ScrollBar(PicturePage::kBri)->UserMove({44});
  // Only window 3's entry takes the new value; window 0 keeps 10.
  EXPECT_EQ(S().Image.PictureSettings.Entry(3)[0], 44);
  EXPECT_EQ(S().Image.PictureSettings.Entry(0)[0], 10);
}

TEST_F(WindowSelectionTest, OnFamilyUTheAnswerLeadsIntoTheOverlaysOff) {
  Model(kFamilyU4);
  Connect();
  form->WindowButton(1)->click();
  Answer();
  EXPECT_EQ(Brightness(), 11);
  ASSERT_EQ(link.frames.size(), 2u);
  EXPECT_EQ(link.Code(1), FrameCode::PatternSelect);
  // On FamilyU the SelectWindow answer leads straight into the overlays-off exchange, whose step
  // is 2020.
  EXPECT_EQ(S().ConversationStep, 2020u);
}

TEST_F(WindowSelectionTest, TwoWindowBoxDisablesTheThirdAndFourthButton) {
  // 0x02 is a two-window FamilyG box.
  Model(0x02);
  S().SelectedWindow = 1;
  form->ApplyWindowCount();
  EXPECT_TRUE(form->WindowButton(0)->isEnabled());
  EXPECT_TRUE(form->WindowButton(1)->isEnabled());
  EXPECT_FALSE(form->WindowButton(2)->isEnabled());
  EXPECT_FALSE(form->WindowButton(3)->isEnabled());
  // The selected window 1 stays checked when the buttons after it are disabled.
  EXPECT_TRUE(form->WindowButton(1)->isChecked());
  auto* frame = form->findChild<QGroupBox*>("BtnFrame");
  // With two windows the button frame ends 6 pixels below the last enabled button; with four it
  // ends 8 below.
  EXPECT_EQ(frame->height(), form->WindowButton(1)->geometry().bottom() + 1 + 6);
  Model(0x04);
  form->ApplyWindowCount();
  EXPECT_TRUE(form->WindowButton(3)->isEnabled());
  EXPECT_EQ(frame->height(), form->WindowButton(3)->geometry().bottom() + 1 + 8);
}

// The overlays-off exchange is three frames, each sent on the answer to the
// one before; only the families of the page's mask run it.
TEST_F(WindowSelectionTest, PictureShowTurnsOverlaysOffOnFamilyUOnly) {
  Model(kFamilyU4);
  Connect();
  S().SelectedWindow = 2;
  page->Show();
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::PatternSelect);
  EXPECT_EQ(link.frames[0][8], SubCode::Pattern);
  EXPECT_EQ(link.frames[0][9], 0);
  Answer();
  ASSERT_EQ(link.frames.size(), 2u);
  EXPECT_EQ(link.Code(1), FrameCode::WarpSelect);
  EXPECT_EQ(ReadU16(link.frames[1].data() + 10), 0xFFFF);
  Answer();
  ASSERT_EQ(link.frames.size(), 3u);
  EXPECT_EQ(link.Code(2), FrameCode::RegisterWrite);
  EXPECT_EQ(link.frames[2][8], 2);
  EXPECT_EQ(link.frames[2][12], 0xAE);
  EXPECT_EQ(link.frames[2][14], 0);
  // The step is already 0 while the RegisterWrite is unanswered, and its answer sends nothing
  // further.
  EXPECT_EQ(S().ConversationStep, 0u);
  Answer();
  EXPECT_EQ(link.frames.size(), 3u);

  for (uint8_t model : {kFamilyM4, kFamilyG4}) {
    link.frames.clear();
    Model(model);
    // The step is preset non-zero to show that Show clears it on families that send nothing.
    S().ConversationStep = 2024;
    page->Show();
    EXPECT_TRUE(link.frames.empty()) << int(model);
    EXPECT_EQ(S().ConversationStep, 0u) << int(model);
  }
}

TEST_F(WindowSelectionTest, VideoWallShowTurnsOverlaysOffExceptOnFamilyG) {
  Page* wall = form->PageHandler(kPageVideoWall);
  ASSERT_NE(wall, nullptr);
  Model(kFamilyG4);
  Connect();
  S().ConversationStep = 2024;
  wall->Show();
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 0u);
  for (uint8_t model : {kFamilyU4, kFamilyM4}) {
    link.frames.clear();
    Model(model);
    wall->Show();
    ASSERT_EQ(link.frames.size(), 1u) << int(model);
    Answer();
    Answer();
    ASSERT_EQ(link.frames.size(), 3u) << int(model);
    EXPECT_EQ(link.Codes(), (std::vector<uint32_t>{FrameCode::PatternSelect, FrameCode::WarpSelect,
                                                   FrameCode::RegisterWrite}));
    EXPECT_EQ(S().ConversationStep, 0u);
  }
}

TEST_F(WindowSelectionTest, HiddenAboutPageTurnsOverlaysOffOnFamilyUWithoutLoading) {
  Page* about = form->PageHandler(kPageAbout);
  ASSERT_NE(about, nullptr);
  Connect();
  Model(kFamilyG4);
  S().ConversationStep = 1234;
  // On FamilyG the About page sends nothing and, unlike the other pages, keeps the step.
  about->Show();
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 1234u) << "the About page leaves the step alone";
  Model(kFamilyU4);
  about->Show();
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::PatternSelect);
  // On FamilyU it starts the overlays-off exchange even though the page loads nothing.
  EXPECT_EQ(S().ConversationStep, 2020u);
}

TEST_F(WindowSelectionTest, WhileAChainRunsAPageTurnWaitsForItsEndAndAWindowSwitchIsRefused) {
  Model(kFamilyM4);
  Connect();
  form->PCMain()->setCurrentIndex(kPageBlend1);
  // Up to ten answers drain the Blend1 page's own exchanges. The bound turns a chain that never
  // ends into a failed assertion below instead of a hang.
  for (int i = 0; i < 10 && S().ConversationStep != 0; ++i) Answer();
  ASSERT_EQ(S().ConversationStep, 0u);
  link.frames.clear();

  auto* reset = form->findChild<QPushButton*>(QStringLiteral("BtnEdgeReset"));
  ASSERT_NE(reset, nullptr);
  QTest::mouseClick(reset, Qt::LeftButton);
  ASSERT_EQ(link.Commands(), (std::vector<std::string>{"s00LEB+000\r\n"}));

  QTabBar* bar = form->PCMain()->tabBar();
  // The tab changes at once, but the page's show is held while the reset chain is open.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kPageEdid).center());
  EXPECT_EQ(form->PCMain()->currentIndex(), kPageEdid);
  QTest::mouseClick(form->WindowButton(2), Qt::LeftButton);
  // The window switch is refused: button 0 stays checked and window 0 stays selected.
  EXPECT_TRUE(form->WindowButton(0)->isChecked());
  EXPECT_EQ(S().SelectedWindow, 0);
  EXPECT_EQ(link.frames.size(), 1u) << "neither the page nor the window took the chain's step";
  EXPECT_EQ(S().ConversationStep, 1044u);

  // Each answer sends the next command of the chain, four in all.
  for (int i = 0; i < 3; ++i) Answer();
  ASSERT_EQ(link.frames.size(), 4u);
  EXPECT_EQ(link.Commands(), (std::vector<std::string>{"s00LEB+000\r\n", "s00REB+000\r\n",
                                                       "s00TEB+000\r\n", "s00BEB+000\r\n"}));
  // The last edge's answer ends the chain; the page's own exchange follows.
  Answer();
  ASSERT_EQ(link.frames.size(), 5u);
  EXPECT_EQ(link.Code(4), FrameCode::PatternSelect);
  EXPECT_EQ(S().ConversationStep, 2020u);
  // Once the deferred show has run, nothing is pending.
  EXPECT_FALSE(form->PageShowDeferred());
}

}  // namespace
}  // namespace lumera
