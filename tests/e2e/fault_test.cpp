// The tool against a simulated box that fails it: replies that stop, a link
// that is closed or reset, wrong magics, late, split and doubled replies, bad
// firmware checksums, during each operation that talks to the box. Whatever
// happens, the window ends usable, no wait dialog stays open, the image holds
// only what valid replies brought, the operator hears of it once, and a
// healthy box is read again afterwards.
//
// Each case runs the operation twice: on a healthy simulator, to learn how
// many replies come before it and what it leaves in the image, and on the
// failing one. Fault counts written "+N" count from the operation's start.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "app/main_form.h"
#include "conversation/model_family.h"
#include "conversation/reply_watchdog.h"
#include "dialogs/wait_form.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"
#include "persistence/setting_file.h"
#include "support/fake_file_dialogs.h"
#include "support/firmware_files.h"
#include "support/pump.h"
#include "support/tool_on_boxsim.h"

namespace lumera {
namespace {

using test::PumpFor;
using test::PumpUntil;

// A chain's reply is given up after this long, instead of the seconds a real
// box gets.
constexpr int kWatchdogMs = 1000;
// A disconnect waits this long for the overlays-off chain of a silent box;
// shorter than the watchdog, so that the disconnect, not the watchdog, ends
// it.
constexpr int kDisconnectWaitMs = kWatchdogMs / 2;
// The simulator is killed just before the operation.
constexpr uint32_t kBeforeOperation = 1;

enum class Op {
  Connect,
  WindowSwitch,
  WarpMode,
  EdgeReset,
  ProfileLoad,
  SettingUpload,
  Firmware,
  BoardFirmware,
  Disconnect
};

struct FaultCase {
  const char* name;
  Op op;
  std::vector<std::string> fault;  // simulator options; "+N" counts from the operation
  uint32_t killAtStep;             // the simulator is killed when the tool reaches this step
                                   // (0: never, kBeforeOperation: before it starts)
  bool completes;                  // the operation ends as it would on a healthy box
  std::size_t messages;            // the messages the operator gets
  const char* says = "";           // what the last of them starts with
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

// What the watchdog tells when a chain's reply does not come.
constexpr const char* kNoAnswer = "The box did not answer in time.";

const FaultCase kCases[] = {
    {"ConnectNoAnswer", Op::Connect, {"--stop-after", "0"}, 0, false, 1, kNoAnswer},
    {"ConnectStopsInTheRead", Op::Connect, {"--stop-after", "5"}, 0, false, 1, kNoAnswer},
    {"ConnectClosedInTheRead", Op::Connect, {"--close-after", "12"}, 0, false, 1},
    {"ConnectBadMagic", Op::Connect, {"--bad-magic-every", "7"}, 0, false, 1, kNoAnswer},
    {"ConnectRepliesLaterThanTheLimit",
     Op::Connect,
     {"--delay-ms", "1500"},
     0,
     false,
     1,
     kNoAnswer},
    {"ConnectSlowReplies", Op::Connect, {"--delay-ms", "40"}, 0, true, 0},
    {"ConnectSplitReplies", Op::Connect, {"--split"}, 0, true, 0},
    {"ConnectSplitEarly",
     Op::Connect,
     {"--split", "--split-at", "5", "--split-gap-ms", "5"},
     0,
     true,
     0},
    {"ConnectAnswersTwice", Op::Connect, {"--answer-twice"}, 0, true, 0},
    {"ConnectKilledInTheRead", Op::Connect, {}, 1011, false, 1},
    {"WindowSwitchStops", Op::WindowSwitch, {"--stop-after", "+1"}, 0, false, 1, kNoAnswer},
    {"WindowSwitchClosed", Op::WindowSwitch, {"--close-after", "+2"}, 0, false, 1},
    {"WindowSwitchAnswersTwice", Op::WindowSwitch, {"--answer-twice"}, 0, true, 0},
    {"WarpModeStops", Op::WarpMode, {"--stop-after", "+2"}, 0, false, 1, kNoAnswer},
    {"WarpModeBadMagic", Op::WarpMode, {"--bad-magic-every", "+3"}, 0, false, 1, kNoAnswer},
    {"WarpModeAnswersTwice", Op::WarpMode, {"--answer-twice"}, 0, true, 0},
    {"WarpModeKilled", Op::WarpMode, {}, 1035, false, 1},
    {"EdgeResetStops", Op::EdgeReset, {"--stop-after", "+2"}, 0, false, 1, kNoAnswer},
    {"EdgeResetSplit", Op::EdgeReset, {"--split"}, 0, true, 0},
    {"EdgeResetAnswersTwice", Op::EdgeReset, {"--answer-twice"}, 0, true, 0},
    {"ProfileLoadStops", Op::ProfileLoad, {"--stop-after", "+1"}, 0, false, 1, kNoAnswer},
    {"ProfileLoadClosedInTheRead", Op::ProfileLoad, {"--close-after", "+6"}, 0, false, 1},
    {"ProfileLoadAnswersTwice", Op::ProfileLoad, {"--answer-twice"}, 0, true, 0},
    {"ProfileLoadKilled", Op::ProfileLoad, {}, 2012, false, 1},
    {"UploadStops", Op::SettingUpload, {"--stop-after", "+4"}, 0, false, 1, kNoAnswer},
    {"UploadBadMagic", Op::SettingUpload, {"--bad-magic-every", "+9"}, 0, false, 1, kNoAnswer},
    {"UploadSplit", Op::SettingUpload, {"--split", "--split-gap-ms", "2"}, 0, true, 0},
    {"UploadAnswersTwice", Op::SettingUpload, {"--answer-twice"}, 0, true, 0},
    {"UploadNoFrameFromTheBox", Op::SettingUpload, {"--upload-done-frame-ms", "never"}, 0, true, 0},
    {"UploadKilled", Op::SettingUpload, {}, 2003, false, 1},
    {"FirmwareStopsAfterBlocks", Op::Firmware, {"--stop-after-blocks", "5"}, 0, false, 1},
    {"FirmwareWrongChecksum",
     Op::Firmware,
     {"--wrong-checksum", "main"},
     0,
     false,
     1,
     "Process Error!!"},
    {"FirmwareClosed", Op::Firmware, {"--close-after", "+4"}, 0, false, 1},
    {"FirmwareAnswersTwice", Op::Firmware, {"--answer-twice"}, 0, true, 1, "Process Done!!"},
    {"FirmwareKilled", Op::Firmware, {}, 202, false, 1},
    {"BoardNotFound",
     Op::BoardFirmware,
     {"--board-channels", "0"},
     0,
     false,
     1,
     "Board not found!!"},
    {"BoardLateToAnswer",
     Op::BoardFirmware,
     {"--empty-board-answers", "3"},
     0,
     true,
     1,
     "Process Done!!"},
    {"BoardWrongChecksum",
     Op::BoardFirmware,
     {"--wrong-checksum", "3"},
     0,
     false,
     1,
     "Process Error!!"},
    {"DisconnectStops", Op::Disconnect, {"--stop-after", "+2"}, 0, true, 0},
    {"DisconnectKilled", Op::Disconnect, {}, kBeforeOperation, true, 0},
};

// The image's bytes, but for the live status: the wait dialog polls it, so a
// status reply may come in one run and not in the other.
std::vector<uint8_t> Bytes(const SettingsImage& image) {
  SettingsImage im = image;
  im.InputStatus.bytes.fill(0);
  im.OutputStatus.bytes.fill(0);
  const auto* p = reinterpret_cast<const uint8_t*>(&im);
  return std::vector<uint8_t>(p, p + sizeof im);
}

// "WarpGrid+340" for an offset into the image's bytes.
std::string Where(std::size_t offset) {
  static const SettingsImage im{};
  const struct {
    const char* name;
    const uint8_t* data;
    std::size_t size;
  } blocks[] = {
#define LUMERA_BLOCK(b) {#b, im.b.Data(), im.b.kSize}
      LUMERA_BLOCK(WindowSetup),     LUMERA_BLOCK(InputInfo),    LUMERA_BLOCK(InputExtra),
      LUMERA_BLOCK(PictureSettings), LUMERA_BLOCK(WallSettings), LUMERA_BLOCK(SubWindowLayout),
      LUMERA_BLOCK(SubWindowColour), LUMERA_BLOCK(EdidSettings), LUMERA_BLOCK(BlendEdges),
      LUMERA_BLOCK(BlendGamma),      LUMERA_BLOCK(BlackLevel),   LUMERA_BLOCK(CornerPoints),
      LUMERA_BLOCK(MaskPoints),      LUMERA_BLOCK(WarpGrid),     LUMERA_BLOCK(WarpMode),
      LUMERA_BLOCK(WarpCorners),     LUMERA_BLOCK(WarpCurve),    LUMERA_BLOCK(RawGridInfo),
      LUMERA_BLOCK(RawGrid),         LUMERA_BLOCK(VersionText),  LUMERA_BLOCK(KeptBytes),
      LUMERA_BLOCK(NetworkInfo),     LUMERA_BLOCK(InputStatus),  LUMERA_BLOCK(OutputStatus),
      LUMERA_BLOCK(CornerModeFlag),
#undef LUMERA_BLOCK
  };
  const auto* base = reinterpret_cast<const uint8_t*>(&im);
  for (const auto& b : blocks) {
    const auto at = static_cast<std::size_t>(b.data - base);
    if (offset >= at && offset < at + b.size) return b.name + ("+" + std::to_string(offset - at));
  }
  return "?" + std::to_string(offset);
}

// The first places where two images differ.
std::string Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && shown < 8; ++i) {
    if (a[i] == b[i]) continue;
    out += Where(i) + " " + std::to_string(a[i]) + "/" + std::to_string(b[i]) + "  ";
    ++shown;
  }
  return out;
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    char path[] = "/tmp/lumera-fault-log-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    logPath_ = path;
  }
  void TearDown() override { ::unlink(logPath_.c_str()); }

