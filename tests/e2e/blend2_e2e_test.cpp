/*
 * Drives the Blend 2 page of the real main form against a simulated box, and checks that the box's
 * black-level, corner-point and mask-point blocks end up matching the form's settings image. SetUp
 * starts the simulator, connects a pumped link, reads the whole box and selects the third window.
 * Each test then acts through widgets inside Edit, which requires that frames go out and pumps
 * every reply before the next step. BoxBlock asks the box directly, outside the form's
 * conversation chain, so the image and the box can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "blend/blend2_page.h"
#include "support/boxsim_process.h"
#include "support/fake_message_boxes.h"
#include "support/pumped_link.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

using Bar = TabBlend2::Bar;

// The Blend 2 page on window 3 of a simulated four-window box.
class Blend2E2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM is not set";
    std::string error;
    // Model 0x14 has 4 in its low nibble, which is the window count these tests rely on.
    ASSERT_TRUE(box.Start({"--model", "0x14"}, &error)) << error;
    ASSERT_TRUE(link.Connect(box.Port()));
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->show();
    // ConnectAndRead pumps the whole connect read, so the session image holds the box's blocks
    // before any edit.
    ASSERT_TRUE(link.ConnectAndRead(*form));
    page = dynamic_cast<TabBlend2*>(form->PageHandler(kPageBlend2));
    ASSERT_NE(page, nullptr);
    Edit([&] { form->PCMain()->setCurrentIndex(kPageBlend2); });
    // WindowButton index 2 is the third window, and SelectedWindow is zero-based, as the assert
    // below shows.
    Edit([&] { form->WindowButton(2)->click(); });
    ASSERT_EQ(S().SelectedWindow, 2);
    // Step 0 is asserted so that every test starts with no conversation chain in progress.
    ASSERT_EQ(S().ConversationStep, 0u);
  }
  BoxSession& S() { return form->Session(); }

  // One operator action; its frames reach the box and every reply is handled.
  void Edit(const std::function<void()>& edit) {
    // Counting sent frames catches an edit that changed the page but never reached the box.
    const int before = link.sent;
    edit();
    EXPECT_GT(link.sent, before) << "nothing was sent";
    ASSERT_TRUE(link.Pump(*form));
  }
  // A block as the box holds it, asked for outside any chain.
  std::vector<uint8_t> BoxBlock(uint32_t code, std::size_t size) {
    form->Sender().SendRequest(code);
    EXPECT_TRUE(link.Pump(*form));
    // The reply payload starts after the 8-byte header of magic and code, and only size bytes are
    // kept, for example 120 for four windows of 30 black-level bytes.
    return {link.last.begin() + 8, link.last.begin() + 8 + static_cast<long>(size)};
  }
  template <typename B>
  static std::vector<uint8_t> Bytes(const B& block) {
    return {block.bytes.begin(), block.bytes.end()};
  }
  void ExpectBoxEqualsImage(const char* after) {
    // The three sizes are four windows of 30, 32 and 32 bytes, so comparing them also shows that
    // no other window changed on the box.
    EXPECT_EQ(BoxBlock(FrameCode::ReadBlackLevel, 120), Bytes(S().Image.BlackLevel)) << after;
    EXPECT_EQ(BoxBlock(FrameCode::ReadCornerPoints, 128), Bytes(S().Image.CornerPoints)) << after;
    EXPECT_EQ(BoxBlock(FrameCode::ReadMaskPoints, 128), Bytes(S().Image.MaskPoints)) << after;
  }

  test::BoxsimProcess box;
  test::PumpedLink link;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  TabBlend2* page = nullptr;
};

TEST_F(Blend2E2eTest, EveryBarAndResetReachesTheSelectedWindow) {
  // Copy of the image before any edit, used to check that windows other than the selected one keep
  // their black levels.
  const SettingsImage start = S().Image;
  // Every region and point, each bar to its own value.
  for (int tag = 0; tag < 9; ++tag) {
    page->OffsetRadios()[tag]->click();
    for (int c = 0; c < 3; ++c) {
      const auto bar = static_cast<Bar>(TabBlend2::kOffsetR + c);
      // Each bar gets a distinct value: at region tag 4, bar kOffsetR + 1 gets 10 + 100 + 1 = 111.
      Edit([&] { page->ScrollBar(bar)->UserMove({10 + 25 * tag + c}); });
    }
  }
  for (int tag = 0; tag < 8; ++tag) {
    page->CornerRadios()[tag]->click();
    // The mask radio runs backwards, so each pass edits corner tag together with mask 7 - tag.
    page->MaskRadios()[7 - tag]->click();
    Edit([&] { page->ScrollBar(TabBlend2::kCornerX)->UserMove({300 * tag}); });
    Edit([&] { page->ScrollBar(TabBlend2::kCornerY)->UserMove({1800 - 200 * tag}); });
    Edit([&] { page->ScrollBar(TabBlend2::kMaskX)->UserMove({1800 - 100 * tag}); });
    Edit([&] { page->ScrollBar(TabBlend2::kMaskY)->UserMove({150 * tag}); });
  }
  ExpectBoxEqualsImage("the edits");
  // Radio tag 4 with c = 0 sets 10 + 25 * 4 = 110, and that value lands in byte 0 of window 2's
  // entry.
  EXPECT_EQ(S().Image.BlackLevel.Entry(2)[0], 10 + 25 * 4) << "centre red is slot 0";
  // Corner tag 7 got X = 300 * 7 = 2100 and Y = 1800 - 200 * 7 = 400.
  EXPECT_EQ(GetPoint(S().Image.CornerPoints.Entry(2), 7), (Point{2100, 400}));
  for (unsigned w : {0u, 1u, 3u}) {
    EXPECT_EQ(
        std::vector<uint8_t>(S().Image.BlackLevel.Entry(w), S().Image.BlackLevel.Entry(w) + 30),
        std::vector<uint8_t>(start.BlackLevel.Entry(w), start.BlackLevel.Entry(w) + 30))
        << "window " << w;
  }

  page->OffsetRadios()[6]->click();
  page->CornerRadios()[3]->click();
  page->MaskRadios()[5]->click();
  for (int g = 0; g < TabBlend2::kGroupCount; ++g)
    Edit([&] { page->ResetButton(static_cast<TabBlend2::Group>(g))->click(); });
  ExpectBoxEqualsImage("the resets");
  // After the resets, the corner and mask selected above are back at the simulator's start values,
  // {1200, 900} and {900, 900}.
  EXPECT_EQ(GetPoint(S().Image.CornerPoints.Entry(2), 3), (Point{1200, 900}));
  EXPECT_EQ(GetPoint(S().Image.MaskPoints.Entry(2), 5), (Point{900, 900}));
  EXPECT_EQ(page->ScrollBar(TabBlend2::kOffsetG)->value(), 0);
  // Step 0 again shows that the reset frames left no chain pending.
  EXPECT_EQ(S().ConversationStep, 0u);
}

TEST_F(Blend2E2eTest, SelectingAndShowingLeaveTheBoxAlone) {
  // The mask radio selected after SetUp gets X 1234; the check at the end shows it is index 0.
  Edit([&] { page->ScrollBar(TabBlend2::kMaskX)->UserMove({1234}); });
  const SettingsImage before = S().Image;
  const auto boxBlack = BoxBlock(FrameCode::ReadBlackLevel, 120);
  const auto boxCorners = BoxBlock(FrameCode::ReadCornerPoints, 128);
  const auto boxMasks = BoxBlock(FrameCode::ReadMaskPoints, 128);
  const int sent = link.sent;
  for (QRadioButton* rb : page->OffsetRadios()) rb->click();
  for (QRadioButton* rb : page->CornerRadios()) rb->click();
  for (QRadioButton* rb : page->MaskRadios()) rb->click();
  // Radio clicks only change what the page shows, so no frame may go out.
  EXPECT_EQ(link.sent, sent);
  Edit([&] { form->WindowButton(1)->click(); });
  Edit([&] { form->WindowButton(2)->click(); });
  // The last mask radio clicked above was index 7, and it stays selected across the window round
  // trip, so the bar shows mask 7's untouched 900.
  EXPECT_EQ(page->ScrollBar(TabBlend2::kMaskX)->value(), 900) << "mask 7 of window 3";
  page->MaskRadios()[0]->click();
  EXPECT_EQ(page->ScrollBar(TabBlend2::kMaskX)->value(), 1234);
  // The readout text is not the bar value itself: a bar value of 1234 shows as "334".
  EXPECT_EQ(page->Readout(TabBlend2::kMaskX)->text(), "334");
  EXPECT_TRUE(S().Image == before);
  EXPECT_EQ(BoxBlock(FrameCode::ReadBlackLevel, 120), boxBlack);
  EXPECT_EQ(BoxBlock(FrameCode::ReadCornerPoints, 128), boxCorners);
  EXPECT_EQ(BoxBlock(FrameCode::ReadMaskPoints, 128), boxMasks);
}

}  // namespace
}  // namespace lumera
