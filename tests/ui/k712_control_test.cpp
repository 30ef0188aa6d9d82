/*
 * Exercises the K712 panel of the main window against a simulated box run in this process. It
 * covers the start-up widgets, identification filling the panel, power, EDID presets and the
 * custom size bars, output enables, status replies, refusing panel commands while a reply is
 * awaited, the ISP-mode message, and locking during a firmware download. The recording transport
 * keeps every frame the tool sends. RunBox hands each unanswered frame to the box and dispatches
 * the box's replies back to the form. Tests set ConversationStep directly to place the form in a
 * waiting state, and deliver hand-built replies made by StateReply.
 */
#include "second_family/k712_control.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"
#include "support/bar_drag.h"
#include "support/choose_item.h"
#include "support/fake_message_boxes.h"
#include "support/firmware_files.h"
#include "support/loopback_box.h"
#include "support/model_box.h"
#include "support/pump.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera {
namespace {

// The expected outline colours of the TX status shapes, compared with the result of ShapeColour.
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kGrey = 0x808080;

class K712ControlTest : public ::testing::Test {
 protected:
  // No link is set up here. Tests that talk to the box call Identify.
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->show();
  }
  BoxSession& S() { return form->Session(); }
  // The lookup uses EXPECT rather than ASSERT, so a missing name is reported and the test carries
  // on with a null pointer.
  template <typename T = QWidget>
  T* W(const char* name) {
    T* w = form->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void ChooseEdid(int index) { test::ChooseItem(W<QComboBox>("CBK712Edid"), index); }
  std::string Memo() { return W<QPlainTextEdit>("TntMemo1")->toPlainText().toStdString(); }

  // Connects to a simulated K712 in this process and lets the tool
  // identify it, as a connect does.
  void Identify(boxsim::BoxConfig config = {}) {
    // Whatever the caller passes, the box is forced to be a K712 with this model byte. The step is
    // set to 990 before the Identify request, as the reconnect test does, and RunBox then plays
    // out the whole exchange that follows.
    config.k712 = true;
    config.modelByte = 0x01;
    box = std::make_unique<test::ModelBox>(config);
    form->Sender().SetTransport(&link);
    S().LinkFlags = LinkFlag::Connected;
    S().ConversationStep = 990;
    form->Sender().SendRequest(FrameCode::Identify);
    RunBox();
  }
  // answered indexes the next frame the box has not seen. Because the size of link.frames is read
  // again on each pass, frames sent in answer to replies are answered too. The guard caps the loop
  // at 100000 frames. Tests reset answered to 0 whenever they clear the frames.
  void RunBox() {
    for (int guard = 0; guard < 100000 && answered < link.frames.size(); ++guard)
      for (auto& r : box->Answer(link.frames[answered++]))
        form->DispatchReply(r.data(), r.size(), false);
  }
  std::string LastCommand() {
    return link.frames.empty() ? "" : link.Command(link.frames.size() - 1);
  }
  // A state or status reply built by hand: outputs, then the settings and
  // the input as words.
  static std::vector<uint8_t> StateReply(uint32_t code, std::array<uint16_t, 4> outputs,
                                         std::array<uint16_t, 12> settings,
                                         std::array<uint16_t, 8> input) {
    std::vector<uint8_t> r = test::ReplyTo(code);
    for (std::size_t i = 0; i < 4; ++i) WriteU16(r.data() + 8 + 2 * i, outputs[i]);
    for (std::size_t i = 0; i < 12; ++i) WriteU16(r.data() + 16 + 2 * i, settings[i]);
    for (std::size_t i = 0; i < 8; ++i) WriteU16(r.data() + 40 + 2 * i, input[i]);
    return r;
  }
  void Deliver(const std::vector<uint8_t>& reply) {
    form->DispatchReply(reply.data(), reply.size(), false);
  }

  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  test::RecordingTransport link;
  std::unique_ptr<test::ModelBox> box;
  std::unique_ptr<TMainForm> form;
  std::size_t answered = 0;
};

TEST_F(K712ControlTest, ControlsAndTheirStartUpState) {
  auto* panel = W("K712Control");
  EXPECT_EQ(W<QPushButton>("PowerBtn1")->text(), "Power On");
  EXPECT_TRUE(W<QPushButton>("PowerBtn1")->isChecked());
  EXPECT_FALSE(W<QPushButton>("PowerBtn1")->isHidden());
  EXPECT_EQ(W<QPushButton>("PowerBtn2")->text(), "Power Off");
  EXPECT_TRUE(W<QPushButton>("PowerBtn2")->isHidden());
  auto* edid = W<QComboBox>("CBK712Edid");
  ASSERT_EQ(edid->count(), 17);
  EXPECT_EQ(edid->currentText(), "3840*2160p60");
  EXPECT_EQ(edid->itemText(13), "1024*768p120");
  EXPECT_EQ(edid->itemText(16), "Customize");
  auto* width = W<TScrollBarEx>("SBK712EDIDW");
  EXPECT_EQ(width->minimum(), 1024);
  EXPECT_EQ(width->maximum(), 4080);
  EXPECT_EQ(width->singleStep(), 8);
  EXPECT_EQ(width->pageStep(), 32);
  EXPECT_EQ(width->value(), 1920);
  auto* height = W<TScrollBarEx>("SBK712EDIDH");
  EXPECT_EQ(height->minimum(), 720);
  EXPECT_EQ(height->maximum(), 3840);
  EXPECT_EQ(height->pageStep(), 32);
  EXPECT_EQ(height->value(), 1080);
  EXPECT_FALSE(width->isEnabled());
  EXPECT_FALSE(height->isEnabled());
  EXPECT_EQ(W<QLabel>("STK712W")->text(), "1920");
  EXPECT_EQ(W<QLabel>("STK712H")->text(), "1080");
  EXPECT_EQ(W<QPushButton>("BtnK712EdidSet")->text(), "Apply");
  EXPECT_FALSE(W<QPushButton>("BtnK712EdidSet")->isEnabled());
  for (int n = 1; n <= 4; ++n) {
    // Group boxes are numbered 4 to 7 for HDMI 1 to 4. Within each, the scaling box is CheckBox 2n
    // and the CEC box is CheckBox 2n-1; for example, HDMI 3 holds GroupBox6, CheckBox6 and
    // CheckBox5.
    auto* group = W<QGroupBox>(QString("GroupBox%1").arg(n + 3).toLatin1());
    EXPECT_EQ(group->title(), QString("HDMI %1").arg(n));
    EXPECT_EQ(group->findChild<QCheckBox*>(QString("CBTXEn%1").arg(n))->text(), "Enable");
    auto* scaling = group->findChild<QCheckBox*>(QString("CheckBox%1").arg(2 * n));
    EXPECT_EQ(scaling->text(), "Scaling down");
    EXPECT_TRUE(scaling->isChecked());
    EXPECT_FALSE(scaling->isEnabled());
    auto* cec = group->findChild<QCheckBox*>(QString("CheckBox%1").arg(2 * n - 1));
    EXPECT_EQ(cec->text(), "CEC Function");
    EXPECT_TRUE(cec->isHidden());
    EXPECT_FALSE(cec->isEnabled());
    EXPECT_NE(group->findChild<QFrame*>(QString("TX%1Status").arg(n)), nullptr);
  }
  EXPECT_EQ(W<QLabel>("StaticText3")->text(), "Input Information");
  EXPECT_EQ(W<QLabel>("StaticText1")->text(), "MODE");
  EXPECT_EQ(W<QLabel>("STRes712")->text(), "----");
  EXPECT_EQ(W<QLabel>("STHDCPColor")->text(), "----");
  EXPECT_EQ(W<QLabel>("STEDIDMode")->text(), "COPY");
  EXPECT_TRUE(W<QLabel>("STMCUVer1")->text().isEmpty());

  // Everything fits the panel where the narrowed window shows it, beside the
  // Ethernet and firmware groups.
  S().LinkMode = LinkMode::SecondFamily;
  form->LayoutForSecondFamily(true);
  const QRect net = W("GBNET2")->geometry();
  const QRect firmware = W("GBFirmware")->geometry();
  // Only the panel's visible direct children are checked. The right edge is converted to window
  // coordinates through the panel's x before it is compared with the form width.
  for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_FALSE(w->objectName().isEmpty());
    EXPECT_LE(w->geometry().right() + panel->x(), form->width() - 1);
    EXPECT_LE(w->geometry().bottom(), panel->height() - 1);
    if (w != W("GBNET2") && w != W("GBFirmware")) {
      EXPECT_FALSE(w->geometry().intersects(net));
      EXPECT_FALSE(w->geometry().intersects(firmware));
    }
    // Plain labels whose names do not start with "ST", and group boxes, count as decoration and
    // need no accessible name. Every other control does.
    const bool decoration = (qobject_cast<QLabel*>(w) && !w->objectName().startsWith("ST")) ||
                            qobject_cast<QGroupBox*>(w);
    if (!decoration) {
      EXPECT_FALSE(w->accessibleName().isEmpty());
    }
  }
}