  const std::vector<std::string> kBox = {"--model", "0x14"};

  // A new window on a new simulator with these options.
  void Start(test::ToolOnBoxsim& tool, std::vector<std::string> options) {
    options.insert(options.begin(), kBox.begin(), kBox.end());
    std::string error;
    ASSERT_TRUE(tool.Start(options, &error)) << error;
    tool.form->show();
    tool.form->Watchdog()->SetLimitOverrideMs(kWatchdogMs);
    tool.form->Connection().SetDisconnectWaitMs(kDisconnectWaitMs);
  }
  // Connect pressed; the status poll stays off, so that the replies the box
  // sends are the same on every run.
  void Connect(test::ToolOnBoxsim& tool) {
    QTest::mouseClick(tool.form->LinkBtn(), Qt::LeftButton);
    tool.form->TmrStatus()->stop();
  }
  static bool Quiet(test::ToolOnBoxsim& tool) {
    const BoxSession& s = tool.Session();
    return s.ConversationStep == 0 && !tool.form->Busy() && !s.Has(LinkFlag::WaitShown) &&
           !tool.form->Firmware().Downloading();
  }
  // Waits until the conversation is over and no more replies are on their
  // way (the page loads at the end of a read start two overlay exchanges).
  static bool Settle(test::ToolOnBoxsim& tool, int limitMs = 15000) {
    for (int round = 0; round < 2; ++round) {
      if (!PumpUntil([&] { return Quiet(tool); }, limitMs)) return false;
      PumpFor(200);
    }
    return Quiet(tool);
  }
  static bool FullReadDone(test::ToolOnBoxsim& tool) {
    return PumpUntil([&] { return tool.Session().VersionNumber != 0; }, 15000) && Settle(tool);
  }

