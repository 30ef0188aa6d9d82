#include "persistence/setting_file_buttons.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "conversation/reply_watchdog.h"
#include "dialogs/wait_form.h"
#include "link/frame_codes.h"
#include "pages/picture_page.h"
#include "persistence/setting_file.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_message_boxes.h"
#include "support/loopback_box.h"
#include "support/pump.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera {
namespace {

class SettingFileButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->SetFileDialogs(&dialogs);
    form->Sender().SetTransport(&link);
    // A page without settings of its own keeps the chain's frames apart; a
    // re-read that ends by showing it turns overlays off on FamilyU.
    form->PCMain()->setCurrentIndex(kPageFirmware);
    for (std::size_t i = 0; i < S().Image.PictureSettings.bytes.size(); ++i)
      S().Image.PictureSettings.bytes[i] = static_cast<uint8_t>(i + 1);
  }
  BoxSession& S() { return form->Session(); }
  QString Path(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
  void Connect(uint8_t model) {
    S().Set(LinkFlag::Connected);
    S().ModelByte = model;
    S().WindowCount = model & 0x0F;
  }
  void Click(const char* button) { form->findChild<QPushButton*>(button)->click(); }
  void Save(const QString& path) {
    dialogs.answers.push_back(path);
    Click("BtnSaveSetting");
  }
  void Load(const QString& path) {
    dialogs.answers.push_back(path);
    Click("BtnLoadSetting");
  }
  // A file holding a distinct image, saved by the tool for a model.
  QString FileFor(uint8_t model, const char* name = "box.BSF") {
    SettingsImage im;
    for (std::size_t i = 0; i < im.PictureSettings.bytes.size(); ++i)
      im.PictureSettings.bytes[i] = static_cast<uint8_t>(200 - i);
    im.WindowSetup.Entry(0)[0] = 0x42;  // the box id
    return Write(name, SettingFile::Build(im, model));
  }
  QString Write(const char* name, const std::vector<uint8_t>& bytes) {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return Path(name);
  }
  QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Deliver(uint32_t code) {
    const auto reply = test::ReplyTo(code);
    form->DispatchReply(reply.data(), reply.size(), false);
  }
  // Answers each frame as the box does, including those the answers cause.
  void AnswerAll() {
    for (std::size_t i = answered; i < link.frames.size() && i < 500; i = answered) {
      ++answered;
      Deliver(link.Code(i));
    }
  }
  std::vector<QString> Texts() const {
    std::vector<QString> out;
    for (const auto& m : messages.shown) out.push_back(m.text);
    return out;
  }

  QTemporaryDir dir;
  test::FakeMessageBoxes messages;
  test::FakeFileDialogs dialogs;
  test::RecordingPauser pauser;
  test::RecordingTransport link;
  std::unique_ptr<TMainForm> form;
  std::size_t answered = 0;
};

TEST_F(SettingFileButtonsTest, SaveWritesTheImageUnderAnUpperCaseBsfNameOnly) {
  S().ModelByte = 0x12;
  Save(Path("lower.bsf"));
  EXPECT_FALSE(QFile::exists(Path("lower.bsf")));
  EXPECT_EQ(Texts(),
            (std::vector<QString>{"A setting file name must end in \".BSF\". Nothing was saved."}));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(dialogs.asked[0].save);
  EXPECT_EQ(dialogs.asked[0].request.filter, "Box setting file (*.BSF)");
  EXPECT_EQ(dialogs.asked[0].request.defaultSuffix, "BSF");

  Save(Path("good.BSF"));
  const QByteArray file = Read(Path("good.BSF"));
  ASSERT_EQ(file.size(), 6136);
  EXPECT_EQ(file.left(6), QByteArray::fromHex("4A5852120005"));
  EXPECT_EQ(file.mid(3500, 48),
            QByteArray(reinterpret_cast<const char*>(S().Image.PictureSettings.Data()), 48));
  EXPECT_EQ(messages.shown.size(), 1u);

  // Cancelled, or a chain running: nothing happens, not even a dialog.
  Save(QString());
  S().ConversationStep = 2020;
  Click("BtnSaveSetting");
  Click("BtnLoadSetting");
  EXPECT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(messages.shown.size(), 1u);
}

