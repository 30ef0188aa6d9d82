// The second family's panel against the simulated K712 (lumera-boxsim
// --k712): identification, every control, the status poll, the ISP hint and
// a firmware download.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"
#include "second_family/k712_control.h"
#include "support/boxsim_process.h"
#include "support/choose_item.h"
#include "support/fake_message_boxes.h"
#include "support/firmware_files.h"
#include "support/pump.h"
#include "support/pumped_link.h"
#include "support/recording_pauser.h"
#include "support/tcp_window.h"

namespace lumera {
namespace {

using test::PumpUntil;

// Each test connects a window through test::ConnectedWindow with the simulator in K712 mode.
// TearDown destroys the window before it clears LUMERA_TCP_PORT.
class K712E2eTest : public ::testing::Test {
 protected:
  void TearDown() override {
    form.reset();
    qunsetenv("LUMERA_TCP_PORT");
  }
  // The window connected over its own TCP link and reader.
  void Connect(std::vector<std::string> options) {
    // "--k712" goes first, so each test's own simulator options follow it on the command line.
    options.insert(options.begin(), "--k712");
    std::string error;
    form = test::ConnectedWindow(sim, options, messages, pauser, &error);
    ASSERT_TRUE(form) << error;
  }
  // Identification counts as finished only when all three hold: a non-zero version number has
  // arrived, the conversation is back at step 0, and the panel's MCU version label has text.
  bool Identified() {
    return form->Session().VersionNumber != 0 && form->Session().ConversationStep == 0 &&
           !W<QLabel>("STMCUVer1")->text().isEmpty();
  }
  // W finds a child widget by object name and type. It yields null when no child matches, so a
  // misspelt name fails where the pointer is used.
  template <typename T = QWidget>
  T* W(const char* name) {
    return form->findChild<T*>(name);
  }

  test::BoxsimProcess sim;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
};

// The K712 panel must replace the "GBLum" group. The texts checked here are the ones the
// simulator's default K712 state produces.
TEST_F(K712E2eTest, ThePanelFillsFromTheBox) {
  Connect({});
  ASSERT_TRUE(PumpUntil([this] { return Identified(); }, 10000));
  EXPECT_TRUE(W("K712Control")->isVisible());
  EXPECT_FALSE(W("GBLum")->isVisible());
  EXPECT_EQ(W<QLabel>("STMCUVer1")->text(), "K712 M221109");
  EXPECT_EQ(W<QLabel>("STRes712")->text(), "1920x1080p ");
  EXPECT_EQ(W<QLabel>("STHDCPColor")->text(), "RGB/8bit");
  EXPECT_EQ(W<QLabel>("STEDIDMode")->text(), "Copy");
  for (const char* shape : {"TX1Status", "TX2Status", "TX3Status", "TX4Status"})
    EXPECT_EQ(K712Control::ShapeColour(W<QFrame>(shape)), 0x008000u) << shape;
  EXPECT_TRUE(W<QRadioButton>("RBSTATICIP1")->isChecked());
  EXPECT_EQ(W<TIpAddressEdit>("IPEditNet2")->Text(), "127.0.0.1");
  EXPECT_TRUE(messages.shown.empty()) << messages.LastText().toStdString();
}

TEST_F(K712E2eTest, ABoxThatIsOffIsIdentifiedOff) {
  // With the box reported off, PowerBtn1 is hidden, PowerBtn2 is shown and the EDID combo box is
  // disabled.
  Connect({"--k712-power-off"});
  ASSERT_TRUE(PumpUntil([this] { return Identified(); }, 10000));
  EXPECT_TRUE(W("PowerBtn1")->isHidden());
  EXPECT_FALSE(W("PowerBtn2")->isHidden());
  EXPECT_FALSE(W("CBK712Edid")->isEnabled());
}

TEST_F(K712E2eTest, TheSignalShowsAtALaterPoll) {
  // "--signal-after 1" makes the first answers carry no signal, so the resolution label first
  // shows "- - - -". After more than a second, the status timer is fired by hand rather than
  // waited for.
  Connect({"--signal-after", "1"});
  ASSERT_TRUE(PumpUntil([this] { return Identified(); }, 10000));
  EXPECT_EQ(W<QLabel>("STRes712")->text(), "- - - -");
  test::PumpFor(1100);
  form->TmrStatusTimer();
  ASSERT_TRUE(PumpUntil([this] { return W<QLabel>("STRes712")->text() == "1920x1080p "; }));
  // Once the poll's answer is handled, no status request may still be outstanding.
  EXPECT_FALSE(form->Session().Has(LinkFlag::StatusOutstanding));
}

TEST_F(K712E2eTest, AFrameWithoutTheMagicRaisesTheIspHint) {
  // Every third frame from the simulator lacks the magic. The first message box that appears must
  // be an info box carrying the ISP hint.
  Connect({"--bad-magic-every", "3"});
  ASSERT_TRUE(PumpUntil([this] { return !messages.shown.empty(); }, 10000));
  EXPECT_EQ(messages.shown[0].kind, "info");
  EXPECT_EQ(messages.LastText(),
            "Please use ISP mode (hold reset key and turn on power ) to update firmware first !");
}

// A board file of 0x60000 bytes is refused with "File Size error !!!" and no download starts. A
// main image of 0x20000 bytes is then loaded and programmed.
TEST_F(K712E2eTest, AMainImageDownloadsAndABoardFileIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString log = dir.filePath(QStringLiteral("box.log"));
  Connect({"--log", log.toStdString()});
  ASSERT_TRUE(PumpUntil([this] { return Identified(); }, 10000));
  test::PumpFor(200);
  test::FirmwareFiles files;
  FirmwareGroup& group = form->FirmwareFiles();
  const QString board = files.Write("board.bin", test::FirmwareBytes(0x60000));
  group.SetFileChooser([board] { return board; });
  QTest::mouseClick(group.BtnLoad(), Qt::LeftButton);
  QTest::mouseClick(group.ProgBtn(), Qt::LeftButton);
  EXPECT_EQ(messages.LastText(), "File Size error !!!");
  EXPECT_FALSE(form->Firmware().Downloading());

  const QString main = files.Write("main.bin", test::FirmwareBytes(0x20000));
  group.SetFileChooser([main] { return main; });
  QTest::mouseClick(group.BtnLoad(), Qt::LeftButton);
  // Programming starts only after no status request is outstanding.
  ASSERT_TRUE(PumpUntil([this] { return !form->Session().Has(LinkFlag::StatusOutstanding); }));
  QTest::mouseClick(group.ProgBtn(), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([this] { return !form->Firmware().Downloading(); }, 20000));
  // The done message reports the elapsed time, here "[ 0s ]". After it, the link must drop within
  // 3 s.
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
  EXPECT_TRUE(PumpUntil([this] { return !form->Session().Connected(); }, 3000));
  // The box was told to restart before the link went down.
  auto lastRequest = [&] {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    std::string last;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.contains("connection closed")) return last;
      if (line.contains(" > ")) last = line.toStdString();
    }
    return std::string();
  };
  ASSERT_TRUE(PumpUntil([&] { return !lastRequest().empty(); }, 3000));
  EXPECT_NE(lastRequest().find("Reboot"), std::string::npos) << lastRequest();
}

