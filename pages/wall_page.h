#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <memory>

#include "app/page.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace lumera {

class OverlapEditor;
class TMainForm;
class TScrollBarEx;

// The "Video Wall" page: which tile of a wall the selected window shows
// (zoom and pan), the overlap of its edges with the neighbouring screens,
// the input resolution, and the wall reset.
class WallPage : public Page {
 public:
  enum Bar { kHzm, kVzm, kHpn, kVpn, kBarCount };

  explicit WallPage(TMainForm& form);
  ~WallPage() override;

  // TabVideoWallShow
  void Show() override;
  void RefreshWallTab();

  void SBHzmChange(int position);
  void SBHzmScroll(int code);
  void SBVzmChange(int position);
  void SBVzmScroll(int code);
  void SBHpnChange(int position);
  void SBHpnScroll(int code);
  void SBVpnChange(int position);
  void SBVpnScroll(int code);
  void OverLapAdjust(int tag, int code);
  void MainShiftLR(int tag);
  void MainShiftUD(int tag);
  void BtnResetClick();

  TScrollBarEx* ScrollBar(Bar bar) const { return bars_[bar]; }
  QLabel* Readout(Bar bar) const { return readouts_[bar]; }
  OverlapEditor& Overlap() const { return *overlap_; }
  QLabel* STRes() const { return stRes_; }
  QPushButton* BtnReset() const { return btnReset_; }

 private:
  void BuildZoom(QWidget* page);
  void ZoomChange(Bar zoom, int position);
  void PanChange(Bar pan, int position);
  void BarScroll(Bar bar, int code);
  void ShowResolution();
  uint8_t* Wall();
  bool Loading() const;

  TMainForm& form_;
  // Connections end with the page, before the widgets go.
  QObject context_;
  std::array<TScrollBarEx*, kBarCount> bars_{};
  std::array<QLabel*, kBarCount> readouts_{};
  QLabel* stRes_ = nullptr;
  QPushButton* btnReset_ = nullptr;
  std::unique_ptr<OverlapEditor> overlap_;
};

}  // namespace lumera
