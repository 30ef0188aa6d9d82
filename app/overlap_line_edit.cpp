/*
 * Makes the edge box consume Up, Down, Return and Enter and emit them as signals; every other key
 * is handled normally.
 */
#include "app/overlap_line_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace lumera {

TOverlapLineEdit::TOverlapLineEdit(QWidget* parent) : QLineEdit(parent) {}

void TOverlapLineEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      event->accept();
      emit StepKey(1);
      return;
    case Qt::Key_Down:
      event->accept();
      emit StepKey(-1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      emit EnterKey();
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

void TOverlapLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handler runs first, so its selection is in place before DoubleClick is emitted for a
  // left click.
  QLineEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DoubleClick();
}

}  // namespace lumera
