/*
 * Builds a TMainForm through the fixture and checks what it shows before any link is made: the
 * fixed window size and caption, the trimmed log, the thirteen pages, the starting state of the
 * controls, and what the command-line switches reveal. It also checks the ISP hint event, how a
 * send with no link releases a busy window, and that every control has an accessible name in each
 * model's layout. Each test makes its own form, and the fixture's fake message boxes record what
 * that form shows.
 */
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include "app/ip_address_edit.h"
#include "support/fake_message_boxes.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

// The form is given these two fakes. A form made in a test body goes out of scope before the
// fixture's members do.
class MainFormTest : public ::testing::Test {
 protected:
  // With the default empty list the form starts without the readouts that
  // DiagnosticSwitchesRevealTheirReadouts turns on.
  std::unique_ptr<TMainForm> Make(std::vector<std::string> args = {}) {
    return std::make_unique<TMainForm>(args, messages, pauser);
  }
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
};

TEST_F(MainFormTest, StartsAtTheFixedSizeWithTheVersionCaption) {
  auto form = Make();
  form->show();
  EXPECT_EQ(form->size(), QSize(858, 600));
  EXPECT_TRUE(form->windowTitle().startsWith("Lumera Control Tool  V1.32."));
  // Exactly six characters follow the fixed prefix of the caption.
  EXPECT_EQ(form->windowTitle().size(), QString("Lumera Control Tool  V1.32.").size() + 6);
  form->resize(400, 300);
  QApplication::processEvents();
  // The resize to 400 by 300 is ignored, so the size stays 858 by 600.
  EXPECT_EQ(form->size(), QSize(858, 600));
  // After the link mode changes and FormResize runs, the width becomes two pixels past BtnFrame's
  // left edge. The height stays 600 even though 900 by 700 is asked for.
  form->Session().LinkMode = LinkMode::SecondFamily;
  form->FormResize();
  form->resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(form->size(), QSize(form->findChild<QWidget*>("BtnFrame")->x() + 2, 600));
}

TEST_F(MainFormTest, TheLogKeepsItsNewestLinesOnly) {
  auto form = Make();
  // This appends lines "0" to kLogLines+19. Only the newest kLogLines lines stay, so "0" to "19"
  // are dropped and the first block reads "20".
  for (int i = 0; i < TMainForm::kLogLines + 20; ++i) form->AppendLog(QString::number(i));
  auto* log = form->findChild<QPlainTextEdit*>("TntMemo1");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->blockCount(), TMainForm::kLogLines);
  EXPECT_EQ(log->document()->firstBlock().text(), QString::number(20));
  EXPECT_EQ(log->document()->lastBlock().text(), QString::number(TMainForm::kLogLines + 19));
}

TEST_F(MainFormTest, ThirteenPagesWithAboutNeverReachable) {
  auto form = Make();
  QTabWidget* pc = form->PCMain();
  ASSERT_EQ(pc->count(), 13);
  const char* names[] = {"TabPicture",    "TabVideoWall", "TCPIP",     "TabPIP",  "TabOutput",
                         "TABWarpAdjust", "TabBlend1",    "TabBlend2", "TABEDID", "TabSystem",
                         "TBInfo",        "TabFirmware",  "TabAbout"};
  // Captions do not always follow object names: the page named TCPIP reads "PIP Setting" and
  // TabPIP reads "Sub Win Setting".
  const char* captions[] = {"Picture", "Video Wall",  "PIP Setting", "Sub Win Setting",
                            "Output",  "Warp Adjust", "Blend 1",     "Blend 2",
                            "EDID",    "System",      "Information", "Firmware Update",
                            "About"};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(pc->widget(i)->objectName(), names[i]);
    EXPECT_EQ(pc->tabText(i), captions[i]);
  }
  // The About page, index 12, is both hidden and disabled, and the first page is current.
  EXPECT_FALSE(pc->isTabVisible(12));
  EXPECT_FALSE(pc->isTabEnabled(12));
  EXPECT_EQ(pc->currentIndex(), 0);
}

