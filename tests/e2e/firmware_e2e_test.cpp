// Firmware downloads against the simulated box: over TCP with lumera-boxsim,
// and on the USB loader through a fake HID device answered by the same box
// model in this process.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "conversation/reply_watchdog.h"
#include "firmware/firmware_blocks.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_file.h"
#include "firmware/firmware_group.h"
#include "support/boxsim_process.h"
#include "support/fake_hid_backend.h"
#include "support/fake_message_boxes.h"
#include "support/firmware_files.h"
#include "support/model_box.h"
#include "support/pump.h"
#include "support/recording_pauser.h"
#include "support/tcp_window.h"

namespace lumera {
namespace {

using test::BootOnlyFile;
using test::CombinedFile;
using test::FirmwareBytes;
using test::PumpUntil;

// Each test owns one simulator process, fake message boxes, a pauser, the firmware files it
// writes, and the window; Connect builds the window, Download drives the firmware page as an
// operator would, and Disconnected waits for the restart's hand-over.
class FirmwareE2eTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The window goes first, before the port variable is cleared, so the next test starts with
    // neither.
    form.reset();
    qunsetenv("LUMERA_TCP_PORT");
  }
  // The tool connected over TCP to a simulator with these options, its
  // conversation idle.
  void Connect(const std::vector<std::string>& options) {
    std::string error;
    // A null window means the simulator or the link failed, and the error string says which.
    form = test::ConnectedWindow(sim, options, messages, pauser, &error);
    ASSERT_TRUE(form) << error;
    ASSERT_TRUE(PumpUntil([this] { return Idle(); }, 15000))
        << "step " << form->Session().ConversationStep;
    // The page loads at the end of the read start two overlay exchanges; the
    // second ends the chain at step 0 while two replies are still on their
    // way.
    test::PumpFor(200);
  }
  // A nonzero version shows that the full read has ended; step 0 and no outstanding status poll
  // show that nothing more is in flight.
  bool Idle() {
    return form->Session().VersionNumber != 0 && form->Session().ConversationStep == 0 &&
           !form->Session().Has(LinkFlag::StatusOutstanding);
  }
  FirmwareGroup& Group() { return form->FirmwareFiles(); }
  // Chooses the file and presses Start as the operator does; true once the
  // download has ended.
  bool Download(const std::vector<uint8_t>& bytes, int limitMs = 20000) {
    // The chooser returns the written path, so clicking Load takes this file without a dialog.
    const QString path = files.Write(QStringLiteral("fw.bin"), bytes);
    Group().SetFileChooser([path] { return path; });
    QTest::mouseClick(Group().BtnLoad(), Qt::LeftButton);
    // A status poll in flight would make Start say the box is busy.
    EXPECT_TRUE(PumpUntil([this] { return !form->Session().Has(LinkFlag::StatusOutstanding); }));
    QTest::mouseClick(Group().ProgBtn(), Qt::LeftButton);
    // The label changes at the click itself, so the download has started before any pumping.
    EXPECT_EQ(Group().ProgBtn()->text(), "Downloading");
    // False if the download is still running after limitMs, which lets callers tell a hang from an
    // end.
    return PumpUntil([this] { return !form->Firmware().Downloading(); }, limitMs);
  }
  // The disconnect after a restart runs once the reply's hand-over is done.
  bool Disconnected() {
    return PumpUntil([this] { return !form->Session().Connected(); }, 3000);
  }

  test::BoxsimProcess sim;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  test::FirmwareFiles files;
  std::unique_ptr<TMainForm> form;
};

// Each kind gets a fresh simulator, since a completed download restarts the box and drops the
// link; 0x18001 puts one byte past a 256-byte boundary.
TEST_F(FirmwareE2eTest, EveryKindDownloadsAndTheBoxRestarts) {
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"main", FirmwareBytes(0x18001)},
      {"combined", CombinedFile(0x18000, 0x1234)},
      {"boot loader", BootOnlyFile(0x3000)},
      {"board", FirmwareBytes(0x60000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    Connect({"--model", "0x14"});
    ASSERT_TRUE(Download(c.file));
    ASSERT_EQ(messages.shown.size(), 1u) << messages.LastText().toStdString();
    EXPECT_EQ(messages.shown[0].kind, "info");
    EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
    EXPECT_EQ(Group().PLabel()->text(), "100 %");
    ASSERT_TRUE(Disconnected());
    EXPECT_EQ(form->LinkBtn()->text(), "Connect");
    EXPECT_EQ(Group().ProgBtn()->text(), "Start");
    // Start stays disabled because the link is gone after the restart.
    EXPECT_FALSE(Group().ProgBtn()->isEnabled());
    EXPECT_TRUE(form->PCMain()->tabBar()->isEnabled());
    // The window is closed before the simulator stops, so the next Connect starts both anew.
    form.reset();
    sim.Stop();
  }
}

