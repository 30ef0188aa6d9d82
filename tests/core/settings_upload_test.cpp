/*
 * Tests the chain of frames that uploads a settings image to the box. Start sets the first
 * conversation step from the model: 2001 when the model has warp pages and 2005 when it has none.
 * Each reply fed to ConversationEngine::HandleReply makes the upload send its next WriteBlock, and
 * each frame is checked byte for byte against one built with Request. The recording pauser logs
 * the delays between frames. The chain ends waiting at step 2011, or at step 0 when the link
 * drops.
 */
#include "persistence/settings_upload.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/frame_codes.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"
#include "support/request_frame.h"
#include "warp/raw_grid_frames.h"

namespace lumera {
namespace {

using test::Request;
// Given to the upload through a lambda, and expected in byte 11 of every frame.
constexpr uint8_t kTcp = LinkType::Tcp;

class SettingsUploadTest : public ::testing::Test {
 protected:
  // Without the Connected flag, sends are dropped (see the lost-link test). Each block in file
  // order gets a running pattern, so a piece taken from the wrong block or offset shows up.
  void SetUp() override {
    sender.SetTransport(&link);
    s.Set(LinkFlag::Connected);
    unsigned n = 0;
    for (BlockId id : kSettingFileOrder) {
      const BlockBytes b = BlockOf(s.Image, id);
      for (std::size_t i = 0; i < b.size; ++i) b.data[i] = static_cast<uint8_t>(n++ * 13 + 5);
    }
    s.Image.RawGridInfo.bytes = {7, 100, 250, 0};
  }
  void Model(uint8_t model) {
    s.ModelByte = model;
    // The window count is the low nibble: 0x12 gives 2, 0x03 gives 3 and 0x14 gives 4.
    s.WindowCount = model & 0x0F;
  }
  // Answers every frame, one reply each, as the box does.
  void AnswerAll() {
    // frames.size() is checked again on every pass, so each reply that sends a new frame lets the
    // loop answer it as well. The 400 cap stops a chain that never ends.
    for (std::size_t i = 0; i < link.frames.size() && i < 400; ++i) {
      ClearBuffer(s.RxBuffer);
      FrameRef rx = s.RxFrame();
      rx.SetU32(0, ReplyMagic);
      rx.SetCode(link.Code(i));
      engine.HandleReply();
    }
  }
  // Byte 9 is the payload plus the six header bytes 10 to 15; bytes 12 and 13 carry arguments that
  // depend on the block.
  std::vector<uint8_t> Piece(uint8_t block, unsigned w, uint8_t b12, uint8_t b13,
                             const uint8_t* data, std::size_t n) {
    Request r(FrameCode::WriteBlock);
    r.U8(8, static_cast<uint8_t>(w)).U8(9, static_cast<uint8_t>(n + 6)).U8(10, block).U8(11, kTcp);
    r.U8(12, b12).U8(13, b13).U16(14, static_cast<uint16_t>(n)).Data(16, data, n);
    return {r.bytes.begin(), r.bytes.end()};
  }

