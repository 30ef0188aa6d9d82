/*
 * Exercises cursor movement over the warp lattice of columns 0 to 16 and rows 0 to 8 for each warp
 * mode. It also checks the index maps between lattice places and the corner, curve and grid
 * stores, which stored point a read-out shows and which one a move edits, clamped value
 * arithmetic, and the settings-image accessors for warp points. The Reachable helper walks the
 * four unit moves from a start place, checks that every result stays inside the lattice and
 * collects the places seen. A mode's table is then proven by how many places it reaches.
 */
#include "warp/warp_cursor.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace lumera {
namespace {

// The constants are named after the lattice they give in these tests. Code 2 with the corner flag
// gives the four corners, code 2 without it gives 3 by 3, codes 3 to 5 give 5x3, 9x5 and the full
// 17x9, and code 7 gives the twelve curve points.
constexpr WarpState k2x2{2, true};
constexpr WarpState k3x3{2, false};
constexpr WarpState k5x3{3, false};
constexpr WarpState k9x5{4, false};
constexpr WarpState k17x9{5, false};
constexpr WarpState kWall{7, false};

// (column, row) as the lattice is written.
WarpCursorPos At(int column, int row) {
  // WarpCursorPos holds the row first and the column second, so At swaps its arguments into that
  // order.
  return {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
}
// Turns a position into a (column, row) pair so that places can be compared and kept in ordered
// sets.
std::pair<int, int> Cr(WarpCursorPos c) {
  return {c.column, c.row};
}

// Every place the cursor reaches from (0, 0) with the four cursor moves.
std::set<std::pair<int, int>> Reachable(WarpState state, WarpCursorPos from = At(0, 0)) {
  // The start is marked as seen before the walk, so it is counted even when no move leads back to
  // it.
  std::set<std::pair<int, int>> seen{Cr(from)};
  std::vector<WarpCursorPos> todo{from};
  while (!todo.empty()) {
    const WarpCursorPos c = todo.back();
    todo.pop_back();
    for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const WarpCursorPos n = MoveCursor(c, dc, dr, state);
      EXPECT_LT(n.column, WarpField::kColumns);
      EXPECT_LT(n.row, WarpField::kRows);
      // insert reports true only for a new place, so each place is expanded once and the walk
      // ends.
      if (seen.insert(Cr(n)).second) todo.push_back(n);
    }
  }
  return seen;
}

TEST(WarpCursor, EachModeReachesExactlyItsPoints) {
  const struct {
    WarpState state;
    std::size_t count;
  } cases[] = {{k2x2, 4}, {k3x3, 9}, {k5x3, 15}, {k9x5, 45}, {k17x9, 153}, {kWall, 12}};
  for (const auto& c : cases)
    EXPECT_EQ(Reachable(c.state).size(), c.count) << int(c.state.warpMode);

  std::set<std::pair<int, int>> curve;
  // CurvePosition and CurveIndex must invert each other over every curve point, and the places
  // they give must be exactly what the WALL walk reaches.
  for (unsigned i = 0; i < WarpField::kCurvePoints; ++i) {
    EXPECT_EQ(CurveIndex(CurvePosition(i)), i);
    curve.insert(Cr(CurvePosition(i)));
  }
  EXPECT_EQ(Reachable(kWall), curve);
  EXPECT_EQ(Reachable(k2x2), (std::set<std::pair<int, int>>{{0, 0}, {16, 0}, {0, 8}, {16, 8}}));
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(CornerIndex(CornerPosition(i)), i);
}

TEST(WarpCursor, StepsAndWraps) {
  const struct {
    WarpState state;
    WarpCursorPos from;
    int dc, dr;
    WarpCursorPos to;
  } cases[] = {
      {k3x3, At(8, 0), 1, 0, At(16, 0)},
      {k3x3, At(16, 0), 1, 0, At(0, 0)},
      {k3x3, At(0, 0), -1, 0, At(16, 0)},
      {k3x3, At(0, 0), 0, -1, At(0, 8)},
      {k9x5, At(0, 0), 1, 0, At(2, 0)},
      {k9x5, At(0, 0), 0, 1, At(0, 2)},
      {k9x5, At(4, 2), -1, 0, At(2, 2)},
      {k5x3, At(12, 4), 1, 0, At(16, 4)},
      {kWall, At(0, 4), 1, 0, At(16, 4)},
      {kWall, At(4, 0), 0, 1, At(4, 8)},
      {kWall, At(4, 8), 0, 1, At(4, 0)},
      {kWall, At(0, 0), 0, 1, At(0, 4)},
      {kWall, At(0, 4), 0, 1, At(0, 8)},
      {kWall, At(16, 4), 1, 0, At(0, 4)},
      {kWall, At(8, 8), 0, -1, At(8, 0)},
      {k2x2, At(0, 0), 1, 0, At(16, 0)},
      {k2x2, At(16, 8), 0, 1, At(16, 0)},
      // WALL chosen while the cursor stands where WALL has no point.
      {kWall, At(2, 2), 1, 0, At(4, 2)},
      {kWall, At(4, 2), 0, 1, At(4, 8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cr(MoveCursor(c.from, c.dc, c.dr, c.state)), Cr(c.to))
        << "mode " << int(c.state.warpMode) << " from " << int(c.from.column) << ","
        << int(c.from.row) << " by " << c.dc << "," << c.dr;
  }
  // Places off the curve still map to a curve index: (2, 2) gives 0 and (4, 2) gives 1. This is
  // why the last two step cases move as if the cursor stood on those curve points.
  EXPECT_EQ(CurveIndex(At(2, 2)), 0u);
  EXPECT_EQ(CurveIndex(At(4, 2)), 1u);
  EXPECT_EQ(CornerIndex(At(16, 0)), 1u);
  // The grid index is row × 17 + column: (16, 0) gives 16 and (8, 4) gives 4 × 17 + 8 = 76.
  EXPECT_EQ(PointIndex(At(16, 0)), 16);
  EXPECT_EQ(PointIndex(At(8, 4)), 76);
}

TEST(WarpCursor, SeventeenByNineVisitsEveryColumnAndRowInTurn) {
  WarpCursorPos c = At(0, 0);
  for (int column = 1; column <= 16; ++column) {
    c = MoveCursorColumn(c, 1, k17x9);
    EXPECT_EQ(c.column, column);
  }
  c = At(0, 0);
  for (int row = 1; row <= 8; ++row) EXPECT_EQ((c = MoveCursorRow(c, 1, k17x9)).row, row);
  for (int row = 7; row >= 0; --row) EXPECT_EQ((c = MoveCursorRow(c, -1, k17x9)).row, row);
  // Moving up from row 0 wraps to row 8.
  EXPECT_EQ(MoveCursorRow(c, -1, k17x9).row, 8);
}

TEST(WarpCursor, ModeCodesWithoutATableRowNeverLeaveTheLattice) {
  // A code above 8 (from a reply or a file) walks like 2x2.
  EXPECT_EQ(Reachable({9, false}).size(), 4u);
  EXPECT_EQ(Reachable({255, false}).size(), 4u);
  // An unknown code such as 200 is looked up in table row 1.
  EXPECT_EQ(TableRow({200, false}, CursorAxis::Column, At(0, 0)), 1u);
  // Row 6 has no active column beyond 12 and no row beyond 4: the cursor
  // stops on the last column and row instead of running off the lattice.
  EXPECT_EQ(Cr(MoveCursor(At(13, 5), 1, 1, {6, false})), Cr(At(16, 8)));
  // From (0, 0), a diagonal move under code 6 lands on (4, 4), so that code steps by 4 on both
  // axes.
  EXPECT_EQ(Cr(MoveCursor(At(0, 0), 1, 1, {6, false})), Cr(At(4, 4)));
}

// Place (16, 4) is corner 3, curve point 6 and grid index 4 × 17 + 16 = 84. The read-out store and
// the move store can differ, as code 0 without the flag shows.
TEST(WarpCursor, WhichPointTheReadoutsShowAndAMoveChanges) {
  const WarpCursorPos c = At(16, 4);
  EXPECT_EQ(ReadoutPoint(k2x2, c), (PointRef{PointStore::Corners, 3}));
  EXPECT_EQ(ReadoutPoint(kWall, c), (PointRef{PointStore::Curve, 6}));
  EXPECT_EQ(ReadoutPoint(k9x5, c), (PointRef{PointStore::Grid, 84}));
  // Code 0 without the flag: the read-outs show the grid point, a move acts
  // on the corner.
  EXPECT_EQ(ReadoutPoint({0, false}, c), (PointRef{PointStore::Grid, 84}));
  EXPECT_EQ(MovePoint({0, false}, c), (PointRef{PointStore::Corners, 3}));
  EXPECT_EQ(MovePoint({2, true}, c), (PointRef{PointStore::Corners, 3}));
  EXPECT_EQ(MovePoint(kWall, c), (PointRef{PointStore::Curve, 6}));
  // Curve values have a base of 1200, and corner and grid values a base of 600.
  EXPECT_EQ(WarpReadoutBase(PointStore::Curve), 1200);
  EXPECT_EQ(WarpReadoutBase(PointStore::Corners), 600);
  EXPECT_EQ(WarpReadoutBase(PointStore::Grid), 600);
}

// Upward moves clamp at the store's limit, 1200 for grid and corners and 2400 for the curve.
// Downward moves clamp only at zero. So a value already above the limit keeps dropping by the
// delta (1300 − 8 = 1292, 65535 − 8 = 65527), but rising by even 1 snaps it to the limit.
TEST(WarpCursor, MovesClampAtZeroAndTheLimit) {
  const struct {
    uint16_t value;
    int delta;
    PointStore store;
    uint16_t moved;
  } cases[] = {
      {4, -8, PointStore::Grid, 0},          {1196, 8, PointStore::Grid, 1200},
      {2398, 8, PointStore::Curve, 2400},    {1196, 8, PointStore::Corners, 1200},
      {0, -8, PointStore::Grid, 0},          {1200, 8, PointStore::Grid, 1200},
      {1300, -8, PointStore::Grid, 1292},    {1300, 1, PointStore::Grid, 1200},
      {600, -1, PointStore::Grid, 599},      {2000, 64, PointStore::Curve, 2064},
      {65535, -8, PointStore::Curve, 65527},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MovedValue(c.value, c.delta, MoveLimit(c.store)), c.moved)
        << c.value << " by " << c.delta;
}

TEST(WarpCursor, PointsOfEachStoreInTheImage) {
  SettingsImage image;
  // All three stores are written in window 2, then each is read back from that window's entry.
  SetWarpPoint(image, 2, {PointStore::Grid, 76}, {1, 2});
  SetWarpPoint(image, 2, {PointStore::Corners, 3}, {3, 4});
  SetWarpPoint(image, 2, {PointStore::Curve, 11}, {5, 6});
  EXPECT_EQ(GetPoint(image.WarpGrid.Entry(2), 76), (Point{1, 2}));
  EXPECT_EQ(GetPoint(image.WarpCorners.Entry(2), 3), (Point{3, 4}));
  EXPECT_EQ(GetPoint(image.WarpCurve.Entry(2), 11), (Point{5, 6}));
  // An index past the store neither reads nor writes.
  const SettingsImage before = image;
  // There are four corners and twelve curve points, so corner 4 and curve 12 lie past the store.
  // The write changes nothing, and the read gives (0, 0).
  SetWarpPoint(image, 2, {PointStore::Corners, 4}, {9, 9});
  EXPECT_EQ(image, before);
  EXPECT_EQ(GetWarpPoint(image, 2, {PointStore::Curve, 12}), (Point{0, 0}));

  // WarpStateOf reads a window's mode byte and corner flag from the byte at the window's index in
  // each block.
  image.WarpMode.bytes[1] = 7;
  image.CornerModeFlag.bytes[1] = 1;
  EXPECT_TRUE(WarpStateOf(image, 1).cornerMode);
  EXPECT_EQ(WarpStateOf(image, 1).warpMode, 7);
  // The reset kind is 0 whenever the corner flag is set, 2 for WALL, and 1 for other codes
  // including 0.
  EXPECT_EQ(WarpResetKind({7, true}), 0);
  EXPECT_EQ(WarpResetKind(kWall), 2);
  EXPECT_EQ(WarpResetKind(k17x9), 1);
  EXPECT_EQ(WarpResetKind({0, false}), 1);
  // The results equal the grid index of the last point of row 4 (4 × 17 + 16 = 84) and of the last
  // point of column 8 (8 × 17 + 8 = 144).
  EXPECT_EQ(LineMoveLine(At(8, 4), true), 84);
  EXPECT_EQ(LineMoveLine(At(8, 4), false), 144);
}

}  // namespace
}  // namespace lumera
