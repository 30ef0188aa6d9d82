#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "conversation/settings_image.h"
#include "warp/warp_cursor.h"
#include "warp/warp_frames.h"

namespace lumera {

// What a line adjust moves: nothing but the point, the cursor's row, or its
// column.
enum class AdjustMode { Point, RowLine, ColumnLine };

// Everything the drawn lattice of one window depends on.
struct LatticeInput {
  double viewWidth = 0;
  double viewHeight = 0;
  // The window's output; its aspect shapes the outline.
  unsigned outputWidth = 1920;
  unsigned outputHeight = 1080;
  WarpState state;
  WarpCursorPos cursor;
  AdjustMode adjust = AdjustMode::Point;
};

// One drawn point: its lattice place and where it sits in the view.
struct LatticeMark {
  WarpCursorPos place;
  double x = 0;
  double y = 0;
  bool marked = false;  // on the row or column a line adjust moves
};

// The lattice as drawn: the outline of the output, the points the cursor can
// reach in the mode, the lines between neighbours, and the point the
// read-outs show. Fixed size: laying out allocates nothing.
struct LatticeLayout {
  static constexpr std::size_t kMaxMarks = WarpField::kPoints;
  // 16 x 9 horizontal and 17 x 8 vertical neighbours in 17x9.
  static constexpr std::size_t kMaxLines = 16 * 9 + 17 * 8;

  double outlineLeft = 0;
  double outlineTop = 0;
  double outlineWidth = 0;
  double outlineHeight = 0;
  double scale = 0;  // view pixels per output pixel

  std::array<LatticeMark, kMaxMarks> marks{};
  std::size_t markCount = 0;
  struct Line {
    uint8_t from = 0;
    uint8_t to = 0;
  };
  std::array<Line, kMaxLines> lines{};
  std::size_t lineCount = 0;
  LatticeMark current;  // the read-outs' point, drawn highlighted
};

// The share of the view's width and height the outline takes; the rest is
// room for points moved outwards.
inline constexpr double kOutlineShare = 0.72;

// Lays out the lattice of a window. Each point sits at its lattice place
// (column / 16 and row / 8 of the outline), shifted by its value minus the
// neutral value at one output pixel per unit; a point beyond the view sits on
// its edge.
void LayOutLattice(const LatticeInput& in, const SettingsImage& image, unsigned window,
                   LatticeLayout& out);

// The lattice place of the drawn point nearest to (x, y) within radius.
std::optional<WarpCursorPos> LatticeHit(const LatticeLayout& layout, double x, double y,
                                        double radius = 6.0);

// A drag of the current point: the output units the pointer has gone past
// the moves made so far ask for one step on the axis that lags most, once it
// lags by at least half a step; nothing when the point has caught up.
struct DragMove {
  WarpAxis axis = WarpAxis::X;
  int sign = 0;
};
std::optional<DragMove> NextDragMove(double lagX, double lagY, int step);

}  // namespace lumera