  BoxSession s;
  FrameSender sender{s};
  ConversationEngine engine{s};
  test::RecordingTransport link;
  test::RecordingPauser pauser;
  SettingsUpload upload{s, sender, engine, pauser, [] { return kTcp; }};
};

// Every frame of a two-window warp model, in the order of the chain: the
// warp grid, warp extras, raw grid and blend blocks, then picture, wall,
// sub windows, EDID and window set-up, each for window 0 then window 1, and
// a WriteBlocksDone for each window.
TEST_F(SettingsUploadTest, TwoWindowWarpModelSendsSeventyTwoFramesByteForByte) {
  Model(0x12);
  upload.Start();
  EXPECT_EQ(s.ConversationStep, 2001u);
  AnswerAll();

  SettingsImage& im = s.Image;
  std::vector<std::vector<uint8_t>> want;
  for (unsigned w = 0; w < 2; ++w)
    for (unsigned p = 0; p <= 144; p += 12) {
      const unsigned n = p == 144 ? 36 : 48;
      Request r(FrameCode::WriteBlock);
      r.U8(8, static_cast<uint8_t>(w)).U8(9, static_cast<uint8_t>(n + 6)).U8(10, 0xC0).U8(11, kTcp);
      r.U16(12, static_cast<uint16_t>(p)).U16(14, static_cast<uint16_t>(n));
      r.Data(16, im.WarpGrid.Entry(w) + 4 * p, n);
      want.emplace_back(r.bytes.begin(), r.bytes.end());
    }
  for (unsigned w = 0; w < 2; ++w) {
    // The corners carry the window's warp mode in byte 12, and the curve goes twice, with 0x80 in
    // byte 13.
    want.push_back(Piece(0xC1, w, im.WarpMode.bytes[w], 0, im.WarpCorners.Entry(w), 16));
    for (int twice = 0; twice < 2; ++twice)
      want.push_back(Piece(0xC1, w, im.WarpMode.bytes[w], 0x80, im.WarpCurve.Entry(w), 48));
  }
  for (unsigned w = 0; w < 2; ++w)
    for (unsigned e = 0; e <= 96; e += 12) {
      const bool last = e == 96;
      const uint8_t count = im.RawGridInfo.bytes[w];
      want.push_back(Piece(0xC8, w, static_cast<uint8_t>(e), last ? count : 0,
                           im.RawGrid.Entry(w) + 4 * e, last ? 16 : 48));
    }
  for (unsigned w = 0; w < 2; ++w) {
    uint8_t edgesAndGamma[32];
    // Edges and gamma travel together as one 32-byte piece.
    std::memcpy(edgesAndGamma, im.BlendEdges.Entry(w), 16);
    std::memcpy(edgesAndGamma + 16, im.BlendGamma.Entry(w), 16);
    want.push_back(Piece(0xC2, w, 0, 0, edgesAndGamma, 32));
    want.push_back(Piece(0xC2, w, 1, 0, im.BlackLevel.Entry(w), 30));
    want.push_back(Piece(0xC2, w, 2, 0, im.CornerPoints.Entry(w), 32));
    want.push_back(Piece(0xC2, w, 3, 0, im.MaskPoints.Entry(w), 32));
  }
  for (unsigned w = 0; w < 2; ++w)
    want.push_back(Piece(0xC3, w, 0, 0, im.PictureSettings.Entry(w), 12));
  for (unsigned w = 0; w < 2; ++w)
    want.push_back(Piece(0xC4, w, 0, 0, im.WallSettings.Entry(w), 16));
  for (unsigned w = 0; w < 2; ++w) {
    want.push_back(Piece(0xC5, w, 0, 0, im.SubWindowLayout.Entry(w), 54));
    want.push_back(Piece(0xC5, w, 1, 0, im.SubWindowColour.Entry(w), 24));
  }
  for (unsigned w = 0; w < 2; ++w)
    want.push_back(Piece(0xC6, w, 0, 0, im.EdidSettings.Entry(w), 40));
  for (unsigned w = 0; w < 2; ++w)
    want.push_back(Piece(0xC7, w, 0, 0, im.WindowSetup.Entry(w), 32));
  for (unsigned w = 0; w < 2; ++w) {
    Request r(FrameCode::WriteBlocksDone);
    r.U8(8, static_cast<uint8_t>(w)).U8(9, 2).U8(10, 0xCF).U8(11, kTcp);
    want.emplace_back(r.bytes.begin(), r.bytes.end());
  }

  // 26 warp grid pieces + 6 extras + 18 raw grid + 8 blend + 2 + 2 + 4 sub window + 2 + 2 + 2
  // WriteBlocksDone = 72.
  ASSERT_EQ(want.size(), 72u);
  ASSERT_EQ(link.frames.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(link.frames[i], want[i]) << "frame " << i;
  // 25 gaps between warp-grid pieces, one before the second WriteBlocksDone.
  EXPECT_EQ(pauser.pauses, std::vector<uint32_t>(26, 20));
  // Waiting for the box's own frame after the last WriteBlocksDone.
  EXPECT_EQ(s.ConversationStep, 2011u);
  // The window and item counters are back at 0 once the chain has ended.
  EXPECT_EQ(s.UploadWindow, 0u);
  EXPECT_EQ(s.UploadItem, 0u);
}

TEST_F(SettingsUploadTest, ModelWithoutWarpPagesStartsAtThePictureBlock) {
  Model(0x03);
  bool allSent = false;
  upload.SetAllSentHook([&] { allSent = true; });
  upload.Start();
  // With no warp pages, the chain starts at the picture block and skips warp grid, extras, raw
  // grid and blend.
  EXPECT_EQ(s.ConversationStep, 2005u);
  AnswerAll();
  ASSERT_EQ(link.frames.size(), 21u);
  std::vector<uint8_t> blocks;
  for (std::size_t i = 0; i < 18; ++i) {
    EXPECT_EQ(link.Code(i), FrameCode::WriteBlock);
    blocks.push_back(link.frames[i][10]);
  }
  // Blocks go in order, each for windows 0, 1 and 2, and the sub-window block takes two pieces per
  // window: 18 in all.
  EXPECT_EQ(blocks, (std::vector<uint8_t>{0xC3, 0xC3, 0xC3, 0xC4, 0xC4, 0xC4, 0xC5, 0xC5, 0xC5,
                                          0xC5, 0xC5, 0xC5, 0xC6, 0xC6, 0xC6, 0xC7, 0xC7, 0xC7}));
  for (std::size_t i = 18; i < 21; ++i) {
    EXPECT_EQ(link.Code(i), FrameCode::WriteBlocksDone);
    EXPECT_EQ(link.frames[i][8], i - 18);
  }
  // One pause comes before each WriteBlocksDone after the first, which makes two for three
  // windows.
  EXPECT_EQ(pauser.pauses, (std::vector<uint32_t>{20, 20}));
  EXPECT_TRUE(allSent);
  EXPECT_EQ(s.ConversationStep, 2011u);
}

// Link down in the middle: the send drops, the step returns to 0 and the
// chain ends there.
TEST_F(SettingsUploadTest, ALinkLostMidwayEndsTheChain) {
  Model(0x14);
  upload.Start();
  // Answers the most recently sent frame by echoing its code.
  auto answer = [this] {
    ClearBuffer(s.RxBuffer);
    s.RxFrame().SetU32(0, ReplyMagic);
    s.RxFrame().SetCode(link.Code(link.frames.size() - 1));
    engine.HandleReply();
  };
  // Five answers lead to six frames sent.
  for (int i = 0; i < 5; ++i) answer();
  s.Clear(LinkFlag::Connected);
  // With the link down, the reply sends nothing further and the step falls to 0.
  answer();
  EXPECT_EQ(s.ConversationStep, 0u);
  EXPECT_EQ(link.frames.size(), 6u);
}

TEST(RawGridFrames, WriteRawGridCarriesTwelveEntriesOrTheLastFourWithTheCount) {
  BoxSession s;
  FrameSender sender(s);
  test::RecordingTransport link;
  sender.SetTransport(&link);
  s.Set(LinkFlag::Connected);
  for (std::size_t i = 0; i < s.Image.RawGrid.bytes.size(); ++i)
    s.Image.RawGrid.bytes[i] = static_cast<uint8_t>(i * 3);
  s.Image.RawGridInfo.bytes = {0, 55, 200, 100};
  RawGridFrames frames(s, sender, [] { return LinkType::Usb; });
  const struct {
    unsigned window, first;
    uint8_t count;
    uint16_t length;
  } cases[] = {{1, 0, 0, 48}, {1, 84, 0, 48}, {1, 96, 55, 16}, {2, 96, 100, 16}, {3, 12, 0, 48}};
  for (const auto& c : cases) {
    link.frames.clear();
    frames.WriteRawGrid(c.window, c.first);
    Request r(FrameCode::WriteBlock);
    r.U8(8, static_cast<uint8_t>(c.window)).U8(9, static_cast<uint8_t>(c.length + 6)).U8(10, 0xC8);
    // The first entry goes in byte 12 as one byte, and the length is 48 for twelve entries or 16
    // for the last four.
    r.U8(11, LinkType::Usb).U8(12, static_cast<uint8_t>(c.first)).U8(13, c.count).U16(14, c.length);
    r.Data(16, s.Image.RawGrid.Entry(c.window) + 4 * c.first, c.length);
    ASSERT_EQ(link.frames.size(), 1u);
    EXPECT_EQ(link.frames[0], std::vector<uint8_t>(r.bytes.begin(), r.bytes.end()))
        << "window " << c.window << " from " << c.first;
  }
}

}  // namespace
}  // namespace lumera
