#pragma once

#include <QScrollBar>

namespace lumera {

// A scroll bar with the two events every page relies on: Change on every
// position change (user or code), and Scroll with code kScrollEnd once a user
// move has ended: the thumb released, an arrow or track click released, a
// step key released, a wheel turn, or a move chosen from the context menu.
// Positions set by code never raise Scroll.
class TScrollBarEx : public QScrollBar {
  Q_OBJECT
 public:
  static constexpr int kScrollEnd = 8;

  explicit TScrollBarEx(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

  // Moves through the given positions as a user drag would and releases.
  void UserMove(std::initializer_list<int> positions);

 signals:
  void Change(int position);
  void Scroll(int code);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  static bool IsStepKey(int key);
  bool pressed_ = false;
  bool keyStep_ = false;
};

// Runs an owner's named handlers on a bar's two events (SBBriChange and
// SBBriScroll for SBBri), for as long as context lives.
template <typename Owner>
void ConnectBar(TScrollBarEx* bar, QObject* context, Owner* owner, void (Owner::*change)(int),
                void (Owner::*scroll)(int)) {
  QObject::connect(bar, &TScrollBarEx::Change, context,
                   [owner, change](int position) { (owner->*change)(position); });
  QObject::connect(bar, &TScrollBarEx::Scroll, context,
                   [owner, scroll](int code) { (owner->*scroll)(code); });
}

}  // namespace lumera
