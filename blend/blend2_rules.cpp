/*
 * Maps the Offset and Corner / Edge Mask Tags onto their 3 x 3 cells, reads and writes one axis of
 * a point in a window's entry, and fills the three point-write frames. Each of the three writes
 * goes through FillPointFrame. It clears the buffer, then lays out the code, sub-code, link type,
 * region code, colour-or-axis byte and 16-bit value at fixed offsets.
 */
#include "blend/blend2_rules.h"

#include "link/frame_codes.h"

namespace lumera::Blend2 {

namespace {

// The sub-code, link type, region and the colour or axis selector take bytes 8 to 11, and the
// value takes 12 and 13. Clearing first leaves every other byte zero.
void FillPointFrame(FrameBuffer& tx, uint32_t code, uint8_t subCode, uint8_t linkType,
                    uint8_t region, uint8_t which, uint16_t value) {
  ClearBuffer(tx);
  FrameRef f(tx);
  f.SetCode(code);
  f.SetU8(8, subCode);
  f.SetU8(9, linkType);
  f.SetU8(10, region);
  f.SetU8(11, which);
  f.SetU16(12, value);
}

uint8_t AxisByte(unsigned axis) {
  // Any axis other than kY is sent as kX.
  return axis == kY ? kY : kX;
}

}  // namespace

GridCell OffsetCell(unsigned offsetTag) {
  const auto t = static_cast<int>(OffsetTag(offsetTag));
  // Tag 5 gives row 1, column 2. A selection out of range falls back to Tag 0, cell (0, 0).
  return {t / 3, t % 3};
}

GridCell PointCell(unsigned pointTag) {
  // The centre cell (Offset Tag 4) has no point; the tags after it shift by one.
  const unsigned t = PointTag(pointTag);
  // Point Tag 4 (right) becomes Offset Tag 5, cell (1, 2).
  return OffsetCell(t < 4 ? t : t + 1);
}

uint16_t AxisOf(const uint8_t* entry, unsigned pointTag, unsigned axis) {
  const Point p = GetPoint(entry, PointTag(pointTag));
  return axis == kY ? p.y : p.x;
}

void SetAxis(uint8_t* entry, unsigned pointTag, unsigned axis, uint16_t value) {
  // Reads the whole point, changes one coordinate and writes it back, so the other axis keeps its
  // stored value.
  Point p = GetPoint(entry, PointTag(pointTag));
  (axis == kY ? p.y : p.x) = value;
  SetPoint(entry, PointTag(pointTag), p);
}

void FillBlackLevelWrite(FrameBuffer& tx, uint8_t linkType, unsigned offsetTag, unsigned colour,
                         uint8_t value) {
  // Colours above 2 are sent as blue, the same slot that BlackLevelOf reads for them.
  FillPointFrame(tx, FrameCode::BlackLevelWrite, SubCode::BlackLevel, linkType,
                 OffsetRegionCode(offsetTag), static_cast<uint8_t>(colour < 3 ? colour : 2), value);
}

void FillCornerPointWrite(FrameBuffer& tx, uint8_t linkType, unsigned pointTag, unsigned axis,
                          uint16_t value) {
  FillPointFrame(tx, FrameCode::CornerPointWrite, SubCode::CornerPoint, linkType,
                 PointRegionCode(pointTag), AxisByte(axis), value);
}

void FillMaskPointWrite(FrameBuffer& tx, uint8_t linkType, unsigned pointTag, unsigned axis,
                        uint16_t value) {
  FillPointFrame(tx, FrameCode::MaskPointWrite, SubCode::MaskPoint, linkType,
                 PointRegionCode(pointTag), AxisByte(axis), value);
}

}  // namespace lumera::Blend2
