#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "app/page.h"
#include "pages/edid_rules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace lumera {

class TMainForm;
class TScrollBarEx;

// The "EDID" page: for each input of the selected window, the display
// capability record the box presents to the source, a preset or a customised
// size. The image is its state: a list choice and every bar move are stored
// at once, a preset is sent at once, a bar sends when the operator ends a
// move, "Apply" selects the customised size, and a load sends nothing and
// writes nothing.
class EdidPage : public Page {
 public:
  explicit EdidPage(TMainForm& form);

  // TABEDIDShow: RefreshEdidTab under the page-load guard, then the
  // overlays-off exchange on FamilyU and FamilyM.
  void Show() override;
  void ConfigureForModel() override;
  void RefreshEdidTab();

  // The handlers of every group: CBEIDIDnChange, BTNEDIDnClick,
  // SBEDID_WnChange / SBEDID_WnScroll and SBEDID_HnChange / SBEDID_HnScroll.
  void CBEIDIDChange(EdidGroup group, int index);
  void BTNEDIDClick(EdidGroup group);
  void SBEDID_WChange(EdidGroup group, int position);
  void SBEDID_WScroll(EdidGroup group, int code);
  void SBEDID_HChange(EdidGroup group, int position);
  void SBEDID_HScroll(EdidGroup group, int code);

  QGroupBox* Group(EdidGroup g) const { return groups_[g].box; }
  QComboBox* List(EdidGroup g) const { return groups_[g].list; }
  TScrollBarEx* WidthBar(EdidGroup g) const { return groups_[g].bars[kWidth]; }
  TScrollBarEx* HeightBar(EdidGroup g) const { return groups_[g].bars[kHeight]; }
  QLabel* WidthReadout(EdidGroup g) const { return groups_[g].readouts[kWidth]; }
  QLabel* HeightReadout(EdidGroup g) const { return groups_[g].readouts[kHeight]; }
  QPushButton* Apply(EdidGroup g) const { return groups_[g].apply; }

 private:
  enum Size { kWidth, kHeight, kSizes };

  // Where a bar's move started, so that a move ended while the box is busy
  // can be taken back from the image as well as from the screen.
  struct MoveOrigin {
    bool active = false;
    uint8_t window = 0;
    uint16_t value = 0;
  };

  struct Controls {
    QGroupBox* box = nullptr;
    QComboBox* list = nullptr;
    std::array<TScrollBarEx*, kSizes> bars{};
    std::array<QLabel*, kSizes> readouts{};
    QPushButton* apply = nullptr;
    EdidList items = EdidList::k14;
    std::array<MoveOrigin, kSizes> origins{};
  };

  void BuildGroup(QWidget* page, EdidGroup g);
  void ArrangeGroups();
  void SetItems(EdidGroup g, EdidList list);
  void SizeChange(EdidGroup g, Size size, int position);
  void SizeScroll(EdidGroup g, Size size, int code);
  void SendPreset(EdidGroup g, const CommandTemplate& command, int index);
  void SetCustomEnabled(EdidGroup g, bool on);
  void ShowList(EdidGroup g);
  void ShowSizes(EdidGroup g);
  void SetCaption(EdidGroup g, const QString& text);
  uint8_t* Record(EdidGroup g, unsigned window);
  uint8_t* Record(EdidGroup g);
  bool Loading() const;
  // A reply is awaited: the one exchange at a time belongs to someone else.
  bool Busy() const;

  TMainForm& form_;
  // Connections end with the page, before the widgets go.
  QObject context_;
  std::array<Controls, kEdidGroups> groups_{};
};

}  // namespace lumera
