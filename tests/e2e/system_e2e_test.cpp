// The System page against the simulated box, over the tool's own TCP link.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "dialogs/wait_form.h"
#include "pages/picture_page.h"
#include "persistence/network_config.h"
#include "persistence/system_page.h"
#include "support/boxsim_process.h"
#include "support/fake_message_boxes.h"
#include "support/pump.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

using test::PumpUntil;

class SystemE2eTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> options = {}) {
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM is not set";
    // The model option goes before any test-specific options. The port reaches the window through
    // LUMERA_TCP_PORT, which TearDown removes after the form is destroyed.
    options.insert(options.begin(), {"--model", "0x14"});
    std::string error;
    ASSERT_TRUE(box.Start(options, &error)) << error;
    qputenv("LUMERA_TCP_PORT", QByteArray::number(box.Port()));
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->show();
    form->IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
    form->RBTCP()->click();
    system = dynamic_cast<SystemPage*>(form->PageHandler(kPageSystem));
    picture = dynamic_cast<PicturePage*>(form->PageHandler(kPagePicture));
    ASSERT_NE(system, nullptr);
    ASSERT_NE(picture, nullptr);
    Connect();
  }
  void TearDown() override {
    form.reset();
    qunsetenv("LUMERA_TCP_PORT");
  }
  BoxSession& S() { return form->Session(); }
  // Idle requires step 0, no outstanding status request and a hidden wait form.
  bool Idle() {
    return S().ConversationStep == 0 && !S().Has(LinkFlag::StatusOutstanding) &&
           !form->WaitForm()->isVisible();
  }
  // Connects and waits for the full read.
  void Connect() {
    // The session must be connected as soon as the click returns. The full read then has up to 15
    // s to bring a version number and reach idle.
    form->LinkBtn()->click();
    ASSERT_TRUE(S().Connected()) << messages.LastText().toStdString();
    ASSERT_TRUE(PumpUntil([&] { return S().VersionNumber != 0 && Idle(); }, 15000))
        << "step " << S().ConversationStep;
  }
  void Disconnect() {
    form->LinkBtn()->click();
    ASSERT_FALSE(S().Connected());
  }
  // An edit whose reply the box sends; the next action waits for it.
  void SettleAfter(const std::function<void()>& edit) {
    // The count of handled replies must rise and the form must be idle again before the next
    // action starts.
    const uint64_t before = form->RepliesHandled();
    edit();
    ASSERT_TRUE(PumpUntil([&] { return form->RepliesHandled() > before && Idle(); }));
  }
  void ShowPage(int index) {
    form->PCMain()->setCurrentIndex(index);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  }
  // Brightness is byte 0 of the selected window's picture entry in the tool's image.
  int Brightness() { return S().Image.PictureSettings.Entry(S().SelectedWindow)[0]; }

  test::BoxsimProcess box;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  SystemPage* system = nullptr;
  PicturePage* picture = nullptr;
};

TEST_F(SystemE2eTest, AProfileBringsBackWhatItSavedAndAllResetTheDefaults) {
  Start();
  const int saved = Brightness();
  ShowPage(kPageSystem);
  SettleAfter([&] { system->SaveButton(2)->click(); });

  ShowPage(kPagePicture);
  // The new value always differs from the saved one: 20, or 21 when the saved value is already 20.
  const int changed = saved == 20 ? 21 : 20;
  SettleAfter([&] { picture->ScrollBar(PicturePage::kBri)->UserMove({changed}); });
  ASSERT_EQ(Brightness(), changed);

  ShowPage(kPageSystem);
  // Loading profile 2 moves straight to step 2011 and shows the wait form. The full read that
  // follows must restore the saved brightness in both the image and the slider.
  system->LoadButton(2)->click();
  EXPECT_EQ(S().ConversationStep, 2011u);
  EXPECT_TRUE(form->WaitForm()->isVisible());
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }, 15000)) << "step " << S().ConversationStep;
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(Brightness(), saved) << "the full read after the load";
  ShowPage(kPagePicture);
  EXPECT_EQ(picture->ScrollBar(PicturePage::kBri)->value(), saved);

  SettleAfter([&] { picture->ScrollBar(PicturePage::kBri)->UserMove({changed}); });
  ShowPage(kPageSystem);
  // All-reset must end with brightness 50 and window 3's byte 1 at 75, with exactly three message
  // boxes shown during the test.
  system->BtnAllReset()->click();
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }, 15000)) << "step " << S().ConversationStep;
  EXPECT_EQ(Brightness(), 50);
  EXPECT_EQ(S().Image.PictureSettings.Entry(3)[1], 75);
  EXPECT_TRUE(messages.shown.size() == 3u) << messages.LastText().toStdString();
}

