// The first thing an operator does over TCP: type the box's address into the
// window's entry and connect.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "support/boxsim_process.h"
#include "support/fake_message_boxes.h"
#include "support/pump.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

// The simulator runs as model 0x14. Its port reaches the window only through LUMERA_TCP_PORT,
// which is set before the form is built and removed only after the form is destroyed at the end.
TEST(IpEntryE2eTest, AnAddressTypedIntoTheWindowReachesTheBox) {
  test::BoxsimProcess box;
  std::string error;
  ASSERT_TRUE(box.Start({"--model", "0x14"}, &error)) << error;
  qputenv("LUMERA_TCP_PORT", QByteArray::number(box.Port()));
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  auto form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

  QTest::mouseClick(form->RBTCP(), Qt::LeftButton);
  TIpAddressEdit* entry = form->IpEntry(0);
  ASSERT_TRUE(entry->isEnabled());
  QLineEdit* first = entry->Octet(0);
  // Clicking into the first octet and pressing Ctrl+A selects its text, so the typed address
  // replaces whatever the entry held.
  QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
  QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
  // Each character goes to whichever widget has focus at that moment. The later check that octet 3
  // holds "1" therefore depends on the entry moving focus from octet to octet by itself.
  for (char c : std::string("127.0.0.1")) QTest::keyClick(QApplication::focusWidget(), c);
  QTest::mouseClick(form->LinkBtn(), Qt::LeftButton);

  EXPECT_EQ(entry->Text().toStdString(), "127.0.0.1");
  EXPECT_EQ(entry->Octet(3)->text().toStdString(), "1");
  // The caption turning to "Disconnect" marks a live link. If it does not, the last message box's
  // text is printed to show why.
  ASSERT_EQ(form->LinkBtn()->text().toStdString(), "Disconnect")
      << messages.LastText().toStdString();
  // This allows up to 15 s for the conversation to return to step 0 with the model byte read back
  // from the box as 0x14.
  EXPECT_TRUE(test::PumpUntil(
      [&] { return form->Session().ConversationStep == 0 && form->Session().ModelByte == 0x14; },
      15000));
  EXPECT_TRUE(messages.shown.empty()) << messages.LastText().toStdString();
  // The form goes before the variable, matching the order in which they were set up.
  form.reset();
  qunsetenv("LUMERA_TCP_PORT");
}

}  // namespace
}  // namespace lumera
