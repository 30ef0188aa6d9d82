/*
 * Turns a window's warp points into a drawable lattice held in fixed arrays. FitOutline sizes and
 * centres the output's outline in the view. Then the corners, the curve points or the active grid
 * places become marks joined by lines, and the current read-out point gets its own mark. Each mark
 * sits at its share of the outline, shifted by its offset from the neutral value scaled to view
 * pixels, then clamped to the view. LatticeHit maps a view position back to a lattice place, and
 * NextDragMove turns a drag's lag in output units into single steps.
 */
#include "warp/warp_lattice.h"

#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

constexpr double kLastColumn = WarpField::kColumns - 1;
constexpr double kLastRow = WarpField::kRows - 1;

// The outline around the picture, clockwise from the top-left corner.
constexpr uint8_t kCurveRing[WarpField::kCurvePoints] = {0, 1, 2, 3, 4, 6, 11, 10, 9, 8, 7, 5};
// Corners are drawn top-left, top-right, bottom-right, bottom-left, so consecutive marks form the
// outline's sides and not its diagonals.
constexpr uint8_t kCornerRing[WarpField::kCorners] = {0, 1, 3, 2};

void FitOutline(const LatticeInput& in, LatticeLayout& out) {
  // A zero output size falls back to 1920 x 1080 so the divisions below never divide by zero.
  const double ow = in.outputWidth > 0 ? in.outputWidth : 1920.0;
  const double oh = in.outputHeight > 0 ? in.outputHeight : 1080.0;
  // A negative view size counts as 0, which gives scale 0 and an empty outline.
  const double roomW = std::max(0.0, in.viewWidth * kOutlineShare);
  const double roomH = std::max(0.0, in.viewHeight * kOutlineShare);
  // The smaller ratio keeps the output's aspect. A 1000 x 600 view gives room of 720 x 432 and
  // ratios 0.375 and 0.4, so the scale is 0.375, the outline is 720 x 405, and it sits at left
  // 140, top 97.5.
  out.scale = std::min(roomW / ow, roomH / oh);
  out.outlineWidth = ow * out.scale;
  out.outlineHeight = oh * out.scale;
  out.outlineLeft = (in.viewWidth - out.outlineWidth) / 2;
  out.outlineTop = (in.viewHeight - out.outlineHeight) / 2;
}

LatticeMark Place(const LatticeInput& in, const LatticeLayout& out, WarpCursorPos place, Point p,
                  uint16_t base) {
  LatticeMark m;
  m.place = place;
  // A point's offset from the base is scaled like the outline: column 8 with x 40 above the base
  // at scale 0.375 sits at outlineLeft + 360 + 15.
  const double x = out.outlineLeft + out.outlineWidth * place.column / kLastColumn +
                   (static_cast<double>(p.x) - base) * out.scale;
  const double y = out.outlineTop + out.outlineHeight * place.row / kLastRow +
                   (static_cast<double>(p.y) - base) * out.scale;
  // Clamping keeps points that fall outside the view on its edge; a view under 1 pixel wide clamps
  // to 0.
  m.x = std::clamp(x, 0.0, std::max(0.0, in.viewWidth - 1));
  m.y = std::clamp(y, 0.0, std::max(0.0, in.viewHeight - 1));
  switch (in.adjust) {
    case AdjustMode::RowLine:
      m.marked = place.row == in.cursor.row;
      break;
    case AdjustMode::ColumnLine:
      m.marked = place.column == in.cursor.column;
      break;
    // Point adjust marks nothing, so only the line-adjust modes highlight a row or column.
    case AdjustMode::Point:
      break;
  }
  return m;
}

void AddLine(LatticeLayout& out, std::size_t from, std::size_t to) {
  // If the line array is full or either end is not yet a mark, the line is dropped without notice.
  if (out.lineCount < out.lines.size() && from < out.markCount && to < out.markCount)
    out.lines[out.lineCount++] = {static_cast<uint8_t>(from), static_cast<uint8_t>(to)};
}

// The points of a store taken in the order of a ring, joined around it.
template <std::size_t N>
void LayOutRing(const LatticeInput& in, const SettingsImage& image, unsigned window,
                PointStore store, const uint8_t (&ring)[N], LatticeLayout& out) {
  for (uint8_t index : ring) {
    const WarpCursorPos place =
        store == PointStore::Curve ? CurvePosition(index) : CornerPosition(index);
    const PointRef ref{store, index};
    // Marks are appended in ring order, so ring neighbours are consecutive marks; the loop below
    // joins them and links the last back to the first.
    out.marks[out.markCount++] =
        Place(in, out, place, GetWarpPoint(image, window, ref), WarpReadoutBase(store));
  }
  for (std::size_t i = 0; i < N; ++i) AddLine(out, i, (i + 1) % N);
}

