/*
 * Maps the warp cursor's place on the lattice to the point it edits, and moves it through the
 * places that the window's mode makes reachable. WarpStateOf reads the mode code and the 2x2 flag
 * from the settings image. ModeTableRow and TableRow turn that state into a row of the two
 * active-place tables, and Step walks that row for MoveCursorColumn and MoveCursorRow.
 * ReadoutPoint and MovePoint pick the corner, curve or grid store and the index under the cursor;
 * GetWarpPoint and SetWarpPoint reach that point in the window's block through StoreOf. The other
 * helpers give the value limits, the reset kind and the line index that the warp frames carry.
 */
#include "warp/warp_cursor.h"

namespace lumera {

namespace {

// These are the indices of the far edges: a 2x2 corner sits at column 0 or kLastColumn and at row
// 0 or kLastRow.
constexpr int kLastColumn = WarpField::kColumns - 1;
constexpr int kLastRow = WarpField::kRows - 1;
// The rows a mode code without a row of its own uses: 2x2.
constexpr unsigned kCornerRow = 1;
// WALL uses table row 7, and row 8 for moves that TableRow raises, so kTableRows must stay above
// 8.
constexpr unsigned kWallRow = 7;

// Indexed by curve point, this gives each point's lattice place, row first, on every fourth row
// and column of the outline; CurveIndex inverts it for those places.
constexpr WarpCursorPos kCurvePositions[WarpField::kCurvePoints] = {
    {0, 0},  {0, 4}, {0, 8}, {0, 12}, {0, 16}, {4, 0},
    {4, 16}, {8, 0}, {8, 4}, {8, 8},  {8, 12}, {8, 16},
};

}  // namespace

// clang-format off
const uint8_t kColumnActiveTable[kTableRows][WarpField::kColumns] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
};
const uint8_t kRowActiveTable[kTableRows][WarpField::kRows] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 1, 0, 1, 0, 1, 0, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 1, 0, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, 0, 0, 1},
};
// clang-format on

WarpState WarpStateOf(const SettingsImage& image, unsigned window) {
  // Only the first byte of each per-window entry is read, and any nonzero flag byte counts as 2x2.
  return {image.WarpMode.Entry(window)[0], image.CornerModeFlag.Entry(window)[0] != 0};
}

uint16_t PointIndex(WarpCursorPos c) {
  // The index is row-major over the full lattice in every mode, e.g. row 2 column 3 gives 2 * 17 +
  // 3 = 37.
  return static_cast<uint16_t>(c.row * WarpField::kColumns + c.column);
}

unsigned CornerIndex(WarpCursorPos c) {
  // Any column or row past 0 counts as the far side, so row 8 column 16 gives 1 + 2 = 3 and row 3
  // column 0 gives 2.
  return (c.column > 0 ? 1u : 0u) + (c.row > 0 ? 2u : 0u);
}

unsigned CurveIndex(WarpCursorPos c) {
  // The outline's places are packed five per row band, then the three inner places of the middle
  // band are dropped: row 4 column 16 gives 5 + 4 = 9, less 3 is 6, and row 8 column 0 gives 10 -
  // 3 = 7, matching kCurvePositions.
  const unsigned sum = (c.row / 4u) * 5u + c.column / 4u;
  const unsigned index = sum > 5 ? sum - 3 : sum;
  // Only a cursor outside the lattice could reach past the last point.
  return index < WarpField::kCurvePoints ? index : WarpField::kCurvePoints - 1;
}

WarpCursorPos CurvePosition(unsigned curveIndex) {
  // An out-of-range index reads the last point rather than running past the array.
  return kCurvePositions[curveIndex < WarpField::kCurvePoints ? curveIndex
                                                              : WarpField::kCurvePoints - 1];
}

WarpCursorPos CornerPosition(unsigned cornerIndex) {
  // Bit 1 picks the bottom row and bit 0 the right column, the reverse of CornerIndex; higher bits
  // are ignored, so 4 maps like 0.
  return {static_cast<uint8_t>(cornerIndex & 2 ? kLastRow : 0),
          static_cast<uint8_t>(cornerIndex & 1 ? kLastColumn : 0)};
}

unsigned ModeTableRow(WarpState state) {
  // The 2x2 flag wins over any mode code; codes 0 and 1 use their own table rows, and a code of 9
  // or more falls back to row 1.
  if (state.cornerMode) return kCornerRow;
  return state.warpMode < kTableRows ? state.warpMode : kCornerRow;
}

unsigned TableRow(WarpState state, CursorAxis axis, WarpCursorPos c) {
  const unsigned t = ModeTableRow(state);
  // Only WALL varies with the cursor: a column move from row 4, or a row move from column 4, 8 or
  // 12, uses table row 8 instead of 7.
  if (t != kWallRow) return t;
  if (axis == CursorAxis::Column) return c.row == 4 ? t + 1 : t;
  return c.column == 4 || c.column == 8 || c.column == 12 ? t + 1 : t;
}

