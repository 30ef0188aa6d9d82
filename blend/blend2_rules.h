#pragma once

#include <cstdint>

#include "conversation/settings_image.h"
#include "link/frame.h"

namespace lumera {

// Black-level offset, corner points and edge mask of a window.
//
// The Offset radios are a 3 x 3 arrangement tagged 0-8 row by row (top-left,
// top, top-right, left, centre, right, bottom-left, bottom, bottom-right);
// the Corner and Edge Mask radios are the same without the centre, tagged 0-7.
// A point's region code is the index of the matching corner or edge-middle
// point of the 17 x 9 warp lattice (row x 17 + column); the box keeps the
// nine black levels in its own slot order.
namespace Blend2 {

inline constexpr unsigned kOffsetRegions = 9;
inline constexpr unsigned kOutlinePoints = 8;

// Black-level slot by Offset Tag.
inline constexpr uint8_t kRegionSlot[kOffsetRegions] = {5, 3, 6, 1, 0, 2, 7, 4, 8};
// Region code by Offset Tag.
inline constexpr uint8_t kOffsetRegionCode[kOffsetRegions] = {0x00, 0x08, 0x10, 0x44, 0x4E,
                                                              0x54, 0x88, 0x90, 0x98};
// Region code by Corner / Edge Mask Tag: the offset codes without the centre.
inline constexpr uint8_t kPointRegionCode[kOutlinePoints] = {0x00, 0x08, 0x10, 0x44,
                                                             0x54, 0x88, 0x90, 0x98};

// Position names by Offset Tag, and by Corner / Edge Mask Tag.
inline constexpr const char* kOffsetPositionName[kOffsetRegions] = {
    "top-left", "top",         "top-right", "left",        "centre",
    "right",    "bottom-left", "bottom",    "bottom-right"};
inline constexpr const char* kPointPositionName[kOutlinePoints] = {
    "top-left", "top", "top-right", "left", "right", "bottom-left", "bottom", "bottom-right"};

// Where each Tag sits in the 3 x 3 arrangement.
struct GridCell {
  int row;
  int column;
};
GridCell OffsetCell(unsigned offsetTag);
GridCell PointCell(unsigned pointTag);

// A selection kept beside the image may hold anything; outside the table it
// reads as the first Tag.
inline unsigned OffsetTag(unsigned selection) {
  return selection < kOffsetRegions ? selection : 0;
}
inline unsigned PointTag(unsigned selection) {
  return selection < kOutlinePoints ? selection : 0;
}

inline unsigned RegionSlot(unsigned offsetTag) {
  return kRegionSlot[OffsetTag(offsetTag)];
}
inline uint8_t OffsetRegionCode(unsigned offsetTag) {
  return kOffsetRegionCode[OffsetTag(offsetTag)];
}
inline uint8_t PointRegionCode(unsigned pointTag) {
  return kPointRegionCode[PointTag(pointTag)];
}

// Colours of a black-level slot, axes of a point.
enum Colour : uint8_t { kRed = 0, kGreen = 1, kBlue = 2 };
enum Axis : uint8_t { kX = 0, kY = 1 };

// Ranges and defaults of the two outlines.
struct OutlineDef {
  uint16_t maxX;
  uint16_t maxY;
  Point neutral;
};
inline constexpr OutlineDef kCorner{2400, 1800, {1200, 900}};
inline constexpr OutlineDef kMask{1800, 1800, {900, 900}};
inline constexpr uint8_t kBlackLevelMax = 255;

// The black-level byte of one colour of a region of a window's entry.
inline uint8_t BlackLevelOf(const uint8_t* entry, unsigned offsetTag, unsigned colour) {
  return entry[BlackLevelField::Slot(RegionSlot(offsetTag)) + (colour < 3 ? colour : 2)];
}
inline void SetBlackLevel(uint8_t* entry, unsigned offsetTag, unsigned colour, uint8_t value) {
  entry[BlackLevelField::Slot(RegionSlot(offsetTag)) + (colour < 3 ? colour : 2)] = value;
}
// One axis of a point of a CornerPoints or MaskPoints entry.
uint16_t AxisOf(const uint8_t* entry, unsigned pointTag, unsigned axis);
void SetAxis(uint8_t* entry, unsigned pointTag, unsigned axis, uint16_t value);

// The three writes, each into a cleared transmit buffer. None names a window
// (the box applies them to its current one).
void FillBlackLevelWrite(FrameBuffer& tx, uint8_t linkType, unsigned offsetTag, unsigned colour,
                         uint8_t value);
void FillCornerPointWrite(FrameBuffer& tx, uint8_t linkType, unsigned pointTag, unsigned axis,
                          uint16_t value);
void FillMaskPointWrite(FrameBuffer& tx, uint8_t linkType, unsigned pointTag, unsigned axis,
                        uint16_t value);

}  // namespace Blend2

}  // namespace lumera