// A write that fails half-way leaves the file that was there before.
TEST_F(SettingFileButtonsTest, AFailedSaveKeepsTheOldFile) {
  const QString path = Write("old.BSF", std::vector<uint8_t>(100, 0x5A));
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 1000;  // files may not grow past 1000 bytes
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Save(path);
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(Read(path), QByteArray(100, 0x5A));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, "error");
  EXPECT_TRUE(messages.shown[0].text.contains(path)) << messages.shown[0].text.toStdString();
  EXPECT_TRUE(messages.shown[0].text.contains("File too large"))
      << messages.shown[0].text.toStdString();
  EXPECT_TRUE(messages.shown[0].text.contains("unchanged"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.BSF"}) << "no leftovers";
}

// A tool killed in the middle of writing leaves the file that was there
// before; the next save replaces it. The child process saves over the
// parent's file and is killed by the kernel once it has written 1000 bytes.
TEST_F(SettingFileButtonsTest, ASaveKilledHalfWayKeepsTheOldFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QString path = Write("old.BSF", std::vector<uint8_t>(100, 0x5A));
  // The child runs this test again up to the statement; it keeps the path.
  ::setenv("LUMERA_TEST_KILLED_SAVE", qPrintable(path), 0);
  EXPECT_EXIT(
      {
        dir.remove();  // the child's own folder; it saves into the parent's
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::signal(SIGXFSZ, SIG_DFL);
        Save(QString::fromLocal8Bit(::getenv("LUMERA_TEST_KILLED_SAVE")));
        std::_Exit(0);  // not reached when the write is cut off
      },
      ::testing::KilledBySignal(SIGXFSZ), "");
  ::unsetenv("LUMERA_TEST_KILLED_SAVE");

  EXPECT_EQ(Read(path), QByteArray(100, 0x5A));
  Save(path);
  EXPECT_TRUE(messages.shown.empty());
  const std::vector<uint8_t> saved = SettingFile::Build(S().Image, S().ModelByte);
  EXPECT_EQ(Read(path), QByteArray(reinterpret_cast<const char*>(saved.data()),
                                   static_cast<qsizetype>(saved.size())));
}

TEST_F(SettingFileButtonsTest, FilesThatAreNotSettingFilesChangeNothing) {
  std::vector<uint8_t> wrongTag = SettingFile::Build(S().Image, 0x14);
  wrongTag[1] = 'Y';
  std::vector<uint8_t> good = SettingFile::Build(SettingsImage{}, 0x14);
  const struct {
    QString path;
    const char* kind;
    QString text;
  } cases[] = {
      {Write("tag.BSF", wrongTag), "info", "File is not correct!!"},
      {Write("short.BSF", std::vector<uint8_t>(good.begin(), good.begin() + 15)), "info",
       "File is not correct!!"},
      {Write("empty.BSF", {}), "info", "File is not correct!!"},
      {Write("lower.bsf", good), "info",
       "A setting file name must end in \".BSF\". Nothing was loaded."},
      {Path("missing.BSF"), "error", ""},
  };
  for (bool connected : {false, true}) {
    if (connected) Connect(0x14);
    for (const auto& c : cases) {
      messages.shown.clear();
      const SettingsImage before = S().Image;
      const uint8_t model = S().ModelByte;
      Load(c.path);
      ASSERT_EQ(messages.shown.size(), 1u) << c.path.toStdString();
      EXPECT_EQ(messages.shown[0].kind, c.kind) << c.path.toStdString();
      if (!c.text.isEmpty()) {
        EXPECT_EQ(messages.shown[0].text, c.text);
      }
      EXPECT_TRUE(S().Image == before) << c.path.toStdString();
      EXPECT_EQ(S().ModelByte, model);
      EXPECT_TRUE(link.frames.empty());
    }
  }
  EXPECT_TRUE(messages.shown[0].text.contains("missing.BSF"));
}

TEST_F(SettingFileButtonsTest, AFileOfAnotherFamilyIsRefusedByABoxButShownOffline) {
  const QString file = FileFor(0x22);
  Connect(0x14);
  const SettingsImage before = S().Image;
  Load(file);
  EXPECT_EQ(Texts(), (std::vector<QString>{"File is not for this Model!!"}));
  EXPECT_TRUE(S().Image == before);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ModelByte, 0x14);

  // Offline the window takes the file's model.
  messages.shown.clear();
  S().Clear(LinkFlag::Connected);
  form->WindowButton(1)->click();
  form->PCMain()->setCurrentIndex(kPagePicture);
  Load(file);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(S().ModelByte, 0x22);
  EXPECT_EQ(S().WindowCount, 2);
  EXPECT_TRUE(form->WindowButton(1)->isEnabled());
  EXPECT_FALSE(form->WindowButton(2)->isEnabled());
  EXPECT_FALSE(form->WindowButton(3)->isEnabled());
  EXPECT_EQ(S().SelectedWindow, 1);
  // The Picture page shows window 2 of the file, with FamilyM's percent gains.
  auto* picture = dynamic_cast<PicturePage*>(form->PageHandler(kPagePicture));
  EXPECT_EQ(picture->ScrollBar(PicturePage::kBri)->value(), 100) << "200 - 12, shown at most 100";
  EXPECT_EQ(picture->ScrollBar(PicturePage::kRgn)->maximum(), 100);
  EXPECT_EQ(S().Image.PictureSettings.Entry(1)[0], 200 - 12);
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(SettingFileButtonsTest, ABoxThatCannotTakeAnUploadRefusesIt) {
  const QString file = FileFor(0x14);
  const struct {
    uint32_t mode;
    uint8_t windows;
    const char* text;
  } cases[] = {
      {LinkMode::SecondFamily, 4,
       "A setting file can only be loaded into a box in normal operation, not while firmware is "
       "updated or into a K712. Nothing was loaded."},
      {LinkMode::FirmwareLoader, 4,
       "A setting file can only be loaded into a box in normal operation, not while firmware is "
       "updated or into a K712. Nothing was loaded."},
      {LinkMode::Normal, 0, "Firmware version is too old!!"},
  };
  for (const auto& c : cases) {
    messages.shown.clear();
    Connect(0x14);
    S().LinkMode = c.mode;
    S().WindowCount = c.windows;
    const SettingsImage before = S().Image;
    Load(file);
    EXPECT_EQ(Texts(), (std::vector<QString>{c.text}));
    EXPECT_TRUE(S().Image == before);
    EXPECT_TRUE(link.frames.empty());
    EXPECT_EQ(S().ConversationStep, 0u);
  }
}

// A file from a two-window box in a four-window box of its family: windows 3
// and 4 start from the defaults, the box id stays the file's, and the upload
// writes the image with the wait dialog up.
TEST_F(SettingFileButtonsTest, LoadIntoABoxUploadsTheFile) {
  const QString file = FileFor(0x12);
  Connect(0x14);
  Load(file);
  EXPECT_TRUE(messages.shown.empty());
  for (unsigned w = 0; w < 4; ++w)
    EXPECT_EQ(S().Image.PictureSettings.Entry(w)[0], w < 2 ? 200 - 12 * w : 50) << w;
  EXPECT_EQ(S().Image.WindowSetup.Entry(0)[0], 0x42);
  EXPECT_EQ(S().ConversationStep, 2001u);
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.frames[0][10], 0xC0);
  EXPECT_TRUE(form->WaitForm()->isVisible());
  EXPECT_FALSE(form->isEnabled());
  EXPECT_EQ(form->WaitForm()->PBProgress()->maximum(), 100 + 4 * 31);

  AnswerAll();
  EXPECT_EQ(link.frames.size(), 4u * 36);
  EXPECT_EQ(link.Code(link.frames.size() - 1), FrameCode::WriteBlocksDone);
  EXPECT_EQ(S().ConversationStep, 2011u);
  EXPECT_TRUE(form->Watchdog()->Armed());
  EXPECT_TRUE(form->WaitForm()->isVisible());
}