TEST_F(K712ControlTest, IdentificationFillsThePanelFromTheBox) {
  Identify();
  // Identification sends exactly three requests in this order, and ends with the step back at 0
  // and the link in second-family mode.
  EXPECT_EQ(link.Codes(), (std::vector<uint32_t>{FrameCode::Identify, FrameCode::ReadSystemInfo,
                                                 FrameCode::ReadK712State}));
  EXPECT_EQ(S().LinkMode, LinkMode::SecondFamily);
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(S().VersionNumber, 221109u);
  EXPECT_EQ(W<QLabel>("STMCUVer1")->text(), "K712 M221109");
  EXPECT_EQ(W<QLabel>("STMainVer")->text(), "K712221109");
  EXPECT_EQ(W<TIpAddressEdit>("IPEditNet2")->Text(), "127.0.0.1");
  EXPECT_EQ(W<QLabel>("STRes712")->text(), "1920x1080p ");
  EXPECT_EQ(W<QLabel>("STHDCPColor")->text(), "RGB/8bit");
  EXPECT_EQ(W<QLabel>("STEDIDMode")->text(), "Copy");
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(K712Control::ShapeColour(W<QFrame>(QString("TX%1Status").arg(n).toLatin1())), kGreen);
    EXPECT_TRUE(W<QCheckBox>(QString("CBTXEn%1").arg(n).toLatin1())->isChecked());
  }
  EXPECT_EQ(W<QComboBox>("CBK712Edid")->currentIndex(), 0);
  EXPECT_NE(Memo().find("POWER OFF STATUS:00\nBTN 2 CLICK"), std::string::npos) << Memo();
  // The state request went out on the system-info request's buffer.
  EXPECT_EQ(std::vector<uint8_t>(link.frames[2].begin() + 8, link.frames[2].end()),
            std::vector<uint8_t>(link.frames[1].begin() + 8, link.frames[1].end()));
}

