#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace lumera::test {

// Where a part of a horizontal scroll bar (thumb, track, arrow) is drawn now,
// for a test that presses it with the mouse.
inline QRect ScrollPart(const QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = Qt::Horizontal;
  opt.state |= QStyle::State_Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// Where its thumb is drawn now, for a test that drags it.
inline QRect ScrollThumb(const QScrollBar* bar) {
  return ScrollPart(bar, QStyle::SC_ScrollBarSlider);
}

}  // namespace lumera::test
