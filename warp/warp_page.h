#pragma once

#include <QObject>
#include <array>
#include <cstdint>

#include "app/page.h"
#include "warp/raw_grid_rules.h"
#include "warp/warp_cursor.h"
#include "warp/warp_frames.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace lumera {

struct BoxSession;
class TBitBtnEZ;
class TMainForm;
class TScrollBarEx;
class WarpLatticeView;

// The "Warp Adjust" page: the warp mode of the selected window, the cursor
// over the points active in that mode, single-point, line and reset moves
// with their re-reads, the step size, the test pattern and grid value, and
// the raw grid. A move changes the tool's copy, sends it, and takes the box's
// answer as the stored value. While a reply is awaited no control sends.
class WarpPage : public Page {
 public:
  enum ModeButton { k2x2, k3x3, k5x3, k9x5, k17x9, kWall, kGrid, kModeButtons };
  static constexpr int kPatternCount = 7;

  explicit WarpPage(TMainForm& form);

  // TABWarpAdjustShow: shows the window's mode, point and values without
  // sending, then marks the cursor and starts the tab's exchange.
  void Show() override;

  void BtnWP2x2Click();
  void BtnWP3x3Click();
  void BtnWP5x3Click();
  void BtnWP9x5Click();
  void BtnWP17x9Click();
  void BtnWPWallClick();
  void BtnGridClick();

  void BtnCurLeftClick();
  void BtnCurUpClick();
  void BtnCurRightClick();
  void BtnCurDownClick();
  void BtnMoveLeftClick();
  void BtnMoveUpClick();
  void BtnMoveRightClick();
  void BtnMoveDownClick();
  void BtnWPResetClick();
  void TBAdjustStep2Change(int position);
  // A press on a drawn point of the lattice makes it the current point.
  void LatticePointPressed(WarpCursorPos place);
  // One move of the current point for a drag on the lattice; false when the
  // move cannot start (a reply awaited, a line adjust).
  bool LatticeDragMove(WarpAxis axis, int sign, bool fine);

  void RefreshWarpReadouts();

  // The pattern chosen from the list, and the grid value's bar.
  void CBPatternSel1Change(int index);
  void TBGridChange(int position);
  // The window's pattern stored, shown and sent; the key P uses it.
  void SelectPattern(int index);

  // Raw Grid: the cell, its read-outs and the two value bars.
  bool RawGridMode() const;
  void MoveRawGridCell(int dX, int dY);
  void RefreshRawGridReadouts();
  void SBGridXChange(int position);
  void SBGridYChange(int position);
  void SBGridXScroll(int code);
  void SBGridYScroll(int code);
  void BtnGridRestClick();
  void SendWarpMode();
  void SendWarpX() { SendWarp(WarpAxis::X); }
  void SendWarpY() { SendWarp(WarpAxis::Y); }

  // Step 1 instead of the window's step for single-point moves; the keyboard
  // sets it around one move made with Shift.
  void SetFineStep(bool on) { fineStep_ = on; }
  bool FineStep() const { return fineStep_; }

  QAbstractButton* ModeButtonAt(ModeButton b) const { return modeButtons_[b]; }
  QGroupBox* GBWarpAdjust() const { return gbWarpAdjust_; }
  QGroupBox* GBGrid() const { return gbGrid_; }
  QLabel* WPLRVal() const { return wplrVal_; }
  QLabel* WPUDVal() const { return wpudVal_; }
  QRadioButton* RBPoint() const { return rbPoint_; }
  QRadioButton* RBHLine() const { return rbHLine_; }
  QRadioButton* RBVLine() const { return rbVLine_; }
  QSlider* TBAdjustStep2() const { return tbAdjustStep2_; }
  QLabel* STAdjustValue2() const { return stAdjustValue2_; }
  QComboBox* CBPatternSel1() const { return cbPatternSel1_; }
  QSlider* TBGrid() const { return tbGrid_; }
  QLabel* STGridVal() const { return stGridVal_; }
  WarpLatticeView* Lattice() const { return lattice_; }
  TScrollBarEx* SBGridX() const { return sbGridX_; }
  TScrollBarEx* SBGridY() const { return sbGridY_; }

 private:
  void BuildModeGroup(QWidget* page);
  void BuildAdjustGroup(QWidget* page);
  void BuildCursorGroup(QWidget* page);
  void BuildPatternGroup(QWidget* page);
  void BuildGridGroup(QWidget* page);
  void RegisterSteps();
  void RegisterPointReplies();
  void RegisterModeAndResetSteps();
  void RegisterRawGridSteps();

  BoxSession& Session();
  unsigned Window();
  WarpState State();
  WarpCursorPos& Cursor();
  bool Awaiting();

  // The mode group: which button is down, and putting it back after a click
  // that stopped before its button went down.
  void SetModeDown(ModeButton b);
  void KeepModeButtons();
  void ShowWarpGroup();
  void SetLineAdjustAllowed(bool allowed);
  // The steps 2x2 and the grid modes share: groups, guards, the cursor to
  // (0, 0) and the button down; true when the mode change goes on.
  bool StartCursorModeClick(ModeButton b);
  void GridModeClick(ModeButton b, uint8_t code);

  void CursorClick(int dColumn, int dRow);
  // A request whose answer only ends the exchange is still awaited, so that
  // no later step takes that answer for its own.
  void AwaitAnswer();
  void SelectCursorPoint();
  void Move(WarpAxis axis, int sign);
  void SendLineMove(WarpAxis axis, int sign);
  void SendWarp(WarpAxis axis);
  void OnPointReply(PointStore store, WarpAxis axis);
  // Requests a half of the window's grid over the previous request.
  void RequestGridHalf(uint32_t nextStep, uint16_t first);
  void ShowAxis(WarpAxis axis, int value);
  void EndModeChange();

  RawGridCell& GridPos();
  RawGridLimits GridLimits();
  void ShowPattern();
  void SendRawGridSelect(uint32_t step);
  void SendRawGridAdjust(uint8_t axis, uint8_t value);
  void RawGridScroll(uint8_t axis, TScrollBarEx* bar, int code);

  TMainForm& form_;
  // Connections end with the page, before the widgets go.
  QObject context_;
  bool fineStep_ = false;

  std::array<QAbstractButton*, kModeButtons> modeButtons_{};
  QButtonGroup* modeGroup_ = nullptr;
  ModeButton modeDown_ = kModeButtons;
  QGroupBox* gbWarpAdjust_ = nullptr;
  QGroupBox* gbGrid_ = nullptr;
  QLabel* wplrVal_ = nullptr;
  QLabel* wpudVal_ = nullptr;
  QRadioButton* rbPoint_ = nullptr;
  QRadioButton* rbHLine_ = nullptr;
  QRadioButton* rbVLine_ = nullptr;
  QSlider* tbAdjustStep2_ = nullptr;
  QLabel* stAdjustValue2_ = nullptr;
  QComboBox* cbPatternSel1_ = nullptr;
  QSlider* tbGrid_ = nullptr;
  QLabel* stGridVal_ = nullptr;
  WarpLatticeView* lattice_ = nullptr;
  TScrollBarEx* sbGridX_ = nullptr;
  TScrollBarEx* sbGridY_ = nullptr;
  QLabel* stGridXVal_ = nullptr;
  QLabel* stGridYVal_ = nullptr;
  QLabel* stGridXYPos_ = nullptr;
};

}  // namespace lumera
