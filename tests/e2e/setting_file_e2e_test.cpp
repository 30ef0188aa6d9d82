// A setting file against the simulated box: saved from the tool, loaded into
// the box through the real upload chain, and read back by the chain's own
// full read.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "conversation/reply_watchdog.h"
#include "dialogs/wait_form.h"
#include "persistence/setting_file.h"
#include "support/boxsim_process.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_message_boxes.h"
#include "support/pump.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

using test::PumpUntil;

// The parameter is the simulator's --upload-done-frame-ms.
class SettingFileE2eTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The simulator runs as model 0x12 with the parameter passed as --upload-done-frame-ms. The
  // connection goes through the IP entry, the TCP radio and the link button, as an operator would
  // make it.
  void SetUp() override {
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM is not set";
    ASSERT_TRUE(dir.isValid());
    std::string error;
    ASSERT_TRUE(sim.Start({"--model", "0x12", "--upload-done-frame-ms", GetParam()}, &error))
        << error;
    qputenv("LUMERA_TCP_PORT", QByteArray::number(sim.Port()));
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->SetFileDialogs(&dialogs);
    form->PCMain()->setCurrentIndex(kPageFirmware);
    // readDone is set whenever step 1023 is reported. Idle needs it together with step 0, so
    // reaching step 0 before that step does not count as idle.
    form->Engine().SetStepObserver([this](uint32_t step) {
      if (step == 1023) readDone = true;
    });
    form->IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
    form->RBTCP()->click();
    form->LinkBtn()->click();
    // The first full read may take up to 15 s.
    ASSERT_TRUE(PumpUntil([this] { return Idle(); }, 15000));
  }
  void TearDown() override {
    form.reset();
    qunsetenv("LUMERA_TCP_PORT");
  }
  BoxSession& S() { return form->Session(); }
  bool Idle() const { return readDone && form->Session().ConversationStep == 0; }

  // Every byte the upload carries different from what the box holds, with
  // values a load keeps as they are.
  void Scramble() {
    SettingsImage& im = S().Image;
    unsigned n = 3;
    for (BlockId id : kSettingFileOrder) {
      const BlockBytes b = BlockOf(im, id);
      // A single counter runs across all blocks in kSettingFileOrder, so each byte gets (n*29+1)
      // truncated to 8 bits and neighbouring bytes differ. For example, n=3 gives 88, n=4 gives
      // 117, and n=9 gives 262, stored as 6.
      for (std::size_t i = 0; i < b.size; ++i) b.data[i] = static_cast<uint8_t>(n++ * 29 + 1);
    }
    for (unsigned w = 0; w < kWindows; ++w) {
      im.WarpMode.bytes[w] = static_cast<uint8_t>(w + 2);
      im.RawGridInfo.bytes[w] = static_cast<uint8_t>(60 + w);
      // Picture byte 10 values of 2 are changed to 1.
      if (im.PictureSettings.Entry(w)[10] == 2) im.PictureSettings.Entry(w)[10] = 1;
    }
  }
  void Press(const char* button, const QString& path) {
    // The path is queued as the fake file dialog's next answer before the button opens the dialog.
    dialogs.answers.push_back(path);
    form->findChild<QPushButton*>(button)->click();
  }

  // This concatenates the first `bytes` bytes of each of the first `windows` entries and drops the
  // rest of each entry. For example, PictureSettings with 12 bytes and 2 windows gives entry 0
  // bytes 0 to 11 followed by entry 1 bytes 0 to 11.
  static std::vector<uint8_t> Carried(SettingsImage& im, BlockId id, std::size_t bytes,
                                      unsigned windows) {
    const BlockBytes b = BlockOf(im, id);
    std::vector<uint8_t> out;
    for (unsigned w = 0; w < windows; ++w)
      out.insert(out.end(), b.data + w * b.entrySize, b.data + w * b.entrySize + bytes);
    return out;
  }

  QTemporaryDir dir;
  test::BoxsimProcess sim;
  test::FakeMessageBoxes messages;
  test::FakeFileDialogs dialogs;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  bool readDone = false;
};

