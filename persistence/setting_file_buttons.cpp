#include "persistence/setting_file_buttons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>

#include "app/connection_controller.h"
#include "app/file_dialogs.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "conversation/reply_watchdog.h"
#include "conversation/system_info.h"
#include "dialogs/wait_form.h"

namespace lumera {

namespace {

const FileDialogRequest kSettingFileDialog{QStringLiteral("Box setting file (*.BSF)"),
                                           QStringLiteral("BSF")};
// Longer than the reply watchdog gives a status reply, so that the wait
// ends through the watchdog rather than this bound.
constexpr int kIdleWaitMs = 8000;

// Only names ending in ".BSF", upper case as written, are setting files.
bool IsSettingFileName(const QString& path) {
  return QFileInfo(path).fileName().endsWith(QStringLiteral(".BSF"), Qt::CaseSensitive);
}

QString Shown(const QString& path) {
  return QDir::toNativeSeparators(path);
}

}  // namespace

SettingFileButtons::SettingFileButtons(TMainForm& form)
    : form_(form), upload_(form.Session(), form.Sender(), form.Engine(), form.Pauses(), [&form] {
        return form.LinkTypeByte();
      }) {
  if (auto* save = form_.findChild<QPushButton*>(QStringLiteral("BtnSaveSetting")))
    QObject::connect(save, &QPushButton::clicked, &context_, [this] { BtnSaveSettingClick(); });
  if (auto* load = form_.findChild<QPushButton*>(QStringLiteral("BtnLoadSetting")))
    QObject::connect(load, &QPushButton::clicked, &context_, [this] { BtnLoadSettingClick(); });
  // After the last WriteBlocksDone the box sends one frame of its own; if it
  // never comes, the reload goes on without it once the wait runs out.
  upload_.SetAllSentHook([this] {
    if (ReplyWatchdog* watchdog = form_.Watchdog())
      watchdog->AwaitUnrequested([this] {
        form_.Engine().RunStep();
        form_.ShowStepReadouts();
      });
  });
}

void SettingFileButtons::Refuse(const QString& text) {
  form_.Messages().Info(text);
}

void SettingFileButtons::Fail(const QString& text) {
  form_.Messages().Error(text);
}

void SettingFileButtons::BtnSaveSettingClick() {
  const BoxSession& s = form_.Session();
  if (s.ConversationStep != 0) return;
  const QString path = form_.Files().SaveFileName(kSettingFileDialog);
  if (path.isEmpty()) return;
  if (!IsSettingFileName(path)) {
    Refuse(QStringLiteral("A setting file name must end in \".BSF\". Nothing was saved."));
    return;
  }
  const std::vector<uint8_t> bytes = SettingFile::Build(s.Image, s.ModelByte);
  // The file is replaced only once the new one is whole on disk; a failed
  // write leaves any earlier file of that name as it was. Unbuffered, every
  // short write shows at once (a buffered one can lose the error).
  QSaveFile file(path);
  const auto size = static_cast<qint64>(bytes.size());
  const auto* data = reinterpret_cast<const char*>(bytes.data());
  qint64 written = 0;
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    for (qint64 n = 0; written < size; written += n) {
      n = file.write(data + written, size - written);
      if (n <= 0) break;
    }
  }
  if (written == size && file.commit()) return;
  const QString reason = file.errorString();
  file.cancelWriting();
  Fail(QStringLiteral("The setting file \"%1\" could not be saved: %2.\n"
                      "An earlier file of that name is unchanged.")
           .arg(Shown(path), reason));
}

void SettingFileButtons::BtnLoadSettingClick() {
  const BoxSession& s = form_.Session();
  if (s.ConversationStep != 0) return;
  const QString path = form_.Files().OpenFileName(kSettingFileDialog);
  if (path.isEmpty()) return;
  if (!IsSettingFileName(path)) {
    Refuse(QStringLiteral("A setting file name must end in \".BSF\". Nothing was loaded."));
    return;
  }
  QFile file(path);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.read(static_cast<qint64>(SettingFile::kSize));
  if (!file.isOpen() || file.error() != QFileDevice::NoError) {
    Fail(QStringLiteral("The setting file \"%1\" could not be read: %2.\nNothing was loaded.")
             .arg(Shown(path), file.errorString()));
    return;
  }
  const auto header = SettingFile::ReadHeader(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              static_cast<std::size_t>(bytes.size()));
  if (!header) {
    Refuse(QStringLiteral("File is not correct!!"));
    return;
  }
  if (s.Connected())
    LoadIntoBox(bytes, *header);
  else
    LoadOffline(bytes, *header);
}

void SettingFileButtons::LoadOffline(const QByteArray& file, const SettingFile::Header& header) {
  BoxSession& s = form_.Session();
  s.ModelByte = header.modelByte;
  form_.ConfigureForModel();
  SettingFile::Load(reinterpret_cast<const uint8_t*>(file.constData()),
                    static_cast<std::size_t>(file.size()), header, s.ModelByte, s.Image);
  s.WindowCount = UsableWindowCount(s.ModelByte);
  for (int i = 0; i < 4; ++i)
    if (form_.WindowButton(i)->isChecked()) s.SelectedWindow = static_cast<uint8_t>(i);
  // The window buttons for the file's windows, and the visible page shows
  // what the file holds.
  form_.ApplyWindowCount();
}

void SettingFileButtons::LoadIntoBox(const QByteArray& file, const SettingFile::Header& header) {
  BoxSession& s = form_.Session();
  // Only the normal box has the upload's steps; a loader or the second
  // family would leave it waiting for ever.
  if (s.LinkMode != LinkMode::Normal) {
    Refuse(
        QStringLiteral("A setting file can only be loaded into a box in normal operation, "
                       "not while firmware is updated or into a K712. Nothing was loaded."));
    return;
  }
  // A box the version gate turned away has no windows to write.
  if (s.WindowCount == 0) {
    Refuse(QStringLiteral("Firmware version is too old!!"));
    return;
  }
  if (((header.modelByte ^ s.ModelByte) & 0x30) != 0) {
    Refuse(QStringLiteral("File is not for this Model!!"));
    return;
  }
  // A status reply still on its way could start a re-read of the box over
  // the loaded image; the image changes only once the link is quiet.
  if (!WaitForIdleLink()) return;
  SettingFile::Load(reinterpret_cast<const uint8_t*>(file.constData()),
                    static_cast<std::size_t>(file.size()), header, s.ModelByte, s.Image);
  SettingFile::ResetUncoveredWindows(s.Image, s.Tools, header.modelByte, s.ModelByte);
  TntButton4Click();
}

bool SettingFileButtons::WaitForIdleLink() {
  BoxSession& s = form_.Session();
  const bool idle = form_.Connection().WaitForIdleLink(kIdleWaitMs);
  if (!s.Connected()) {
    Refuse(QStringLiteral("The connection to the box was lost. Nothing was loaded into it."));
    return false;
  }
  if (!idle) {
    Refuse(QStringLiteral("The box is still busy. Nothing was loaded into it; try again."));
    return false;
  }
  return true;
}

void SettingFileButtons::TntButton4Click() {
  BoxSession& s = form_.Session();
  if (!WaitForIdleLink()) return;
  upload_.Start();
  form_.ShowWaitDialog(4000);
  form_.WaitForm()->RaiseMaximum(SettingsUpload::kProgressPerWindow * s.WindowCount);
}

}  // namespace lumera
