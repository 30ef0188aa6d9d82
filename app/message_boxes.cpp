/*
 * Routes the tool's message-box requests to Qt dialogs. The base Show serves implementations that
 * have only the plain boxes: it sends questions to the confirm methods and everything else to
 * Info, Warning or Error. QtMessageBoxes builds each dialog itself, with the title from
 * kApplicationTitle and the answer that changes nothing as the default button.
 */
#include "app/message_boxes.h"

#include <QMessageBox>

#include "app/startup_rules.h"

namespace lumera {

namespace {
// The view is copied with its explicit size, so the title never relies on a terminating null.
QString Title() {
  return QString::fromUtf8(kApplicationTitle.data(), kApplicationTitle.size());
}

// Question keeps its own icon; None, and any value not listed, gives no icon.
QMessageBox::Icon QtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

// The title is dropped here. The buttons decide before the icon does, so a question with the Error
// icon still reaches ConfirmOkCancel or ConfirmYesNo. With OK alone, Information, Question and
// None all go to Info, and the result is always true.
bool MessageBoxes::Show(const QString& text, const QString& /*title*/, MessageIcon icon,
                        MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel:
      return ConfirmOkCancel(text);
    case MessageButtons::YesNo:
      return ConfirmYesNo(text);
    case MessageButtons::Ok:
      break;
  }
  if (icon == MessageIcon::Error)
    Error(text);
  else if (icon == MessageIcon::Warning)
    Warning(text);
  else
    Info(text);
  return true;
}

void QtMessageBoxes::Info(const QString& text) {
  QMessageBox::information(parent_, Title(), text, QMessageBox::Ok);
}
void QtMessageBoxes::Error(const QString& text) {
  QMessageBox::critical(parent_, Title(), text, QMessageBox::Ok);
}
void QtMessageBoxes::Warning(const QString& text) {
  QMessageBox::warning(parent_, Title(), text, QMessageBox::Ok);
}
// The default button is Cancel, so the result is true only when OK is actually chosen.
bool QtMessageBoxes::ConfirmOkCancel(const QString& text) {
  return QMessageBox::question(parent_, Title(), text, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Cancel) == QMessageBox::Ok;
}
bool QtMessageBoxes::ConfirmYesNo(const QString& text) {
  return QMessageBox::question(parent_, Title(), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool QtMessageBoxes::Show(const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons) {
  // These start as the OK-only box, which needs no safe choice other than OK.
  QMessageBox::StandardButtons shown = QMessageBox::Ok;
  QMessageBox::StandardButton safe = QMessageBox::Ok;
  if (buttons == MessageButtons::OkCancel) {
    shown = QMessageBox::Ok | QMessageBox::Cancel;
    safe = QMessageBox::Cancel;
  } else if (buttons == MessageButtons::YesNo) {
    shown = QMessageBox::Yes | QMessageBox::No;
    safe = QMessageBox::No;
  }
  // Questions default to the answer that changes nothing.
  QMessageBox box(QtIcon(icon), title, text, shown, parent_);
  box.setDefaultButton(safe);
  const int answer = box.exec();
  return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

}  // namespace lumera