// The frame the box sends after the last WriteBlocksDone moves the chain on;
// when it never comes, the end of the wait does, and the late frame is then
// not taken for the answer to PostLoadRequest.
TEST_F(SettingFileButtonsTest, AnUploadReachesThePostLoadRequestWithOrWithoutTheBoxsFrame) {
  for (bool boxSendsIt : {true, false}) {
    link.frames.clear();
    answered = 0;
    Connect(0x12);
    Load(FileFor(0x12));
    AnswerAll();
    ASSERT_EQ(link.frames.size(), 72u);
    ASSERT_EQ(S().ConversationStep, 2011u);
    if (boxSendsIt) {
      Deliver(FrameCode::WriteBlocksDone);
    } else {
      form->Watchdog()->Expire();
      EXPECT_TRUE(messages.shown.empty()) << "the end of this wait is no failure";
    }
    ASSERT_EQ(link.frames.size(), 73u);
    EXPECT_EQ(link.Code(72), FrameCode::PostLoadRequest);
    EXPECT_EQ(S().ConversationStep, 2012u);
    Deliver(FrameCode::WriteBlocksDone);  // late: ignored
    EXPECT_EQ(link.frames.size(), 73u);
    EXPECT_EQ(S().ConversationStep, 2012u);
    Deliver(FrameCode::PostLoadRequest);
    ASSERT_EQ(link.frames.size(), 74u);
    EXPECT_EQ(link.Code(73), FrameCode::Identify);
    EXPECT_EQ(S().ConversationStep, 990u);
    form->Watchdog()->Expire();  // ends the read this test does not answer
    messages.shown.clear();
  }
}

