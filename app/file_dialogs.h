#pragma once

#include <QString>

class QWidget;

namespace lumera {

// What an open or save dialog offers: the filter ("Box setting file
// (*.BSF)"), the suffix a name typed without one gets ("BSF"), and the
// folder it opens in (empty: the dialog's own choice).
struct FileDialogRequest {
  QString filter;
  QString defaultSuffix;
  QString directory = {};
};

// Every file dialog of the tool goes through here; tests answer them.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path, or an empty string when the operator cancelled. The
  // save dialog asks before a chosen file is replaced.
  virtual QString OpenFileName(const FileDialogRequest& request) = 0;
  virtual QString SaveFileName(const FileDialogRequest& request) = 0;
};

class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
  QString OpenFileName(const FileDialogRequest& request) override;
  QString SaveFileName(const FileDialogRequest& request) override;

 private:
  QString Run(const FileDialogRequest& request, bool save);
  QWidget* parent_;
};

}  // namespace lumera
