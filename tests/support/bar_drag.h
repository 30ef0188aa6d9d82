#pragma once

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "support/scroll_thumb.h"

namespace lumera::test {

// Drags a visible bar's thumb with the mouse, pixel by pixel, until the bar
// shows target or has passed it (a pixel may span several positions), then
// releases it: one move of the operator's hand. Returns whether the drag got
// there before the release, whatever the release did to the bar.
inline bool DragBarTo(QScrollBar* bar, int target) {
  QApplication::processEvents();
  const QRect thumb = ScrollThumb(bar);
  if (!thumb.isValid()) return false;
  QPoint at = thumb.center();
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  const int step = bar->value() < target ? 1 : -1;
  auto there = [&] { return step > 0 ? bar->value() >= target : bar->value() <= target; };
  for (int i = 0; i < 2 * bar->width() && !there(); ++i) {
    at.rx() += step;
    QTest::mouseMove(bar, at);
  }
  const bool reached = there();
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  return reached;
}

}  // namespace lumera::test
