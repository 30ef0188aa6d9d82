/*
 * Builds an IPv4 entry from four frameless QLineEdit octets with dot labels between them, inside
 * one frame drawn by paintEvent. The widget filters each octet's events. Keys become an
 * IpEntryState snapshot (Shown), the IpEntryTyping rules in typing_ turn it into a new state, and
 * Show writes that state back to the octets, focus and caret. Paste, focus changes and the context
 * menu go through the same snapshot and write-back path. The showing_ flag tells the FocusIn
 * handler when a focus move is part of a key, so the typing run survives it.
 */
#include "app/ip_address_edit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <optional>
#include <utility>

namespace lumera {

namespace {

constexpr std::size_t kOctets = 4;

// The octet's text as it stands; an empty field gives an empty string, which OctetValue reads as
// 0.
std::string Digits(const QLineEdit* edit) {
  return edit->text().toStdString();
}

// A printable key as the entry reads it; the keypad's decimal key counts as
// the point whatever the keyboard layout makes of it.
char TypedChar(const QKeyEvent& key) {
  const QString text = key.text();
  if (text.size() != 1) return 0;
  const char16_t u = text.at(0).unicode();
  if ((key.modifiers() & Qt::KeypadModifier) && (u == ',' || key.key() == Qt::Key_Period))
    return '.';
  // A character outside ASCII gives 0, which fails the printable test in OctetKeyPress, so the
  // octet handles the key itself.
  return u < 0x80 ? static_cast<char>(u) : 0;
}

}  // namespace

TIpAddressEdit::TIpAddressEdit(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  // The margins equal the style's frame width, so the octets sit inside the single frame that
  // paintEvent draws.
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  layout->setContentsMargins(frame, frame, frame, frame);
  layout->setSpacing(0);
  const QRegularExpression digits(QStringLiteral("[0-9]{0,3}"));
  for (std::size_t i = 0; i < kOctets; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Octet%1").arg(i + 1));
    // Drops, input methods and the context menu insert text past the key
    // handling; they still get digits only.
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
    edit->setMaxLength(3);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFrame(false);
    // The entry is one stop in the Tab order, entered at the first octet.
    edit->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    // Keys, mouse, focus and context-menu events of each octet reach eventFilter before the line
    // edit sees them.
    edit->installEventFilter(this);
    octets_[i] = edit;
    layout->addWidget(edit, 1);
    if (i + 1 < kOctets) {
      auto* dot = new QLabel(QStringLiteral("."), this);
      dot->setObjectName(QStringLiteral("Dot%1").arg(i + 1));
      dots_[i] = dot;
      layout->addWidget(dot);
    }
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
      // An edit outside the key handling (a drop, an input method).
      const std::string text = Digits(edit);
      // A value above 255 is shown as 255 at once: a dropped "300" becomes "255", while "25" is
      // left as typed.
      const std::string shown = OctetValue(text) == 255 ? std::string("255") : text;
      // setText does not emit textEdited, so this rewrite does not run the handler again.
      if (shown != text) edit->setText(QString::fromStdString(shown));
      emit TextEdited();
    });
  }
  // Focusing the widget itself puts the caret in the first octet.
  setFocusProxy(octets_[0]);
}

QString TIpAddressEdit::Text() const {
  QStringList parts;
  for (uint8_t v : Octets()) parts << QString::number(v);
  return parts.join('.');
}

std::array<uint8_t, 4> TIpAddressEdit::Octets() const {
  std::array<uint8_t, 4> out{};
  for (std::size_t i = 0; i < kOctets; ++i) out[i] = OctetValue(Digits(octets_[i]));
  return out;
}