TEST_F(K712ControlTest, APoweredOffBoxIsShownOffAndNothingIsSent) {
  // Each preset builds a new form by calling SetUp again. The frames and the answered counter
  // belong to the fixture and outlive the old form, so they are reset by hand.
  for (uint16_t preset : {uint16_t{2}, uint16_t{16}}) {
    SCOPED_TRACE(preset);
    SetUp();
    link.frames.clear();
    answered = 0;
    boxsim::BoxConfig config;
    config.k712PowerOff = true;
    Identify(config);
    if (preset == 16) {
      // The same box with its custom size chosen: the state reply says so.
      S().ConversationStep = 2053;
      Deliver(StateReply(FrameCode::ReadK712State, {0, 0, 0, 0},
                         {16, 2560, 1440, 1, 1, 1, 1, 0, 0, 0, 0, 1}, {0x77, 1, 1920, 1080}));
    }
    // Exactly the three identification frames are sent: a box that is powered off gets no further
    // requests.
    EXPECT_EQ(link.frames.size(), 3u) << "nothing after the state request";
    EXPECT_TRUE(W<QPushButton>("PowerBtn1")->isHidden());
    EXPECT_FALSE(W<QPushButton>("PowerBtn2")->isHidden());
    EXPECT_FALSE(W<QPushButton>("PowerBtn2")->isChecked());
    EXPECT_FALSE(W<QComboBox>("CBK712Edid")->isEnabled());
    EXPECT_FALSE(W<QCheckBox>("CBTXEn1")->isEnabled());
    EXPECT_FALSE(W("SBK712EDIDW")->isEnabled()) << "only while the power is on";
    EXPECT_FALSE(W("BtnK712EdidSet")->isEnabled());
    EXPECT_EQ(K712Control::ShapeColour(W<QFrame>("TX2Status")), kGrey);
    EXPECT_NE(Memo().find("POWER OFF STATUS:01\nBTN 1 CLICK"), std::string::npos) << Memo();
    EXPECT_EQ(S().ConversationStep, 0u);
  }
}

