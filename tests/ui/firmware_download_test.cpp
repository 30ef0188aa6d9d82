/*
 * Runs firmware downloads end to end through the main form, against a simulated box that lives in
 * this process. The fixture builds a fresh form for each scenario, connects it in one of the link
 * modes, loads a file through the firmware group's chooser and presses Start. RunBox then feeds
 * each recorded frame to the simulated box and dispatches the box's replies back, which makes the
 * form send its next frame, until the chain stops. Checks read the folded list of frame codes
 * sent, the message box shown, the progress bar and its label, and the session's step and flags.
 */
#include "firmware/firmware_download.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <sstream>

#include "app/main_form.h"
#include "conversation/reply_watchdog.h"
#include "firmware/firmware_blocks.h"
#include "firmware/firmware_file.h"
#include "firmware/firmware_group.h"
#include "support/fake_message_boxes.h"
#include "support/firmware_files.h"
#include "support/model_box.h"
#include "support/pump.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera {
namespace {

using test::BootOnlyFile;
using test::CombinedFile;
using test::FirmwareBytes;

// Progress bar colours as FirmwareGroup::ProgressColourOf reports them.
constexpr uint32_t kBlue = 0x0078D7;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kPurple = 0x800080;

// "11 12*384 13 14 12345678": the FrameCodes sent, repeats folded.
std::string Summary(const std::vector<uint32_t>& codes) {
  // Codes print in upper-case hex, and a run of equal codes folds into code*count with the count
  // in decimal; for example 11, 12, 12, 13 gives "11 12*2 13". std::hex is set again before each
  // code because printing a count switches the stream to decimal.
  std::ostringstream out;
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t n = 1;
    while (i + n < codes.size() && codes[i + n] == codes[i]) ++n;
    out << (i ? " " : "") << std::hex << std::uppercase << codes[i];
    if (n > 1) out << "*" << std::dec << n;
    i += n;
  }
  return out.str();
}

// Message boxes that can run something while they are open.
class OpenMessageBoxes : public test::FakeMessageBoxes {
 public:
  // Records the message first, then runs whileOpen, standing in for events handled while a modal
  // box is open.
  void Info(const QString& t) override {
    FakeMessageBoxes::Info(t);
    if (whileOpen) whileOpen();
  }
  void Error(const QString& t) override {
    FakeMessageBoxes::Error(t);
    if (whileOpen) whileOpen();
  }
  std::function<void()> whileOpen;
};

class FirmwareDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override { Make({}); }
  void Make(const std::vector<std::string>& args) {
    // Resetting before make_unique ensures the old form is destroyed before the new one is built.
    form.reset();  // its USB lock goes with it
    form = std::make_unique<TMainForm>(args, messages, pauser);
    group = &form->FirmwareFiles();
    download = &form->Firmware();
    form->PCMain()->setCurrentIndex(kPageFirmware);
    form->show();
  }
  BoxSession& S() { return form->Session(); }
  QPushButton* Start() { return group->ProgBtn(); }

  // The link is up as a connect leaves it: Start enabled, replies from the
  // simulated box in this process.
  void Connect(uint32_t mode, bool tcp, const boxsim::BoxConfig& config = {}) {
    if (tcp) form->RBTCP()->setChecked(true);
    form->Sender().SetTransport(&link);
    // Sets the session as a finished connect leaves it, without any frames exchanged.
    S().LinkFlags = LinkFlag::Connected;
    S().LinkMode = mode;
    Start()->setEnabled(true);
    box = std::make_unique<test::ModelBox>(config);
    // The simulated box answers as a loader in the two loader modes.
    box->loader = mode == LinkMode::FirmwareLoader || mode == LinkMode::SecondLoader;
    // In the second family mode, replies reach the download through this handler, which runs the
    // next firmware step.
    if (mode == LinkMode::SecondFamily)
      form->SetSecondFamilyReplyHandler([this] { download->RunFirmwareStep(); });
  }
  // Writes the bytes to a file, makes the chooser return its path and clicks Load, so the file
  // goes through the group's own loading code.
  void Choose(const std::vector<uint8_t>& bytes, const QString& name = QStringLiteral("fw.bin")) {
    const QString path = files.Write(name, bytes);
    group->SetFileChooser([path] { return path; });
    QTest::mouseClick(group->BtnLoad(), Qt::LeftButton);
  }
  void ClickStart() { QTest::mouseClick(Start(), Qt::LeftButton); }
  // Answers the frames not yet answered, in order, at most `replies` of them.
  void RunBox(int replies = 1000000) {
    // answered persists between calls, so RunBox(n) resumes where the last call stopped. Replies
    // can make the form send more frames, and the loop answers those too; with the default limit
    // it runs until the form stops sending.
    for (int n = 0; n < replies && answered < link.frames.size(); ++n) {
      for (auto& r : box->Answer(link.frames[answered++]))
        form->DispatchReply(r.data(), r.size(), false);
    }
  }
  std::string Sent() { return Summary(link.Codes()); }
  QString Memo() { return form->findChild<QPlainTextEdit*>("TntMemo1")->toPlainText(); }
  // True only when the tab bar, BtnFrame, SLGroup and the Load button are all disabled.
  bool Locked() {
    return !form->PCMain()->tabBar()->isEnabled() &&
           !form->findChild<QWidget*>("BtnFrame")->isEnabled() &&
           !form->findChild<QWidget*>("SLGroup")->isEnabled() && !group->BtnLoad()->isEnabled();
  }
  uint32_t Colour() { return FirmwareGroup::ProgressColourOf(group->ProgressBar1()); }
  // The percentage as the operator sees it: blocks are painted a moment later.
  QString Shown() {
    EXPECT_TRUE(test::PumpUntil([this] { return !group->ProgressPending(); }));
    return group->PLabel()->text();
  }

  // Declared before form, so these members are destroyed after it.
  OpenMessageBoxes messages;
  test::RecordingPauser pauser;
  test::RecordingTransport link;
  test::FirmwareFiles files;
  std::unique_ptr<TMainForm> form;
  std::unique_ptr<test::ModelBox> box;
  FirmwareGroup* group = nullptr;
  FirmwareDownload* download = nullptr;
  // Index of the next frame RunBox answers; it must be reset to 0 whenever link.frames is cleared.
  std::size_t answered = 0;
};

// One scenario: the link mode, transport, file and box set-up going in; the frame summary, message
// kind and text, Start's state, bar colour and link state expected out.
struct PathCase {
  const char* name;
  uint32_t mode;
  bool tcp;
  std::vector<uint8_t> file;
  boxsim::BoxConfig config;
  std::string sent;
  const char* kind;
  std::string text;
  bool startEnabled;
  uint32_t colour;
  bool stillConnected;
};

// The defaults give a box with right checksums, board channels 0x0F and no empty board answers.
boxsim::BoxConfig Box(uint8_t wrong = 0, uint8_t channels = 0x0F, unsigned empty = 0) {
  boxsim::BoxConfig c;
  c.wrongChecksums = wrong;
  c.boardChannels = channels;
  c.emptyBoardAnswers = empty;
  return c;
}

// The file's byte sum plus skew, cut to 16 bits; the wrong-sum cases expect the sum plus one in
// their error text.
uint16_t Low(const std::vector<uint8_t>& bytes, uint32_t skew = 0) {
  return static_cast<uint16_t>(ByteSum(bytes) + skew);
}