void TIpAddressEdit::SetText(const QString& text) {
  const QStringList parts = text.split('.');
  for (std::size_t i = 0; i < kOctets; ++i) {
    int value = 0;
    if (i < static_cast<std::size_t>(parts.size())) {
      bool ok = false;
      value = parts[static_cast<int>(i)].trimmed().toInt(&ok);
      // A trailing point gives a fifth empty part, which the loop never reads; "-3" and "abc" both
      // become 0.
      if (!ok || value < 0) value = 0;
    }
    // An octet that already reads so keeps its text: setting it again would
    // lay the text out anew and move the operator's cursor for nothing.
    const QString shown = QString::number(value > 255 ? 255 : value);
    if (octets_[i]->text() != shown) octets_[i]->setText(shown);
  }
  // After a programmatic change, the next key starts a new run from what is shown instead of
  // extending the earlier keys.
  typing_.EndRun();
}

void TIpAddressEdit::SetAccessibleLabel(const QString& name) {
  setAccessibleName(name);
  for (std::size_t i = 0; i < kOctets; ++i)
    octets_[i]->setAccessibleName(name + QStringLiteral(" octet %1").arg(i + 1));
}

int TIpAddressEdit::IndexOf(const QObject* watched) const {
  for (std::size_t i = 0; i < kOctets; ++i)
    if (watched == octets_[i]) return static_cast<int>(i);
  return -1;
}

IpEntryState TIpAddressEdit::Shown(int current) const {
  IpEntryState s;
  for (std::size_t i = 0; i < kOctets; ++i) s.octets[i] = Digits(octets_[i]);
  s.current = current;
  const QLineEdit* edit = octets_[static_cast<std::size_t>(current)];
  s.cursor = edit->cursorPosition();
  s.anchor = s.cursor;
  if (edit->hasSelectedText()) {
    const int start = edit->selectionStart();
    // QLineEdit reports the selection's bounds but not which end holds the caret. When the caret
    // is at the start, the anchor is the end: "123" selected right to left gives cursor 0 and
    // anchor 3.
    s.anchor = s.cursor == start ? edit->selectionEnd() : start;
  }
  return s;
}

void TIpAddressEdit::Show(const IpEntryState& state) {
  bool changed = false;
  for (std::size_t i = 0; i < kOctets; ++i) {
    const QString text = QString::fromStdString(state.octets[i]);
    if (octets_[i]->text() == text) continue;
    octets_[i]->setText(text);
    changed = true;
  }
  QLineEdit* edit = octets_[static_cast<std::size_t>(state.current)];
  if (!edit->hasFocus()) {
    const QScopedValueRollback<bool> moving(showing_, true);
    // showing_ keeps the FocusIn handler from ending the typing run while a key moves the caret to
    // another octet.
    edit->setFocus(Qt::OtherFocusReason);
  }
  // For a selection, a negative length selects backwards: anchor 3 and cursor 0 become
  // setSelection(3, -3), which leaves the caret where the rules put it.
  if (state.anchor == state.cursor)
    edit->setCursorPosition(state.cursor);
  else
    edit->setSelection(state.anchor, state.cursor - state.anchor);
  // Only a real text change is announced; a caret that only moved raises no signal.
  if (changed) emit TextEdited();
}

bool TIpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
  const int octet = IndexOf(watched);
  // Events of other watched objects, and any event while the entry is disabled, go to the default
  // handling.
  if (octet < 0 || !isEnabled()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      return OctetKeyPress(octet, *static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      typing_.EndRun();
      // The middle button pastes the selection on release, as a whole address.
      return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) return false;
      // The release is consumed even where the platform has no primary selection.
      if (QApplication::clipboard()->supportsSelection()) PasteFrom(octet, QClipboard::Selection);
      return true;
    case QEvent::ContextMenu:
      ShowContextMenu(octet, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    case QEvent::FocusIn:
      if (!showing_) typing_.EndRun();
      update();
      return false;
    case QEvent::FocusOut:
      OctetFocusOut(octet, *static_cast<QFocusEvent*>(event));
      update();
      return false;
    default:
      return false;
  }
}