void LayOutGrid(const LatticeInput& in, const SettingsImage& image, unsigned window,
                LatticeLayout& out) {
  // Only places whose row and column flags are both set in the mode's table row become marks; the
  // WALL raise from TableRow is not applied here.
  const unsigned t = ModeTableRow(in.state);
  // Mark numbers by lattice place, to join neighbours.
  std::array<int, WarpField::kPoints> markAt;
  // -1 stands for a lattice place with no drawn point.
  markAt.fill(-1);
  for (unsigned row = 0; row < WarpField::kRows; ++row) {
    if (!kRowActiveTable[t][row]) continue;
    for (unsigned column = 0; column < WarpField::kColumns; ++column) {
      if (!kColumnActiveTable[t][column]) continue;
      const WarpCursorPos place{static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
      const PointRef ref{PointStore::Grid, PointIndex(place)};
      markAt[ref.index] = static_cast<int>(out.markCount);
      out.marks[out.markCount++] =
          Place(in, out, place, GetWarpPoint(image, window, ref), WarpField::kNeutral);
    }
  }
  int lastInRow = -1;
  std::array<int, WarpField::kColumns> lastInColumn;
  lastInColumn.fill(-1);
  for (unsigned i = 0; i < WarpField::kPoints; ++i) {
    // Each row restarts here so the last mark of one row is not joined to the first mark of the
    // next.
    if (i % WarpField::kColumns == 0) lastInRow = -1;
    const int m = markAt[i];
    if (m < 0) continue;
    int& above = lastInColumn[i % WarpField::kColumns];
    if (lastInRow >= 0)
      AddLine(out, static_cast<std::size_t>(lastInRow), static_cast<std::size_t>(m));
    if (above >= 0) AddLine(out, static_cast<std::size_t>(above), static_cast<std::size_t>(m));
    // Each mark joins the previous drawn place in its row and the nearest drawn place above it,
    // skipping inactive places, so each pair of neighbours gets exactly one line.
    lastInRow = above = m;
  }
}

}  // namespace

void LayOutLattice(const LatticeInput& in, const SettingsImage& image, unsigned window,
                   LatticeLayout& out) {
  // The counts are reset because marks and lines are appended and the same out is reused between
  // calls.
  out.markCount = 0;
  out.lineCount = 0;
  FitOutline(in, out);
  if (in.state.cornerMode) {
    LayOutRing(in, image, window, PointStore::Corners, kCornerRing, out);
  } else if (in.state.warpMode == WarpModeCode::Wall) {
    LayOutRing(in, image, window, PointStore::Curve, kCurveRing, out);
  } else {
    LayOutGrid(in, image, window, out);
  }

  const PointRef ref = ReadoutPoint(in.state, in.cursor);
  WarpCursorPos place = in.cursor;
  // The current mark sits at the corner's or curve point's own place rather than at the raw
  // cursor, and is measured from that store's base.
  if (ref.store == PointStore::Corners) place = CornerPosition(ref.index);
  if (ref.store == PointStore::Curve) place = CurvePosition(ref.index);
  out.current = Place(in, out, place, GetWarpPoint(image, window, ref), WarpReadoutBase(ref.store));
}

std::optional<WarpCursorPos> LatticeHit(const LatticeLayout& layout, double x, double y,
                                        double radius) {
  std::optional<WarpCursorPos> best;
  // Starting at radius squared lets only marks within the radius win; with <=, a later mark wins a
  // tie.
  double bestDistance = radius * radius;
  for (std::size_t i = 0; i < layout.markCount; ++i) {
    const LatticeMark& m = layout.marks[i];
    const double d = (m.x - x) * (m.x - x) + (m.y - y) * (m.y - y);
    if (d <= bestDistance) {
      bestDistance = d;
      best = m.place;
    }
  }
  return best;
}

std::optional<DragMove> NextDragMove(double lagX, double lagY, int step) {
  if (step <= 0) return std::nullopt;
  // Horizontal wins a tie between the axes.
  const bool horizontal = std::abs(lagX) >= std::abs(lagY);
  const double lag = horizontal ? lagX : lagY;
  // The negated test also turns a NaN lag into no move. E.g. with step 10, a move starts once the
  // lag reaches 5, and lagX 6 with lagY -3 gives +1 on X.
  if (!(std::abs(lag) >= step / 2.0)) return std::nullopt;
  return DragMove{horizontal ? WarpAxis::X : WarpAxis::Y, lag > 0 ? 1 : -1};
}

}  // namespace lumera