  // What comes before the operation: the page it works on, the file it sends.
  void Prepare(test::ToolOnBoxsim& tool, Op op) {
    TMainForm& form = *tool.form;
    if (op == Op::WarpMode) form.PCMain()->setCurrentIndex(kPageWarpAdjust);
    if (op == Op::EdgeReset) form.PCMain()->setCurrentIndex(kPageBlend1);
    if (op == Op::ProfileLoad) form.PCMain()->setCurrentIndex(kPageSystem);
    if (op == Op::SettingUpload) {
      // A file that differs from the box in the brightness of every window.
      SettingsImage changed = tool.Session().Image;
      for (unsigned w = 0; w < kWindows; ++w) {
        uint8_t& brightness = changed.PictureSettings.Entry(w)[0];
        brightness = brightness == 20 ? 21 : 20;
      }
      const std::vector<uint8_t> bytes = SettingFile::Build(changed, tool.Session().ModelByte);
      dialogs_.answers.push_back(files_.Write(QStringLiteral("wall.BSF"), bytes));
      form.SetFileDialogs(&dialogs_);
    }
    if (op == Op::Firmware || op == Op::BoardFirmware) {
      const QString path = files_.Write(
          QStringLiteral("fw.bin"),
          op == Op::Firmware ? test::CombinedFile(0x800, 0x400) : test::FirmwareBytes(0x60000));
      form.FirmwareFiles().SetFileChooser([path] { return path; });
      QTest::mouseClick(form.FirmwareFiles().BtnLoad(), Qt::LeftButton);
    }
  }
  void Operate(test::ToolOnBoxsim& tool, Op op) {
    TMainForm& form = *tool.form;
    auto click = [&form](const char* name) {
      auto* b = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
      ASSERT_NE(b, nullptr) << name;
      ASSERT_TRUE(b->isEnabled()) << name;
      QTest::mouseClick(b, Qt::LeftButton);
    };
    switch (op) {
      case Op::Connect:
        Connect(tool);
        break;
      case Op::WindowSwitch:
        click("BtnWin2");
        break;
      case Op::WarpMode:
        click("BtnWP5x3");
        break;
      case Op::EdgeReset:
        click("BtnEdgeReset");
        break;
      case Op::ProfileLoad:
        click("BtnLdPF3");
        break;
      case Op::SettingUpload:
        click("BtnLoadSetting");
        break;
      case Op::Firmware:
      case Op::BoardFirmware:
        click("ProgBtn");
        break;
      case Op::Disconnect:
        click("LinkBtn");
        break;
    }
  }
  // Connects and reads the box, then gets to the operation's page.
  void ReadyFor(test::ToolOnBoxsim& tool, Op op) {
    if (op == Op::Connect) return;
    Connect(tool);
    ASSERT_TRUE(FullReadDone(tool)) << "step " << tool.Session().ConversationStep;
    Prepare(tool, op);
    ASSERT_TRUE(Settle(tool));
  }