TEST_F(K712ControlTest, EdidPresetsAndTheCustomSize) {
  Identify();
  link.frames.clear();
  answered = 0;

  // Choosing index 16 ("Customize") sends nothing and only unlocks the bars and Apply. Apply sends
  // the preset and holds the step at 2054 until the box's reply ends it.
  ChooseEdid(16);
  EXPECT_TRUE(link.frames.empty()) << "\"Customize\" sends nothing";
  EXPECT_TRUE(W("SBK712EDIDW")->isEnabled());
  EXPECT_TRUE(W("SBK712EDIDH")->isEnabled());
  QTest::mouseClick(W<QPushButton>("BtnK712EdidSet"), Qt::LeftButton);
  EXPECT_EQ(LastCommand(), "s00EDI+016\r\n");
  EXPECT_EQ(S().ConversationStep, 2054u);
  RunBox();
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(box->model.K712().edidPreset, 16);

  // A fixed preset is sent as soon as it is chosen, and it locks the custom size controls again.
  ChooseEdid(2);
  EXPECT_EQ(LastCommand(), "s00EDI+002\r\n");
  EXPECT_FALSE(W("SBK712EDIDW")->isEnabled());
  EXPECT_FALSE(W("BtnK712EdidSet")->isEnabled());
  // Bytes 20 to 511 of the frame are zero, because the buffer is cleared before the command is
  // written.
  for (std::size_t i = 20; i < 512; ++i) ASSERT_EQ(link.Last()[i], 0) << "cleared first";
  RunBox();
  EXPECT_EQ(box->model.K712().edidPreset, 2);
}

TEST_F(K712ControlTest, TheSizeBarsSendOnceAtTheEndOfAMove) {
  Identify();
  ChooseEdid(16);
  link.frames.clear();
  answered = 0;
  // What the last request left in the buffer stays there.
  S().TxBuffer[1 + 40] = 0x5A;
  // Of the three positions in one move, only the last is sent, rounded down to a multiple of 8:
  // 1927 / 8 * 8 = 1920. The height bar sends 1201 unchanged.
  W<TScrollBarEx>("SBK712EDIDW")->UserMove({1500, 1800, 1927});
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::SendCommand);
  EXPECT_EQ(link.Command(0), "s00CEW1920\r\n");
  EXPECT_EQ(link.frames[0][40], 0x5A) << "only the code and the command are written";
  EXPECT_EQ(W<QLabel>("STK712W")->text(), "1920");
  RunBox();
  W<TScrollBarEx>("SBK712EDIDH")->UserMove({1200, 1201});
  EXPECT_EQ(LastCommand(), "s00CEV1201\r\n");
  EXPECT_EQ(W<QLabel>("STK712H")->text(), "1201");
  RunBox();
  EXPECT_EQ(box->model.K712().edidWidth, 1920);
  EXPECT_EQ(box->model.K712().edidHeight, 1201);

  // The operator's hand: press on the thumb, drag, release.
  link.frames.clear();
  answered = 0;
  auto* width = W<TScrollBarEx>("SBK712EDIDW");
  ASSERT_TRUE(test::DragBarTo(width, 2500));
  ASSERT_EQ(link.frames.size(), 1u);
  // The expected value is the bar's final position rounded down to a multiple of 8; for example,
  // 2503 would send 2496.
  const int sent = width->value() / 8 * 8;
  EXPECT_EQ(link.Command(0), QString("s00CEW%1\r\n").arg(sent).toStdString());
  EXPECT_EQ(W<QLabel>("STK712W")->text(), QString::number(sent));
  RunBox();
  EXPECT_EQ(box->model.K712().edidWidth, sent);
}

