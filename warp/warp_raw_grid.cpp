// The warp page's pattern, grid value and raw grid.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "link/command_templates.h"
#include "warp/warp_lattice_view.h"
#include "warp/warp_page.h"

namespace lumera {

// Runs the warp page's pattern choice, grid-value slider and raw-grid editing, keeping widgets in
// step with the session's stored image and the box's replies. Edits go out as frames or encoded
// commands; while an answer is awaited, handlers redraw from stored state instead of sending.
// Raw-grid work is a conversation: entering grid mode turns the cursor off and then selects the
// current cell, and each adjustment is followed by a read whose reply is stored and shown. The
// handlers registered in RegisterRawGridSteps carry each ConversationStep on to the next. The cell
// position is kept per window, indexed by Window() modulo kWindows.
RawGridCell& WarpPage::GridPos() {
  return Session().Tools[Window() % kWindows].RawGridPos;
}

RawGridLimits WarpPage::GridLimits() {
  BoxSession& s = Session();
  return RawGridLimitsFor(s.ModelByte, s.Image.WindowSetup.Entry(Window()));
}

bool WarpPage::RawGridMode() const {
  return modeButtons_[kGrid]->isChecked();
}

void WarpPage::CBPatternSel1Change(int index) {
  // While a reply is pending, the combo is put back to the stored pattern rather than sending
  // another.
  if (Awaiting()) {
    ShowPattern();
    return;
  }
  SelectPattern(index);
}

void WarpPage::ShowPattern() {
  const unsigned pattern = Session().Tools[Window() % kWindows].PatternIndex;
  // A stored index at or beyond kPatternCount shows as no selection (-1).
  cbPatternSel1_->setCurrentIndex(pattern < kPatternCount ? static_cast<int>(pattern) : -1);
}

void WarpPage::SelectPattern(int index) {
  // Out-of-range indices, including the -1 of a cleared combo, are ignored.
  if (index < 0 || index >= kPatternCount) return;
  Session().Tools[Window() % kWindows].PatternIndex = static_cast<uint8_t>(index);
  cbPatternSel1_->setCurrentIndex(index);
  AwaitAnswer();
  form_.Builders().SendPattern(static_cast<unsigned>(index));
}

void WarpPage::TBGridChange(int position) {
  BoxSession& s = Session();
  uint8_t* setup = s.Image.WindowSetup.Entry(Window());
  if (Awaiting()) {
    // Blocked so restoring the stored byte does not re-enter this handler.
    const QSignalBlocker quiet(tbGrid_);
    tbGrid_->setValue(Get(setup, WindowSetupField::GridValue));
    return;
  }
  stGridVal_->setText(QString::number(position));
  // A load shows the byte; one the bar cannot hold stays as the box sent it.
  if (s.Has(LinkFlag::RefreshGuard)) return;
  Set(setup, WindowSetupField::GridValue, static_cast<uint8_t>(position));
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::GRD, position));
}

void WarpPage::BtnGridClick() {
  BoxSession& s = Session();
  // Any lattice drag is ended before the panels swap.
  lattice_->EndDrag();
  gbWarpAdjust_->hide();
  gbWarpAdjust_->setEnabled(false);
  gbGrid_->show();
  gbGrid_->setEnabled(true);
  SetModeDown(kGrid);
  // The panels switch even when busy or offline; only the conversation is skipped.
  if (Awaiting() || !s.Connected()) return;
  // The limits depend on the model byte and this window's setup, so the kept cell is clamped
  // before it is selected.
  GridPos() = ClampRawGridCell(GridPos(), GridLimits());
  s.ConversationStep = RawGridStep::CursorOff;
  form_.Builders().SendCursorOff();
}

void WarpPage::SendRawGridSelect(uint32_t step) {
  BoxSession& s = Session();
  ClearBuffer(s.TxBuffer);
  BuildRawGridSelect(s.TxFrame(), form_.LinkTypeByte(), GridPos());
  // The step is set before sending so the reply reaches the matching handler.
  s.ConversationStep = step;
  form_.Sender().SendFrame();
}

