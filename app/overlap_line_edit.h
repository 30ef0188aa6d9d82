#pragma once

#include <QLineEdit>

namespace lumera {

// The edge edit box of the overlap groups: Up and Down step the edge instead
// of moving the cursor, Enter applies the text, and a double click resets the
// edge. The three keys are consumed; every other key types as usual.
class TOverlapLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TOverlapLineEdit(QWidget* parent = nullptr);

 signals:
  // +1 for Up, -1 for Down.
  void StepKey(int step);
  void EnterKey();
  void DoubleClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace lumera