TEST_F(MainFormTest, StartUpControls) {
  auto form = Make();
  // USB is chosen at start and the link button is disabled. Only the first of the four window
  // buttons is checked.
  EXPECT_TRUE(form->findChild<QRadioButton*>("RBUSB")->isChecked());
  EXPECT_FALSE(form->findChild<QPushButton*>("LinkBtn")->isEnabled());
  EXPECT_EQ(form->findChild<QPushButton*>("LinkBtn")->text(), "Connect");
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(form->WindowButton(i)->isEnabled());
    EXPECT_EQ(form->WindowButton(i)->isChecked(), i == 0);
    EXPECT_EQ(TMainForm::PanelColour(form->InputPanel(i)), kPanelIdleColour);
    EXPECT_EQ(TMainForm::PanelColour(form->OutputPanel(i)), kPanelIdleColour);
  }
  // With no switches given, the status readout and the debug group are hidden.
  EXPECT_FALSE(form->STStatus()->isVisibleTo(form.get()));
  EXPECT_FALSE(form->findChild<QGroupBox*>("GBDebug")->isVisibleTo(form.get()));

  // Expected starting text, enabled state and width of each address editor. IPEdit is the only one
  // that starts disabled and the only one 220 wide. Every editor is 24 high.
  const struct {
    const char* name;
    const char* text;
    bool enabled;
    int width;
  } entries[] = {
      {"IPEdit", "192.168.0.100", false, 220},       {"IPEditNet", "192.168.0.100", true, 180},
      {"MaskEditNet", "255.255.255.0", true, 180},   {"GatewayEditNet", "192.168.0.1", true, 180},
      {"IPEditNet2", "192.168.0.100", true, 180},    {"MaskEditNet2", "255.255.255.0", true, 180},
      {"GatewayEditNet2", "192.168.0.1", true, 180},
  };
  for (const auto& e : entries) {
    auto* ip = form->findChild<TIpAddressEdit*>(e.name);
    ASSERT_NE(ip, nullptr) << e.name;
    EXPECT_EQ(ip->Text(), e.text) << e.name;
    EXPECT_EQ(ip->isEnabled(), e.enabled) << e.name;
    EXPECT_EQ(ip->width(), e.width) << e.name;
    EXPECT_EQ(ip->height(), 24) << e.name;
  }
  auto* rbTcp = form->findChild<QRadioButton*>("RBTCP");
  auto* ip = form->findChild<TIpAddressEdit*>("IPEdit");
  // IPEdit sits 4 pixels to the right of RBTCP's right edge and 4 pixels above its top.
  EXPECT_EQ(ip->x(), rbTcp->x() + rbTcp->width() + 4);
  EXPECT_EQ(ip->y(), rbTcp->y() - 4);
}

TEST_F(MainFormTest, DiagnosticSwitchesRevealTheirReadouts) {
  // One argument pair shows the STStatus and STFlag readouts. The other enables GBDebug but leaves
  // STStatus hidden.
  auto readouts = Make({"JXR", "40318826"});
  EXPECT_TRUE(readouts->STStatus()->isVisibleTo(readouts.get()));
  EXPECT_TRUE(readouts->STFlag()->isVisibleTo(readouts.get()));
  auto debug = Make({"JXR", "305172846"});
  auto* gb = debug->findChild<QGroupBox*>("GBDebug");
  EXPECT_TRUE(gb->isEnabled());
  EXPECT_FALSE(debug->STStatus()->isVisibleTo(debug.get()));
  // Visible only on its own page, which is not the current one.
  EXPECT_FALSE(gb->isHidden());
}

TEST_F(MainFormTest, IspHintOnlyForArgumentSeventeen) {
  auto form = Make();
  // An argument of 16 shows nothing. Only 17 brings up the single information box.
  IspHintEvent other(16);
  QApplication::sendEvent(form.get(), &other);
  EXPECT_TRUE(messages.shown.empty());
  IspHintEvent hint(17);
  QApplication::sendEvent(form.get(), &hint);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, "info");
  EXPECT_EQ(messages.shown[0].text,
            "Please use ISP mode (hold reset key and turn on power ) to update firmware first !");
}

TEST_F(MainFormTest, SendWhileDisconnectedFreesABusyWindow) {
  auto form = Make();
  // Marking the window busy disables the whole form.
  form->SetBusy(true);
  EXPECT_FALSE(form->isEnabled());
  form->Session().ConversationStep = 2032;
  // With no link, the send gives up at once. It re-enables the form, clears the busy flag, resets
  // ConversationStep from 2032 to 0 and leaves no override cursor.
  form->Sender().SendRequest(FrameCode::ReadWall);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(form->Busy());
  EXPECT_EQ(form->Session().ConversationStep, 0u);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Every control of every page, for each family's layout, carries its control
// name and a name a screen reader can say.
TEST_F(MainFormTest, EveryControlHasItsNameAndAnAccessibleName) {
  // One layout per model byte, including 0x00.
  for (uint8_t model :
       {uint8_t{0x00}, uint8_t{0x12}, uint8_t{0x14}, uint8_t{0x24}, uint8_t{0x34}, uint8_t{0x44}}) {
    auto form = Make();
    form->Session().ModelByte = model;
    // The window count is the model's low nibble, or 1 when that nibble is zero. For example, 0x14
    // gives 4 and 0x00 gives 1.
    form->Session().WindowCount = model & 0x0F ? model & 0x0F : 1;
    form->ConfigureForModel();
    for (QWidget* w : form->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w);
      if (!control) continue;
      // Skips the line edit that a combo box holds inside itself.
      if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
      // The scroll bars a scroll area makes for itself.
      if (w->parentWidget() && w->parentWidget()->objectName().startsWith("qt_scrollarea_"))
        continue;
      // Example label: "model 14: QPushButton LinkBtn". The model is padded to two hex digits, so
      // 0x00 prints as "00".
      const QString where =
          QStringLiteral("model %1: %2 %3")
              .arg(model, 2, 16, QLatin1Char('0'))
              .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
      EXPECT_FALSE(w->objectName().isEmpty()) << where.toStdString();
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr) << where.toStdString();
      EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty()) << where.toStdString();
    }
  }
}

}  // namespace
}  // namespace lumera