bool TIpAddressEdit::OctetKeyPress(int octet, const QKeyEvent& key) {
  // A paste shortcut reads the clipboard as a whole address instead of pasting into one octet.
  if (key.matches(QKeySequence::Paste)) {
    PasteFrom(octet, QClipboard::Clipboard);
    return true;
  }
  if (key.key() == Qt::Key_Backtab) {
    LeaveBackwards();
    return true;
  }
  using Move = std::optional<IpEntryState> (IpEntryTyping::*)(const IpEntryState&);
  static constexpr std::pair<int, Move> kMoves[] = {
      {Qt::Key_Backspace, &IpEntryTyping::Backspace},
      {Qt::Key_Left, &IpEntryTyping::Left},
      {Qt::Key_Right, &IpEntryTyping::Right},
      {Qt::Key_Home, &IpEntryTyping::Home},
      {Qt::Key_End, &IpEntryTyping::End},
  };
  // The keypad flag is dropped, so keypad arrows, Home and End count as the plain keys.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  for (const auto& [code, move] : kMoves) {
    if (modifiers != Qt::NoModifier || key.key() != code) continue;
    // When a rule declines (for example Left with the caret inside the octet), the key reaches the
    // line edit and moves the caret within the octet.
    if (const auto next = (typing_.*move)(Shown(octet))) {
      Show(*next);
      return true;
    }
  }
  const char typed = TypedChar(key);
  // Shift is allowed, so shifted printable keys are still typed; any character that is neither a
  // digit nor a point is consumed by Type without changing anything.
  if (typed >= ' ' && typed < 0x7F &&
      !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    Show(typing_.Type(Shown(octet), typed));
    return true;
  }
  // Everything else (Delete, selection keys, undo, copy) is the octet's own.
  typing_.EndRun();
  return false;
}

void TIpAddressEdit::OctetFocusOut(int octet, const QFocusEvent& event) {
  // A context menu or another window taking the focus leaves the octet as
  // it is; the caret comes back to it.
  if (event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason)
    return;
  QLineEdit* edit = octets_[static_cast<std::size_t>(octet)];
  // Leading zeros go: "007" becomes "7", and an empty octet stays empty while the caret is
  // elsewhere in the entry.
  const QString normal = QString::fromStdString(NormalizeOctet(Digits(edit)));
  if (edit->text() != normal) edit->setText(normal);
  // Leaving the entry, an empty octet shows the 0 it reads as.
  if (isAncestorOf(QApplication::focusWidget())) return;
  for (QLineEdit* o : octets_)
    if (o->text().isEmpty()) o->setText(QStringLiteral("0"));
}

void TIpAddressEdit::PasteFrom(int octet, QClipboard::Mode mode) {
  const QString text = QApplication::clipboard()->text(mode);
  // Text that is not a whole dotted address pastes nothing.
  if (const auto next = typing_.Paste(Shown(octet), text.toStdString())) Show(*next);
}

void TIpAddressEdit::ShowContextMenu(int octet, const QPoint& globalPos) {
  QLineEdit* edit = octets_[static_cast<std::size_t>(octet)];
  QMenu* menu = edit->createStandardContextMenu();
  // The menu deletes itself once closed, since nothing else owns it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QString paste = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions()) {
    // The Paste action is found by its translated caption; startsWith also matches a caption that
    // carries a shortcut suffix. Its default slot is replaced, so the menu pastes a whole address
    // too.
    if (!action->text().startsWith(paste)) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this,
            [this, octet] { PasteFrom(octet, QClipboard::Clipboard); });
  }
  menu->popup(globalPos);
}

void TIpAddressEdit::LeaveBackwards() {
  octets_[0]->setFocus(Qt::OtherFocusReason);
  // The other octets are not Tab stops, so the step back starts from the first octet and leaves
  // the entry in one move.
  focusNextPrevChild(false);
}

// One line-edit panel is drawn across the whole widget, with the focused look whenever any octet
// holds the focus.
void TIpAddressEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionFrame option;
  option.initFrom(this);
  option.rect = rect();
  option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (isAncestorOf(QApplication::focusWidget())) option.state |= QStyle::State_HasFocus;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}

}  // namespace lumera
