#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "app/page.h"
#include "persistence/setting_file.h"
#include "persistence/settings_upload.h"

namespace lumera {

class TMainForm;

// The "Setting File" group: "Save Setting" writes the settings image to a
// box setting file; "Load Setting" reads one back, and with a box connected
// writes it into the box (the upload), after which the box is read again.
// Offline a load only fills the image and sets the window up for the file's
// model.
class SettingFileButtons : public Page {
 public:
  explicit SettingFileButtons(TMainForm& form);

  void BtnSaveSettingClick();
  void BtnLoadSettingClick();
  // Writes the image into the connected box: the upload, then the profile
  // reload and a full read. The wait dialog is up until the read ends.
  void TntButton4Click();

 private:
  // Runs the event loop until no reply is awaited (a status reply may still
  // be on its way), at most a few seconds. False, with the reason told, when
  // the link went down or the box stayed busy.
  bool WaitForIdleLink();
  void LoadOffline(const QByteArray& file, const SettingFile::Header& header);
  void LoadIntoBox(const QByteArray& file, const SettingFile::Header& header);
  void Refuse(const QString& text);
  void Fail(const QString& text);

  TMainForm& form_;
  // Connections end with the object, before the widgets go.
  QObject context_;
  SettingsUpload upload_;
};

}  // namespace lumera
