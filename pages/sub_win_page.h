#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <memory>

#include "app/page.h"

class QGroupBox;
class QLabel;
class QTabBar;
class QWidget;

namespace lumera {

class OverlapEditor;
class TMainForm;
class TRadioGroup;
class TScrollBarEx;

// The "Sub Win Setting" page: each further picture of the selected window's
// layout (a sub window, one per tab of TCSubWin) with its input, ratio,
// rotation, colour and edge overlaps. The chosen sub window is remembered
// per window in the image and told to the box when the operator changes tabs.
class SubWinPage : public Page {
 public:
  enum Colour { kBri, kCon, kRed, kGreen, kBlue, kColourCount };

  explicit SubWinPage(TMainForm& form);
  ~SubWinPage() override;

  // TabPIPShow
  void Show() override;
  void ConfigureForModel() override;

  // The tabs of the layout. An operator's layout change also brings the
  // stored sub window into the layout (the box does the same); a load only
  // shows, and a stored sub window past the last tab shows the first.
  void BuildSubWinTabs(bool layoutChanged);
  void RefreshSubWinTab();

  void TCSubWinChange(int index);
  void RGPIPSrcClick();
  void RGPIPRatioClick();
  void RGPIPOrientationClick();
  void ColourChange(Colour colour, int position);
  // SBPIPBriScroll: the scroll event of all five colour bars.
  void SBPIPBriScroll(Colour colour, int code);
  void PIPOverlapAdjust(int tag, int code);
  void PIPShiftLR(int tag);
  void PIPShiftUD(int tag);

  QTabBar* TCSubWin() const { return tcSubWin_; }
  TRadioGroup* RGPIPSrc() const { return rgSrc_; }
  TRadioGroup* RGPIPRatio() const { return rgRatio_; }
  TRadioGroup* RGPIPOrientation() const { return rgOrientation_; }
  QGroupBox* GBPIPColor() const { return gbColour_; }
  QGroupBox* GBPIPOverlap() const { return gbOverlap_; }
  TScrollBarEx* ColourBar(Colour colour) const { return colourBars_[colour]; }
  QLabel* ColourReadout(Colour colour) const { return colourReadouts_[colour]; }
  OverlapEditor& Overlap() const { return *overlap_; }
  QLabel* STPIPRes() const { return stRes_; }

 private:
  void BuildChoices(QWidget* panel);
  void BuildColour(QWidget* panel);
  void BuildOverlap(QWidget* panel);
  void ShowResolution(unsigned s);
  // Puts a choice back to what the image holds, without sending.
  void ShowChoicesAgain();
  // The tab index (the sub window the page edits) and the stored choice as
  // it counts (the sub window the box edits); both 0-2.
  unsigned Tab() const;
  unsigned Chosen();
  uint8_t* Setup();
  uint8_t* Layout();
  uint8_t* SubWindow(unsigned s);
  uint8_t* ColourEntry(unsigned s);
  bool Loading() const;

  TMainForm& form_;
  QObject context_;
  QTabBar* tcSubWin_ = nullptr;
  TRadioGroup* rgSrc_ = nullptr;
  TRadioGroup* rgRatio_ = nullptr;
  TRadioGroup* rgOrientation_ = nullptr;
  QGroupBox* gbColour_ = nullptr;
  QGroupBox* gbOverlap_ = nullptr;
  std::array<TScrollBarEx*, kColourCount> colourBars_{};
  std::array<QLabel*, kColourCount> colourReadouts_{};
  QLabel* stRes_ = nullptr;
  std::unique_ptr<OverlapEditor> overlap_;
};

}  // namespace lumera
