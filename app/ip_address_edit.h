#pragma once

#include <QClipboard>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include "app/ip_entry_typing.h"

class QFocusEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace lumera {

// An entry for an IPv4 address: four octet fields that read back as dotted
// text and take keys the way the platform's IP control does (see
// IpEntryTyping). It is one stop in the Tab order; what it shows is what it
// reads back once the caret has left an octet.
class TIpAddressEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TIpAddressEdit(QWidget* parent = nullptr);

  // Dotted text; an empty octet reads as 0.
  QString Text() const;
  // Fills the octets from dotted text ("a.b.c.d", also "a.b.c.d." with the
  // trailing point the tool writes); missing or unreadable octets become 0,
  // values above 255 are cut to 255.
  void SetText(const QString& text);
  // The four octets as numbers (0 where empty).
  std::array<uint8_t, 4> Octets() const;
  QLineEdit* Octet(int i) const { return octets_.at(static_cast<std::size_t>(i)); }
  // Names the entry and its octets for screen readers.
  void SetAccessibleLabel(const QString& name);

 signals:
  // The operator changed the address.
  void TextEdited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int IndexOf(const QObject* watched) const;
  IpEntryState Shown(int current) const;
  void Show(const IpEntryState& state);
  bool OctetKeyPress(int octet, const QKeyEvent& key);
  void OctetFocusOut(int octet, const QFocusEvent& event);
  void PasteFrom(int octet, QClipboard::Mode mode);
  void ShowContextMenu(int octet, const QPoint& globalPos);
  // Shift+Tab leaves the entry for the control before it, from any octet.
  void LeaveBackwards();

  std::array<QLineEdit*, 4> octets_{};
  std::array<QLabel*, 3> dots_{};
  IpEntryTyping typing_;
  // The caret moves to another octet as part of a key; the typing run goes on.
  bool showing_ = false;
};

}  // namespace lumera