TEST_F(FirmwareE2eTest, AWrongChecksumIsReportedAndNothingMoreIsSent) {
  const std::vector<uint8_t> combined = CombinedFile(0x18000, 0x400);
  // The slices assume the combined file ends with the boot image followed by 16 trailing bytes;
  // the main image is everything before them.
  const std::vector<uint8_t> main(combined.begin(), combined.end() - 16 - 0x400);
  const std::vector<uint8_t> boot(combined.end() - 16 - 0x400, combined.end() - 16);
  const std::vector<uint8_t> board = FirmwareBytes(0x60000);
  const struct {
    const char* target;
    const std::vector<uint8_t>& file;
    std::string text;
  } cases[] = {
      {"main", combined, ProcessErrorText(static_cast<uint16_t>(ByteSum(main) + 1))},
      {"boot", combined, BootProcessErrorText(static_cast<uint16_t>(ByteSum(boot) + 1))},
      // Channel 1 is right; its digits are what the message shows.
      {"2", board, ProcessErrorText(static_cast<uint16_t>(ByteSum(board)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    messages.shown.clear();
    Connect({"--wrong-checksum", c.target});
    ASSERT_TRUE(Download(c.file));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, "error");
    EXPECT_EQ(messages.LastText().toStdString(), c.text);
    // On a checksum error the box is not restarted, so the link and Start both stay.
    EXPECT_TRUE(form->Session().Connected()) << "no restart";
    EXPECT_TRUE(Group().ProgBtn()->isEnabled());
    EXPECT_EQ(Group().ProgBtn()->text(), "Start");
    form.reset();
    sim.Stop();
  }
}

TEST_F(FirmwareE2eTest, ABoxThatHangsMidFlashGivesStartBack) {
  Connect({"--stop-after-blocks", "20"});
  // With a 400 ms watchdog, the silence after block 20 ends the download well inside the 5000 ms
  // limit.
  form->Watchdog()->SetLimitOverrideMs(400);
  ASSERT_TRUE(Download(FirmwareBytes(0x18000), 5000));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, "warning");
  // The watchdog's warning leaves the conversation at step 0, so the window is usable again.
  EXPECT_EQ(form->Session().ConversationStep, 0u);
  EXPECT_TRUE(Group().ProgBtn()->isEnabled());
  EXPECT_EQ(Group().ProgBtn()->text(), "Start");
  EXPECT_TRUE(form->PCMain()->tabBar()->isEnabled());
  // The click disconnects at once, since nothing is waiting on the box.
  form->LinkBtn()->click();
  EXPECT_FALSE(form->Session().Connected());
}

TEST_F(FirmwareE2eTest, ABoxTooOldForTheToolIsUpdatedFromTheOnlyPageLeft) {
  Connect({"--version", "220101"});
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.LastText(), "Firmware version is too old!!");
  QTabBar* tabs = form->PCMain()->tabBar();
  // A box that is too old leaves every page hidden but firmware, so the update is the only way
  // forward.
  for (int i = kPagePicture; i <= kPageInformation; ++i) EXPECT_FALSE(tabs->isTabVisible(i)) << i;
  ASSERT_TRUE(tabs->isTabVisible(kPageFirmware));
  // The tab is clicked at its centre, as an operator would, rather than set by index.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kPageFirmware).center());
  ASSERT_EQ(form->PCMain()->currentIndex(), kPageFirmware);
  // Changing page can start exchanges; the download waits until they end.
  ASSERT_TRUE(PumpUntil([this] { return Idle(); }, 3000));
  messages.shown.clear();
  ASSERT_TRUE(Download(FirmwareBytes(0x20000)));
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
  EXPECT_TRUE(Disconnected());
}

