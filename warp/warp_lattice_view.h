#pragma once

#include <QWidget>
#include <functional>

#include "warp/warp_lattice.h"

namespace lumera {

class TMainForm;

// The warp of the selected window drawn as a lattice: the outline of its
// output, the points the cursor can reach in the window's mode with the lines
// between neighbours, and the current point highlighted. Drawn from the image
// and the tool state each time it paints. A press on a drawn point hands its
// lattice place to the page; dragging on from there asks the page for one
// move at a time towards the pointer (with Shift by 1).
class WarpLatticeView : public QWidget {
  Q_OBJECT
 public:
  WarpLatticeView(TMainForm& form, QWidget* parent);

  void SetAdjustMode(std::function<AdjustMode()> adjustMode) {
    adjustMode_ = std::move(adjustMode);
  }
  void SetPressHandler(std::function<void(WarpCursorPos)> handler) {
    onPress_ = std::move(handler);
  }
  // Starts a move of the current point for a drag; false when none started
  // (a reply awaited, a line adjust).
  void SetDragHandler(std::function<bool(WarpAxis, int sign, bool fine)> handler) {
    onDrag_ = std::move(handler);
  }
  // The page's step for a drag's moves.
  void SetDragStep(std::function<int(bool fine)> step) { dragStep_ = std::move(step); }

  // After a reply: a drag that has not caught up with the pointer goes on.
  void ContinueDrag();
  // The drag ends without a release (the tab shown again, another window).
  void EndDrag() { dragging_ = false; }

  // The lattice as it is drawn now, and what it is drawn from.
  const LatticeLayout& CurrentLayout();
  LatticeInput Input() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TMainForm& form_;
  std::function<AdjustMode()> adjustMode_;
  std::function<void(WarpCursorPos)> onPress_;
  std::function<bool(WarpAxis, int, bool)> onDrag_;
  std::function<int(bool)> dragStep_;
  // The drag: where it began, where the pointer is, and the output units
  // moved so far.
  bool dragging_ = false;
  bool fine_ = false;
  QPointF pressAt_;
  QPointF pointerAt_;
  double movedX_ = 0;
  double movedY_ = 0;
  LatticeLayout layout_;
};

}  // namespace lumera
