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
    FileDialogSpec spec;
  };
  QString OpenFileName(const FileDialogSpec& spec) override { return Answer(false, spec); }
  QString SaveFileName(const FileDialogSpec& spec) override { return Answer(true, spec); }

  std::deque<QString> answers;
  std::vector<Asked> asked;

 private:
  QString Answer(bool save, const FileDialogSpec& spec) {
    asked.push_back({save, spec});
    if (answers.empty()) return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace lumera::test
