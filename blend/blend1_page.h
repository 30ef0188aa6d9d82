#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "app/page.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace lumera {

class TMainForm;
class TScrollBarEx;

// The "Blend 1" page: the blend widths and shifts of the selected window's
// four edges, the blend marker, and the window's blend gamma and colour. The
// image is its state: a move is stored as it happens and sent when the
// operator ends it, a Reset sends its group one command per reply, and a
// load only shows what the image holds.
class TabBlend1 : public Page {
 public:
  enum Bar : int {
    kEdgeLeft,
    kEdgeRight,
    kEdgeTop,
    kEdgeBottom,
    kShiftLeft,
    kShiftRight,
    kShiftTop,
    kShiftBottom,
    kTransR,
    kTransG,
    kTransB,
    kGammaGainR,
    kGammaGainG,
    kGammaGainB,
    kBias,
    kColourGainR,
    kColourGainG,
    kColourGainB,
    kColourOffsetR,
    kColourOffsetG,
    kColourOffsetB,
    kBarCount
  };
  enum Reset : int {
    kResetEdges,
    kResetShifts,
    kResetTransitions,
    kResetGammaGains,
    kResetGammaOffset,
    kResetColourGains,
    kResetColourOffsets,
    kResetCount
  };

  explicit TabBlend1(TMainForm& form);

  void Show() override { TabBlend1Show(); }
  // RefreshBlend1 and the marker under the page-load guard, then, when
  // connected, pattern off, cursor off, blend control on and the window's
  // marker, one per reply.
  void TabBlend1Show();
  void RefreshBlend1();

  void SBEdgeLeftChange(int p) { BarChange(kEdgeLeft, p); }
  void SBEdgeLeftScroll(int code) { BarScroll(kEdgeLeft, code); }
  void SBEdgeRightChange(int p) { BarChange(kEdgeRight, p); }
  void SBEdgeRightScroll(int code) { BarScroll(kEdgeRight, code); }
  void SBEdgeTopChange(int p) { BarChange(kEdgeTop, p); }
  void SBEdgeTopScroll(int code) { BarScroll(kEdgeTop, code); }
  void SBEdgeBottomChange(int p) { BarChange(kEdgeBottom, p); }
  void SBEdgeBottomScroll(int code) { BarScroll(kEdgeBottom, code); }
  void SBEdgeLeftShiftChange(int p) { BarChange(kShiftLeft, p); }
  void SBEdgeLeftShiftScroll(int code) { BarScroll(kShiftLeft, code); }
  void SBEdgeRightShiftChange(int p) { BarChange(kShiftRight, p); }
  void SBEdgeRightShiftScroll(int code) { BarScroll(kShiftRight, code); }
  void SBEdgeTopShiftChange(int p) { BarChange(kShiftTop, p); }
  void SBEdgeTopShiftScroll(int code) { BarScroll(kShiftTop, code); }
  void SBEdgeBottomShiftChange(int p) { BarChange(kShiftBottom, p); }
  void SBEdgeBottomShiftScroll(int code) { BarScroll(kShiftBottom, code); }
  void SCGammaTransRChange(int p) { BarChange(kTransR, p); }
  void SCGammaTransRScroll(int code) { BarScroll(kTransR, code); }
  void SCGammaTransGChange(int p) { BarChange(kTransG, p); }
  void SCGammaTransGScroll(int code) { BarScroll(kTransG, code); }
  void SCGammaTransBChange(int p) { BarChange(kTransB, p); }
  void SCGammaTransBScroll(int code) { BarScroll(kTransB, code); }
  void SCGammaGainRChange(int p) { BarChange(kGammaGainR, p); }
  void SCGammaGainRScroll(int code) { BarScroll(kGammaGainR, code); }
  void SCGammaGainGChange(int p) { BarChange(kGammaGainG, p); }
  void SCGammaGainGScroll(int code) { BarScroll(kGammaGainG, code); }
  void SCGammaGainBChange(int p) { BarChange(kGammaGainB, p); }
  void SCGammaGainBScroll(int code) { BarScroll(kGammaGainB, code); }
  void SCBiasChange(int p) { BarChange(kBias, p); }
  void SCBiasScroll(int code) { BarScroll(kBias, code); }
  void SBColorGainRChange(int p) { BarChange(kColourGainR, p); }
  void SBColorGainRScroll(int code) { BarScroll(kColourGainR, code); }
  void SBColorGainGChange(int p) { BarChange(kColourGainG, p); }
  void SBColorGainGScroll(int code) { BarScroll(kColourGainG, code); }
  void SBColorGainBChange(int p) { BarChange(kColourGainB, p); }
  void SBColorGainBScroll(int code) { BarScroll(kColourGainB, code); }
  void SBColorOffsetRChange(int p) { BarChange(kColourOffsetR, p); }
  void SBColorOffsetRScroll(int code) { BarScroll(kColourOffsetR, code); }
  void SBColorOffsetGChange(int p) { BarChange(kColourOffsetG, p); }
  void SBColorOffsetGScroll(int code) { BarScroll(kColourOffsetG, code); }
  void SBColorOffsetBChange(int p) { BarChange(kColourOffsetB, p); }
  void SBColorOffsetBScroll(int code) { BarScroll(kColourOffsetB, code); }