// A status reply still on its way when Load is pressed is waited for, and
// so is the re-read it starts, before the image changes; a link lost
// meanwhile loads nothing.
TEST_F(SettingFileButtonsTest, TheLoadWaitsForAnOutstandingStatusReplyAndItsReread) {
  const QString file = FileFor(0x14);
  Connect(0x14);
  S().Set(LinkFlag::StatusOutstanding);
  QTimer::singleShot(30, form.get(), [this] {
    EXPECT_FALSE(form->isEnabled()) << "the window waits";
    EXPECT_EQ(S().Image.PictureSettings.Entry(0)[0], 1) << "not loaded yet";
    Deliver(FrameCode::ReadStatus);  // the box reports a change: a re-read starts
    EXPECT_EQ(S().ConversationStep, 2038u);
    AnswerAll();
    EXPECT_EQ(S().Image.PictureSettings.Entry(0)[0], 0) << "the re-read's picture";
  });
  Load(file);
  EXPECT_FALSE(S().Has(LinkFlag::StatusOutstanding));
  EXPECT_EQ(S().Image.PictureSettings.Entry(0)[0], 200) << "the file's picture";
  const std::vector<uint32_t> codes = link.Codes();
  ASSERT_EQ(codes.size(), 9u);
  EXPECT_EQ(codes[4], FrameCode::ReadPicture);
  EXPECT_EQ(codes[5], FrameCode::PatternSelect) << "the re-read shows the page again";
  EXPECT_EQ(codes[8], FrameCode::WriteBlock);
  EXPECT_EQ(S().ConversationStep, 2001u);

  form->Watchdog()->Expire();
  link.frames.clear();
  answered = 0;
  messages.shown.clear();
  const SettingsImage before = S().Image;
  S().Set(LinkFlag::StatusOutstanding);
  QTimer::singleShot(30, form.get(), [this] { S().Clear(LinkFlag::Connected); });
  Load(file);
  EXPECT_EQ(
      Texts(),
      (std::vector<QString>{"The connection to the box was lost. Nothing was loaded into it."}));
  EXPECT_TRUE(S().Image == before);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_TRUE(form->isEnabled());
}

}  // namespace
}  // namespace lumera