namespace {

// One step along an axis of `count` places; the wrapped-to place is taken
// without consulting the table.
int Step(int place, int delta, int count, const uint8_t* active) {
  // Wrapping is decided before any search, so a step off either edge lands on the opposite edge
  // even if that place is inactive; e.g. place 16 of 17 with delta +1 becomes 0.
  place += delta;
  if (place < 0) return count - 1;
  if (place > count - 1) return 0;
  // The search runs in the direction of the move. A backward search stops at place 0 whether it is
  // active or not, and a delta of 0 leaves the place unchanged.
  if (delta > 0) {
    while (place < count && !active[place]) ++place;
  } else if (delta < 0) {
    while (place > 0 && !active[place]) --place;
  }
  // A table row without an active place beyond the cursor runs off the end;
  // the cursor then stands on the last place.
  return place < count ? place : count - 1;
}

}  // namespace

WarpCursorPos MoveCursorColumn(WarpCursorPos c, int delta, WarpState state) {
  // The table row comes from the cursor before the move, so in WALL it depends on the row the
  // cursor is leaving.
  const unsigned t = TableRow(state, CursorAxis::Column, c);
  c.column =
      static_cast<uint8_t>(Step(c.column, delta, WarpField::kColumns, kColumnActiveTable[t]));
  return c;
}

WarpCursorPos MoveCursorRow(WarpCursorPos c, int delta, WarpState state) {
  const unsigned t = TableRow(state, CursorAxis::Row, c);
  c.row = static_cast<uint8_t>(Step(c.row, delta, WarpField::kRows, kRowActiveTable[t]));
  return c;
}

WarpCursorPos MoveCursor(WarpCursorPos c, int dColumn, int dRow, WarpState state) {
  // The column moves first, and the row move then takes its table row from the moved cursor, which
  // matters in WALL.
  if (dColumn != 0) c = MoveCursorColumn(c, dColumn, state);
  if (dRow != 0) c = MoveCursorRow(c, dRow, state);
  return c;
}

PointRef ReadoutPoint(WarpState state, WarpCursorPos c) {
  // The order of these checks matches LayOutLattice: the 2x2 flag first, then WALL, then the grid
  // point.
  if (state.cornerMode) return {PointStore::Corners, CornerIndex(c)};
  if (state.warpMode == WarpModeCode::Wall) return {PointStore::Curve, CurveIndex(c)};
  return {PointStore::Grid, PointIndex(c)};
}

PointRef MovePoint(WarpState state, WarpCursorPos c) {
  // With mode code 0 and no 2x2 flag, the read-outs show the grid point under the cursor, but a
  // move edits the corner that CornerIndex gives; e.g. a cursor at row 8 column 0 edits corner 2.
  if (state.warpMode == 0) return {PointStore::Corners, CornerIndex(c)};
  return ReadoutPoint(state, c);
}

uint16_t WarpReadoutBase(PointStore store) {
  return store == PointStore::Curve ? WarpField::kCurveNeutral : WarpField::kNeutral;
}

uint16_t MoveLimit(PointStore store) {
  return store == PointStore::Curve ? 2400 : 1200;
}

// Worked: 1190 + 20 with limit 1200 gives 1200, and 5 - 10 gives 0. A delta of 0 returns a value
// above the limit unchanged, while any rise from such a value drops it to the limit.
uint16_t MovedValue(uint16_t value, int delta, uint16_t limit) {
  const int moved = int{value} + delta;
  if (delta < 0) return static_cast<uint16_t>(moved < 0 ? 0 : moved);
  if (delta > 0) return static_cast<uint16_t>(moved > limit ? limit : moved);
  return value;
}

namespace {

// The entry of the point's block and how many points it holds; for the image
// and for a const image alike.
template <typename Image>
auto StoreOf(Image& image, unsigned window, PointStore store) {
  // The entry type is deduced from the image, so a const image yields a read-only entry and one
  // template serves both GetWarpPoint and SetWarpPoint.
  struct {
    decltype(image.WarpGrid.Entry(0)) entry;
    unsigned count;
  } out{image.WarpGrid.Entry(window), WarpField::kSlots};
  if (store == PointStore::Corners) out = {image.WarpCorners.Entry(window), WarpField::kCorners};
  if (store == PointStore::Curve) out = {image.WarpCurve.Entry(window), WarpField::kCurvePoints};
  return out;
}

}  // namespace

Point GetWarpPoint(const SettingsImage& image, unsigned window, PointRef ref) {
  const auto b = StoreOf(image, window, ref.store);
  // An index at or past the store's count reads as a default Point, and SetWarpPoint drops a write
  // to such an index.
  return ref.index < b.count ? GetPoint(b.entry, ref.index) : Point{};
}

void SetWarpPoint(SettingsImage& image, unsigned window, PointRef ref, Point p) {
  const auto b = StoreOf(image, window, ref.store);
  if (ref.index < b.count) SetPoint(b.entry, ref.index, p);
}

uint8_t WarpResetKind(WarpState state) {
  if (state.cornerMode) return 0;
  // The 2x2 flag takes precedence over the WALL code, as it does in ReadoutPoint.
  return state.warpMode == WarpModeCode::Wall ? 2 : 1;
}

uint8_t LineMoveLine(WarpCursorPos c, bool rowLine) {
  // Both forms give the PointIndex of the line's last point: row 3 gives 3 * 17 + 16 = 67, and a
  // column gives that column on the last row.
  if (rowLine) return static_cast<uint8_t>(c.row * WarpField::kColumns + kLastColumn);
  return static_cast<uint8_t>(c.column + kLastRow * WarpField::kColumns);
}

}  // namespace lumera
