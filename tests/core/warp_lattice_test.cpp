/*
 * Tests LayOutLattice, which turns one window's warp points and the cursor into view marks and
 * connecting lines. It also tests LatticeHit for presses and NextDragMove for drags. The fixture
 * resets every window to defaults and uses a 400 by 300 view. Lay sets the warp state, lays out
 * window 1 and returns the refreshed layout, and MarkAt finds a mark by its lattice place.
 */
#include "warp/warp_lattice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace lumera {
namespace {

class WarpLatticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With default values every point sits at its neutral place on the outline, which the position
    // tests depend on.
    for (unsigned w = 0; w < kWindows; ++w) ResetWindowDefaults(image, tools, w);
    in.viewWidth = 400;
    in.viewHeight = 300;
  }
  const LatticeLayout& Lay(uint8_t mode, bool corner = false) {
    in.state = {mode, corner};
    LayOutLattice(in, image, 1, layout);
    return layout;
  }
  // Returns null when the current mode draws no point at that place.
  const LatticeMark* MarkAt(int column, int row) {
    for (std::size_t i = 0; i < layout.markCount; ++i)
      if (layout.marks[i].place.column == column && layout.marks[i].place.row == row)
        return &layout.marks[i];
    return nullptr;
  }

  SettingsImage image;
  std::array<WindowToolState, kWindows> tools{};
  LatticeInput in;
  LatticeLayout layout;
};

// A grid of c columns and r rows has c(r − 1) + r(c − 1) lines, for example 17 × 8 + 9 × 16 = 280
// and 9 × 4 + 5 × 8 = 76. The twelve curve points and the four corners each give as many lines as
// points. Code 0 with the flag and the unknown code 9 both draw the corners.
TEST_F(WarpLatticeTest, EachModeDrawsTheCursorsPointsAndTheirNeighbourLines) {
  const struct {
    uint8_t mode;
    bool corner;
    std::size_t points;
    std::size_t lines;
  } cases[] = {{2, true, 4, 4},      {2, false, 9, 12},  {3, false, 15, 22}, {4, false, 45, 76},
               {5, false, 153, 280}, {7, false, 12, 12}, {0, true, 4, 4},    {9, false, 4, 4}};
  for (const auto& c : cases) {
    Lay(c.mode, c.corner);
    EXPECT_EQ(layout.markCount, c.points) << int(c.mode);
    EXPECT_EQ(layout.lineCount, c.lines) << int(c.mode);
    std::set<std::pair<int, int>> places;
    for (std::size_t i = 0; i < layout.markCount; ++i)
      places.insert({layout.marks[i].place.column, layout.marks[i].place.row});
    EXPECT_EQ(places.size(), c.points) << "each point once";
    for (std::size_t i = 0; i < layout.lineCount; ++i) {
      const LatticeMark& a = layout.marks[layout.lines[i].from];
      const LatticeMark& b = layout.marks[layout.lines[i].to];
      // Curve and corner lines may run diagonally, so only grid lines must share a row or a
      // column.
      EXPECT_TRUE(a.place.column == b.place.column || a.place.row == b.place.row || c.mode == 7 ||
                  c.corner)
          << "grid lines join neighbours in a row or column";
    }
  }
}

TEST_F(WarpLatticeTest, NeutralPointsSitOnTheOutlineOfTheOutputsAspect) {
  Lay(5);
  // 400 x 300 view, 72 %: the 16:9 outline is 288 wide and 162 high.
  EXPECT_DOUBLE_EQ(layout.outlineWidth, 288);
  EXPECT_DOUBLE_EQ(layout.outlineHeight, 162);
  EXPECT_DOUBLE_EQ(layout.outlineLeft, 56);
  EXPECT_DOUBLE_EQ(layout.outlineTop, 69);
  // Neutral places map linearly onto the outline. Column 4 of 16 lies 288 / 4 = 72 in from the
  // left, and row 2 of 8 lies 162 / 4 = 40.5 down from the top.
  EXPECT_DOUBLE_EQ(MarkAt(0, 0)->x, 56);
  EXPECT_DOUBLE_EQ(MarkAt(16, 8)->x, 56 + 288);
  EXPECT_DOUBLE_EQ(MarkAt(16, 8)->y, 69 + 162);
  EXPECT_DOUBLE_EQ(MarkAt(4, 2)->x, 56 + 72);
  EXPECT_DOUBLE_EQ(MarkAt(4, 2)->y, 69 + 40.5);

  // Swapping the output's width and height turns the outline upright.
  in.outputWidth = 1080;
  in.outputHeight = 1920;
  Lay(5);
  EXPECT_GT(layout.outlineHeight, layout.outlineWidth) << "a portrait output";
}