  void BtnEdgeResetClick() { ResetClick(kResetEdges); }
  void BtnShiftRstClick() { ResetClick(kResetShifts); }
  void BtnGammaTransResetClick() { ResetClick(kResetTransitions); }
  void BtnGammaGainResetClick() { ResetClick(kResetGammaGains); }
  void BtnBtnGammaBiasResetClick() { ResetClick(kResetGammaOffset); }
  void BTNColorGainResetClick() { ResetClick(kResetColourGains); }
  void BTNColorBiasResetClick() { ResetClick(kResetColourOffsets); }
  void BlendMarkerEnClick();

  TScrollBarEx* ScrollBar(Bar bar) const { return bars_[bar]; }
  QLabel* Readout(Bar bar) const { return readouts_[bar]; }
  QPushButton* ResetButton(Reset reset) const { return resets_[reset]; }
  QCheckBox* BlendMarkerEn() const { return marker_; }
  QTabWidget* GammaPages() const { return gammaPages_; }
  QTabWidget* ColorPages() const { return colorPages_; }

 private:
  void BuildEdgeGroups(QWidget* page);
  void BuildGammaGroups(QWidget* page);
  QWidget* AddTab(QTabWidget* pages, const char* name, const char* caption);
  void AddBar(QWidget* parent, Bar bar, int y, int width);
  void AddReset(QWidget* parent, Reset reset, int x, int y);
  void RegisterSteps();

  void BarChange(Bar bar, int position);
  void BarScroll(Bar bar, int code);
  void ResetClick(Reset reset);
  // Applies the bar's rule to a position the operator chose: the bar may
  // move (cut or snapped), the result is stored and shown.
  void Commit(Bar bar, int position);
  // The bar and its read-out as the image holds them; nothing is stored.
  void ShowStored(Bar bar);
  void SendStored(Bar bar);
  uint16_t Stored(Bar bar) const;
  void Store(Bar bar, uint16_t value);
  bool Loading() const;
  bool AwaitingReply() const;

  TMainForm& form_;
  // Connections end with the page, before the widgets go.
  QObject context_;
  bool showingImage_ = false;
  std::array<TScrollBarEx*, kBarCount> bars_{};
  std::array<QLabel*, kBarCount> readouts_{};
  std::array<QPushButton*, kResetCount> resets_{};
  QCheckBox* marker_ = nullptr;
  QTabWidget* gammaPages_ = nullptr;
  QTabWidget* colorPages_ = nullptr;
};

}  // namespace lumera
