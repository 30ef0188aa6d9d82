#pragma once

#include <cstdint>

#include "conversation/settings_image.h"

namespace lumera {

// Warp mode codes as the box reports them. Every other code is shown as 2x2.
namespace WarpModeCode {
inline constexpr uint8_t Grid3x3 = 2;
inline constexpr uint8_t Grid5x3 = 3;
inline constexpr uint8_t Grid9x5 = 4;
inline constexpr uint8_t Grid17x9 = 5;
inline constexpr uint8_t Wall = 7;
}  // namespace WarpModeCode

inline bool IsGridMode(uint8_t warpMode) {
  return warpMode >= WarpModeCode::Grid3x3 && warpMode <= WarpModeCode::Grid17x9;
}

// What decides where the cursor goes and which point it stands on: the
// window's mode code and its 2x2 flag.
struct WarpState {
  uint8_t warpMode = 0;
  bool cornerMode = false;
};
WarpState WarpStateOf(const SettingsImage& image, unsigned window);

// Row x 17 + column.
uint16_t PointIndex(WarpCursorPos cursor);
// 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
unsigned CornerIndex(WarpCursorPos cursor);
// The curve point of the outline nearest the cursor's lattice place (0-11).
unsigned CurveIndex(WarpCursorPos cursor);
// The lattice place of a curve point.
WarpCursorPos CurvePosition(unsigned curveIndex);
// The lattice place of a corner.
WarpCursorPos CornerPosition(unsigned cornerIndex);

// The flags of the active columns and rows per table row (0-8).
inline constexpr unsigned kTableRows = 9;
extern const uint8_t kColumnActiveTable[kTableRows][WarpField::kColumns];
extern const uint8_t kRowActiveTable[kTableRows][WarpField::kRows];

enum class CursorAxis { Column, Row };
// The table row of a move along an axis, from the cursor before the move.
// A mode code without a row of its own uses row 1, like 2x2.
unsigned TableRow(WarpState state, CursorAxis axis, WarpCursorPos cursor);
// The table row of the mode itself, without the WALL raise.
unsigned ModeTableRow(WarpState state);

// One step of the cursor to the next active column or row, wrapping at the
// edges; delta is +1 or -1.
WarpCursorPos MoveCursorColumn(WarpCursorPos cursor, int delta, WarpState state);
WarpCursorPos MoveCursorRow(WarpCursorPos cursor, int delta, WarpState state);
WarpCursorPos MoveCursor(WarpCursorPos cursor, int dColumn, int dRow, WarpState state);

// Where the current point lives.
enum class PointStore { Corners, Curve, Grid };
struct PointRef {
  PointStore store = PointStore::Grid;
  unsigned index = 0;
  bool operator==(const PointRef&) const = default;
};
// The point the read-outs show: the corner in 2x2, the curve point in WALL,
// else the grid point under the cursor.
PointRef ReadoutPoint(WarpState state, WarpCursorPos cursor);
// The point a move changes and sends; corners also when the mode code is 0.
PointRef MovePoint(WarpState state, WarpCursorPos cursor);

// The value shown as zero.
uint16_t WarpReadoutBase(PointStore store);
// The largest value a move keeps.
uint16_t MoveLimit(PointStore store);
// A coordinate after a move by delta: below 0 becomes 0, an addition above the
// limit becomes the limit. A value from the box outside the range is moved
// from where it is.
uint16_t MovedValue(uint16_t value, int delta, uint16_t limit);

Point GetWarpPoint(const SettingsImage& image, unsigned window, PointRef ref);
void SetWarpPoint(SettingsImage& image, unsigned window, PointRef ref, Point p);

// The kind byte of a warp reset: 0 in 2x2, 2 in WALL, 1 for the grid.
uint8_t WarpResetKind(WarpState state);
// The line a line move names: the last point of the cursor's row for a row
// move, the cursor's column on row 8 for a column move.
uint8_t LineMoveLine(WarpCursorPos cursor, bool rowLine);

}  // namespace lumera
