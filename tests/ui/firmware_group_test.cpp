/*
 * Exercises the main window's firmware group through its widgets: the start-up layout, loading a
 * .BIN through a faked file dialog, the name, date, size and sum labels, and the checks that Start
 * runs before anything is sent. Each test builds a fresh TMainForm around fake message boxes, a
 * recording pauser, fake file dialogs and a recording transport, so results are read from the
 * labels, the boxes shown and the recorded frames. Connect must run before Start is expected to
 * send. Choose queues one dialog answer and then clicks the load button, so each load click
 * consumes exactly one queued answer.
 */
#include "firmware/firmware_group.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/main_form.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_file.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_message_boxes.h"
#include "support/firmware_files.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera {
namespace {

using test::BootOnlyFile;
using test::CombinedFile;
using test::FirmwareBytes;

class FirmwareGroupTest : public ::testing::Test {
 protected:
  // The fake dialogs are installed before any click can open one. The form is switched to the
  // firmware page and shown before the tests click its buttons or compare geometry.
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->SetFileDialogs(&dialogs);
    group = &form->FirmwareFiles();
    form->PCMain()->setCurrentIndex(kPageFirmware);
    form->show();
  }
  BoxSession& S() { return form->Session(); }
  // Only the Connected flag is set, which replaces whatever flags were there. The Start button is
  // enabled by hand because it starts disabled, as the first test checks.
  void Connect(uint32_t mode = LinkMode::Normal) {
    form->Sender().SetTransport(&link);
    S().LinkFlags = LinkFlag::Connected;
    S().LinkMode = mode;
    group->ProgBtn()->setEnabled(true);
  }
  // The operator picks a file in the dialog (or cancels it: an empty path).
  void Choose(const QString& path) {
    // The answer is queued before the click, so the dialog that the click opens has it ready to
    // return.
    dialogs.answers.push_back(path);
    QTest::mouseClick(group->BtnLoad(), Qt::LeftButton);
  }
  void ClickStart() { QTest::mouseClick(group->ProgBtn(), Qt::LeftButton); }

  test::FakeFileDialogs dialogs;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  test::RecordingTransport link;
  test::FirmwareFiles files;
  // Declared after the fakes it refers to, so members are destroyed in reverse order and the form
  // goes before the dialogs, boxes and transport it uses.
  std::unique_ptr<TMainForm> form;
  FirmwareGroup* group = nullptr;
};

TEST_F(FirmwareGroupTest, ControlsAndTheirStartUpState) {
  const struct {
    const char* name;
    const char* text;
  } labels[] = {{"Label2", "Name"},
                {"Label4", "Date"},
                {"Label1", "Size"},
                {"Label5", "Check Sum"},
                {"PLabel", "100 %"}};
  // The box is looked up by object name and must be the very widget the group hands out.
  auto* gb = form->findChild<QGroupBox*>("GBFirmware");
  ASSERT_EQ(gb, group->Group());
  for (const auto& l : labels) {
    auto* label = gb->findChild<QLabel*>(l.name);
    ASSERT_NE(label, nullptr) << l.name;
    EXPECT_EQ(label->text(), l.text);
  }
  for (const char* name : {"FileLabel", "BtnLoad", "DateLabel", "SizeLabel", "CksLabel",
                           "ProgressBar1", "PLabel", "ProgBtn"}) {
    auto* w = gb->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << name;
    // Each widget must lie inside the box's own rectangle, so none is cut off by the frame.
    EXPECT_TRUE(gb->rect().contains(w->geometry())) << name;
  }
  EXPECT_TRUE(group->FileLabel()->isReadOnly());
  EXPECT_EQ(group->BtnLoad()->text(), "...");
  EXPECT_EQ(group->ProgBtn()->text(), "Start");
  EXPECT_FALSE(group->ProgBtn()->isEnabled());
  EXPECT_EQ(group->ProgressBar1()->minimum(), 0);
  EXPECT_EQ(group->ProgressBar1()->maximum(), 100);
  EXPECT_EQ(QString(FirmwareGroup::kFileFilter), "BIN (*.BIN *.bin *.Bin)");
}