std::vector<PathCase> PathCases() {
  namespace W = boxsim::WrongSum;
  // 0x18000 bytes are 384 blocks of 256, and one byte more makes 385; the 0x60000-byte board file
  // is 1536 blocks.
  const std::vector<uint8_t> main = FirmwareBytes(0x18000);
  const std::vector<uint8_t> main1 = FirmwareBytes(0x18001);
  const std::vector<uint8_t> boot = BootOnlyFile(257);
  const std::vector<uint8_t> combined = CombinedFile(0x18000, 0x1001);
  // A combined file is the main part, then the boot part, then a 16-byte tail; this slice is the
  // boot part alone.
  const std::vector<uint8_t> bootPart(combined.end() - 16 - 0x1001, combined.end() - 16);
  const std::vector<uint8_t> multi = FirmwareBytes(0x60000);
  const uint32_t multiSum = ByteSum(multi);
  const std::string done = "Process Done!! [ 0s ]";
  const std::string boardRun = "90 91 92*1536 93";
  // The summaries follow from the sizes: a boot part of 0x1001 bytes takes 17 blocks, and a
  // 257-byte boot file takes 2.
  return {
      // The normal box (engine)
      {"main over TCP", 0, true, main, Box(), "11 12*384 13 14 12345678", "info", done, false,
       kBlue, false},
      {"main over USB, one byte past a block", 0, false, main1, Box(), "11 12*385 13 14 12345678",
       "info", done, false, kBlue, true},
      {"main with a wrong sum", 0, true, main, Box(W::Main), "11 12*384 13", "error",
       ProcessErrorText(Low(main, 1)), true, kBlue, true},
      {"combined", 0, true, combined, Box(), "15 16*17 17 11 12*384 13 14 12345678", "info", done,
       false, kBlue, false},
      {"combined with a wrong boot sum", 0, false, combined, Box(W::Boot), "15 16*17 17", "error",
       BootProcessErrorText(Low(bootPart, 1)), true, kPurple, true},
      {"boot loader alone", 0, false, boot, Box(), "15 16*2 17 12345678", "info", done, false,
       kPurple, true},
      {"boot loader with a wrong sum", 0, true, boot, Box(W::Boot), "15 16*2 17", "error",
       ProcessErrorText(Low(boot, 1)), true, kPurple, true},
      {"board of two channels", 0, true, multi, Box(0, 0x05), boardRun + " 12345678", "info", done,
       false, kGreen, false},
      {"board with channel 3 wrong", 0, false, multi, Box(W::Channel1 << 2, 0x05), boardRun,
       "error", ProcessErrorText(static_cast<uint16_t>(multiSum)), true, kGreen, true},
      {"board found at the sixth query", 0, false, multi, Box(0, 0x0F, 5),
       "90*6 91 92*1536 93 12345678", "info", "Process Done!! [ 1s ]", true, kYellow, true},
      {"no board after six queries", 0, false, multi, Box(0, 0x0F, 6), "90*6", "error",
       "Board not found!!", true, kBlue, true},
      // The firmware loader (link mode 1)
      {"loader: main", 1, false, main, Box(), "11 12*384 13 14", "info", done, true, kBlue, true},
      {"loader: main with a wrong sum", 1, false, main, Box(W::Main), "11 12*384 13", "error",
       ProcessErrorText(Low(main, 1)), true, kBlue, true},
      {"loader: combined", 1, false, combined, Box(), "15 16*17 17 11 12*384 13 14", "info", done,
       true, kBlue, true},
      {"loader: boot loader alone restarts the box", 1, false, boot, Box(), "15 16*2 17 12345678",
       "info", done, false, kPurple, true},
      {"loader: board", 1, false, multi, Box(0, 0x05), boardRun, "info", done, true, kGreen, true},
      {"loader: board with channel 3 wrong", 1, false, multi, Box(W::Channel1 << 2, 0x05), boardRun,
       "error",
       "Process Error!! " + ProcessErrorText(static_cast<uint16_t>(multiSum)).substr(15) + " " +
           ProcessErrorText(static_cast<uint16_t>(multiSum + 1)).substr(15),
       true, kGreen, true},
      // The second family (link mode 3)
      {"second family: main over TCP", 3, true, main, Box(), "11 12*384 13 14 12345678", "info",
       done, false, kBlue, false},
      {"second family: boot loader alone", 3, false, boot, Box(), "15 16*2 17 12345678", "info",
       done, false, kPurple, true},
  };
}

