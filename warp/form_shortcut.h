#pragma once

#include <QObject>
#include <Qt>

namespace lumera {

class TMainForm;

// The main window's keyboard: a filter on the application that sees each key
// press meant for the main window before the focused control does. Ctrl+Alt
// with 1-4 selects a window on every page; on the Warp Adjust page the arrows
// move the current point (with Ctrl the cursor; in Raw Grid the cell's
// values), P cycles the pattern, M the mode, L the adjust mode, R resets. A
// key taken here reaches no control; while a reply is awaited every key is
// taken, so a held key goes only as fast as the box answers.
class FormShortCut : public QObject {
  Q_OBJECT
 public:
  explicit FormShortCut(TMainForm& form);
  ~FormShortCut() override;

  // Runs the tests in order; true when the key is handled.
  bool Handle(int key, Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Arrow(int key, Qt::KeyboardModifiers m);

  TMainForm& form_;
};

}  // namespace lumera