TEST_P(SettingFileE2eTest, TheBoxHoldsTheLoadedFileInEveryByteTheUploadCarries) {
  // "never" means the simulator withholds the frame it would send when an upload is done.
  const bool boxSendsItsFrame = std::string(GetParam()) != "never";
  Scramble();
  const QString path = dir.filePath(QStringLiteral("wall.BSF"));
  Press("BtnSaveSetting", path);
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // The saved file must be exactly 6136 bytes. It is then loaded into a separate image, which
  // serves as the expected values.
  ASSERT_EQ(bytes.size(), 6136);
  SettingsImage file;
  SettingFile::Load(reinterpret_cast<const uint8_t*>(bytes.constData()), 6136, {0x12, 5}, 0x12,
                    file);

  // The image no longer says what the file says; only the box can.
  for (unsigned w = 0; w < kWindows; ++w) ResetWindowDefaults(S().Image, S().Tools, w);
  S().Image.RawGrid.bytes.fill(0);
  readDone = false;
  Press("BtnLoadSetting", path);
  EXPECT_TRUE(form->WaitForm()->isVisible());
  EXPECT_FALSE(form->isEnabled());
  // When the frame is withheld, the chain must be waiting at step 2011 with the watchdog armed.
  // Expiring the watchdog by hand lets the chain go on.
  if (!boxSendsItsFrame) {
    ASSERT_TRUE(PumpUntil([this] { return S().ConversationStep == 2011; }, 10000));
    ASSERT_TRUE(form->Watchdog()->Armed());
    form->Watchdog()->Expire();  // the wait for the box's frame runs out
  }
  ASSERT_TRUE(PumpUntil([this] { return Idle(); }, 15000)) << "step " << S().ConversationStep;
  EXPECT_TRUE(messages.shown.empty()) << messages.LastText().toStdString();
  EXPECT_FALSE(form->WaitForm()->isVisible());
  EXPECT_TRUE(form->isEnabled());

  // Only the first two windows are compared.
  const unsigned windows = 2;
  const struct {
    BlockId id;
    const char* name;
    std::size_t bytes;
  } carried[] = {
      {BlockId::WarpMode, "WarpMode", 1},
      {BlockId::WarpGrid, "WarpGrid", 4 * 153},
      {BlockId::WarpCorners, "WarpCorners", 16},
      {BlockId::WarpCurve, "WarpCurve", 48},
      {BlockId::BlendEdges, "BlendEdges", 16},
      {BlockId::BlendGamma, "BlendGamma", 16},
      {BlockId::BlackLevel, "BlackLevel", 30},
      {BlockId::CornerPoints, "CornerPoints", 32},
      {BlockId::MaskPoints, "MaskPoints", 32},
      {BlockId::PictureSettings, "PictureSettings", 12},
      {BlockId::WallSettings, "WallSettings", 16},
      {BlockId::SubWindowLayout, "SubWindowLayout", 54},
      {BlockId::SubWindowColour, "SubWindowColour", 24},
      {BlockId::EdidSettings, "EdidSettings", 40},
      {BlockId::RawGridInfo, "RawGridInfo", 1},
      {BlockId::RawGrid, "RawGrid", 400},
  };
  for (const auto& c : carried)
    EXPECT_EQ(Carried(S().Image, c.id, c.bytes, windows), Carried(file, c.id, c.bytes, windows))
        << c.name;
  // The window set-up but for the bytes the box fills from its own state.
  for (unsigned w = 0; w < windows; ++w)
    for (std::size_t i = 0; i < 32; ++i) {
      // WindowSetup bytes 4 and 18 to 21 are skipped.
      if (i == 4 || (i >= 18 && i <= 21)) continue;
      EXPECT_EQ(S().Image.WindowSetup.Entry(w)[i], file.WindowSetup.Entry(w)[i])
          << "WindowSetup byte " << i << " of window " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(BoxFrame, SettingFileE2eTest, ::testing::Values("0", "never"),
                         [](const auto& info) {
                           // Instances are named "Sent" for "0" and "Withheld" for "never".
                           return std::string(info.param) == "never" ? "Withheld" : "Sent";
                         });

}  // namespace
}  // namespace lumera