// Every control against the box, read back with the state request.
class K712ControlsE2eTest : public ::testing::Test {
 protected:
  // The connect button is bypassed here. The PumpedLink becomes the form's transport, the
  // Connected flag is set by hand and the step is set to 990 before the Identify request. A single
  // pump must then leave the session in second-family mode and back at step 0.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim.Start({"--k712"}, &error)) << error;
    ASSERT_TRUE(link.Connect(sim.Port()));
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->Sender().SetTransport(&link);
    form->show();
    S().Set(LinkFlag::Connected);
    S().ConversationStep = 990;
    form->Sender().SendRequest(FrameCode::Identify);
    ASSERT_TRUE(link.Pump(*form));
    ASSERT_EQ(S().LinkMode, LinkMode::SecondFamily);
    ASSERT_EQ(S().ConversationStep, 0u);
  }
  BoxSession& S() { return form->Session(); }
  template <typename T = QWidget>
  T* W(const char* name) {
    return form->findChild<T*>(name);
  }
  // The box's panel words (settings from frame byte 16), asked outside any
  // chain.
  uint16_t BoxWord(std::size_t offset) {
    form->Sender().SendRequest(FrameCode::ReadK712State);
    EXPECT_TRUE(link.Pump(*form));
    return ReadU16(link.last.data() + 16 + offset);
  }
  // The sent counter must grow, which proves the edit produced at least one frame. After the pump,
  // the conversation must be back at step 0.
  void Edit(const std::function<void()>& edit) {
    const int before = link.sent;
    edit();
    EXPECT_GT(link.sent, before) << "the edit sent nothing";
    ASSERT_TRUE(link.Pump(*form));
    EXPECT_EQ(S().ConversationStep, 0u);
  }

  test::BoxsimProcess sim;
  test::PumpedLink link;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
};

TEST_F(K712ControlsE2eTest, EveryControlReachesTheBox) {
  auto* edid = W<QComboBox>("CBK712Edid");
  Edit([&] { test::ChooseItem(edid, 5); });
  EXPECT_EQ(BoxWord(0), 5);
  // Item 16 is chosen outside Edit, so nothing is required to be sent. The box only shows 16 after
  // the Set button is pressed.
  test::ChooseItem(edid, 16);
  // The scroll bar passes through 2000 and ends at 2567, but the box stores the width as 2560.
  Edit([&] { W<TScrollBarEx>("SBK712EDIDW")->UserMove({2000, 2567}); });
  EXPECT_EQ(BoxWord(2), 2560);
  Edit([&] { W<TScrollBarEx>("SBK712EDIDH")->UserMove({1500, 1600}); });
  EXPECT_EQ(BoxWord(4), 1600);
  Edit([&] { QTest::mouseClick(W<QPushButton>("BtnK712EdidSet"), Qt::LeftButton); });
  EXPECT_EQ(BoxWord(0), 16);
  // Clicking each transmitter's enable box must leave a 0 in that transmitter's word, at offsets
  // 6, 8, 10 and 12.
  for (int n = 1; n <= 4; ++n) {
    Edit([&] {
      QTest::mouseClick(W<QCheckBox>(QString("CBTXEn%1").arg(n).toLatin1()), Qt::LeftButton);
    });
    EXPECT_EQ(BoxWord(4 + 2 * static_cast<std::size_t>(n)), 0) << n;
  }
  // PowerBtn1 sets the power word to 1 and PowerBtn2 sets it back to 0. No message box may have
  // appeared across all the edits.
  Edit([&] { QTest::mouseClick(W<QPushButton>("PowerBtn1"), Qt::LeftButton); });
  EXPECT_EQ(BoxWord(22), 1);
  Edit([&] { QTest::mouseClick(W<QPushButton>("PowerBtn2"), Qt::LeftButton); });
  EXPECT_EQ(BoxWord(22), 0);
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace lumera
