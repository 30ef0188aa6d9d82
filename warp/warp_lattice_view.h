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
// lattice place to the page.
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

  // The lattice as it is drawn now, and what it is drawn from.
  const LatticeLayout& CurrentLayout();
  LatticeInput Input() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TMainForm& form_;
  std::function<AdjustMode()> adjustMode_;
  std::function<void(WarpCursorPos)> onPress_;
  LatticeLayout layout_;
};

}  // namespace lumera