TEST_F(FirmwareDownloadTest, EveryPathAndLinkModeEndsAsItShould) {
  for (const PathCase& c : PathCases()) {
    SCOPED_TRACE(c.name);
    // Every case gets a new form and an empty record of frames, messages and answers.
    Make({});
    link.frames.clear();
    messages.shown.clear();
    answered = 0;
    Connect(c.mode, c.tcp, c.config);
    Choose(c.file);
    ClickStart();
    EXPECT_EQ(Start()->text(), "Downloading");
    EXPECT_FALSE(Start()->isEnabled());
    EXPECT_TRUE(Locked());
    RunBox();
    QCoreApplication::processEvents();  // the restart's disconnect runs after the hand-over

    EXPECT_EQ(Sent(), c.sent);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, c.kind);
    EXPECT_EQ(messages.shown[0].text.toStdString(), c.text);
    EXPECT_EQ(Start()->text(), "Start");
    EXPECT_EQ(Start()->isEnabled(), c.startEnabled);
    EXPECT_EQ(Colour(), c.colour);
    EXPECT_EQ(S().ConversationStep, 0u);
    EXPECT_EQ(S().Connected(), c.stillConnected);
    // Restarting is set exactly when the last frame sent was a Reboot.
    EXPECT_EQ(S().Has(LinkFlag::Restarting), link.Codes().back() == FrameCode::Reboot);
    EXPECT_FALSE(download->Downloading());
    EXPECT_TRUE(form->PCMain()->tabBar()->isEnabled()) << "the lock is released";
    EXPECT_TRUE(group->BtnLoad()->isEnabled());
    // Only a success leaves the label at 100 %.
    if (c.kind == std::string("info")) {
      EXPECT_EQ(group->PLabel()->text(), "100 %");
    }
  }
}

TEST_F(FirmwareDownloadTest, TheBoxReceivesEveryPartOfTheFile) {
  const std::vector<uint8_t> combined = CombinedFile(0x18001, 300);
  Connect(0, false);
  Choose(combined);
  ClickStart();
  RunBox();
  // The file is main, then boot, then 16 trailing bytes, so the main part is size - 16 - 300.
  const std::size_t main = combined.size() - 16 - 300;
  EXPECT_EQ(box->model.MainFirmware().Image(),
            std::vector<uint8_t>(combined.begin(), combined.begin() + main));
  EXPECT_EQ(box->model.BootFirmware().Image(),
            std::vector<uint8_t>(combined.begin() + main, combined.end() - 16));
  EXPECT_TRUE(box->model.FirmwareCommitted()) << "Commit carries the size and the sum";
  // Begin, the last block and End as they left the tool.
  const auto& begin = link.frames[0];
  // The first frame is the boot Begin; its bytes 8 to 11 carry the boot size, 300.
  EXPECT_EQ(ReadU32(begin.data() + 8), 300u);
  // The Commit is second from the end; it carries its code at byte 4, the main size at byte 8 and
  // the main part's sum at byte 12.
  const auto& commit = link.frames[link.frames.size() - 2];
  EXPECT_EQ(ReadU32(commit.data() + 4), FrameCode::FwMainCommit);
  EXPECT_EQ(ReadU32(commit.data() + 8), main);
  EXPECT_EQ(ReadU32(commit.data() + 12), ByteSum(box->model.MainFirmware().Image()));

  // The board's last block repeats the tail of the block before it.
  Make({});
  link.frames.clear();
  answered = 0;
  const std::vector<uint8_t> multi = FirmwareBytes(0x60001);
  Connect(0, false);
  Choose(multi);
  ClickStart();
  RunBox();
  EXPECT_EQ(box->model.BoardFirmware().Image(), multi);
  // The last board block is third from the end and sits at offset 0x60000. Its data, from frame
  // byte 13, starts with the 255 bytes from 0x5FF01, which also lie in the block before.
  const auto& last = link.frames[link.frames.size() - 3];
  EXPECT_EQ(ReadU32(last.data() + 8), 0x60000u);
  EXPECT_EQ(std::vector<uint8_t>(last.begin() + 13, last.begin() + 268),
            std::vector<uint8_t>(multi.begin() + 0x5FF01, multi.begin() + 0x60000));
}