TEST_F(WarpLatticeTest, ValuesShiftPointsAtOneOutputPixelPerUnit) {
  // One value unit is one output pixel, scaled by outline width over output width: 288 / 1920 =
  // 0.15 view pixels.
  const double scale = 288.0 / 1920;
  // Grid point 76 is the centre (8, 4), moved 200 units right and 100 up from the neutral 600.
  SetPoint(image.WarpGrid.Entry(1), 76, {600 + 200, 600 - 100});
  SetPoint(image.WarpCurve.Entry(1), 6, {1200 - 400, 1200});
  SetPoint(image.WarpCorners.Entry(1), 0, {0, 0});
  SetPoint(image.WarpCorners.Entry(1), 3, {1200, 1200});
  Lay(2);
  EXPECT_DOUBLE_EQ(MarkAt(8, 4)->x, 56 + 144 + 200 * scale);
  EXPECT_DOUBLE_EQ(MarkAt(8, 4)->y, 69 + 81 - 100 * scale);
  Lay(7);
  EXPECT_DOUBLE_EQ(MarkAt(16, 4)->x, 56 + 288 - 400 * scale);
  EXPECT_DOUBLE_EQ(MarkAt(16, 4)->y, 69 + 81);
  // Corners pulled fully out land on the view's edges.
  SetPoint(image.WarpCorners.Entry(1), 1, {600 + 300, 600 - 300});
  Lay(2, true);
  EXPECT_DOUBLE_EQ(MarkAt(16, 0)->x, 56 + 288 + 300 * scale);
  EXPECT_DOUBLE_EQ(MarkAt(16, 0)->y, 69 - 300 * scale);
  EXPECT_DOUBLE_EQ(MarkAt(0, 0)->x, 0) << "beyond the view: on its edge";
  // A value of 65535 is held inside the view, on its last pixel: width − 1 and height − 1.
  SetPoint(image.WarpCorners.Entry(1), 3, {65535, 65535});
  SetPoint(image.WarpCorners.Entry(1), 0, {0, 0});
  in.viewWidth = 200;
  in.viewHeight = 100;
  Lay(2, true);
  EXPECT_DOUBLE_EQ(MarkAt(16, 8)->x, 199);
  EXPECT_DOUBLE_EQ(MarkAt(16, 8)->y, 99);
  EXPECT_GE(MarkAt(0, 0)->x, 0);
  EXPECT_GE(MarkAt(0, 0)->y, 0);
}

TEST_F(WarpLatticeTest, TheReadoutPointIsHighlightedAndALineAdjustMarksItsLine) {
  // The cursor is written row first.
  in.cursor = {4, 8};  // column 8, row 4
  in.adjust = AdjustMode::RowLine;
  Lay(5);
  EXPECT_EQ(layout.current.place.column, 8);
  EXPECT_EQ(layout.current.place.row, 4);
  std::size_t marked = 0;
  for (std::size_t i = 0; i < layout.markCount; ++i) marked += layout.marks[i].marked;
  // A row line marks all 17 points of row 4, and a column line marks the 9 points of column 8.
  EXPECT_EQ(marked, 17u);
  in.adjust = AdjustMode::ColumnLine;
  Lay(5);
  marked = 0;
  for (std::size_t i = 0; i < layout.markCount; ++i) marked += layout.marks[i].marked;
  EXPECT_EQ(marked, 9u);

  in.adjust = AdjustMode::Point;
  in.cursor = {1, 5};  // row 1, column 5: curve point 1 (column 4, row 0) in WALL
  Lay(7);
  EXPECT_EQ(layout.current.place.column, 4);
  EXPECT_EQ(layout.current.place.row, 0);
  Lay(2, true);  // any place off row 0 and column 0: corner 3
  EXPECT_EQ(layout.current.place.column, 16);
  EXPECT_EQ(layout.current.place.row, 8);
}

// The press at (+4, −3) is 5 pixels away and hits. The press at (+5, +5) is about 7.07 pixels away
// and misses, as does a press far from any mark.
TEST_F(WarpLatticeTest, APressPicksTheNearestPointWithinSixPixels) {
  Lay(2);
  const LatticeMark centre = *MarkAt(8, 4);
  auto hit = LatticeHit(layout, centre.x + 4, centre.y - 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->column, 8);
  EXPECT_EQ(hit->row, 4);
  EXPECT_FALSE(LatticeHit(layout, centre.x + 5, centre.y + 5));
  EXPECT_FALSE(LatticeHit(layout, 1, 1));

  // Two points on top of each other: the nearer wins.
  SetPoint(image.WarpGrid.Entry(1), 8, {600, 600 + 538});
  Lay(2);
  const LatticeMark top = *MarkAt(8, 0);
  ASSERT_LT(std::abs(top.y - centre.y), 1.0);
  EXPECT_EQ(LatticeHit(layout, top.x, top.y)->row, 0);
  EXPECT_EQ(LatticeHit(layout, centre.x, centre.y)->row, 4);

  Lay(7);
  // A hit returns the lattice place, which CurveIndex turns back into curve point 6.
  hit = LatticeHit(layout, MarkAt(16, 4)->x, MarkAt(16, 4)->y);
  ASSERT_TRUE(hit);
  EXPECT_EQ(CurveIndex(*hit), 6u);
}

// A drag moves one step along the axis with the larger lag, once that lag reaches half a step (4
// for step 8, 0.5 for step 1). The sign follows the lag. A step of 0 or a NaN lag never moves.
TEST(WarpLatticeDrag, OneStepOnTheAxisThatLagsMostOnceItLagsByHalfAStep) {
  const struct {
    double lagX, lagY;
    int step;
    std::optional<std::pair<WarpAxis, int>> move;
  } cases[] = {
      {0, 0, 8, std::nullopt},
      {3.9, 0, 8, std::nullopt},
      {4, 0, 8, std::pair{WarpAxis::X, 1}},
      {-5, 2, 8, std::pair{WarpAxis::X, -1}},
      {1, -9, 8, std::pair{WarpAxis::Y, -1}},
      {0, 4.5, 8, std::pair{WarpAxis::Y, 1}},
      {0.4, 0, 1, std::nullopt},
      {0.5, 0, 1, std::pair{WarpAxis::X, 1}},
      {100, 0, 0, std::nullopt},
      {std::nan(""), 0, 8, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto move = NextDragMove(c.lagX, c.lagY, c.step);
    ASSERT_EQ(move.has_value(), c.move.has_value()) << c.lagX << " " << c.lagY;
    if (!move) continue;
    EXPECT_EQ(move->axis, c.move->first) << c.lagX << " " << c.lagY;
    EXPECT_EQ(move->sign, c.move->second) << c.lagX << " " << c.lagY;
  }
}

}  // namespace
}  // namespace lumera
