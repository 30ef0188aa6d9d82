/*
 * Makes the main window's keyboard an application-wide event filter. eventFilter passes on key
 * presses whose target widget sits in the main form's own top-level window to Handle, which tests
 * in a fixed order. First comes a pending conversation step, then the Ctrl+Alt window keys, then
 * the Warp Adjust page keys, which end in button handlers of the WarpPage. Arrow keys go on to
 * Arrow. Returning true keeps the key from the focused control; false lets Qt deliver it normally.
 */
#include "warp/form_shortcut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "pages/window_selection.h"
#include "warp/warp_page.h"

namespace lumera {

namespace {

// Only these modifiers are compared exactly, so Keypad or Meta bits cannot spoil a match such as
// Ctrl+Alt.
constexpr Qt::KeyboardModifiers kChosen = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
constexpr int kPatternCount = 7;

}  // namespace

// The form is the QObject parent, so the filter is deleted with the form.
FormShortCut::FormShortCut(TMainForm& form) : QObject(&form), form_(form) {
  setObjectName(QStringLiteral("FormShortCut"));
  qApp->installEventFilter(this);
}

FormShortCut::~FormShortCut() {
  // qApp can already be null when the form outlives the application object.
  if (qApp) qApp->removeEventFilter(this);
}

bool FormShortCut::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys for the dialogs and message boxes are theirs.
  if (!widget || widget->window() != &form_) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  return Handle(key->key(), key->modifiers());
}

bool FormShortCut::Handle(int key, Qt::KeyboardModifiers modifiers) {
  BoxSession& s = form_.Session();
  if (s.ConversationStep != 0) return true;
  const Qt::KeyboardModifiers m = modifiers & kChosen;
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  // The keypad test keeps keypad digits out, so only the main-row 1 to 4 select windows.
  if (m == (Qt::ControlModifier | Qt::AltModifier) && !keypad && key >= Qt::Key_1 &&
      key <= Qt::Key_4) {
    // Key_0 to Key_9 are consecutive codes: Key_3 gives 3, which selects button index 2. A digit
    // above WindowCount is still taken, but changes nothing.
    const int digit = key - Qt::Key_0;
    if (s.WindowCount >= digit) {
      form_.WindowButton(digit - 1)->setChecked(true);
      form_.WindowSelector()->BtnWinClick(digit - 1);
    }
    return true;
  }
  if (form_.PCMain()->currentIndex() != kPageWarpAdjust) return false;
  auto* page = dynamic_cast<WarpPage*>(form_.PageHandler(kPageWarpAdjust));
  if (!page) return false;
  // The modulo keeps the selected window inside the per-window Tools array.
  const unsigned w = s.SelectedWindow % kWindows;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      return Arrow(key, m);
    case Qt::Key_P: {
      // Ctrl+P restarts at pattern 0. Otherwise index 6 gives 7, which is not below kPatternCount
      // and wraps to 0.
      const unsigned next = m.testFlag(Qt::ControlModifier) ? 0 : s.Tools[w].PatternIndex + 1u;
      page->SelectPattern(next < kPatternCount ? static_cast<int>(next) : 0);
      return true;
    }
    case Qt::Key_M: {
      const WarpState state = WarpStateOf(s.Image, w);
      // Corner mode goes to 3x3. The grids then step 3x3, 5x3, 9x5, 17x9, Wall, and any other
      // mode, Wall included, goes back to 2x2.
      if (state.cornerMode) {
        page->BtnWP3x3Click();
        return true;
      }
      switch (state.warpMode) {
        case WarpModeCode::Grid3x3:
          page->BtnWP5x3Click();
          break;
        case WarpModeCode::Grid5x3:
          page->BtnWP9x5Click();
          break;
        case WarpModeCode::Grid9x5:
          page->BtnWP17x9Click();
          break;
        case WarpModeCode::Grid17x9:
          page->BtnWPWallClick();
          break;
        default:
          page->BtnWP2x2Click();
          break;
      }
      return true;
    }
    case Qt::Key_R:
      page->BtnWPResetClick();
      return true;
    case Qt::Key_L: {
      // Line adjust belongs to the grid modes; 2x2 reached from one keeps
      // the grid's code but has no lines.
      const WarpState state = WarpStateOf(s.Image, w);
      // Returning false here lets L reach the focused control.
      if (state.cornerMode || !IsGridMode(state.warpMode)) return false;
      // The adjust mode cycles Point, HLine, VLine, Point; with none checked it lands on Point.
      if (page->RBPoint()->isChecked()) {
        page->RBHLine()->setChecked(true);
      } else if (page->RBHLine()->isChecked()) {
        page->RBVLine()->setChecked(true);
      } else {
        page->RBPoint()->setChecked(true);
      }
      return true;
    }
    default:
      return false;
  }
}

bool FormShortCut::Arrow(int key, Qt::KeyboardModifiers m) {
  // The page is not checked here; only Handle calls this, after it found the page.
  auto* page = dynamic_cast<WarpPage*>(form_.PageHandler(kPageWarpAdjust));
  const bool backward = key == Qt::Key_Left || key == Qt::Key_Up;
  const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
  // Only Ctrl alone moves the cursor; Ctrl+Shift falls through to the point move.
  if (m == Qt::ControlModifier) {
    if (horizontal)
      backward ? page->BtnCurLeftClick() : page->BtnCurRightClick();
    else
      backward ? page->BtnCurUpClick() : page->BtnCurDownClick();
    return true;
  }
  if (page->RawGridMode()) {
    TScrollBarEx* bar = horizontal ? page->SBGridX() : page->SBGridY();
    int position = bar->value();
    // The position steps by one and never passes the bar's minimum or maximum.
    if (backward && position > bar->minimum()) --position;
    if (!backward && position < bar->maximum()) ++position;
    {
      // The blocker stops setValue from firing the change handler; the handlers below then run
      // once, explicitly.
      const QSignalBlocker quiet(bar);
      bar->setValue(position);
    }
    // The change and the end of the move run even when the bar stood at
    // its end: the box hears the value again.
    if (horizontal) {
      page->SBGridXChange(position);
      page->SBGridXScroll(TScrollBarEx::kScrollEnd);
    } else {
      page->SBGridYChange(position);
      page->SBGridYScroll(TScrollBarEx::kScrollEnd);
    }
    return true;
  }
  // Shift alone selects the fine step, which is reset afterwards so that later button clicks use
  // the normal step.
  page->SetFineStep(m == Qt::ShiftModifier);
  if (horizontal)
    backward ? page->BtnMoveLeftClick() : page->BtnMoveRightClick();
  else
    backward ? page->BtnMoveUpClick() : page->BtnMoveDownClick();
  page->SetFineStep(false);
  return true;
}

}  // namespace lumera