TEST_F(FirmwareDownloadTest, TheBarAndItsPercentageFollowTheBlocks) {
  Connect(0, false);
  Choose(FirmwareBytes(0x18000));
  // The pauser's clock starts at 5000 ms so that the elapsed time can be set further down.
  pauser.now = 5000;
  ClickStart();
  QProgressBar* bar = group->ProgressBar1();
  // The range pads the 98304 bytes by 9830 below and above. At value 0 the bar stands at 9830 of
  // 117964, 8.3 %, shown as 8 %; after 192 blocks of 256 it reaches 49152 + 9830 = 58982 of
  // 117964, which is 50 %.
  EXPECT_EQ(bar->minimum(), -9830);
  EXPECT_EQ(bar->maximum(), 108134);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(group->PLabel()->text(), "8 %");
  RunBox(192);
  EXPECT_EQ(Shown(), "50 %");
  EXPECT_EQ(bar->value(), 192 * 256);
  RunBox(192);  // up to the last block
  EXPECT_EQ(S().ConversationStep, 203u);
  // At the last block, 108134 of 117964 is 91.7 %, shown here as 91 %; the board label below keeps
  // the tenth.
  EXPECT_EQ(Shown(), "91 %");
  // 12999 ms more reads as 12 s in the done message.
  pauser.now += 12999;
  RunBox();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 12s ]");

  // The board's blocks count in tenths, and its colour follows the channels.
  Make({});
  link.frames.clear();
  answered = 0;
  Connect(0, true, Box(0, 0x05));
  Choose(FirmwareBytes(0x60000));
  ClickStart();
  RunBox(1);
  EXPECT_EQ(group->PLabel()->text(), "8 %");
  EXPECT_EQ(Colour(), kGreen);
  RunBox(1536);
  EXPECT_EQ(Shown(), "91.7 %");

  // A combined file's boot part runs the bar on its own range, in purple.
  Make({});
  link.frames.clear();
  answered = 0;
  Connect(0, true);
  Choose(CombinedFile(0x18000, 1000));
  ClickStart();
  // The boot part's range ends at its 1000 bytes plus a tenth, 1100.
  EXPECT_EQ(group->ProgressBar1()->maximum(), 1100);
  EXPECT_EQ(Colour(), kPurple);
  RunBox(6);  // Begin, four blocks, End
  EXPECT_EQ(Start()->text(), "Start");
  EXPECT_FALSE(Start()->isEnabled()) << "the main part follows";
  EXPECT_EQ(Colour(), kBlue);
  EXPECT_EQ(group->ProgressBar1()->maximum(), 108134);
  EXPECT_EQ(group->PLabel()->text(), "8 %");
}

TEST_F(FirmwareDownloadTest, AnEmptyBootPartIsSentWithoutDividingByZero) {
  Connect(0, true);
  Choose(CombinedFile(0x18000, 0));
  ClickStart();
  // With 0 boot bytes the label reads 0 %, and one boot block frame is still sent before the main
  // part.
  EXPECT_EQ(group->PLabel()->text(), "0 %");
  RunBox();
  EXPECT_EQ(Sent(), "15 16 17 11 12*384 13 14 12345678");
  EXPECT_EQ(messages.LastText(), "Process Done!! [ 0s ]");
}

TEST_F(FirmwareDownloadTest, TheLoaderWritesItsLog) {
  Connect(LinkMode::FirmwareLoader, false, Box(0, 0x05, 2));
  Choose(FirmwareBytes(0x60000));
  ClickStart();
  RunBox();
  const QStringList lines = Memo().split('\n');
  const QString sum = QString::asprintf("%08X", ByteSum(FirmwareBytes(0x60000)));
  ASSERT_GE(lines.size(), 11);
  EXPECT_EQ(lines[0], "Channel Satatus:5");
  EXPECT_EQ(lines[1], "CheckSum Start Time");
  EXPECT_EQ(lines[3], "CheckSum 1:" + sum);
  EXPECT_EQ(lines[4], "CheckSum 2:00000000");
  EXPECT_EQ(lines[5], "CheckSum 3:" + sum);
  EXPECT_EQ(lines[7], "CheckSum Stop Time");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "2") << "the empty board answers";
  // One 300 ms pause for each of the two configured empty board answers.
  EXPECT_EQ(pauser.pauses, (std::vector<uint32_t>{300, 300}));
}

