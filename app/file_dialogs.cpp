#include "app/file_dialogs.h"

#include <QFileDialog>

namespace lumera {

QString QtFileDialogs::OpenFileName(const FileDialogSpec& spec) {
  return Run(spec, false);
}

QString QtFileDialogs::SaveFileName(const FileDialogSpec& spec) {
  return Run(spec, true);
}

QString QtFileDialogs::Run(const FileDialogSpec& spec, bool save) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(spec.filter);
  dialog.setDefaultSuffix(spec.defaultSuffix);
  // A save over an existing file is confirmed first (the default, kept
  // explicit).
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace lumera
