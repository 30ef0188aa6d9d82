#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "app/page.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace lumera {

class TMainForm;
class TScrollBarEx;
struct WindowToolState;

// The "Blend 2" page: the black-level offset of nine regions of the selected
// window in red, green and blue, and the eight points of its blend corner
// outline and of its edge mask. A radio chooses the region or point and
// loads its stored values into the bars; moving a bar changes only its
// read-out, and the end of the move stores the value and sends it.
class TabBlend2 : public Page {
 public:
  enum Bar { kOffsetR, kOffsetG, kOffsetB, kCornerX, kCornerY, kMaskX, kMaskY, kBarCount };
  enum Group { kOffset, kCorner, kMask, kGroupCount };

  explicit TabBlend2(TMainForm& form);

  // TabBlend2Show: RefreshBlend2 under the page-load guard, then the
  // overlays-off exchange when connected.
  void Show() override;
  void RefreshBlend2();

  void RBOffset8Click(int tag);
  void RBCorner0Click(int tag);
  void RBMask0Click(int tag);
  void SBOffsetRChange(int position);
  void SBOffsetRScroll(int code);
  void SBOffsetGChange(int position);
  void SBOffsetGScroll(int code);
  void SBOffsetBChange(int position);
  void SBOffsetBScroll(int code);
  void SBCornerXChange(int position);
  void SBCornerXScroll(int code);
  void SBCornerYChange(int position);
  void SBCornerYScroll(int code);
  void SBMaskXChange(int position);
  void SBMaskXScroll(int code);
  void SBMaskYChange(int position);
  void SBMaskYScroll(int code);
  void BtnOffsetResetClick();
  void BtnCornerResetClick();
  void BtnEMResetClick();

  // The control tables, in Tag order.
  const std::array<QRadioButton*, 9>& OffsetRadios() const { return offsetRadios_; }
  const std::array<QRadioButton*, 8>& CornerRadios() const { return cornerRadios_; }
  const std::array<QRadioButton*, 8>& MaskRadios() const { return maskRadios_; }
  TScrollBarEx* ScrollBar(Bar bar) const { return bars_[bar]; }
  QLabel* Readout(Bar bar) const { return readouts_[bar]; }
  QPushButton* ResetButton(Group group) const { return resets_[group]; }
  QGroupBox* GroupBox(Group group) const { return groups_[group]; }

 private:
  QGroupBox* BuildGroup(QWidget* page, Group group);
  QWidget* BuildPositions(QGroupBox* box, Group group);
  void AddBar(QGroupBox* box, Bar bar, int y);

  void BarChange(Bar bar, int position);
  void BarScroll(Bar bar, int code);
  void SelectionClick(Group group, int tag);
  void ResetClick(Group group);
  // The stored value behind a bar, for the selected item of the window.
  uint16_t Stored(Bar bar) const;
  void Store(Bar bar, uint16_t value);
  // Fills the bar's write for a value and sends it.
  void Send(Bar bar, uint16_t value);
  // Moves a bar to its stored value; the change handler writes the read-out.
  void LoadBar(Bar bar);
  void LoadGroup(Group group);
  // A reply is awaited: the operator's sends wait until the chain is done.
  bool ExchangeRunning() const;
  WindowToolState& Tools() const;

  TMainForm& form_;
  // Connections end with the page, before the widgets go.
  QObject context_;
  std::array<QGroupBox*, kGroupCount> groups_{};
  std::array<QButtonGroup*, kGroupCount> radioGroups_{};
  std::array<QRadioButton*, 9> offsetRadios_{};
  std::array<QRadioButton*, 8> cornerRadios_{};
  std::array<QRadioButton*, 8> maskRadios_{};
  std::array<TScrollBarEx*, kBarCount> bars_{};
  std::array<QLabel*, kBarCount> readouts_{};
  std::array<QPushButton*, kGroupCount> resets_{};
};

}  // namespace lumera
