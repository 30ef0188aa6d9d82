/*
 * Shows a modal Qt file dialog for an open or a save request, with both going through Run. Run
 * sets the mode, filter, default suffix and starting folder from the request and returns the first
 * selected path.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>

namespace lumera {

QString QtFileDialogs::OpenFileName(const FileDialogRequest& request) {
  return Run(request, false);
}

QString QtFileDialogs::SaveFileName(const FileDialogRequest& request) {
  return Run(request, true);
}

QString QtFileDialogs::Run(const FileDialogRequest& request, bool save) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(request.filter);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
  // A save over an existing file is confirmed first (the default, kept
  // explicit).
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  // A cancelled or closed dialog gives an empty string, which callers read as no choice.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace lumera
