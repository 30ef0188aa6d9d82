#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "app/message_boxes.h"

namespace lumera::test {

// Records every message box and answers questions from a queue (yes by
// default). The plain boxes record an empty title and no icon; kind is
// "info", "error", "warning", "okcancel" or "yesno" for every box.
class FakeMessageBoxes : public MessageBoxes {
 public:
  struct Shown {
    QString kind;
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    bool titled = false;  // shown through Show, with its own title and icon
  };
  void Info(const QString& t) override { Plain("info", t); }
  void Error(const QString& t) override { Plain("error", t); }
  void Warning(const QString& t) override { Plain("warning", t); }
  bool ConfirmOkCancel(const QString& t) override {
    Plain("okcancel", t);
    return Answer();
  }
  bool ConfirmYesNo(const QString& t) override {
    Plain("yesno", t);
    return Answer();
  }
  bool Show(const QString& t, const QString& title, MessageIcon icon,
            MessageButtons buttons) override {
    QString kind = icon == MessageIcon::Error     ? "error"
                   : icon == MessageIcon::Warning ? "warning"
                                                  : "info";
    if (buttons == MessageButtons::OkCancel) kind = "okcancel";
    if (buttons == MessageButtons::YesNo) kind = "yesno";
    shown.push_back({kind, t, title, icon, true});
    return buttons == MessageButtons::Ok || Answer();
  }
  QString LastText() const { return shown.empty() ? QString() : shown.back().text; }

  std::vector<Shown> shown;
  std::deque<bool> answers;

 private:
  void Plain(const char* kind, const QString& t) {
    shown.push_back({QString::fromLatin1(kind), t, QString(), MessageIcon::None, false});
  }
  bool Answer() {
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace lumera::test