// The USB loader: one 512-byte report each way, no report ids.
const std::vector<uint8_t> kLoaderDescriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x96,
    0x00, 0x02, 0x09, 0x01, 0x81, 0x02, 0x96, 0x00, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};

// No simulator process here: a ModelBox in this process answers the reports written to a fake HID
// device, and the connection finds that device through the fake backend.
class FirmwareLoaderE2eTest : public FirmwareE2eTest {
 protected:
  // The backend must be in place before the device-change call, which alone picks the loader mode;
  // the link button then connects without sending anything.
  void ConnectLoader(const boxsim::BoxConfig& config = {}) {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    hid = std::make_shared<test::FakeHidState>();
    hid->descriptor = kLoaderDescriptor;
    box = std::make_unique<test::ModelBox>(config);
    box->loader = true;
    // Each report the tool writes is answered as one 512-byte report.
    box->AnswerHidWrites(*hid, 512);
    auto backend = std::make_unique<test::FakeHidBackend>(hid);
    // The backend lists exactly one device, so the device-change call finds it.
    backend->devices = {{"/dev/hidraw9", 0x0416, 0xFE02}};
    form->Connection().SetHidBackend(std::move(backend));
    form->Connection().HidCtlDeviceChange();
    ASSERT_EQ(form->Session().LinkMode, LinkMode::FirmwareLoader);
    form->show();
    form->LinkBtn()->click();
    ASSERT_TRUE(form->Session().Connected());
    ASSERT_TRUE(hid->Writes().empty()) << "the loader is driven by the firmware page alone";
  }
  // The four bytes at offset 5 of each written report are read as its frame code, in write order,
  // for comparison with FrameCode values.
  std::vector<uint32_t> WrittenCodes() {
    std::vector<uint32_t> codes;
    for (const auto& w : hid->Writes()) codes.push_back(ReadU32(w.data() + 5));
    return codes;
  }

  std::shared_ptr<test::FakeHidState> hid;
  std::unique_ptr<test::ModelBox> box;
};

TEST_F(FirmwareLoaderE2eTest, AMainImageEndsWithoutRestartAndStartComesBack) {
  ConnectLoader();
  const std::vector<uint8_t> file = FirmwareBytes(0x18100);
  ASSERT_TRUE(Download(file));
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
  EXPECT_EQ(box->model.MainFirmware().Image(), file);
  EXPECT_TRUE(box->model.FirmwareCommitted());
  const std::vector<uint32_t> codes = WrittenCodes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), FrameCode::FwMainCommit);
  // 0x18100 bytes make 385 blocks of 256 bytes, one write each, plus three other frames, for 388
  // in all.
  EXPECT_EQ(codes.size(), 3u + 0x18100 / 256);
  // A main image on the loader commits without a restart, so the link and Start remain.
  EXPECT_TRUE(form->Session().Connected());
  EXPECT_TRUE(Group().ProgBtn()->isEnabled());
  EXPECT_EQ(Group().ProgBtn()->text(), "Start");
}

TEST_F(FirmwareLoaderE2eTest, ABootLoaderAndABoardOnTheLoader) {
  ConnectLoader();
  ASSERT_TRUE(Download(BootOnlyFile(0x2001)));
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
  EXPECT_EQ(WrittenCodes().back(), FrameCode::Reboot) << "the boot loader restarts the box";
  EXPECT_EQ(box->model.BootFirmware().Image(), BootOnlyFile(0x2001));

  // The second download needs a box built with a board-channel setting, so the window, HID state
  // and model box are all replaced.
  form.reset();
  messages.shown.clear();
  boxsim::BoxConfig config;
  config.boardChannels = 0x06;
  ConnectLoader(config);
  ASSERT_TRUE(Download(FirmwareBytes(0x60000)));
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
  EXPECT_EQ(WrittenCodes().back(), FrameCode::FwBoardEnd);
  // The progress bar shows this colour once the board download has ended.
  EXPECT_EQ(FirmwareGroup::ProgressColourOf(Group().ProgressBar1()), 0x008000u);
  EXPECT_TRUE(Group().ProgBtn()->isEnabled());
}

}  // namespace
}  // namespace lumera
