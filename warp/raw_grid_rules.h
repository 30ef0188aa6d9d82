#pragma once

#include <cstdint>

#include "conversation/settings_image.h"
#include "link/frame.h"

namespace lumera {

// The conversation steps of the raw grid.
namespace RawGridStep {
inline constexpr uint32_t CursorOff = 2046;
inline constexpr uint32_t CellSelect = 2047;
inline constexpr uint32_t Adjust = 2048;
inline constexpr uint32_t Read = 2049;
}  // namespace RawGridStep

// What the third byte of a RawGridAdjust says.
namespace RawGridAxis {
inline constexpr uint8_t Y = 0;
inline constexpr uint8_t X = 1;
inline constexpr uint8_t ResetCell = 2;
}  // namespace RawGridAxis

inline constexpr uint8_t kRawGridNeutral = 50;

// The last cell of an output size: one cell per 16 pixels. A cell number is
// a byte, so a 4096-wide output stops at 255 rather than wrapping to 0.
uint8_t RawGridLimit(unsigned size);

struct RawGridLimits {
  uint8_t x = 255;
  uint8_t y = 255;
};
// The limits of a window's output; 255 each when its size is not known.
RawGridLimits RawGridLimitsFor(uint8_t modelByte, const uint8_t* windowSetupEntry);

// A cell kept within the limits.
RawGridCell ClampRawGridCell(RawGridCell cell, RawGridLimits limits);
// One cell on: a step past the limit stays on it, a step below 0 stays on 0.
RawGridCell StepRawGridCell(RawGridCell cell, int dX, int dY, RawGridLimits limits);

// The number of entries a window's grid holds: the box's count, at most 100.
unsigned RawGridCount(uint8_t storedCount);

// The X and Y values of a cell: the last entry for it wins; a cell without
// one reads as neutral.
struct RawGridValues {
  uint8_t x = kRawGridNeutral;
  uint8_t y = kRawGridNeutral;
};
RawGridValues RawGridValuesAt(const SettingsImage& image, unsigned window, RawGridCell cell);

// Requests, into a cleared frame: the cell select (WarpSelect 0xB4) and the
// value change of the selected cell.
void BuildRawGridSelect(FrameRef tx, uint8_t linkType, RawGridCell cell);
void BuildRawGridAdjust(FrameRef tx, uint8_t linkType, uint8_t axis, uint8_t value);
// The read of a window's grid over the previous request: only the FrameCode
// and the window change.
void SetReadRawGrid(FrameRef tx, uint32_t window);
// A ReadRawGrid answer into the window's count (at most 100) and entries.
void StoreRawGridReply(const FrameRef rx, SettingsImage& image, unsigned window);

}  // namespace lumera