TEST_F(FirmwareDownloadTest, DebugReadoutsAndCheckOnly) {
  // Started with these arguments, the form fills the channel read-outs during the download.
  Make({"JXR", "305172846"});
  Connect(0, false, Box(0, 0x05));
  form->findChild<QLabel*>("STCh1")->setText("old");
  Choose(FirmwareBytes(0x60000));
  ClickStart();
  // Start resets every read-out before the board query.
  EXPECT_EQ(form->findChild<QLabel*>("STCh1")->text(), "FF-FF-FF");
  RunBox();
  EXPECT_EQ(Sent(), "90") << "\"Check Only\" ends after the query";
  EXPECT_EQ(form->findChild<QLabel*>("STCh1")->text(), "4B-31-01");
  // Channel 2 is outside the 0x05 channel set, so its read-out keeps the reset text.
  EXPECT_EQ(form->findChild<QLabel*>("STCh2")->text(), "FF-FF-FF");
  EXPECT_EQ(form->findChild<QLabel*>("STCh3")->text(), "4B-33-01");
  EXPECT_TRUE(Start()->isEnabled());
  EXPECT_EQ(Start()->text(), "Start");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(form->PCMain()->tabBar()->isEnabled());
}

TEST_F(FirmwareDownloadTest, StartWhileAnotherExchangeWaitsSendsNothing) {
  // Each case puts the session into a waiting state; busy says whether Start must refuse.
  const struct {
    const char* name;
    uint32_t mode;
    uint32_t step;
    uint32_t flags;
    bool busy;
  } cases[] = {
      {"page overlays", 0, 2020, 0, true},
      {"full read", 0, 1003, 0, true},
      {"status reply in flight", 0, 0, LinkFlag::StatusOutstanding, true},
      {"second family status", 3, 0, LinkFlag::StatusOutstanding, true},
      {"loader: status bit means nothing", 1, 0, LinkFlag::StatusOutstanding, false},
      {"loader: a step waits", 1, 203, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make({});
    link.frames.clear();
    messages.shown.clear();
    Connect(c.mode, false);
    Choose(FirmwareBytes(0x18000));
    S().ConversationStep = c.step;
    S().Set(c.flags);
    ClickStart();
    if (!c.busy) {
      // In this loader case Start goes ahead, and the first download frame is sent.
      EXPECT_EQ(Sent(), "11");
      continue;
    }
    EXPECT_TRUE(link.frames.empty());
    EXPECT_EQ(messages.LastText(), "The box is busy; please try again.");
    EXPECT_EQ(S().ConversationStep, c.step);
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_EQ(Start()->text(), "Start");
    EXPECT_TRUE(form->PCMain()->tabBar()->isEnabled());
  }
}

TEST_F(FirmwareDownloadTest, TheSecondLoaderTakesOnlyBoardFilesAndIsNotStarted) {
  Connect(LinkMode::SecondLoader, false);
  Choose(FirmwareBytes(0x60000));
  ClickStart();
  EXPECT_EQ(messages.LastText(), "This loader cannot be updated by the tool; nothing was sent.");
  Choose(FirmwareBytes(0x18000));
  ClickStart();
  EXPECT_EQ(messages.LastText(), "File not correct!!!");
  // Neither refusal sends a frame or starts a step.
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_TRUE(Start()->isEnabled());
  EXPECT_EQ(Start()->text(), "Start");
}

TEST_F(FirmwareDownloadTest, TheStatusPollLeavesTheLoadersAlone) {
  for (uint32_t mode : {LinkMode::FirmwareLoader, LinkMode::SecondLoader}) {
    Connect(mode, false);
    // The timer's handler is called directly: in loader modes it sends nothing, and in the normal
    // mode it sends one status frame.
    form->TmrStatusTimer();
    EXPECT_TRUE(link.frames.empty()) << mode;
  }
  Connect(LinkMode::Normal, false);
  form->TmrStatusTimer();
  EXPECT_EQ(Sent(), "601F");
}

TEST_F(FirmwareDownloadTest, ADownloadLocksWhatWouldInterruptItAndEveryEndReleasesIt) {
  auto* settingFile = form->findChild<QWidget*>("SLGroup");
  settingFile->setEnabled(false);  // as it may be for reasons of its own
  Connect(0, true);
  Choose(FirmwareBytes(0x18000));
  ClickStart();
  RunBox(10);
  EXPECT_TRUE(Locked());
  // The link button stays enabled; the disconnect below uses it.
  EXPECT_TRUE(form->LinkBtn()->isEnabled());
  // A click on another tab does not reach the page show.
  QTabBar* tabs = form->PCMain()->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kPagePicture).center());
  EXPECT_EQ(form->PCMain()->currentIndex(), kPageFirmware);
  // Step 202 is where the chain stood after ten answers, and the tab click left it there.
  EXPECT_EQ(S().ConversationStep, 202u);
  // Start is off while it runs; a second press does nothing.
  ClickStart();
  EXPECT_EQ(S().ConversationStep, 202u);

  // The operator disconnects in the middle.
  QTest::mouseClick(form->LinkBtn(), Qt::LeftButton);
  EXPECT_FALSE(S().Connected());
  EXPECT_FALSE(download->Downloading());
  EXPECT_TRUE(tabs->isEnabled());
  EXPECT_TRUE(form->findChild<QWidget*>("BtnFrame")->isEnabled());
  EXPECT_FALSE(settingFile->isEnabled()) << "restored as it was";
  EXPECT_TRUE(group->BtnLoad()->isEnabled());
  EXPECT_EQ(Start()->text(), "Start");
  // After the disconnect Start stays off, since there is no link.
  EXPECT_FALSE(Start()->isEnabled());
}