  std::size_t RepliesSent() {
    std::ifstream in(logPath_);
    std::string line;
    std::size_t n = 0;
    while (std::getline(in, line))
      if (line.find(" < ") != std::string::npos) ++n;
    return n;
  }

  // The fault options with counts from the operation's start made absolute.
  std::vector<std::string> Resolved(const std::vector<std::string>& fault, std::size_t before) {
    std::vector<std::string> out;
    for (const std::string& o : fault)
      out.push_back(o[0] == '+' ? std::to_string(before + std::stoul(o.substr(1))) : o);
    return out;
  }

  std::string logPath_;
  test::FirmwareFiles files_;
  test::FakeFileDialogs dialogs_;
};

TEST_P(FaultTest, TheToolRecoversAndKeepsOnlyWhatValidRepliesBrought) {
  const FaultCase& c = GetParam();

  // On a healthy box: the replies before the operation, and the image
  // before and after it.
  std::size_t repliesBefore = 0;
  std::vector<uint8_t> healthyBefore;
  std::vector<uint8_t> healthyAfter;
  {
    test::ToolOnBoxsim tool;
    Start(tool, {"--log", logPath_});
    ReadyFor(tool, c.op);
    repliesBefore = RepliesSent();
    healthyBefore = Bytes(tool.Session().Image);
    Operate(tool, c.op);
    ASSERT_TRUE(Settle(tool)) << "step " << tool.Session().ConversationStep;
    healthyAfter = Bytes(tool.Session().Image);
  }

  test::ToolOnBoxsim tool;
  Start(tool, Resolved(c.fault, repliesBefore));
  TMainForm& form = *tool.form;
  BoxSession& s = tool.Session();
  ReadyFor(tool, c.op);
  const std::vector<uint8_t> before = Bytes(s.Image);
  EXPECT_TRUE(before == healthyBefore) << Differences(before, healthyBefore);
  if (c.killAtStep == kBeforeOperation) {
    ASSERT_TRUE(tool.sim.Signal(SIGKILL));
  }
  Operate(tool, c.op);
  if (c.killAtStep > kBeforeOperation) {
    ASSERT_TRUE(PumpUntil([&] { return s.ConversationStep == c.killAtStep; }, 10000))
        << "step " << s.ConversationStep;
    ASSERT_TRUE(tool.sim.Signal(SIGKILL));
  }
  ASSERT_TRUE(Settle(tool)) << "step " << s.ConversationStep;

  // The window is the operator's again.
  EXPECT_TRUE(form.isEnabled());
  EXPECT_FALSE(form.Busy());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(form.WaitForm()->isVisible());
  EXPECT_FALSE(s.Has(LinkFlag::WaitShown));
  for (const char* name : {"BtnSaveSetting", "BtnLoadSetting", "BtnWin1", "BtnLoad"})
    EXPECT_TRUE(form.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_TRUE(form.PCMain()->tabBar()->isEnabled());
  EXPECT_EQ(form.FirmwareFiles().ProgBtn()->isEnabled(), s.Connected());
  EXPECT_EQ(form.FirmwareFiles().ProgBtn()->text(), "Start");
  EXPECT_TRUE(form.PCMain()->isEnabled());
  EXPECT_EQ(form.LinkBtn()->text(), s.Connected() ? "Disconnect" : "Connect");

  // Each byte of the image is what it was or what the healthy box made of
  // it; an operation that went through left exactly the healthy image.
  const std::vector<uint8_t> after = Bytes(s.Image);
  if (c.completes) {
    EXPECT_TRUE(after == healthyAfter) << Differences(after, healthyAfter);
  } else {
    std::vector<uint8_t> foreign = after;
    for (std::size_t i = 0; i < after.size(); ++i)
      if (after[i] == before[i] || after[i] == healthyAfter[i]) foreign[i] = healthyAfter[i];
    EXPECT_TRUE(foreign == healthyAfter)
        << "image bytes from no valid reply: " << Differences(after, healthyAfter);
  }

  // Told once, plainly (the question a profile load asks is no news).
  std::vector<QString> told;
  for (const auto& m : tool.messages.shown)
    if (m.kind != "okcancel" && m.kind != "yesno") told.push_back(m.text);
  ASSERT_EQ(told.size(), c.messages) << (told.empty() ? "" : told.back().toStdString());
  for (const QString& text : told) EXPECT_FALSE(text.isEmpty());
  if (!told.empty()) {
    EXPECT_TRUE(told.back().startsWith(QString::fromLatin1(c.says))) << c.says;
  }

  // And a healthy box is read whole afterwards.
  if (s.Connected()) QTest::mouseClick(form.LinkBtn(), Qt::LeftButton);
  ASSERT_FALSE(s.Connected());
  std::string error;
  ASSERT_TRUE(tool.StartBox(kBox, &error)) << error;
  tool.messages.shown.clear();
  Connect(tool);
  ASSERT_TRUE(FullReadDone(tool)) << "step " << s.ConversationStep;
  EXPECT_EQ(s.ModelByte, 0x14);
  EXPECT_TRUE(form.WindowButton(3)->isEnabled());
  EXPECT_TRUE(tool.messages.shown.empty()) << tool.messages.LastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace lumera