// Once the window is narrowed for the second family, the group moves into the K712 panel. It is
// checked in window coordinates, by offsetting with the panel's position, against the form's right
// edge, and it must not overlap the Ethernet group.
TEST_F(FirmwareGroupTest, TheGroupFitsTheSecondFamilyPanel) {
  auto* gb = group->Group();
  S().LinkMode = LinkMode::SecondFamily;
  form->LayoutForSecondFamily(true);
  auto* panel = form->findChild<QWidget*>("K712Control");
  ASSERT_EQ(gb->parentWidget(), panel);
  const QRect inWindow = gb->geometry().translated(panel->pos());
  EXPECT_LE(inWindow.right(), form->width() - 1);
  EXPECT_LE(gb->geometry().bottom(), panel->height() - 1);
  EXPECT_FALSE(gb->geometry().intersects(form->findChild<QWidget*>("GBNET2")->geometry()));
}

TEST_F(FirmwareGroupTest, LoadingAFileShowsItsNameDateSizeAndSum) {
  const std::vector<uint8_t> bytes = FirmwareBytes(123457);
  const QString path = files.Write("fw.bin", bytes);
  Choose(path);
  EXPECT_EQ(group->FileLabel()->text(), path);
  EXPECT_EQ(group->SizeLabel()->text(), "123457");
  EXPECT_FALSE(group->DateLabel()->text().isEmpty());
  const uint32_t sum = ByteSum(bytes);
  // The sum is shown as two four-digit hex halves; for example, a sum of 0x0012ABCD shows as "0012
  // ABCD".
  EXPECT_EQ(group->CksLabel()->text(), QString::asprintf("%04X %04X", sum >> 16, sum & 0xFFFF));
  EXPECT_EQ(group->Images().ImageSum, sum);
  EXPECT_EQ(group->Images().image, bytes);

  // Cancel keeps everything.
  Choose(QString());
  EXPECT_EQ(group->FileLabel()->text(), path);
  EXPECT_EQ(group->DialogFileName(), path);

  // An open dialog for images, first where the dialog likes, then where the
  // last image was chosen.
  ASSERT_EQ(dialogs.asked.size(), 2u);
  for (const auto& asked : dialogs.asked) {
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.request.filter, "BIN (*.BIN *.bin *.Bin)");
  }
  EXPECT_TRUE(dialogs.asked[0].request.directory.isEmpty());
  EXPECT_EQ(dialogs.asked[1].request.directory, QFileInfo(path).absolutePath());

  // A file gone from the disk: date and size go, the sum stays.
  QFile::remove(path);
  group->ShowFileInfo();
  EXPECT_TRUE(group->DateLabel()->text().isEmpty());
  EXPECT_TRUE(group->SizeLabel()->text().isEmpty());
  EXPECT_EQ(group->Images().ImageSum, sum);
  EXPECT_FALSE(group->CksLabel()->text().isEmpty());
  EXPECT_TRUE(messages.shown.empty());
}

// A missing path and a directory both fail to read and give the same message, matched exactly,
// spacing included.
TEST_F(FirmwareGroupTest, AFileThatCannotBeReadIsReported) {
  Choose(files.Path("missing.bin"));
  EXPECT_EQ(messages.LastText(), "Failed to load  File !!!");
  EXPECT_TRUE(group->Images().image.empty());
  Choose(QDir::tempPath());  // a directory
  EXPECT_EQ(messages.LastText(), "Failed to load  File !!!");
}

// A combined file ends with a 16-byte trailer, and before it the 300-byte boot part. The label
// sums the whole file, while ImageSum and BootImageSum sum the main part and the boot part
// separately.
TEST_F(FirmwareGroupTest, ACombinedFileShowsTheWholeSumAndSendsItsParts) {
  const std::vector<uint8_t> bytes = CombinedFile(0x18000, 300);
  Connect();
  Choose(files.Write("FW.BIN", bytes));
  ClickStart();
  // The spaces between the two hex halves are removed so that the label parses as one 32-bit
  // number.
  EXPECT_EQ(group->CksLabel()->text().remove(' ').toUInt(nullptr, 16), ByteSum(bytes));
  const std::size_t main = bytes.size() - 16 - 300;
  EXPECT_EQ(group->Images().ImageSum, ByteSum(std::span(bytes).first(main)));
  EXPECT_EQ(group->Images().BootImageSum, ByteSum(std::span(bytes).subspan(main, 300)));
}

