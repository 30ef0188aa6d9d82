/*
 * Checks the byte layout of the warp request frames built into a frame buffer, and where reply
 * frames land in the settings image. Expected frames are described with the test Request helper as
 * a code plus fields at byte offsets. They are compared with the built buffer from its second byte
 * over one TCP frame size.
 */
#include "warp/warp_frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/frame_codes.h"
#include "support/request_frame.h"

namespace lumera {
namespace {

using test::Request;

// Byte 0 of the buffer is skipped, and the next kTcpFrameSize bytes are compared.
std::vector<uint8_t> Bytes(FrameBuffer& b) {
  return {b.begin() + 1, b.begin() + 1 + kTcpFrameSize};
}
std::vector<uint8_t> Bytes(const Request& r) {
  return {r.bytes.begin(), r.bytes.end()};
}

// Each store and axis has its own code, sub-code at byte 8 and step number. The corner frame
// carries the argument 3 at byte 10 and the value at byte 12, while grid and curve frames put the
// value straight at byte 10.
TEST(WarpFrames, SinglePointWrites) {
  const struct {
    PointStore store;
    WarpAxis axis;
    Request expected;
    uint32_t step;
  } cases[] = {
      {PointStore::Grid, WarpAxis::X, Request(0x62A3).U8(8, 0xA1).U8(9, 2).U16(10, 1234), 1027},
      {PointStore::Grid, WarpAxis::Y, Request(0x62A4).U8(8, 0xA2).U8(9, 2).U16(10, 1234), 1028},
      {PointStore::Corners, WarpAxis::X,
       Request(0x62A8).U8(8, 0xA6).U8(9, 2).U8(10, 3).U16(12, 1234), 1040},
      {PointStore::Corners, WarpAxis::Y,
       Request(0x62A9).U8(8, 0xA7).U8(9, 2).U8(10, 3).U16(12, 1234), 1041},
      {PointStore::Curve, WarpAxis::X, Request(0x62AC).U8(8, 0xAA).U8(9, 2).U16(10, 1234), 1042},
      {PointStore::Curve, WarpAxis::Y, Request(0x62AD).U8(8, 0xAB).U8(9, 2).U16(10, 1234), 1043},
  };
  for (const auto& c : cases) {
    FrameBuffer b{};
    BuildPointWrite(FrameRef(b), c.store, c.axis, LinkType::Tcp, 3, 1234);
    EXPECT_EQ(Bytes(b), Bytes(c.expected)) << std::hex << PointWriteOf(c.store, c.axis).code;
    EXPECT_EQ(PointWriteOf(c.store, c.axis).step, c.step);
  }
}

// The six payload bytes at 12 are the sub-code, the axis (1 for Y), the line index as one byte,
// the first flag, the step and the last flag. So 84 becomes 0x54 and 144 becomes 0x90. The first
// field goes to byte 8.
TEST(WarpFrames, LineMoveAndReset) {
  FrameBuffer b{};
  BuildLineMove(FrameRef(b), {1, WarpAxis::Y, 84, false, 8, true});
  const uint8_t row[] = {0xB3, 0x01, 0x54, 0x00, 0x08, 0x01};
  EXPECT_EQ(Bytes(b), Bytes(Request(0x6120).U8(8, 1).U8(9, 6).U8(10, 2).Data(12, row, 6)));

  b = {};
  BuildLineMove(FrameRef(b), {0, WarpAxis::X, 144, true, 64, false});
  const uint8_t column[] = {0xB3, 0x00, 0x90, 0x01, 0x40, 0x00};
  EXPECT_EQ(Bytes(b), Bytes(Request(0x6120).U8(9, 6).U8(10, 2).Data(12, column, 6)));

  b = {};
  // The reset payload holds the sub-code, a byte that follows the link type (1 for USB here, 2 for
  // TCP below) and the reset kind.
  BuildWarpReset(FrameRef(b), 3, LinkType::Usb, 2);
  const uint8_t reset[] = {0xB2, 0x01, 0x02};
  EXPECT_EQ(Bytes(b), Bytes(Request(0x6120).U8(8, 3).U8(9, 3).U8(10, 2).Data(12, reset, 3)));
}

// The re-reads go out over the previous request: only the code, the window
// and the first point change.
TEST(WarpFrames, ReadWarpGridChangesOnlyItsFields) {
  FrameBuffer b{};
  BuildWarpReset(FrameRef(b), 2, LinkType::Tcp, 1);
  // Only the code, the 16-bit window at byte 8 and the first point at byte 10 are rewritten. The
  // reset payload at 12 survives both re-reads.
  SetReadWarpGrid(FrameRef(b), 2, 0);
  const uint8_t kept[] = {0xB2, 0x02, 0x01};
  EXPECT_EQ(Bytes(b), Bytes(Request(0x600C).U16(8, 2).U16(10, 0).Data(12, kept, 3)));
  SetReadWarpGrid(FrameRef(b), 2, 85);
  EXPECT_EQ(Bytes(b), Bytes(Request(0x600C).U16(8, 2).U16(10, 85).Data(12, kept, 3)));

  b = {};
  // The refresh frame carries only its code and the window at byte 8.
  BuildWarpGridRefresh(FrameRef(b), 3);
  EXPECT_EQ(Bytes(b), Bytes(Request(0x600E).U16(8, 3)));
}

TEST(WarpFrames, RepliesLandInTheirBlocks) {
  FrameBuffer rxBuffer{};
  FrameRef rx(rxBuffer);
  // Each byte holds its offset times 3, truncated to 8 bits, so every stored value can be traced
  // back to its offset.
  for (std::size_t i = 8; i < kTcpFrameSize; ++i) rx.SetU8(i, static_cast<uint8_t>(i * 3));
  SettingsImage image;
  const SettingsImage before = image;

  // The half starting at 85 takes points 85 to 169 from 4-byte x, y pairs beginning at byte 12.
  // Point 84 and the next window's entry stay zero.
  StoreWarpGridHalf(rx, image, 1, 85);
  for (unsigned i = 0; i < 85; ++i)
    EXPECT_EQ(GetPoint(image.WarpGrid.Entry(1), 85 + i),
              (Point{rx.U16(12 + 4 * i), rx.U16(14 + 4 * i)}));
  EXPECT_EQ(GetPoint(image.WarpGrid.Entry(1), 84), (Point{0, 0}));
  EXPECT_EQ(image.WarpGrid.Entry(2)[0], 0) << "the next window is left alone";
  StoreWarpGridHalf(rx, image, 1, 86);  // no half starts there
  // A start of 86 is stored like the second half, so point 169 comes from the 85th pair at offset
  // 12 + 4 × 84.
  EXPECT_EQ(GetPoint(image.WarpGrid.Entry(1), 169),
            (Point{rx.U16(12 + 4 * 84), rx.U16(14 + 4 * 84)}));

  image = before;
  // The four mode bytes come from offsets 8 to 11, the 64 corner bytes from 12 to 75, and the 192
  // curve bytes from 76 to 267. The corner-mode flag is not part of this reply.
  StoreWarpExtras(rx, image);
  for (unsigned w = 0; w < 4; ++w) EXPECT_EQ(image.WarpMode.bytes[w], rx.U8(8 + w));
  EXPECT_EQ(image.WarpCorners.bytes[0], rx.U8(12));
  EXPECT_EQ(image.WarpCorners.bytes[63], rx.U8(75));
  EXPECT_EQ(image.WarpCurve.bytes[0], rx.U8(76));
  EXPECT_EQ(image.WarpCurve.bytes[191], rx.U8(267));
  EXPECT_EQ(image.CornerModeFlag, before.CornerModeFlag);

  image = before;
  // Window 3's twelve curve points come from 4-byte pairs starting at byte 8, so point 11 sits at
  // 8 + 44 = 52. Window 2 is untouched.
  StoreWarpCurve(rx, image, 3);
  EXPECT_EQ(GetPoint(image.WarpCurve.Entry(3), 0), (Point{rx.U16(8), rx.U16(10)}));
  EXPECT_EQ(GetPoint(image.WarpCurve.Entry(3), 11), (Point{rx.U16(52), rx.U16(54)}));
  EXPECT_EQ(image.WarpCurve.Entry(2)[47], 0);
}

}  // namespace
}  // namespace lumera