TEST_F(K712ControlTest, PowerOffAndOnAgain) {
  Identify();
  link.frames.clear();
  answered = 0;
  // Pressing "Power On" sends power off (+000) at once. It swaps the two buttons, locks the
  // outputs and EDID, greys the TX shapes and dashes out the input labels before the box has
  // answered.
  QTest::mouseClick(W<QPushButton>("PowerBtn1"), Qt::LeftButton);
  EXPECT_EQ(LastCommand(), "s00PWR+000\r\n");
  EXPECT_TRUE(W("PowerBtn1")->isHidden());
  EXPECT_FALSE(W("PowerBtn2")->isHidden());
  EXPECT_FALSE(W("CBTXEn3")->isEnabled());
  EXPECT_FALSE(W("CBK712Edid")->isEnabled());
  EXPECT_EQ(K712Control::ShapeColour(W<QFrame>("TX1Status")), kGrey);
  EXPECT_EQ(W<QLabel>("STRes712")->text(), "- - - -");
  EXPECT_EQ(W<QLabel>("STHDCPColor")->text(), "- - - -");
  RunBox();
  EXPECT_EQ(box->model.K712().powerOff, 1);

  QTest::mouseClick(W<QPushButton>("PowerBtn2"), Qt::LeftButton);
  EXPECT_EQ(LastCommand(), "s00PWR+001\r\n");
  EXPECT_FALSE(W("PowerBtn1")->isHidden());
  EXPECT_TRUE(W<QPushButton>("PowerBtn1")->isChecked());
  EXPECT_TRUE(W("PowerBtn2")->isHidden());
  EXPECT_TRUE(W("CBTXEn3")->isEnabled());
  EXPECT_TRUE(W("CBK712Edid")->isEnabled());
  EXPECT_FALSE(W("BtnK712EdidSet")->isEnabled()) << "no custom size chosen";
  RunBox();
  EXPECT_EQ(box->model.K712().powerOff, 0);

  // Clicking a checked enable box unchecks it, and that sends +000 for that output.
  QTest::mouseClick(W<QCheckBox>("CBTXEn2"), Qt::LeftButton);
  EXPECT_EQ(LastCommand(), "s00TX2+000\r\n");
  RunBox();
  EXPECT_EQ(box->model.K712().outputEnable[1], 0);
}

TEST_F(K712ControlTest, NothingIsSentWhileAReplyIsAwaited) {
  Identify();
  // What the operator changed before stays: the refused controls go back to
  // what the box was last told, not to what identification read.
  QTest::mouseClick(W<QCheckBox>("CBTXEn1"), Qt::LeftButton);
  RunBox();
  ChooseEdid(16);
  W<TScrollBarEx>("SBK712EDIDW")->UserMove({2000, 2567});
  RunBox();
  link.frames.clear();
  answered = 0;

  // While step 2054 is pending, every panel control is refused. Nothing is sent, the step stays,
  // and each control returns to what the box was last told.
  S().ConversationStep = 2054;
  QTest::mouseClick(W<QPushButton>("PowerBtn1"), Qt::LeftButton);
  QTest::mouseClick(W<QCheckBox>("CBTXEn2"), Qt::LeftButton);
  ChooseEdid(3);
  W<TScrollBarEx>("SBK712EDIDW")->UserMove({3000, 3100});
  W<TScrollBarEx>("SBK712EDIDH")->UserMove({2000});
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 2054u);
  EXPECT_FALSE(W("PowerBtn1")->isHidden());
  EXPECT_FALSE(W<QCheckBox>("CBTXEn1")->isChecked());
  EXPECT_TRUE(W<QCheckBox>("CBTXEn2")->isChecked());
  EXPECT_EQ(W<QComboBox>("CBK712Edid")->currentIndex(), 16);
  EXPECT_TRUE(W("BtnK712EdidSet")->isEnabled());
  EXPECT_EQ(W<TScrollBarEx>("SBK712EDIDW")->value(), 2560);
  EXPECT_EQ(W<QLabel>("STK712W")->text(), "2560");
  EXPECT_EQ(W<TScrollBarEx>("SBK712EDIDH")->value(), 1080);
  EXPECT_EQ(W<QLabel>("STK712H")->text(), "1080");

  // Off, then "Power On" pressed while busy: the panel stays off.
  S().ConversationStep = 0;
  QTest::mouseClick(W<QPushButton>("PowerBtn1"), Qt::LeftButton);
  RunBox();
  link.frames.clear();
  S().ConversationStep = 2054;
  QTest::mouseClick(W<QPushButton>("PowerBtn2"), Qt::LeftButton);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_FALSE(W("PowerBtn2")->isHidden());
  EXPECT_FALSE(W<QPushButton>("PowerBtn2")->isChecked());
  EXPECT_FALSE(W("CBK712Edid")->isEnabled());
}

