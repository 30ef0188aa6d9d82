/*
 * Pure raw-grid helpers. They turn a window's output size into cell limits, step and clamp a cell
 * within them, and look up a cell's values in the settings image. They also fill the cell-select,
 * adjust and read frames, and store a read reply into the image.
 */
#include "warp/raw_grid_rules.h"

#include "link/frame_codes.h"
#include "pages/timing_table.h"

namespace lumera {

namespace {
constexpr unsigned kCellSize = 16;
constexpr unsigned kLargestCell = 255;
}  // namespace

uint8_t RawGridLimit(unsigned size) {
  if (size == 0) return 1;
  // One cell covers 16 pixels: 1920 gives 1919/16+1 = 120, and 4096 gives 256, capped at 255. Size
  // 0 returns 1.
  const unsigned limit = (size - 1) / kCellSize + 1;
  return static_cast<uint8_t>(limit < kLargestCell ? limit : kLargestCell);
}

RawGridLimits RawGridLimitsFor(uint8_t modelByte, const uint8_t* entry) {
  const auto size = WindowOutputSize(modelByte, entry);
  // An unknown size returns the defaults, 255 each.
  if (!size) return {};
  return {RawGridLimit(size->width), RawGridLimit(size->height)};
}

RawGridCell ClampRawGridCell(RawGridCell cell, RawGridLimits limits) {
  if (cell.column > limits.x) cell.column = limits.x;
  if (cell.row > limits.y) cell.row = limits.y;
  return cell;
}

namespace {
uint8_t Step(uint8_t place, int delta, uint8_t limit) {
  // Any positive delta moves only one cell, and a place already above the limit is pulled back to
  // it.
  if (delta > 0) return place >= limit ? limit : static_cast<uint8_t>(place + 1);
  if (delta < 0) return place == 0 ? 0 : static_cast<uint8_t>(place - 1);
  return place;
}
}  // namespace

RawGridCell StepRawGridCell(RawGridCell cell, int dX, int dY, RawGridLimits limits) {
  return {Step(cell.column, dX, limits.x), Step(cell.row, dY, limits.y)};
}

unsigned RawGridCount(uint8_t storedCount) {
  return storedCount < RawGridField::kMaxEntries ? storedCount : RawGridField::kMaxEntries;
}

RawGridValues RawGridValuesAt(const SettingsImage& image, unsigned window, RawGridCell cell) {
  RawGridValues v;
  const uint8_t* entries = image.RawGrid.Entry(window);
  const unsigned count = RawGridCount(image.RawGridInfo.Entry(window)[0]);
  // The loop never stops early, so a later matching entry overwrites an earlier one.
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t* e = entries + 4 * i;
    if (Get(e, RawGridField::CellX) != cell.column || Get(e, RawGridField::CellY) != cell.row)
      continue;
    v.x = Get(e, RawGridField::XValue);
    v.y = Get(e, RawGridField::YValue);
  }
  return v;
}

void BuildRawGridSelect(FrameRef tx, uint8_t linkType, RawGridCell cell) {
  tx.SetCode(FrameCode::WarpSelect);
  tx.SetU8(8, SubCode::RawGridCell);
  tx.SetU8(9, linkType);
  tx.SetU8(10, cell.column);
  tx.SetU8(11, cell.row);
}

void BuildRawGridAdjust(FrameRef tx, uint8_t linkType, uint8_t axis, uint8_t value) {
  tx.SetCode(FrameCode::RawGridAdjust);
  tx.SetU8(8, SubCode::RawGridAdjust);
  tx.SetU8(9, linkType);
  tx.SetU8(10, axis);
  tx.SetU8(11, value);
}

void SetReadRawGrid(FrameRef tx, uint32_t window) {
  tx.SetCode(FrameCode::ReadRawGrid);
  tx.SetU32(8, window);
}

void StoreRawGridReply(const FrameRef rx, SettingsImage& image, unsigned window) {
  // The stored count is capped at 100 before it is kept; the entries are copied from byte 12 on.
  image.RawGridInfo.Entry(window)[0] = static_cast<uint8_t>(RawGridCount(rx.U8(8)));
  rx.CopyOut(12, image.RawGrid.Entry(window), RawGridField::kUsedBytes);
}

}  // namespace lumera
