// The warp page's modes: the mode buttons, the tab's load and the read-outs
// of the current point.
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "app/main_form.h"
#include "link/command_templates.h"
#include "warp/warp_lattice_view.h"
#include "warp/warp_page.h"

namespace lumera {

void WarpPage::SetModeDown(ModeButton b) {
  modeButtons_[b]->setChecked(true);
  modeDown_ = b;
}

void WarpPage::KeepModeButtons() {
  if (modeDown_ < kModeButtons) {
    modeButtons_[modeDown_]->setChecked(true);
    return;
  }
  // Nothing was down before: the exclusive group must let go to show that.
  modeGroup_->setExclusive(false);
  for (QAbstractButton* b : modeButtons_) b->setChecked(false);
  modeGroup_->setExclusive(true);
}

void WarpPage::ShowWarpGroup() {
  lattice_->EndDrag();
  gbGrid_->hide();
  gbGrid_->setEnabled(false);
  gbWarpAdjust_->show();
  gbWarpAdjust_->setEnabled(true);
}

void WarpPage::SetLineAdjustAllowed(bool allowed) {
  rbHLine_->setEnabled(allowed);
  rbVLine_->setEnabled(allowed);
  if (!allowed) rbPoint_->setChecked(true);
}

void WarpPage::SendWarpMode() {
  form_.Sender().SendBoxCommand(
      EncodedCommand(Tpl::WPM, Session().Image.WarpMode.Entry(Window())[0]));
}

bool WarpPage::StartCursorModeClick(ModeButton b) {
  BoxSession& s = Session();
  ShowWarpGroup();
  if (s.Has(LinkFlag::RefreshGuard) || Awaiting()) {
    KeepModeButtons();
    return false;
  }
  Cursor() = {};
  SetModeDown(b);
  lattice_->update();
  return s.Connected();
}

void WarpPage::GridModeClick(ModeButton b, uint8_t code) {
  if (!StartCursorModeClick(b)) return;
  BoxSession& s = Session();
  s.Image.WarpMode.Entry(Window())[0] = code;
  s.Image.CornerModeFlag.Entry(Window())[0] = 0;
  s.ConversationStep = WarpStep::ModeSent;
  SendWarpMode();
  form_.SetBusy(true);
  rbHLine_->setEnabled(true);
  rbVLine_->setEnabled(true);
}

void WarpPage::BtnWP3x3Click() {
  GridModeClick(k3x3, WarpModeCode::Grid3x3);
}
void WarpPage::BtnWP5x3Click() {
  GridModeClick(k5x3, WarpModeCode::Grid5x3);
}
void WarpPage::BtnWP9x5Click() {
  GridModeClick(k9x5, WarpModeCode::Grid9x5);
}
void WarpPage::BtnWP17x9Click() {
  GridModeClick(k17x9, WarpModeCode::Grid17x9);
}

void WarpPage::BtnWP2x2Click() {
  if (!StartCursorModeClick(k2x2)) return;
  BoxSession& s = Session();
  s.Image.CornerModeFlag.Entry(Window())[0] = 1;
  // A corner write is what switches the box to corner warp; its answer runs
  // the mode change's first step. The mode code stays as it was.
  ClearBuffer(s.TxBuffer);
  BuildPointWrite(s.TxFrame(), PointStore::Corners, WarpAxis::Y, form_.LinkTypeByte(), 0,
                  GetPoint(s.Image.WarpCorners.Entry(Window()), 0).y);
  s.ConversationStep = WarpStep::ModeSent;
  form_.Sender().SendFrame();
  form_.SetBusy(true);
  SetLineAdjustAllowed(false);
}

void WarpPage::BtnWPWallClick() {
  BoxSession& s = Session();
  ShowWarpGroup();
  if (Awaiting()) {
    KeepModeButtons();
    return;
  }
  SetModeDown(kWall);
  lattice_->update();
  if (!s.Connected()) return;
  // The cursor stays where it is: WALL takes the curve point nearest to it.
  s.Image.WarpMode.Entry(Window())[0] = WarpModeCode::Wall;
  s.Image.CornerModeFlag.Entry(Window())[0] = 0;
  s.ConversationStep = WarpStep::ModeSent;
  SendWarpMode();
  form_.SetBusy(true);
  SetLineAdjustAllowed(false);
}

void WarpPage::Show() {
  BoxSession& s = Session();
  const unsigned w = Window();
  s.Set(LinkFlag::RefreshGuard);
  ShowWarpGroup();
  // The 2x2 flag decides first: 2x2 entered from a grid mode keeps the grid's
  // code, and moves then act on the corners.
  const uint8_t mode = s.Image.WarpMode.Entry(w)[0];
  uint8_t& cornerFlag = s.Image.CornerModeFlag.Entry(w)[0];
  if (!cornerFlag && IsGridMode(mode)) {
    SetModeDown(static_cast<ModeButton>(k3x3 + (mode - WarpModeCode::Grid3x3)));
    SetLineAdjustAllowed(true);
  } else if (!cornerFlag && mode == WarpModeCode::Wall) {
    SetModeDown(kWall);
    SetLineAdjustAllowed(false);
  } else {
    SetModeDown(k2x2);
    cornerFlag = 1;
    SetLineAdjustAllowed(false);
  }
  RefreshWarpReadouts();
  tbAdjustStep2_->setValue(s.Tools[w % kWindows].AdjustStep);
  ShowPattern();
  tbGrid_->setValue(Get(s.Image.WindowSetup.Entry(w), WindowSetupField::GridValue));
  stGridVal_->setText(QString::number(tbGrid_->value()));
  s.Clear(LinkFlag::RefreshGuard);
  if (!s.Connected()) return;
  s.ConversationStep = WarpStep::TabCursor;
  form_.Builders().SendCursor();
}

void WarpPage::TBAdjustStep2Change(int position) {
  stAdjustValue2_->setText(QString::number(position));
  // A load shows the window's step; only the operator changes it.
  if (Session().Has(LinkFlag::RefreshGuard)) return;
  Session().Tools[Window() % kWindows].AdjustStep = static_cast<uint8_t>(position);
}

void WarpPage::RefreshWarpReadouts() {
  const PointRef ref = ReadoutPoint(State(), Cursor());
  const Point p = GetWarpPoint(Session().Image, Window(), ref);
  const int base = WarpReadoutBase(ref.store);
  wplrVal_->setText(QString::number(int{p.x} - base));
  wpudVal_->setText(QString::number(int{p.y} - base));
  lattice_->update();
}

}  // namespace lumera
