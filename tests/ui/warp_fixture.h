#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "link/frame_codes.h"
#include "support/fake_message_boxes.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"
#include "support/request_frame.h"
#include "support/scripted_box.h"
#include "warp/warp_page.h"

namespace lumera::test {

inline constexpr uint8_t kTcp = LinkType::Tcp;

inline WarpCursorPos At(int column, int row) {
  return {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
}

// A connected or off-line main window of a four-window FamilyU box with the
// Warp Adjust page, a recording link and a scripted box that answers it.
class WarpFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    page = dynamic_cast<WarpPage*>(form->PageHandler(kPageWarpAdjust));
    ASSERT_NE(page, nullptr);
    S().ModelByte = 0x14;
    S().WindowCount = 4;
    form->ConfigureForModel();
    form->show();
  }
  BoxSession& S() { return form->Session(); }
  WarpCursorPos& Cursor(unsigned w = 0) { return S().Tools[w].WarpCursor; }
  uint8_t& Mode(unsigned w = 0) { return S().Image.WarpMode.Entry(w)[0]; }
  uint8_t& CornerFlag(unsigned w = 0) { return S().Image.CornerModeFlag.Entry(w)[0]; }
  RawGridCell& Cell(unsigned w = 0) { return S().Tools[w].RawGridPos; }
  Point GridPoint(unsigned index, unsigned w = 0) {
    return GetPoint(S().Image.WarpGrid.Entry(w), index);
  }
  void Connect() {
    S().Set(LinkFlag::Connected);
    form->Sender().SetTransport(&link);
    // A TCP link disables the USB choice; binary requests then carry 2.
    form->RBUSB()->setEnabled(false);
  }
  // Shows the page by its tab, as the operator does; a connected show's
  // exchange is answered and its frames dropped.
  void ShowPage() {
    if (form->PCMain()->currentIndex() == kPageWarpAdjust)
      page->Show();
    else
      form->PCMain()->setCurrentIndex(kPageWarpAdjust);
    AnswerAll();
    Clear();
  }
  void Clear() {
    link.frames.clear();
    answered = 0;
  }
  // The box's answer to the oldest unanswered frame: its code and a payload
  // of recognisable bytes, changed by `fill`.
  bool AnswerOne(const std::function<void(std::vector<uint8_t>&)>& fill = {}) {
    if (answered >= link.frames.size()) return false;
    auto reply = box.Answer(link.frames[answered++]);
    if (fill) fill(reply);
    form->DispatchReply(reply.data(), reply.size(), false);
    return true;
  }
  void AnswerAll() {
    for (int guard = 0; guard < 50 && AnswerOne(); ++guard) {
    }
  }
  void AnswerValue(uint16_t value) {
    AnswerOne([value](std::vector<uint8_t>& r) { WriteU16(r.data() + 8, value); });
  }
  void Click(const char* name) {
    auto* b = form->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  QAbstractButton* ModeButton(WarpPage::ModeButton b) { return page->ModeButtonAt(b); }
  std::vector<uint8_t> Frame(std::size_t i) { return link.frames.at(i); }
  static std::vector<uint8_t> Bytes(const Request& r) { return {r.bytes.begin(), r.bytes.end()}; }
  QString X() { return page->WPLRVal()->text(); }
  QString Y() { return page->WPUDVal()->text(); }

  FakeMessageBoxes messages;
  RecordingPauser pauser;
  RecordingTransport link;
  ScriptedBox box;
  std::unique_ptr<TMainForm> form;
  WarpPage* page = nullptr;
  std::size_t answered = 0;
};

}  // namespace lumera::test
