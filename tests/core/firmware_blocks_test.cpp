/*
 * Checks how firmware images are cut into 268-byte transfer blocks, and checks the progress,
 * checksum and timing helpers that report on an update. Blocks() calls FillImageBlock over and
 * over on one shared FrameBuffer. After each call it copies the block out, so every block can be
 * inspected as it would be sent. Each block holds a u32 at 0, the frame code at 4, the image
 * offset at 8 and 256 image bytes from 12. Main and boot blocks are built from a cleared buffer.
 * Board blocks are written over whatever the buffer already held.
 */
#include "firmware/firmware_blocks.h"

#include <gtest/gtest.h>

#include "link/frame_codes.h"

namespace lumera {
namespace {

// Byte i is (i*31+7) mod 256, so byte 0 is 7 and byte 1 is 38. Neighbouring blocks therefore carry
// different bytes, and a block copied from the wrong offset fails the comparison.
std::vector<uint8_t> Image(std::size_t n) {
  std::vector<uint8_t> f(n);
  for (std::size_t i = 0; i < n; ++i) f[i] = static_cast<uint8_t>((i * 31 + 7) & 0xFF);
  return f;
}

// Every block of an image as it leaves the tool (frame bytes 0-267).
std::vector<std::vector<uint8_t>> Blocks(uint32_t code, const std::vector<uint8_t>& image,
                                         FrameBuffer& tx) {
  std::vector<std::vector<uint8_t>> out;
  std::size_t pos = 0;
  // The guard stops a builder that never reports its last block, so the test ends instead of
  // hanging. The largest image here needs 0x601 blocks, far below the cap.
  for (int guard = 0; guard < 100000; ++guard) {
    const bool last = FillImageBlock(tx, code, image, pos);
    // Frame byte 0 is buffer byte 1, so the copy starts one byte into the buffer.
    out.emplace_back(tx.begin() + 1, tx.begin() + 1 + 268);
    if (last) break;
  }
  return out;
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& v, std::size_t from, std::size_t n) {
  // The caller must keep from + n within v.
  return {v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n)};
}

TEST(FirmwareBlocksTest, AMainImageOfWholeBlocksEndsOnItsLastFullBlock) {
  const std::vector<uint8_t> image = Image(0x18000);
  FrameBuffer tx{};
  tx.fill(0xEE);
  const auto blocks = Blocks(FrameCode::FwMainBlock, image, tx);
  // 0x18000 is exactly 384 * 256, so the last full block ends the image and no empty block follows
  // it.
  ASSERT_EQ(blocks.size(), 384u);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // The buffer was filled with 0xEE, so a zero here shows that main blocks clear this field
    // themselves.
    EXPECT_EQ(ReadU32(blocks[b].data()), 0u);
    EXPECT_EQ(ReadU32(blocks[b].data() + 4), FrameCode::FwMainBlock);
    // The offset field counts image bytes, so block 3 carries 768.
    EXPECT_EQ(ReadU32(blocks[b].data() + 8), b * 256);
    EXPECT_EQ(Bytes(blocks[b], 12, 256), Bytes(image, b * 256, 256)) << b;
  }
  // This is the first buffer byte past the block. It reads 0 despite the 0xEE fill, so the builder
  // also clears what follows the block.
  EXPECT_EQ(tx[1 + 268], 0) << "the rest of the buffer is cleared";
}

TEST(FirmwareBlocksTest, AShortLastBlockIsZeroPaddedForMainAndBootAndStaleForTheBoard) {
  // 0x18001 bytes make 384 full blocks plus a single byte. The 385th block therefore has offset
  // 0x18000, that one byte at 12 and 255 zero bytes after it.
  for (uint32_t code : {FrameCode::FwMainBlock, FrameCode::FwBootBlock}) {
    const std::vector<uint8_t> image = Image(0x18001);
    FrameBuffer tx{};
    const auto blocks = Blocks(code, image, tx);
    ASSERT_EQ(blocks.size(), 385u);
    const auto& last = blocks.back();
    EXPECT_EQ(ReadU32(last.data() + 4), code);
    EXPECT_EQ(ReadU32(last.data() + 8), 0x18000u);
    EXPECT_EQ(last[12], image[0x18000]);
    EXPECT_EQ(Bytes(last, 13, 255), std::vector<uint8_t>(255, 0));
  }
  {
    // 257 bytes are one full block plus one byte, so a short final block appears even in a tiny
    // image.
    const std::vector<uint8_t> image = Image(257);
    FrameBuffer tx{};
    const auto blocks = Blocks(FrameCode::FwBootBlock, image, tx);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1][12], image[256]);
    EXPECT_EQ(Bytes(blocks[1], 13, 255), std::vector<uint8_t>(255, 0));
  }
  {
    // 0x601 blocks result, the last with offset 0x60000. Its first u32 still holds the 0xEE fill.
    // Bytes 13-267 keep the previous block's data, which started at image offset 0x5FF00, so byte
    // 13 equals image byte 0x5FF01.
    const std::vector<uint8_t> image = Image(0x60001);
    FrameBuffer tx{};
    tx.fill(0xEE);
    const auto blocks = Blocks(FrameCode::FwBoardBlock, image, tx);
    ASSERT_EQ(blocks.size(), 0x601u);
    const auto& last = blocks.back();
    EXPECT_EQ(ReadU32(last.data()), 0xEEEEEEEEu) << "the board block builds on the buffer";
    EXPECT_EQ(ReadU32(last.data() + 8), 0x60000u);
    EXPECT_EQ(last[12], image[0x60000]);
    EXPECT_EQ(Bytes(last, 13, 255), Bytes(image, 0x5FF01, 255));
  }
}

