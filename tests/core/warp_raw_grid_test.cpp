/*
 * Tests the raw-grid rules. These cover per-axis cell limits taken from the output size, stepping
 * and clamping the selected cell, and finding a cell's values in a window's entry list. They also
 * cover the select, adjust and read frames and how a read reply is stored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/frame_codes.h"
#include "support/request_frame.h"
#include "warp/raw_grid_rules.h"

namespace lumera {
namespace {

using test::Request;

// The limit is the size over 16 rounded up, at least 1 and at most 255. So 1080 / 16 = 67.5 gives
// 68, 17 gives 2, and 4080 or more gives 255.
TEST(RawGridRules, LimitsFollowTheOutputSize) {
  const struct {
    unsigned size;
    unsigned limit;
  } cases[] = {{0, 1},      {1, 1},      {16, 1},     {17, 2},     {1080, 68},
               {1920, 120}, {3840, 240}, {4080, 255}, {4096, 255}, {65535, 255}};
  for (const auto& c : cases) EXPECT_EQ(RawGridLimit(c.size), c.limit) << c.size;

  uint8_t setup[32] = {};
  setup[5] = 3;  // FamilyU: 1920 x 1080
  EXPECT_EQ(RawGridLimitsFor(0x14, setup).x, 120);
  EXPECT_EQ(RawGridLimitsFor(0x14, setup).y, 68);
  // A timing index with no table row gives the 255 cap on both axes.
  setup[5] = 200;  // no such timing
  EXPECT_EQ(RawGridLimitsFor(0x14, setup).x, 255);
  EXPECT_EQ(RawGridLimitsFor(0x14, setup).y, 255);
}

// Steps stop at 0 and at the limit itself, so a cell already on the limit stays there when pushed
// further.
TEST(RawGridRules, CellsStepWithinTheLimits) {
  const RawGridLimits hd{120, 68};
  const struct {
    RawGridCell from;
    int dx, dy;
    RawGridLimits limits;
    RawGridCell to;
  } cases[] = {
      {{120, 5}, 1, 0, hd, {120, 5}},      {{0, 5}, -1, 0, hd, {0, 5}},
      {{7, 68}, 0, 1, hd, {7, 68}},        {{7, 0}, 0, -1, hd, {7, 0}},
      {{7, 9}, 1, 1, hd, {8, 10}},         {{255, 0}, 1, 0, {255, 255}, {255, 0}},
      {{200, 200}, 1, -1, hd, {120, 199}},  // a cell past the limit steps back onto it
  };
  for (const auto& c : cases) {
    const RawGridCell to = StepRawGridCell(c.from, c.dx, c.dy, c.limits);
    EXPECT_EQ(to.column, c.to.column) << int(c.from.column) << " by " << c.dx;
    EXPECT_EQ(to.row, c.to.row) << int(c.from.row) << " by " << c.dy;
  }
  // Clamping bounds only the axis that is past its limit.
  const RawGridCell clamped = ClampRawGridCell({200, 30}, hd);
  EXPECT_EQ(clamped.column, 120);
  EXPECT_EQ(clamped.row, 30);
}

TEST(RawGridRules, ValuesOfACell) {
  SettingsImage image;
  uint8_t* e = image.RawGrid.Entry(1);
  // Each entry is four bytes: column, row, x, y. Entries 0 and 2 both name cell (12, 5), and entry
  // 3 names (0, 0).
  const uint8_t entries[] = {12, 5, 60, 40, 3, 3, 1, 2, 12, 5, 70, 45, 0, 0, 99, 99};
  std::copy(std::begin(entries), std::end(entries), e);
  image.RawGridInfo.bytes[1] = 0;
  // A cell with no matching entry within the window's count reads as the neutral 50 on each axis.
  EXPECT_EQ(RawGridValuesAt(image, 1, {12, 5}).x, 50) << "no entries: neutral";
  image.RawGridInfo.bytes[1] = 3;
  EXPECT_EQ(RawGridValuesAt(image, 1, {12, 5}).x, 70) << "the later entry wins";
  EXPECT_EQ(RawGridValuesAt(image, 1, {12, 5}).y, 45);
  EXPECT_EQ(RawGridValuesAt(image, 1, {0, 0}).x, 50) << "beyond the count";
  EXPECT_EQ(RawGridValuesAt(image, 1, {3, 3}).y, 2);
  // A count above 100 scans the 100 entries and never the next window.
  image.RawGridInfo.bytes[1] = 200;
  image.RawGrid.Entry(2)[0] = 9;
  image.RawGrid.Entry(2)[2] = 1;
  EXPECT_EQ(RawGridValuesAt(image, 1, {9, 0}).x, 50);
  // Entry 99 is the last one scanned, so a match there is still found.
  e[4 * 99] = 9;
  e[4 * 99 + 2] = 77;
  EXPECT_EQ(RawGridValuesAt(image, 1, {9, 0}).x, 77);
  EXPECT_EQ(RawGridCount(200), 100u);
  EXPECT_EQ(RawGridCount(100), 100u);
  EXPECT_EQ(RawGridCount(7), 7u);
}

TEST(RawGridRules, Frames) {
  // Bytes 1 to 512 of the buffer are compared, skipping byte 0.
  auto bytes = [](FrameBuffer& b) { return std::vector<uint8_t>(b.begin() + 1, b.begin() + 513); };
  auto expect = [](const Request& r) {
    return std::vector<uint8_t>(r.bytes.begin(), r.bytes.end());
  };
  FrameBuffer b{};
  BuildRawGridSelect(FrameRef(b), 2, {12, 5});
  EXPECT_EQ(bytes(b), expect(Request(0x6200).U8(8, 0xB4).U8(9, 2).U8(10, 12).U8(11, 5)));
  b = {};
  BuildRawGridAdjust(FrameRef(b), 1, RawGridAxis::X, 70);
  EXPECT_EQ(bytes(b), expect(Request(0x6202).U8(8, 0xB5).U8(9, 1).U8(10, 1).U8(11, 70)));
  SetReadRawGrid(FrameRef(b), 3);
  EXPECT_EQ(bytes(b), expect(Request(0x600F).U32(8, 3)));

  FrameBuffer rxBuffer{};
  FrameRef rx(rxBuffer);
  // Reply bytes 12 to 411 carry 400 bytes, 100 entries of four. Byte 412 is a marker outside that
  // range, and the count of 201 at byte 8 is capped to 100.
  for (std::size_t i = 12; i < 412; ++i) rx.SetU8(i, static_cast<uint8_t>(i));
  rx.SetU8(412, 0xEE);
  rx.SetU8(8, 201);
  SettingsImage image;
  StoreRawGridReply(rx, image, 2);
  EXPECT_EQ(image.RawGridInfo.bytes[2], 100);
  EXPECT_EQ(image.RawGrid.Entry(2)[0], 12);
  EXPECT_EQ(image.RawGrid.Entry(2)[399], static_cast<uint8_t>(411));
  // Only the 400 reply bytes are copied, and window 1's count stays zero.
  EXPECT_EQ(image.RawGrid.Entry(2)[400], 0) << "bytes 400-479 are never filled";
  EXPECT_EQ(image.RawGridInfo.bytes[1], 0);
}

}  // namespace
}  // namespace lumera