TEST_F(K712ControlTest, AStatusReplyKeepsTheStepAndShowsTheSignal) {
  Identify();
  S().ConversationStep = 2054;
  S().Set(LinkFlag::StatusOutstanding);
  form->TmrStatus()->stop();
  // A status reply leaves the pending step alone. It clears StatusOutstanding and restarts the
  // stopped status timer. The outputs {1, 0, 0, 1} colour TX1 and TX4 green and TX2 grey.
  Deliver(StateReply(FrameCode::ReadStatus, {1, 0, 0, 1}, {0, 1920, 1080, 1, 0, 0, 1, 0},
                     {0x20, 1, 1920, 0x821C, 0, 2, 1, 1}));
  EXPECT_EQ(S().ConversationStep, 2054u);
  EXPECT_FALSE(S().Has(LinkFlag::StatusOutstanding));
  EXPECT_TRUE(form->TmrStatus()->isActive());
  EXPECT_EQ(W<QLabel>("STRes712")->text(), "1920x1080i ");
  EXPECT_EQ(W<QLabel>("STHDCPColor")->text(), "HDCP/YCbCr444/10bit");
  EXPECT_EQ(W<QLabel>("STEDIDMode")->text(), "Mixed");
  EXPECT_EQ(K712Control::ShapeColour(W<QFrame>("TX1Status")), kGreen);
  EXPECT_EQ(K712Control::ShapeColour(W<QFrame>("TX2Status")), kGrey);
  EXPECT_EQ(K712Control::ShapeColour(W<QFrame>("TX4Status")), kGreen);
  EXPECT_TRUE(W<QCheckBox>("CBTXEn2")->isChecked()) << "a status reply only shows the status";
}

// The first word of a SendCommand reply is overwritten. Each such frame queues one ISP-mode
// message, which appears only when events are processed, so two frames give two messages, and the
// step does not move.
TEST_F(K712ControlTest, AFrameWithoutTheMagicAsksForIspModeEachTime) {
  Identify();
  S().ConversationStep = 2054;
  std::vector<uint8_t> bad = test::ReplyTo(FrameCode::SendCommand);
  WriteU32(bad.data(), 0x12345678);
  Deliver(bad);
  Deliver(bad);
  EXPECT_TRUE(messages.shown.empty()) << "shown once the hand-over is done";
  QCoreApplication::processEvents();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].text,
            "Please use ISP mode (hold reset key and turn on power ) to update firmware first !");
  EXPECT_EQ(S().ConversationStep, 2054u);
}

// A box that answers twice: the second copy of the state reply comes while a
// panel command waits, and neither ends the command nor shows old settings.
TEST_F(K712ControlTest, AReplyToAnEarlierRequestDoesNotMoveTheStep) {
  Identify();
  const auto stateReply = box->Answer(link.frames[2]);
  QTest::mouseClick(W<QCheckBox>("CBTXEn1"), Qt::LeftButton);
  ASSERT_EQ(S().ConversationStep, 2054u);
  for (const auto& r : stateReply) form->DispatchReply(r.data(), r.size(), false);
  EXPECT_EQ(S().ConversationStep, 2054u);
  EXPECT_FALSE(W<QCheckBox>("CBTXEn1")->isChecked());
  RunBox();
  EXPECT_EQ(S().ConversationStep, 0u) << "the command's own reply ends it";
}