TEST_F(FirmwareDownloadTest, ASilentBoxEndsTheDownloadWithTheWatchdogAlone) {
  boxsim::BoxConfig config;
  // The box goes silent part way through, so only the watchdog can end the wait.
  config.stopAfterBlocks = 3;
  Connect(0, true, config);
  Choose(FirmwareBytes(0x18000));
  ClickStart();
  RunBox();
  EXPECT_EQ(Sent(), "11 12*4");
  ASSERT_TRUE(form->Watchdog()->Armed());
  // Expire plays the timer running out; it must end in one warning, not a process error, and keep
  // the link up.
  form->Watchdog()->Expire();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, "warning");
  EXPECT_FALSE(messages.LastText().contains("Process Error"));
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_TRUE(Start()->isEnabled());
  EXPECT_EQ(Start()->text(), "Start");
  EXPECT_FALSE(download->Downloading());
  EXPECT_TRUE(form->PCMain()->tabBar()->isEnabled());
  EXPECT_TRUE(S().Connected());
}

TEST_F(FirmwareDownloadTest, TheLongWaitsForEndAndCommit) {
  // The steps in the first set must get at least 120000 ms; those in the second get exactly 20000.
  for (uint32_t step : {204u, 205u, 233u, 253u, 257u, 304u})
    EXPECT_GE(ReplyWatchdog::LimitMs(step), 120000) << step;
  for (uint32_t step : {202u, 231u, 251u, 255u, 301u, 302u})
    EXPECT_EQ(ReplyWatchdog::LimitMs(step), 20000) << step;
}

TEST_F(FirmwareDownloadTest, AMessageBoxHeldOpenPastTheLimitAddsNoWarning) {
  Connect(0, false, Box(boxsim::WrongSum::Main));
  // A 30 ms limit, well under the 150 ms the error box is held open below.
  form->Watchdog()->SetLimitOverrideMs(30);
  Choose(FirmwareBytes(0x18000));
  ClickStart();
  bool armedBehindTheBox = true;
  // Pumping 150 ms with the watchdog armed would let it expire; the single message checked below
  // shows it did not.
  messages.whileOpen = [&] {
    armedBehindTheBox = form->Watchdog()->Armed();
    test::PumpFor(150);
  };
  RunBox();
  messages.whileOpen = nullptr;
  EXPECT_FALSE(armedBehindTheBox);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, "error");
  EXPECT_TRUE(Start()->isEnabled());
  // A reply the chain still waits after re-arms it.
  link.frames.clear();
  answered = 0;
  // The session is put back at a waiting step before a reply the engine passes by; the watchdog
  // must be armed again because the step still waits.
  S().ConversationStep = 202;
  const std::vector<uint8_t> stray(512, 0);  // no magic: the engine passes it by
  form->DispatchReply(stray.data(), stray.size(), false);
  EXPECT_TRUE(form->Watchdog()->Armed());
}

}  // namespace
}  // namespace lumera
