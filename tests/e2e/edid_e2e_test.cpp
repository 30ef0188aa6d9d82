#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <array>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "pages/edid_page.h"
#include "support/boxsim_process.h"
#include "support/choose_item.h"
#include "support/fake_message_boxes.h"
#include "support/pumped_link.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

using Entry = std::array<uint8_t, 40>;

class EdidE2eTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM is not set";
    std::string error;
    ASSERT_TRUE(box.Start({"--model", GetParam()}, &error)) << error;
    ASSERT_TRUE(link.Connect(box.Port()));
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->show();
    ASSERT_TRUE(link.ConnectAndRead(*form));
    page = dynamic_cast<EdidPage*>(form->PageHandler(kPageEdid));
    ASSERT_NE(page, nullptr);
    // Showing the page turns the overlays off on the boxes that have them.
    form->PCMain()->setCurrentIndex(kPageEdid);
    ASSERT_TRUE(link.Pump(*form));
    ASSERT_EQ(S().ConversationStep, 0u);
  }
  BoxSession& S() { return form->Session(); }

  // The simulator's EDID entry of a window, asked for outside any chain.
  Entry BoxEdid(unsigned w) {
    form->Sender().SendRequest(FrameCode::ReadEdid);
    EXPECT_TRUE(link.Pump(*form));
    Entry e{};
    std::copy_n(link.last.begin() + 8 + 40 * w, e.size(), e.begin());
    return e;
  }
  Entry ToolEdid(unsigned w) {
    Entry e{};
    std::copy_n(S().Image.EdidSettings.Entry(w), e.size(), e.begin());
    return e;
  }
  // One edit: its frame reaches the box, the box answers, and the two images
  // agree afterwards. Between "Customize" and "Apply" only the tool knows the
  // choice; pendingPreset names the byte that may differ until then.
  void Edit(const std::string& what, const std::function<void()>& edit, int pendingPreset = -1) {
    SCOPED_TRACE(what);
    const int before = link.sent;
    edit();
    EXPECT_EQ(link.sent, before + 1) << "one command per edit";
    ASSERT_TRUE(link.Pump(*form));
    Entry boxEntry = BoxEdid(S().SelectedWindow);
    if (pendingPreset >= 0)
      boxEntry[static_cast<std::size_t>(pendingPreset)] =
          ToolEdid(S().SelectedWindow)[pendingPreset];
    EXPECT_EQ(boxEntry, ToolEdid(S().SelectedWindow));
  }
  // A preset, then the customised size set and applied, in every group the
  // model shows on the selected window.
  void EditEveryShownGroup(int presetShift) {
    int shown = 0;
    for (int i = 0; i < kEdidGroups; ++i) {
      const auto g = static_cast<EdidGroup>(i);
      if (page->Group(g)->isHidden()) continue;
      ++shown;
      const std::string name = page->Group(g)->title().toStdString();
      QComboBox* list = page->List(g);
      const int customize = list->count() - 1;
      Edit(name + " preset", [&] { test::ChooseItem(list, (3 + presetShift + i) % customize); });
      const int sent = link.sent;
      test::ChooseItem(list, customize);
      EXPECT_EQ(link.sent, sent) << name << ": \"Customize\" waits for Apply";
      const int preset = 8 * EdidRecordOf(g, FamilyOf(S().ModelByte)) + 1;
      Edit(
          name + " width",
          [&] {
            page->WidthBar(g)->UserMove({1500, 1925 + 8 * i});
          },
          preset);
      Edit(
          name + " height", [&] { page->HeightBar(g)->UserMove({1081 + i}); }, preset);
      Edit(name + " apply", [&] { QTest::mouseClick(page->Apply(g), Qt::LeftButton); });
    }
    EXPECT_GE(shown, 2);
  }

  test::BoxsimProcess box;
  test::PumpedLink link;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  EdidPage* page = nullptr;
};

TEST_P(EdidE2eTest, EveryShownGroupReachesTheBoxOnTwoWindows) {
  EXPECT_EQ(ToolEdid(0), BoxEdid(0)) << "the full read brought the box's records";
  EditEveryShownGroup(0);

  QTest::mouseClick(form->WindowButton(1), Qt::LeftButton);
  ASSERT_TRUE(link.Pump(*form));
  ASSERT_EQ(S().SelectedWindow, 1);
  ASSERT_EQ(S().ConversationStep, 0u);
  EditEveryShownGroup(2);
  EXPECT_EQ(BoxEdid(0), ToolEdid(0)) << "window 0 kept its records";

  // Read back by a full read, the page shows what was set.
  const Entry before = ToolEdid(1);
  S().ConversationStep = 1000;
  form->Sender().SendRequest(FrameCode::ReadSystemInfo);
  ASSERT_TRUE(link.Pump(*form));
  EXPECT_EQ(ToolEdid(1), before);
  for (int i = 0; i < kEdidGroups; ++i) {
    const auto g = static_cast<EdidGroup>(i);
    if (page->Group(g)->isHidden()) continue;
    EXPECT_EQ(page->List(g)->currentText(), "Customize") << i;
    EXPECT_TRUE(page->Apply(g)->isEnabled()) << i;
    EXPECT_EQ(page->HeightReadout(g)->text(), QString::number(1081 + i)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, EdidE2eTest, ::testing::Values("0x14", "0x24", "0x04", "0x03"));

}  // namespace
}  // namespace lumera