TEST(FirmwareBlocksTest, AnEmptyImageSendsOneEmptyBlock) {
  FrameBuffer tx{};
  // An empty image still produces one block, with a zero offset and 256 zero data bytes.
  const auto blocks = Blocks(FrameCode::FwBootBlock, {}, tx);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(Bytes(blocks[0], 8, 260), std::vector<uint8_t>(260, 0));
}

// The percentage is (pos - min) / (max - min). The whole-number text truncates and the one-decimal
// text rounds: 1999/2000 is 99.95 %, giving "99 %" and "100.0 %". With min = max = 0 the result is
// 0 rather than a division by zero.
TEST(FirmwareBlocksTest, PercentTexts) {
  const struct {
    int64_t pos, min, max;
    const char* whole;
    const char* oneDecimal;
  } cases[] = {
      {0, -100, 1100, "8 %", "8.3 %"},
      {1000, -100, 1100, "91 %", "91.7 %"},
      {1100, -100, 1100, "100 %", "100.0 %"},
      {-100, -100, 1100, "0 %", "0.0 %"},
      {0, 0, 0, "0 %", "0.0 %"},
      {2, 0, 3, "66 %", "66.7 %"},
      {1999, 0, 2000, "99 %", "100.0 %"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentText(c.pos, c.min, c.max), c.whole) << c.pos << "/" << c.max;
    EXPECT_EQ(PercentTextOneDecimal(c.pos, c.min, c.max), c.oneDecimal) << c.pos << "/" << c.max;
  }
}

// Indices 0-17 follow the table. Index 18 and any larger index, such as 0xFF, fall back to blue,
// the same colour as index 0.
TEST(FirmwareBlocksTest, ProgressColours) {
  const uint32_t blue = 0x0078D7, red = 0xFF0000, green = 0x008000, cyan = 0x00FFFF,
                 yellow = 0xFFFF00, purple = 0x800080;
  const uint32_t expected[18] = {blue,  red,   red,  green, red,  green, green,  cyan, red,
                                 green, green, cyan, green, cyan, cyan,  yellow, blue, purple};
  for (uint32_t i = 0; i < 18; ++i) EXPECT_EQ(ProgressColour(i), expected[i]) << i;
  EXPECT_EQ(ProgressColour(18), blue);
  EXPECT_EQ(ProgressColour(0xFF), blue);
}

TEST(FirmwareBlocksTest, ChannelSumsAndTheirTexts) {
  // Bits 0-3 of the mask select channels 0-3. Mask 0 passes whatever is expected. Mask 0x05
  // selects channels 0 and 2, which both hold 0x00011234. Mask 0x07 adds channel 1 with 0xDEAD and
  // fails. 0x00021234 differs only above bit 16, so the comparison uses all 32 bits.
  const ChannelSums sums = {0x00011234, 0xDEAD, 0x00011234, 0x5};
  EXPECT_TRUE(AllChannelSumsMatch(0, sums, 7));
  EXPECT_TRUE(AllChannelSumsMatch(0x05, sums, 0x00011234));
  EXPECT_FALSE(AllChannelSumsMatch(0x07, sums, 0x00011234));
  EXPECT_FALSE(AllChannelSumsMatch(0x05, sums, 0x00021234)) << "all 32 bits count";
  // Each selected channel's low 16 bits are shown as four hex digits. Mask 0x0A selects channels 1
  // and 3, giving "DEAD 0005".
  EXPECT_EQ(ChannelProcessErrorText(0x05, sums), "Process Error!! 1234 1234");
  EXPECT_EQ(ChannelProcessErrorText(0x0A, sums), "Process Error!! DEAD 0005");
  EXPECT_EQ(ProcessErrorText(0x1A2B), "Process Error!!1A2B");
  EXPECT_EQ(BootProcessErrorText(0x00AB), "Process Error [BL]!!00AB");
  EXPECT_EQ(ProcessDoneText(12), "Process Done!! [ 12s ]");
  // Only the first three bytes of the record appear, so 0x77 is left out.
  const uint8_t record[4] = {0x4B, 0x31, 0x01, 0x77};
  EXPECT_EQ(ChannelCodeText(record), "4B-31-01");
}

TEST(FirmwareBlocksTest, ElapsedSecondsAcrossAWrap) {
  // The result is milliseconds from the second argument to the first, truncated to seconds: 11999
  // ms gives 11. Across the 32-bit wrap, 500 - 0xFFFFFC18 is 1500 ms, which gives 1.
  EXPECT_EQ(ElapsedSeconds(12999, 1000), 11u);
  EXPECT_EQ(ElapsedSeconds(500, 0xFFFFFC18), 1u);  // 1000 ms before the wrap
}

}  // namespace
}  // namespace lumera
