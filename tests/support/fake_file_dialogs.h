#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "app/file_dialogs.h"

namespace lumera::test {

// Answers file dialogs from a queue of paths (empty: cancelled) and records
// what each dialog offered.
class FakeFileDialogs : public FileDialogs {
 public:
  struct Asked {
    bool save;
    FileDialogRequest request;
  };
  QString OpenFileName(const FileDialogRequest& request) override { return Answer(false, request); }
  QString SaveFileName(const FileDialogRequest& request) override { return Answer(true, request); }

  std::deque<QString> answers;
  std::vector<Asked> asked;

 private:
  QString Answer(bool save, const FileDialogRequest& request) {
    asked.push_back({save, request});
    if (answers.empty()) return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace lumera::test
