// The warp page's moves and the steps that take their answers: the cursor,
// single points, lines, the reset, and the re-reads of a mode change.
#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

#include "app/main_form.h"
#include "link/frame_codes.h"
#include "warp/warp_lattice_view.h"
#include "warp/warp_page.h"

namespace lumera {

void WarpPage::AwaitAnswer() {
  Session().ConversationStep = WarpStep::Answer;
}

// Sets the Answer step before sending, so Awaiting() stays true until the cursor's reply comes;
// the Answer handler then clears the step and lets a lattice press go on into a drag.
void WarpPage::SelectCursorPoint() {
  AwaitAnswer();
  form_.Builders().SendCursor();
}

// In Raw Grid mode the arrows move the raw grid cell instead; otherwise MoveCursor takes the
// current position and the warp state, so its result can depend on the mode.
void WarpPage::CursorClick(int dColumn, int dRow) {
  // A point reply still on its way would land in the new cursor's point.
  if (Awaiting()) return;
  // Any drag on the lattice ends here, before the current point changes under it.
  lattice_->EndDrag();
  if (RawGridMode()) {
    MoveRawGridCell(dColumn, dRow);
    return;
  }
  Cursor() = MoveCursor(Cursor(), dColumn, dRow, State());
  SelectCursorPoint();
  RefreshWarpReadouts();
}

void WarpPage::BtnCurLeftClick() {
  CursorClick(-1, 0);
}
void WarpPage::BtnCurUpClick() {
  CursorClick(0, -1);
}
void WarpPage::BtnCurRightClick() {
  CursorClick(1, 0);
}
void WarpPage::BtnCurDownClick() {
  CursorClick(0, 1);
}

void WarpPage::LatticePointPressed(WarpCursorPos place) {
  // The point stays as it was, and so does the pointer's drag.
  if (Awaiting()) {
    lattice_->EndDrag();
    return;
  }
  // No EndDrag here, unlike the arrow buttons: the press may turn into a drag once the cursor's
  // answer arrives.
  Cursor() = place;
  SelectCursorPoint();
  RefreshWarpReadouts();
}

bool WarpPage::LatticeDragMove(WarpAxis axis, int sign, bool fine) {
  // Lines move by the bar's step through their own re-read: not by drag.
  if (Awaiting() || !rbPoint_->isChecked()) return false;
  // The fine flag covers only this one Move and is cleared after it, so the buttons go back to the
  // window's step.
  SetFineStep(fine);
  Move(axis, sign);
  SetFineStep(false);
  return true;
}

void WarpPage::Move(WarpAxis axis, int sign) {
  if (Awaiting()) return;
  BoxSession& s = Session();
  const unsigned w = Window();
  // MovePoint picks the store and index the cursor edits in the current mode; a grid point while a
  // line adjust is chosen becomes a line move instead.
  const PointRef ref = MovePoint(State(), Cursor());
  if (ref.store == PointStore::Grid && !rbPoint_->isChecked()) {
    SendLineMove(axis, sign);
    return;
  }
  // For example, with the window's step at 8 and sign -1, MovedValue is asked for a change of -8
  // within the store's MoveLimit; with the fine flag the change is -1.
  const int step = fineStep_ ? 1 : s.Tools[w % kWindows].AdjustStep;
  Point p = GetWarpPoint(s.Image, w, ref);
  uint16_t& v = axis == WarpAxis::X ? p.x : p.y;
  v = MovedValue(v, sign * step, MoveLimit(ref.store));
  // The new value is stored and drawn before it is sent; the box's reply, through OnPointReply,
  // then overwrites it with the value the box kept.
  SetWarpPoint(s.Image, w, ref, p);
  lattice_->update();
  SendWarp(axis);
}

void WarpPage::BtnMoveLeftClick() {
  Move(WarpAxis::X, -1);
}
void WarpPage::BtnMoveUpClick() {
  Move(WarpAxis::Y, -1);
}
void WarpPage::BtnMoveRightClick() {
  Move(WarpAxis::X, 1);
}
void WarpPage::BtnMoveDownClick() {
  Move(WarpAxis::Y, 1);
}

void WarpPage::SendWarp(WarpAxis axis) {
  BoxSession& s = Session();
  // The point is looked up again from the cursor and only the given axis is sent; the step from
  // PointWriteOf picks which registered handler takes the answer.
  const PointRef ref = MovePoint(State(), Cursor());
  const Point p = GetWarpPoint(s.Image, Window(), ref);
  ClearBuffer(s.TxBuffer);
  BuildPointWrite(s.TxFrame(), ref.store, axis, form_.LinkTypeByte(), ref.index,
                  axis == WarpAxis::X ? p.x : p.y);
  s.ConversationStep = PointWriteOf(ref.store, axis).step;
  form_.Sender().SendFrame();
}

void WarpPage::SendLineMove(WarpAxis axis, int sign) {
  BoxSession& s = Session();
  // Only H Line makes a row line; any other choice here is taken as a column line.
  const bool rowLine = rbHLine_->isChecked();
  LineMoveRequest r;
  r.window = static_cast<uint8_t>(Window());
  r.axis = axis;
  r.line = LineMoveLine(Cursor(), rowLine);
  r.forward = sign > 0;
  // The bar's own position: a fine step is for single points only.
  r.step = static_cast<uint8_t>(tbAdjustStep2_->value());
  r.rowLine = rowLine;
  ClearBuffer(s.TxBuffer);
  BuildLineMove(s.TxFrame(), r);
  s.ConversationStep = WarpStep::LineMove;
  // The busy cursor stays on until the second grid half of the re-read has been stored.
  form_.SetBusyCursor(true);
  form_.Sender().SendFrame();
}

void WarpPage::BtnWPResetClick() {
  if (Awaiting()) return;
  lattice_->EndDrag();
  BoxSession& s = Session();
  const WarpState state = State();
  // Corner and WALL modes read the extra points after the reset's answer; grid modes only re-read
  // the grid in two halves.
  const bool extras = state.cornerMode || state.warpMode == WarpModeCode::Wall;
  s.ConversationStep = extras ? WarpStep::ResetSent : WarpStep::GridRefresh;
  ClearBuffer(s.TxBuffer);
  BuildWarpReset(s.TxFrame(), static_cast<uint8_t>(Window()), form_.LinkTypeByte(),
                 WarpResetKind(state));
  form_.Sender().SendFrame();
}

void WarpPage::ShowAxis(WarpAxis axis, int value) {
  (axis == WarpAxis::X ? wplrVal_ : wpudVal_)->setText(QString::number(value));
}

void WarpPage::OnPointReply(PointStore store, WarpAxis axis) {
  BoxSession& s = Session();
  const unsigned w = Window();
  FrameRef rx = s.RxFrame();
  // The index comes from the cursor again with the store's own indexer; the cursor stays put
  // meanwhile because the cursor and move controls return while a reply is awaited.
  const PointRef ref = store == PointStore::Corners ? PointRef{store, CornerIndex(Cursor())}
                       : store == PointStore::Curve ? PointRef{store, CurveIndex(Cursor())}
                                                    : PointRef{store, PointIndex(Cursor())};
  // A curve reply replaces the window's whole curve; other replies give the one axis as the 16-bit
  // value at offset 8 of the frame.
  if (store == PointStore::Curve) {
    StoreWarpCurve(rx, s.Image, w);
  } else {
    Point p = GetWarpPoint(s.Image, w, ref);
    (axis == WarpAxis::X ? p.x : p.y) = rx.U16(8);
    SetWarpPoint(s.Image, w, ref, p);
  }
  // The step is cleared before ContinueDrag, so the drag's next LatticeDragMove passes its
  // Awaiting() check.
  s.ConversationStep = 0;
  const Point p = GetWarpPoint(s.Image, w, ref);
  ShowAxis(axis, int{axis == WarpAxis::X ? p.x : p.y} - WarpReadoutBase(store));
  lattice_->update();
  lattice_->ContinueDrag();
}

void WarpPage::RequestGridHalf(uint32_t nextStep, uint16_t first) {
  BoxSession& s = Session();
  // first is 0 for the first half and WarpField::kHalf for the second; nextStep names the handler
  // that stores that half.
  SetReadWarpGrid(s.TxFrame(), static_cast<uint16_t>(Window()), first);
  s.ConversationStep = nextStep;
  form_.Sender().SendFrame();
}

void WarpPage::EndModeChange() {
  Session().ConversationStep = 0;
  form_.SetBusy(false);
  // Read-outs are refreshed so they show the current point after the new mode or the reset.
  RefreshWarpReadouts();
}

void WarpPage::RegisterSteps() {
  RegisterPointReplies();
  RegisterModeAndResetSteps();
  RegisterRawGridSteps();
  ConversationEngine& e = form_.Engine();
  BoxSession& s = Session();
  e.Register(WarpStep::Answer, [this, &s] {
    s.ConversationStep = 0;
    // A press on the lattice waits for its cursor's answer before dragging.
    lattice_->ContinueDrag();
  });
  // The tab's exchange runs TabCursor, TabPattern, then TabMarker, one request per answer; the
  // marker step is skipped for one model.
  e.Register(WarpStep::TabCursor, [this, &s] {
    s.ConversationStep = WarpStep::TabPattern;
    form_.Builders().SendPattern(s.Tools[Window() % kWindows].PatternIndex);
  });
  e.Register(WarpStep::TabPattern, [this, &s] {
    // This model has no blend marker.
    if (s.ModelByte == 0x19) {
      s.ConversationStep = 0;
      return;
    }
    s.ConversationStep = WarpStep::TabMarker;
    form_.Builders().BlendMarkerWrite(0);
  });
  e.Register(WarpStep::TabMarker, [this, &s] {
    // The step is cleared before the last request, so Awaiting() is already false while
    // BlendControl's reply is out.
    s.ConversationStep = 0;
    form_.Builders().BlendControl(0);
  });
}

void WarpPage::RegisterPointReplies() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = Session();
  e.Register(WarpStep::PointX, [this] { OnPointReply(PointStore::Grid, WarpAxis::X); });
  e.Register(WarpStep::PointY, [this] { OnPointReply(PointStore::Grid, WarpAxis::Y); });
  // A corner write is answered with its own code; any other reply is left
  // for the step to wait on.
  e.Register(WarpStep::CornerX, [this, &s] {
    if (s.RxFrame().Code() == FrameCode::WarpCornerX)
      OnPointReply(PointStore::Corners, WarpAxis::X);
  });
  e.Register(WarpStep::CornerY, [this, &s] {
    if (s.RxFrame().Code() == FrameCode::WarpCornerY)
      OnPointReply(PointStore::Corners, WarpAxis::Y);
  });
  e.Register(WarpStep::CurveX, [this] { OnPointReply(PointStore::Curve, WarpAxis::X); });
  e.Register(WarpStep::CurveY, [this] { OnPointReply(PointStore::Curve, WarpAxis::Y); });