// Each refused file gives exactly one error box. Nothing is sent, Start stays enabled for another
// try, and no conversation step is begun.
TEST_F(FirmwareGroupTest, StartRefusesFilesWithTheirMessages) {
  const struct {
    const char* name;
    QString file;
    uint32_t mode;
    const char* message;
  } cases[] = {
      {"not a .BIN", files.Write("fw.txt", FirmwareBytes(0x18000)), 0, "File Format error !!!"},
      {"no extension", files.Write("fw", FirmwareBytes(0x18000)), 0, "File Format error !!!"},
      {"too small, no header", files.Write("a.bin", FirmwareBytes(0x17FFF)), 0,
       "File Format error !!!"},
      {"board file for the second family", files.Write("b.bin", FirmwareBytes(0x60000)), 3,
       "File Size error !!!"},
      {"trailer longer than the file",
       files.Write("c.bin",
                   [] {
                     // With no main or boot bytes, the boot length written into the trailer is far
                     // larger than the whole file.
                     std::vector<uint8_t> f = CombinedFile(100, 0);
                     f[f.size() - 9] = 0x7F;  // boot length 0x7F000000
                     return f;
                   }()),
       0, "File Format error !!!"},
  };
  // Messages shown while loading are cleared, so that only what Start reports is counted. The link
  // is never cleared, which works because no case may send anything.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(c.mode);
    Choose(c.file);
    messages.shown.clear();
    ClickStart();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, "error");
    EXPECT_EQ(messages.shown[0].text, c.message);
    EXPECT_TRUE(link.frames.empty());
    EXPECT_TRUE(group->ProgBtn()->isEnabled());
    EXPECT_EQ(S().ConversationStep, 0u);
  }
}

// Start loads the file from disk again rather than using the copy taken at Choose. Once the file
// is rewritten as boot-only, the first frame begins a boot download and the size label shows the
// new 300 bytes.
TEST_F(FirmwareGroupTest, StartReadsTheFileAgain) {
  Connect();
  const QString path = files.Write("fw.bin", FirmwareBytes(0x18000));
  Choose(path);
  files.Write("fw.bin", BootOnlyFile(300));  // changed on disk since
  ClickStart();
  EXPECT_EQ(link.Code(0), FrameCode::FwBootBegin);
  EXPECT_EQ(group->SizeLabel()->text(), "300");
}

TEST_F(FirmwareGroupTest, AFileRemovedBeforeStartIsReportedAndNothingIsSent) {
  Connect();
  const QString path = files.Write("fw.bin", FirmwareBytes(0x18000));
  Choose(path);
  QFile::remove(path);
  ClickStart();
  EXPECT_EQ(messages.LastText(), "Failed to load  File !!!");
  EXPECT_TRUE(group->Images().image.empty());
  EXPECT_TRUE(link.frames.empty());
  EXPECT_TRUE(group->ProgBtn()->isEnabled());
}

// A sparse file of this length is refused when it is loaded and again at Start. Nothing is read
// into the image and nothing is sent.
TEST_F(FirmwareGroupTest, AFileTooLargeForTheSizeFieldIsNotLoaded) {
  const QString path = files.Path("huge.bin");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sparse: no disk space is used.
    if (!f.resize(qint64{1952257862})) GTEST_SKIP() << "no sparse file here";
  }
  Connect();
  Choose(path);
  EXPECT_EQ(messages.LastText(), "File Size error !!!");
  EXPECT_TRUE(group->Images().image.empty());
  messages.shown.clear();
  ClickStart();
  EXPECT_EQ(messages.LastText(), "File Size error !!!");
  EXPECT_TRUE(link.frames.empty());
}

// With no transport and no Connected flag, Start shows nothing, keeps its "Start" text and begins
// no step.
TEST_F(FirmwareGroupTest, StartDoesNothingWithoutALink) {
  Choose(files.Write("fw.bin", FirmwareBytes(0x18000)));
  group->ProgBtn()->setEnabled(true);
  ClickStart();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(group->ProgBtn()->text(), "Start");
  EXPECT_EQ(S().ConversationStep, 0u);
}

}  // namespace
}  // namespace lumera