// In a state reply, preset 17 lies past the last item, index 16, so the list shows no selection
// and the custom controls stay locked. The bars clamp 5000 to their maximum of 4080 and 100 to
// their minimum of 720, and nothing is sent back.
TEST_F(K712ControlTest, ValuesTheListAndBarsCannotShowAreLeftAsTheyAre) {
  Identify();
  link.frames.clear();
  S().ConversationStep = 2053;
  Deliver(StateReply(FrameCode::ReadK712State, {1, 1, 1, 1},
                     {17, 5000, 100, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {0x80, 0, 0, 0}));
  EXPECT_EQ(W<QComboBox>("CBK712Edid")->currentIndex(), -1);
  EXPECT_FALSE(W("SBK712EDIDW")->isEnabled());
  EXPECT_FALSE(W("BtnK712EdidSet")->isEnabled());
  EXPECT_EQ(W<TScrollBarEx>("SBK712EDIDW")->value(), 4080);
  EXPECT_EQ(W<TScrollBarEx>("SBK712EDIDH")->value(), 720);
  EXPECT_EQ(W<QLabel>("STRes712")->text(), "- - - -");
  EXPECT_TRUE(link.frames.empty());
}

// After a new Identify, a reply arriving at step 990 is ignored. At step 991 the same reply is
// accepted: it sends only ReadSystemInfo, moves to step 1000 and sets second-family mode.
TEST_F(K712ControlTest, AUsbReconnectIdentifiesAgain) {
  Identify();
  S().ConversationStep = 990;
  form->Sender().SendRequest(FrameCode::Identify);
  link.frames.clear();
  Deliver(test::ReplyTo(FrameCode::Identify));  // byte 8 is 0: not accepted
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 990u);
  S().ConversationStep = 991;
  Deliver(test::ReplyTo(FrameCode::Identify));
  EXPECT_EQ(link.Codes(), std::vector<uint32_t>{FrameCode::ReadSystemInfo});
  EXPECT_EQ(S().ConversationStep, 1000u);
  EXPECT_EQ(S().LinkMode, LinkMode::SecondFamily);
}

// With the wait dialog open, the reply at step 1000 is paused 300, and the one at 2054 is not
// paused, so exactly one pause is recorded.
TEST_F(K712ControlTest, UnderTheWaitDialogRepliesArePacedBelowStep2001) {
  Identify();
  form->ShowWaitDialog(4000);
  for (uint32_t step : {1000u, 2054u}) {
    S().ConversationStep = step;
    S().AwaitedCode = FrameCode::ReadSystemInfo;
    Deliver(test::ReplyTo(FrameCode::ReadSystemInfo));
  }
  EXPECT_EQ(pauser.pauses, std::vector<uint32_t>{300});
  form->CloseWaitDialog();
}

// The custom EDID is chosen first so that Apply and the bars are enabled before the download
// starts. The file chooser is replaced by a lambda returning the path, and Start is enabled by
// hand. While sending, the power, output, EDID and Ethernet controls are locked, and the Start
// button stays visible.
TEST_F(K712ControlTest, ADownloadLocksThePanelAndItsEndGivesBackWhatThePowerAllows) {
  Identify();
  ChooseEdid(16);
  link.frames.clear();
  answered = 0;
  test::FirmwareFiles files;
  const QString path = files.Write("fw.bin", test::FirmwareBytes(0x18000));
  FirmwareGroup& group = form->FirmwareFiles();
  group.SetFileChooser([path] { return path; });
  group.BtnLoadClick();
  group.ProgBtn()->setEnabled(true);
  QTest::mouseClick(group.ProgBtn(), Qt::LeftButton);
  for (const char* name :
       {"PowerBtn1", "CBTXEn1", "CBK712Edid", "SBK712EDIDW", "BtnK712EdidSet", "GBNET2"})
    EXPECT_FALSE(W(name)->isEnabled()) << name;
  EXPECT_TRUE(W("ProgBtn")->isVisible());
  // Connected is called on the box model before RunBox plays the download through to its end
  // message. Because the power is still on, every locked control is enabled again.
  box->model.Connected();
  RunBox();
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
  for (const char* name :
       {"PowerBtn1", "CBTXEn1", "CBK712Edid", "SBK712EDIDW", "BtnK712EdidSet", "GBNET2"})
    EXPECT_TRUE(W(name)->isEnabled()) << name;
}

}  // namespace
}  // namespace lumera
