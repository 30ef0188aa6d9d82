/*
 * Draws the selected window's lattice and turns presses and drags on it into calls to handlers the
 * page sets. Every paint, hit test and drag step rebuilds the layout from the session's image and
 * tool state through CurrentLayout, so nothing drawn outlives one event. A press on a mark starts
 * a drag and hands over its place. Pointer motion and later ContinueDrag calls compare the
 * pointer's travel, in output units, with the units already moved, and ask onDrag_ for at most one
 * step per call.
 */
#include "warp/warp_lattice_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/main_form.h"
#include "pages/timing_table.h"

namespace lumera {

namespace {

constexpr double kPointRadius = 3.0;
constexpr double kCurrentRadius = 6.0;

}  // namespace

WarpLatticeView::WarpLatticeView(TMainForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setAccessibleName(QStringLiteral("Warp lattice"));
  setToolTip(QStringLiteral("Click a point to select it; drag it to move it"));
  // paintEvent fills the whole rect first, so Qt does not need to clear the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
}

LatticeInput WarpLatticeView::Input() const {
  const BoxSession& s = form_.Session();
  const unsigned w = s.SelectedWindow;
  LatticeInput in;
  in.viewWidth = width();
  in.viewHeight = height();
  // An output the tables do not know is drawn as 1920 x 1080.
  if (const auto size = WindowOutputSize(s.ModelByte, s.Image.WindowSetup.Entry(w));
      size && size->width > 0 && size->height > 0) {
    in.outputWidth = size->width;
    in.outputHeight = size->height;
  }
  in.state = WarpStateOf(s.Image, w);
  // The tools are indexed by the window number modulo kWindows, while the image is read with the
  // number unreduced.
  in.cursor = s.Tools[w % kWindows].WarpCursor;
  // Without an adjust-mode source, nothing is marked.
  in.adjust = adjustMode_ ? adjustMode_() : AdjustMode::Point;
  return in;
}

const LatticeLayout& WarpLatticeView::CurrentLayout() {
  // Each call rebuilds the member layout, so the returned reference stays valid but its contents
  // change on the next call.
  LayOutLattice(Input(), form_.Session().Image, form_.Session().SelectedWindow, layout_);
  return layout_;
}

void WarpLatticeView::paintEvent(QPaintEvent*) {
  const LatticeLayout& l = CurrentLayout();
  const bool on = isEnabled();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x20, 0x24, 0x2C));

  p.setPen(QPen(QColor(0x70, 0x78, 0x88), 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(l.outlineLeft, l.outlineTop, l.outlineWidth, l.outlineHeight));

  const QColor line = on ? QColor(0x6C, 0xB4, 0xF0) : QColor(0x80, 0x80, 0x80);
  const QColor marked = on ? QColor(0xF8, 0xA0, 0x30) : QColor(0xA0, 0xA0, 0xA0);
  for (std::size_t i = 0; i < l.lineCount; ++i) {
    const LatticeMark& a = l.marks[l.lines[i].from];
    const LatticeMark& b = l.marks[l.lines[i].to];
    // A line is highlighted only when both its ends are marked, i.e. when it lies along the
    // adjusted row or column.
    p.setPen(QPen(a.marked && b.marked ? marked : line, a.marked && b.marked ? 2.0 : 1.0));
    p.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
  }
  p.setPen(Qt::NoPen);
  for (std::size_t i = 0; i < l.markCount; ++i) {
    const LatticeMark& m = l.marks[i];
    p.setBrush(m.marked ? marked : (on ? QColor(0xE8, 0xEC, 0xF2) : QColor(0xB0, 0xB0, 0xB0)));
    p.drawEllipse(QPointF(m.x, m.y), kPointRadius, kPointRadius);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(on ? QColor(0xFF, 0x40, 0x40) : QColor(0xC0, 0xC0, 0xC0), 2.0));
  // The current point is drawn last, as a ring, so it stays visible over the marks.
  p.drawEllipse(QPointF(l.current.x, l.current.y), kCurrentRadius, kCurrentRadius);
}

void WarpLatticeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press that misses every mark within the hit radius starts no drag.
  const auto place = LatticeHit(CurrentLayout(), event->position().x(), event->position().y());
  if (!place) return;
  dragging_ = true;
  pressAt_ = pointerAt_ = event->position();
  // Resetting the moved units makes the lag count from this press.
  movedX_ = movedY_ = 0;
  // Shift is read on the press and on each motion, so the step can change mid-drag.
  fine_ = event->modifiers().testFlag(Qt::ShiftModifier);
  if (onPress_) onPress_(*place);
}

void WarpLatticeView::mouseMoveEvent(QMouseEvent* event) {
  // Motion is ignored unless a drag began here and the left button is still held.
  if (!dragging_ || !event->buttons().testFlag(Qt::LeftButton)) return;
  pointerAt_ = event->position();
  fine_ = event->modifiers().testFlag(Qt::ShiftModifier);
  ContinueDrag();
}

void WarpLatticeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void WarpLatticeView::ContinueDrag() {
  // A disabled or hidden view, or any missing handler, makes no moves.
  if (!dragging_ || !onDrag_ || !dragStep_ || !isEnabled() || !isVisible()) return;
  const double scale = CurrentLayout().scale;
  if (!(scale > 0)) return;
  const int step = dragStep_(fine_);
  // Pointer travel in view pixels divided by the scale gives output units; e.g. 15 pixels at scale
  // 0.375 is 40 units, so with nothing moved yet the lag is 40.
  const double lagX = (pointerAt_.x() - pressAt_.x()) / scale - movedX_;
  const double lagY = (pointerAt_.y() - pressAt_.y()) / scale - movedY_;
  const auto move = NextDragMove(lagX, lagY, step);
  // The moved units grow only when the page accepts the move, so a refused move is asked for again
  // on the next call. One call makes at most one step: with step 10, the lag of 40 above drops to
  // 30.
  if (!move || !onDrag_(move->axis, move->sign, fine_)) return;
  (move->axis == WarpAxis::X ? movedX_ : movedY_) += move->sign * step;
}

}  // namespace lumera
