/*
 * Pins down the Blend2 region rules: for the nine offset positions and the eight outline points,
 * each name, black-level slot, region code and 3x3 cell; the fallback for selections past the
 * tables; where black levels and point axes sit in a 32-byte entry; and every byte of the write
 * frames. The tables are checked in tag order against one shared list.
 */
#include "blend/blend2_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/frame_codes.h"

namespace lumera {
namespace {

// Every position by its Tag: where its radio sits, the black-level slot, and
// the region code. The eight outer codes are the lattice indexes
// row x 17 + column of the matching corner and edge-middle points; the
// centre's 0x4E is the box's own.
TEST(Blend2Rules, RegionTablesInFull) {
  const struct {
    const char* position;
    unsigned slot;
    uint8_t code;
    int row, column;
  } offsets[9] = {
      {"top-left", 5, 0x00, 0, 0},    {"top", 3, 0x08, 0, 1},    {"top-right", 6, 0x10, 0, 2},
      {"left", 1, 0x44, 1, 0},        {"centre", 0, 0x4E, 1, 1}, {"right", 2, 0x54, 1, 2},
      {"bottom-left", 7, 0x88, 2, 0}, {"bottom", 4, 0x90, 2, 1}, {"bottom-right", 8, 0x98, 2, 2},
  };
  for (unsigned tag = 0; tag < 9; ++tag) {
    const auto& o = offsets[tag];
    EXPECT_STREQ(Blend2::kOffsetPositionName[tag], o.position);
    EXPECT_EQ(Blend2::RegionSlot(tag), o.slot) << o.position;
    EXPECT_EQ(Blend2::OffsetRegionCode(tag), o.code) << o.position;
    EXPECT_EQ(Blend2::OffsetCell(tag).row, o.row) << o.position;
    EXPECT_EQ(Blend2::OffsetCell(tag).column, o.column) << o.position;
    if (tag != 4) {
      // Cell row r and column c sit at lattice row 4r and column 8c, so the code is 4r x 17 + 8c:
      // bottom-right gives 8 x 17 + 16 = 152 = 0x98. For the centre the formula would give 76 =
      // 0x4C, so tag 4 is left out of this check.
      EXPECT_EQ(o.code, o.row * 4 * 17 + o.column * 8) << o.position;
    }
  }

  // The outline points are the offset positions without the centre, in the
  // same order: Tag 4 is the right edge.
  const unsigned pointToOffset[8] = {0, 1, 2, 3, 5, 6, 7, 8};
  // pointToOffset skips offset tag 4, so point tags 0-3 match offset tags 0-3 and point tags 4-7
  // match offset tags 5-8.
  for (unsigned tag = 0; tag < 8; ++tag) {
    const auto& o = offsets[pointToOffset[tag]];
    EXPECT_STREQ(Blend2::kPointPositionName[tag], o.position);
    EXPECT_EQ(Blend2::PointRegionCode(tag), o.code) << o.position;
    EXPECT_EQ(Blend2::PointCell(tag).row, o.row) << o.position;
    EXPECT_EQ(Blend2::PointCell(tag).column, o.column) << o.position;
  }
  EXPECT_EQ(Blend2::PointRegionCode(4), 0x54);

  // The slots are a permutation of 0-8: slot 9 is never reached.
  std::vector<bool> used(10, false);
  // A slot used twice would leave fewer than nine marks, and a mark on index 9 would mean a slot
  // past the nine.
  for (unsigned tag = 0; tag < 9; ++tag) used[Blend2::RegionSlot(tag)] = true;
  EXPECT_EQ(std::count(used.begin(), used.end(), true), 9);
  EXPECT_FALSE(used[9]);
}

TEST(Blend2Rules, SelectionsOutsideTheTablesReadAsTheFirstTag) {
  // Any offset selection from 9 up reads as tag 0, top-left, with its slot 5 and code 0x00; point
  // selections fall back the same way from 8 up.
  for (unsigned selection : {9u, 10u, 200u, 255u}) {
    EXPECT_EQ(Blend2::OffsetTag(selection), 0u);
    EXPECT_EQ(Blend2::RegionSlot(selection), 5u);
    EXPECT_EQ(Blend2::OffsetRegionCode(selection), 0x00);
  }
  for (unsigned selection : {8u, 9u, 255u}) {
    EXPECT_EQ(Blend2::PointTag(selection), 0u);
    EXPECT_EQ(Blend2::PointRegionCode(selection), 0x00);
  }
}

TEST(Blend2Rules, BlackLevelAndPointAccessKeepTheirNeighbours) {
  uint8_t entry[32];
  // Each byte starts as 0xA0 plus its index, so the loop below can spot any byte a write touched.
  for (uint8_t i = 0; i < 32; ++i) entry[i] = static_cast<uint8_t>(0xA0 + i);
  // Black levels take three bytes per slot, red, green, blue: centre green lands on 3 x 0 + 1 = 1,
  // bottom-right blue on 3 x 8 + 2 = 26, and top-left red is read from 3 x 5 = 15.
  Blend2::SetBlackLevel(entry, 4, Blend2::kGreen, 200);  // centre: slot 0
  Blend2::SetBlackLevel(entry, 8, Blend2::kBlue, 7);     // bottom-right: slot 8
  EXPECT_EQ(entry[1], 200);
  EXPECT_EQ(entry[26], 7);
  EXPECT_EQ(Blend2::BlackLevelOf(entry, 0, Blend2::kRed), entry[15]);  // top-left: slot 5
  for (uint8_t i = 0; i < 32; ++i) {
    if (i != 1 && i != 26) {
      EXPECT_EQ(entry[i], 0xA0 + i) << "byte " << int{i};
    }
  }

  uint8_t points[32] = {};
  // Points take four bytes each, X then Y, each 16 bits low byte first: point 7's Y starts at 7 x
  // 4 + 2 = 30 and holds 1800 = 0x0708 as 0x08, 0x07; point 4's X starts at 16.
  Blend2::SetAxis(points, 7, Blend2::kY, 1800);
  Blend2::SetAxis(points, 4, Blend2::kX, 0x1234);
  EXPECT_EQ(points[30], 0x08);
  EXPECT_EQ(points[31], 0x07);
  EXPECT_EQ(points[16], 0x34);
  EXPECT_EQ(points[17], 0x12);
  EXPECT_EQ(Blend2::AxisOf(points, 7, Blend2::kY), 1800);
  EXPECT_EQ(Blend2::AxisOf(points, 7, Blend2::kX), 0);
  EXPECT_EQ(Blend2::AxisOf(points, 4, Blend2::kX), 0x1234);
}

// The whole 512 bytes that leave the tool: cleared, FrameCode, then bytes
// 8-13; nothing names a window.
TEST(Blend2Rules, WritesByteForByte) {
  // Payload bytes 8-13: sub-code, link byte (0x02 over TCP, 0x01 over USB), region code, colour or
  // axis, then the value low byte first, as 2400 = 0x0960 gives 0x60, 0x09. Point tag 4 takes the
  // right edge's code 0x54.
  const struct {
    const char* what;
    void (*fill)(FrameBuffer&);
    uint32_t code;
    std::vector<uint8_t> payload;
  } cases[] = {
      {"black level centre green 200",
       [](FrameBuffer& tx) { Blend2::FillBlackLevelWrite(tx, LinkType::Tcp, 4, 1, 200); },
       FrameCode::BlackLevelWrite,
       {0xAF, 0x02, 0x4E, 0x01, 0xC8, 0x00}},
      {"black level right blue 255 over USB",
       [](FrameBuffer& tx) { Blend2::FillBlackLevelWrite(tx, LinkType::Usb, 5, 2, 255); },
       FrameCode::BlackLevelWrite,
       {0xAF, 0x01, 0x54, 0x02, 0xFF, 0x00}},
      {"corner top-left X 0",
       [](FrameBuffer& tx) { Blend2::FillCornerPointWrite(tx, LinkType::Tcp, 0, 0, 0); },
       FrameCode::CornerPointWrite,
       {0xB0, 0x02, 0x00, 0x00, 0x00, 0x00}},
      {"corner right Y 1800",
       [](FrameBuffer& tx) { Blend2::FillCornerPointWrite(tx, LinkType::Usb, 4, 1, 1800); },
       FrameCode::CornerPointWrite,
       {0xB0, 0x01, 0x54, 0x01, 0x08, 0x07}},
      {"mask bottom-right Y 1800",
       [](FrameBuffer& tx) { Blend2::FillMaskPointWrite(tx, LinkType::Tcp, 7, 1, 1800); },
       FrameCode::MaskPointWrite,
       {0xB1, 0x02, 0x98, 0x01, 0x08, 0x07}},
      {"mask bottom X 2400",
       [](FrameBuffer& tx) { Blend2::FillMaskPointWrite(tx, LinkType::Tcp, 6, 0, 2400); },
       FrameCode::MaskPointWrite,
       {0xB1, 0x02, 0x90, 0x00, 0x60, 0x09}},
  };
  for (const auto& c : cases) {
    FrameBuffer tx;
    // The 0x5A fill must be gone after the write, so the writer has to clear the whole buffer, not
    // only set its own bytes.
    tx.fill(0x5A);
    c.fill(tx);
    const FrameRef f(tx);
    EXPECT_EQ(tx[0], 0) << c.what << ": report-id byte";
    EXPECT_EQ(f.Magic(), 0u) << c.what;
    EXPECT_EQ(f.Code(), c.code) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(f.Data() + 8, f.Data() + 14), c.payload) << c.what;
    for (std::size_t i = 14; i < kFrameSize; ++i)
      if (f.Data()[i] != 0) {
        ADD_FAILURE() << c.what << ": byte " << i << " not cleared";
        break;
      }
  }
}

}  // namespace
}  // namespace lumera
