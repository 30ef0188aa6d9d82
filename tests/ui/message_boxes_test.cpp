/*
 * Checks that QtMessageBoxes puts the given title, text, icon and buttons on a real QMessageBox,
 * defaults to the non-committing button and returns the operator's answer. It also checks the base
 * MessageBoxes::Show path, which a fake reaches through its plain kinds of box. AnswerNextBox must
 * be called before the Show it answers, because Show blocks until the modal box closes.
 */
#include "app/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/fake_message_boxes.h"

namespace lumera {
namespace {

// What the live box showed, captured while it is up.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Once the modal box is up: notes what it shows and answers it as the
// operator would.
void AnswerNextBox(SeenBox& seen, std::function<void(QMessageBox*)> answer) {
  // A zero-delay timer fires inside the modal box's own event loop, once the box is the active
  // modal widget. seen is captured by reference and stays alive because Show has not returned yet.
  QTimer::singleShot(0, [&seen, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A failure here returns only from the lambda, so the box would be left open unanswered.
    ASSERT_NE(box, nullptr);
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
            box->standardButton(box->defaultButton())};
    answer(box);
  });
}

TEST(MessageBoxesTest, ABoxShowsItsOwnTitleIconAndButtonsAndDefaultsToTheSafeAnswer) {
  QtMessageBoxes messages(nullptr);
  SeenBox seen;
  // Return presses the default button, Cancel, so Show returns false.
  AnswerNextBox(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
  EXPECT_FALSE(messages.Show("Do you want to load profile ?", "Load Profile", MessageIcon::Question,
                             MessageButtons::OkCancel));
  EXPECT_EQ(seen.title, "Load Profile");
  EXPECT_EQ(seen.text, "Do you want to load profile ?");
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(seen.defaultButton, QMessageBox::Cancel);

  // Clicking Yes makes Show return true. The empty title is shown as empty.
  AnswerNextBox(seen, [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  EXPECT_TRUE(messages.Show("Do you want to reboot system?", QString(), MessageIcon::Information,
                            MessageButtons::YesNo));
  EXPECT_TRUE(seen.title.isEmpty());
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(seen.defaultButton, QMessageBox::No);
}

// An implementation that knows only the plain boxes still shows every text
// and gets every answer.
TEST(MessageBoxesTest, PlainImplementationsFallBackOnTheirOwnBoxes) {
  // Plain overrides Show only to call the base MessageBoxes::Show, so the fake records each box
  // under its plain kind: "okcancel", "yesno" or "error".
  class Plain : public test::FakeMessageBoxes {
   public:
    bool Show(const QString& t, const QString& title, MessageIcon icon,
              MessageButtons buttons) override {
      return MessageBoxes::Show(t, title, icon, buttons);
    }
  } plain;
  // The two answers go to the two boxes that ask a question. The Ok-only error box is still
  // expected to return true.
  plain.answers = {false, true};
  EXPECT_FALSE(plain.Show("a", "T", MessageIcon::Question, MessageButtons::OkCancel));
  EXPECT_TRUE(plain.Show("b", "", MessageIcon::Information, MessageButtons::YesNo));
  EXPECT_TRUE(plain.Show("c", "", MessageIcon::Error, MessageButtons::Ok));
  ASSERT_EQ(plain.shown.size(), 3u);
  EXPECT_EQ(plain.shown[0].kind, "okcancel");
  EXPECT_EQ(plain.shown[1].kind, "yesno");
  EXPECT_EQ(plain.shown[2].kind, "error");
  EXPECT_EQ(plain.shown[2].text, "c");
}

}  // namespace
}  // namespace lumera