  // A line move's answer starts a re-read of the window's whole grid in two halves; the read-outs
  // change only after both are stored.
  e.Register(WarpStep::LineMove, [this] { RequestGridHalf(WarpStep::LineFirstHalf, 0); });
  e.Register(WarpStep::LineFirstHalf, [this, &s] {
    StoreWarpGridHalf(s.RxFrame(), s.Image, Window(), 0);
    RequestGridHalf(WarpStep::LineSecondHalf, WarpField::kHalf);
  });
  e.Register(WarpStep::LineSecondHalf, [this, &s] {
    StoreWarpGridHalf(s.RxFrame(), s.Image, Window(), WarpField::kHalf);
    s.ConversationStep = 0;
    // The cursor's point is read from the grid store directly and shown against
    // WarpField::kNeutral, Y first and then X.
    const Point p = GetPoint(s.Image.WarpGrid.Entry(Window()), PointIndex(Cursor()));
    ShowAxis(WarpAxis::Y, int{p.y} - WarpField::kNeutral);
    ShowAxis(WarpAxis::X, int{p.x} - WarpField::kNeutral);
    form_.SetBusyCursor(false);
    lattice_->update();
  });
}

void WarpPage::RegisterModeAndResetSteps() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = Session();
  // A mode change runs ModeSent, ModeCursor, then for grid modes GridRefresh and both grid halves;
  // WALL and corner modes end after the cursor's answer.
  e.Register(WarpStep::ModeSent, [this, &s] {
    s.ConversationStep = WarpStep::ModeCursor;
    form_.Builders().SendCursor();
  });
  e.Register(WarpStep::ModeCursor, [this, &s] {
    const WarpState state = State();
    if (state.warpMode == WarpModeCode::Wall || state.cornerMode) {
      EndModeChange();
      return;
    }
    s.ConversationStep = WarpStep::GridRefresh;
    ClearBuffer(s.TxBuffer);
    BuildWarpGridRefresh(s.TxFrame(), static_cast<uint16_t>(Window()));
    form_.Sender().SendFrame();
    RefreshWarpReadouts();
  });
  e.Register(WarpStep::GridRefresh, [this] { RequestGridHalf(WarpStep::GridFirstHalf, 0); });
  e.Register(WarpStep::GridFirstHalf, [this, &s] {
    StoreWarpGridHalf(s.RxFrame(), s.Image, Window(), 0);
    RequestGridHalf(WarpStep::GridSecondHalf, WarpField::kHalf);
  });
  e.Register(WarpStep::GridSecondHalf, [this, &s] {
    StoreWarpGridHalf(s.RxFrame(), s.Image, Window(), WarpField::kHalf);
    EndModeChange();
  });
  e.Register(WarpStep::ResetSent, [this, &s] {
    // The reset frame is reused with only its code changed, so the rest of the frame stays as
    // BuildWarpReset left it.
    s.TxFrame().SetCode(FrameCode::ReadWarpExtras);
    s.ConversationStep = WarpStep::Extras;
    form_.Sender().SendFrame();
  });
  e.Register(WarpStep::Extras, [this, &s] {
    StoreWarpExtras(s.RxFrame(), s.Image);
    // The cursor goes back to its default before it is sent, so the read-outs then show that
    // point.
    Cursor() = {};
    s.ConversationStep = WarpStep::ExtrasCursor;
    form_.Builders().SendCursor();
  });
  e.Register(WarpStep::ExtrasCursor, [this] { EndModeChange(); });
}

}  // namespace lumera
