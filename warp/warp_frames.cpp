/*
 * Builds the warp page's outgoing frames in a caller's buffer and copies warp data from reply
 * frames into the settings image. PointWriteOf picks the frame code, sub-code and answer step for
 * one coordinate of a corner, curve or grid point, and BuildPointWrite lays that coordinate out
 * behind them. Line moves and warp resets share the register-write head from RegisterHead and
 * differ only in register and trailing bytes. The Store functions copy raw bytes at fixed reply
 * offsets into the window's grid or curve, or into the mode, corner and curve blocks of all
 * windows.
 */
#include "warp/warp_frames.h"

#include "link/frame_codes.h"

namespace lumera {

namespace {

constexpr uint8_t kLineMoveRegister = 0xB3;
constexpr uint8_t kWarpResetRegister = 0xB2;
constexpr uint8_t kRegisterBank = 2;

// RegisterWrite head: window, count of bytes from byte 12 on, bank, 0,
// register.
void RegisterHead(FrameRef tx, uint8_t window, uint8_t count, uint8_t reg) {
  tx.SetCode(FrameCode::RegisterWrite);
  tx.SetU8(8, window);
  // The count covers the register byte at 12 and everything after it: a line move writes bytes 12
  // to 17, giving 6, and a reset writes bytes 12 to 14, giving 3.
  tx.SetU8(9, count);
  tx.SetU8(10, kRegisterBank);
  tx.SetU8(11, 0);
  tx.SetU8(12, reg);
}

}  // namespace

PointWrite PointWriteOf(PointStore store, WarpAxis axis) {
  const bool y = axis == WarpAxis::Y;
  switch (store) {
    case PointStore::Corners:
      // Each store has its own code and sub-code per axis; the step tells the caller which answer
      // to expect.
      return y ? PointWrite{FrameCode::WarpCornerY, SubCode::WarpCornerY, WarpStep::CornerY}
               : PointWrite{FrameCode::WarpCornerX, SubCode::WarpCornerX, WarpStep::CornerX};
    case PointStore::Curve:
      return y ? PointWrite{FrameCode::WarpCurveY, SubCode::WarpCurveY, WarpStep::CurveY}
               : PointWrite{FrameCode::WarpCurveX, SubCode::WarpCurveX, WarpStep::CurveX};
    case PointStore::Grid:
      // Grid breaks out to the shared return below, which also handles any store value the switch
      // does not list.
      break;
  }
  return y ? PointWrite{FrameCode::WarpPointY, SubCode::WarpPointY, WarpStep::PointY}
           : PointWrite{FrameCode::WarpPointX, SubCode::WarpPointX, WarpStep::PointX};
}

void BuildPointWrite(FrameRef tx, PointStore store, WarpAxis axis, uint8_t linkType,
                     unsigned corner, uint16_t value) {
  const PointWrite w = PointWriteOf(store, axis);
  tx.SetCode(w.code);
  tx.SetU8(8, w.subCode);
  tx.SetU8(9, linkType);
  // A corner write puts the corner index at byte 10 and a zero pad at 11, which pushes the value
  // to byte 12. Curve and grid writes carry no index and put the value straight at byte 10.
  if (store == PointStore::Corners) {
    tx.SetU8(10, static_cast<uint8_t>(corner));
    tx.SetU8(11, 0);
    tx.SetU16(12, value);
  } else {
    tx.SetU16(10, value);
  }
}

void BuildLineMove(FrameRef tx, const LineMoveRequest& r) {
  RegisterHead(tx, r.window, 6, kLineMoveRegister);
  // The axis and the three flags each go out as a 1 or 0 byte, with Y sent as 1.
  tx.SetU8(13, r.axis == WarpAxis::Y ? 1 : 0);
  tx.SetU8(14, r.line);
  tx.SetU8(15, r.forward ? 1 : 0);
  tx.SetU8(16, r.step);
  tx.SetU8(17, r.rowLine ? 1 : 0);
}

void BuildWarpReset(FrameRef tx, uint8_t window, uint8_t linkType, uint8_t kind) {
  RegisterHead(tx, window, 3, kWarpResetRegister);
  tx.SetU8(13, linkType);
  tx.SetU8(14, kind);
}

void BuildWarpGridRefresh(FrameRef tx, uint16_t window) {
  tx.SetCode(FrameCode::WarpGridRefresh);
  tx.SetU16(8, window);
}

void SetReadWarpGrid(FrameRef tx, uint16_t window, uint16_t first) {
  tx.SetCode(FrameCode::ReadWarpGrid);
  tx.SetU16(8, window);
  tx.SetU16(10, first);
}

void StoreWarpGridHalf(const FrameRef rx, SettingsImage& image, unsigned window, unsigned first) {
  // A first above kHalf is ignored. Any other first copies 4 * kHalf bytes, four per point, from
  // reply byte 12 into the window's grid entry starting 4 * first bytes in.
  if (first > WarpField::kHalf) return;
  rx.CopyOut(12, image.WarpGrid.Entry(window) + 4 * first, 4 * WarpField::kHalf);
}

void StoreWarpExtras(const FrameRef rx, SettingsImage& image) {
  // Each call copies whole arrays for every window at fixed reply offsets, so the reply must hold
  // each block in full.
  rx.CopyOut(8, image.WarpMode.Data(), image.WarpMode.kSize);
  rx.CopyOut(12, image.WarpCorners.Data(), image.WarpCorners.kSize);
  rx.CopyOut(76, image.WarpCurve.Data(), image.WarpCurve.kSize);
}

void StoreWarpCurve(const FrameRef rx, SettingsImage& image, unsigned window) {
  // Only this window's curve entry is replaced, taken from reply byte 8.
  rx.CopyOut(8, image.WarpCurve.Entry(window), image.WarpCurve.kEntrySize);
}

}  // namespace lumera