void WarpPage::MoveRawGridCell(int dX, int dY) {
  if (Awaiting()) return;
  GridPos() = StepRawGridCell(GridPos(), dX, dY, GridLimits());
  SendRawGridSelect(RawGridStep::CellSelect);
}

void WarpPage::RefreshRawGridReadouts() {
  const RawGridValues v = RawGridValuesAt(Session().Image, Window(), GridPos());
  // The bars hold 0-100; the read-outs show the box's value as it is.
  for (TScrollBarEx* bar : {sbGridX_, sbGridY_}) {
    // Blocked so setting the bars raises no change handlers.
    const QSignalBlocker quiet(bar);
    bar->setValue(bar == sbGridX_ ? v.x : v.y);
  }
  // Read-outs show the offset from kRawGridNeutral, so a value equal to it reads 0.
  stGridXVal_->setText(QString::number(v.x - kRawGridNeutral));
  stGridYVal_->setText(QString::number(v.y - kRawGridNeutral));
  const RawGridCell cell = GridPos();
  stGridXYPos_->setText(QStringLiteral("X : %1 - Y : %2").arg(cell.column).arg(cell.row));
}

void WarpPage::SBGridXChange(int position) {
  stGridXVal_->setText(QString::number(position - kRawGridNeutral));
}

void WarpPage::SBGridYChange(int position) {
  stGridYVal_->setText(QString::number(position - kRawGridNeutral));
}

void WarpPage::SBGridXScroll(int code) {
  RawGridScroll(RawGridAxis::X, sbGridX_, code);
}

void WarpPage::SBGridYScroll(int code) {
  RawGridScroll(RawGridAxis::Y, sbGridY_, code);
}

void WarpPage::RawGridScroll(uint8_t axis, TScrollBarEx* bar, int code) {
  // Only the end of a scroll sends, so a drag sends one adjustment on release.
  if (code != TScrollBarEx::kScrollEnd) return;
  SendRawGridAdjust(axis, static_cast<uint8_t>(bar->value()));
}

void WarpPage::BtnGridRestClick() {
  SendRawGridAdjust(RawGridAxis::ResetCell, 0);
}

void WarpPage::SendRawGridAdjust(uint8_t axis, uint8_t value) {
  // The grid is the box's: it changes here only by the read that follows.
  if (Awaiting()) {
    // Redrawing from the stored image puts the bars back to the box's values.
    RefreshRawGridReadouts();
    return;
  }
  BoxSession& s = Session();
  ClearBuffer(s.TxBuffer);
  BuildRawGridAdjust(s.TxFrame(), form_.LinkTypeByte(), axis, value);
  s.ConversationStep = RawGridStep::Adjust;
  form_.Sender().SendFrame();
}

void WarpPage::RegisterRawGridSteps() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = Session();
  e.Register(RawGridStep::CursorOff, [this] { SendRawGridSelect(RawGridStep::CellSelect); });
  e.Register(RawGridStep::CellSelect, [this, &s] {
    RefreshRawGridReadouts();
    // Step 0 ends the conversation.
    s.ConversationStep = 0;
  });
  e.Register(RawGridStep::Adjust, [this, &s] {
    // An acknowledged adjustment is followed by a read of this window's grid.
    SetReadRawGrid(s.TxFrame(), Window());
    s.ConversationStep = RawGridStep::Read;
    form_.Sender().SendFrame();
  });
  e.Register(RawGridStep::Read, [this, &s] {
    // The reply is stored in the image first, so the redraw shows the box's new values.
    StoreRawGridReply(s.RxFrame(), s.Image, Window());
    RefreshRawGridReadouts();
    s.ConversationStep = 0;
  });
}

}  // namespace lumera
