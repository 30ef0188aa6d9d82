#pragma once

#include <cstdint>

#include "conversation/settings_image.h"
#include "link/frame.h"
#include "warp/warp_cursor.h"

namespace lumera {

// The conversation steps of the warp page.
namespace WarpStep {
// A cursor or pattern choice: its answer only ends the exchange.
inline constexpr uint32_t Answer = 1026;
inline constexpr uint32_t PointX = 1027;
inline constexpr uint32_t PointY = 1028;
inline constexpr uint32_t LineMove = 1029;
inline constexpr uint32_t LineFirstHalf = 1030;
inline constexpr uint32_t LineSecondHalf = 1031;
inline constexpr uint32_t ModeSent = 1032;
inline constexpr uint32_t ModeCursor = 1033;
inline constexpr uint32_t GridRefresh = 1034;
inline constexpr uint32_t GridFirstHalf = 1035;
inline constexpr uint32_t GridSecondHalf = 1036;
inline constexpr uint32_t ResetSent = 1037;
inline constexpr uint32_t Extras = 1038;
inline constexpr uint32_t ExtrasCursor = 1039;
inline constexpr uint32_t CornerX = 1040;
inline constexpr uint32_t CornerY = 1041;
inline constexpr uint32_t CurveX = 1042;
inline constexpr uint32_t CurveY = 1043;
inline constexpr uint32_t TabCursor = 2013;
inline constexpr uint32_t TabPattern = 2014;
inline constexpr uint32_t TabMarker = 2015;
}  // namespace WarpStep

enum class WarpAxis { X, Y };

// The single-point write of a point store and axis: its FrameCode, sub-code
// and the step that takes its answer.
struct PointWrite {
  uint32_t code;
  uint8_t subCode;
  uint32_t step;
};
PointWrite PointWriteOf(PointStore store, WarpAxis axis);

// Fills a cleared frame with the write of one coordinate of the point last
// selected; corner writes also carry the corner.
void BuildPointWrite(FrameRef tx, PointStore store, WarpAxis axis, uint8_t linkType,
                     unsigned corner, uint16_t value);

// A row or column moved by the box.
struct LineMoveRequest {
  uint8_t window = 0;
  WarpAxis axis = WarpAxis::X;  // X for a left or right move
  uint8_t line = 0;
  bool forward = false;  // down or right
  uint8_t step = 0;
  bool rowLine = false;  // H Line Adjust
};
void BuildLineMove(FrameRef tx, const LineMoveRequest& request);
void BuildWarpReset(FrameRef tx, uint8_t window, uint8_t linkType, uint8_t kind);
void BuildWarpGridRefresh(FrameRef tx, uint16_t window);
// Changes only the named fields of the frame in the buffer: the FrameCode, the
// window and the first point. The re-reads send it over the previous request.
void SetReadWarpGrid(FrameRef tx, uint16_t window, uint16_t first);

// Replies: the 85 points of a ReadWarpGrid answer into the window's grid from
// point first on (0 or 85); the mode, corners and curve of all four windows
// from a ReadWarpExtras answer; the twelve curve points of one window from a
// curve write's answer.
void StoreWarpGridHalf(const FrameRef rx, SettingsImage& image, unsigned window, unsigned first);
void StoreWarpExtras(const FrameRef rx, SettingsImage& image);
void StoreWarpCurve(const FrameRef rx, SettingsImage& image, unsigned window);

}  // namespace lumera