TEST_F(SystemE2eTest, TheBoxKeepsItsIdAcrossAReconnect) {
  Start();
  ShowPage(kPageSystem);
  // The box ID moves through 30 to 42. After a disconnect, the slider is zeroed locally, so only
  // the box can bring 42 back.
  SettleAfter([&] { system->SBBoxID()->UserMove({30, 42}); });
  Disconnect();
  system->SBBoxID()->setValue(0);
  Connect();
  // Showing Information and then System reloads the System page from what the box reported.
  ShowPage(kPageInformation);
  ShowPage(kPageSystem);
  EXPECT_EQ(system->SBBoxID()->value(), 42);
  EXPECT_EQ(system->STBoxID()->text(), "42");
}

TEST_F(SystemE2eTest, AStaticAddressIsTheLastRequestOverTcpAndTheBoxReportsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString log = dir.filePath("box.log");
  Start({"--log", log.toStdString()});
  ShowPage(kPageSystem);
  NetworkConfig& net = form->EthernetConfig();
  // Clicking Update with a static address ends the link at once.
  net.StaticIp()->click();
  const char* typed[3] = {"10.1.2.3", "255.255.0.0", "10.1.0.254"};
  for (int i = 0; i < 3; ++i) net.Entry(i)->SetText(typed[i]);
  net.Update()->click();
  EXPECT_FALSE(S().Connected());

  // This returns every log line, or none when the log cannot be opened yet.
  auto requests = [&] {
    QFile file(log);
    std::vector<std::string> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& line : file.readAll().split('\n')) lines.push_back(line.toStdString());
    return lines;
  };
  ASSERT_TRUE(PumpUntil(
      [&] {
        const auto lines = requests();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
          return l.find("connection closed") != std::string::npos;
        });
      },
      5000));
  std::string last;
  // The last request logged before the first "connection closed" line must be SetNetwork.
  for (const std::string& line : requests()) {
    if (line.find("connection closed") != std::string::npos) break;
    if (line.find(" > ") != std::string::npos) last = line;
  }
  EXPECT_NE(last.find("SetNetwork"), std::string::npos) << last;

  // After reconnecting, the network page must show the static choice and the three typed addresses
  // as the box reports them.
  Connect();
  EXPECT_TRUE(net.StaticIp()->isChecked());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(net.Entry(i)->Text(), typed[i]);
}

TEST_F(SystemE2eTest, FactoryResetAndRebootEachEndTheLink) {
  Start();
  ShowPage(kPageSystem);
  // Factory reset drops the link only after the pump, within 5 s, and leaves the conversation at
  // step 0.
  system->FRstBtn()->click();
  ASSERT_TRUE(PumpUntil([&] { return !S().Connected(); }, 5000));
  EXPECT_EQ(form->LinkBtn()->text(), "Connect");
  EXPECT_EQ(S().ConversationStep, 0u);

  Connect();
  ShowPage(kPageSystem);
  // Reboot drops the link before the click returns and closes the TCP socket, and a later connect
  // must succeed.
  system->BtnReboot()->click();
  EXPECT_FALSE(S().Connected());
  EXPECT_EQ(form->LinkBtn()->text(), "Connect");
  EXPECT_FALSE(form->Connection().TcpOpen());
  Connect();
  EXPECT_TRUE(S().Connected());
}

}  // namespace
}  // namespace lumera
