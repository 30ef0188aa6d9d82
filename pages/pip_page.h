#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "app/page.h"
#include "pages/pip_rules.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;

namespace lumera {

class SubWinPage;
class TMainForm;
class TScrollBarEx;

// The "PIP Setting" page: the layout of the selected window (picture in
// picture, side by side, splits) and the size and position of the inset.
// A layout change makes the box rebuild the window, so it waits for the
// re-read that the next status poll brings.
class PipPage : public Page {
 public:
  enum Bar { kSize, kXPos, kYPos, kBarCount };

  PipPage(TMainForm& form, SubWinPage& subWin);

  // TCPIPShow
  void Show() override;
  void RefreshPipTab();

  // The click of all eleven layout buttons, by Tag (= PipMode).
  void BtnPIP10Click(int tag);
  void CBPIPDisplayChange(int index);
  void BarChange(Bar bar, int position);
  void BarScroll(Bar bar, int code);

  const std::array<QToolButton*, kPipModes>& PipButtons() const { return buttons_; }
  QComboBox* CBPIPDisplay() const { return cbDisplay_; }
  TScrollBarEx* ScrollBar(Bar bar) const { return bars_[bar]; }
  QLabel* Readout(Bar bar) const { return readouts_[bar]; }

 private:
  void BuildButtons(QWidget* page);
  void BuildBars(QWidget* page);
  // Presses the button of a layout; none for a code without one.
  void PressLayout(uint8_t pipMode);
  void ChangeLayout(int pipMode);
  void LoadBars();
  uint8_t* Layout();

  TMainForm& form_;
  SubWinPage& subWin_;
  QObject context_;
  QButtonGroup* group_ = nullptr;
  std::array<QToolButton*, kPipModes> buttons_{};
  QComboBox* cbDisplay_ = nullptr;
  std::array<TScrollBarEx*, kBarCount> bars_{};
  std::array<QLabel*, kBarCount> readouts_{};
};

}  // namespace lumera
