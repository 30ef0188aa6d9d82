/*
 * Tests how long each box reply is and how the assembler gathers replies from reads cut anywhere.
 * ReplyLength maps a frame code, and for some codes the bytes seen so far or a family flag, to the
 * reply length. The assembler appends bytes until that length is in, never holds more than 512
 * bytes, and Next clears it for the next reply. Gather plays the reader, cutting one stream into
 * pieces of repeating sizes, so padded 512-byte replies and back-to-back short replies can both be
 * checked to come out once each.
 */
#include "link/reply_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/frame_codes.h"

namespace lumera {
namespace {

// Eight header bytes, the ReplyMagic word then the code, followed by 0xAB filler so that no length
// can depend on zero bytes.
std::vector<uint8_t> Reply(uint32_t code, std::size_t size) {
  std::vector<uint8_t> r(size, 0xAB);
  WriteU32(r.data(), ReplyMagic);
  WriteU32(r.data() + 4, code);
  return r;
}

TEST(ReplyLengthTest, WhatEachReplyCarries) {
  const struct {
    uint32_t code;
    std::size_t length;
  } cases[] = {
      {FrameCode::Identify, 22},        {FrameCode::FwMainBegin, 8},
      {FrameCode::FwMainEnd, 10},       {FrameCode::FwBootEnd, 10},
      {FrameCode::FwBoardQuery, 27},    {FrameCode::FwBoardEnd, 24},
      {FrameCode::ReadSystemInfo, 200}, {FrameCode::ReadPicture, 56},
      {FrameCode::ReadWall, 72},        {FrameCode::ReadSubWindows, 320},
      {FrameCode::ReadEdid, 168},       {FrameCode::ReadBlackLevel, 128},
      {FrameCode::ReadMaskPoints, 136}, {FrameCode::ReadWarpGrid, 352},
      {FrameCode::ReadWarpExtras, 268}, {FrameCode::ReadRawGrid, 412},
      {FrameCode::ReadStatus, 392},     {FrameCode::SendCommand, 8},
      {FrameCode::WarpCornerY, 10},     {FrameCode::WarpCurveX, 56},
      {FrameCode::ReadK712State, 56},   {0x4242, 512},
  };
  const std::vector<uint8_t> none(512, 0);
  for (const auto& c : cases)
    EXPECT_EQ(ReplyLength(c.code, none.data(), 8, false), c.length) << std::hex << c.code;
  // With the last argument true, ReadStatus carries 56 bytes instead of 392.
  EXPECT_EQ(ReplyLength(FrameCode::ReadStatus, none.data(), 8, true), 56u);
}

TEST(ReplyLengthTest, InputInfoCarriesItsExtensionOnlyAfterTheMarker) {
  std::vector<uint8_t> r = Reply(FrameCode::ReadInputInfo, 268);
  // With only 136 bytes seen there is no marker yet, so the short length stands.
  EXPECT_EQ(ReplyLength(FrameCode::ReadInputInfo, r.data(), 136, false), 136u);
  // The marker has not been seen whole: it may still be one.
  WriteU32(r.data() + 136, 0x12345678);
  EXPECT_EQ(ReplyLength(FrameCode::ReadInputInfo, r.data(), 138, false), 268u);
  // Replacing 0x12345678 with 0x12345600 turns the marker off again, so the reply stays at 136.
  EXPECT_EQ(ReplyLength(FrameCode::ReadInputInfo, r.data(), 140, false), 268u);
  WriteU32(r.data() + 136, 0x12345600);
  EXPECT_EQ(ReplyLength(FrameCode::ReadInputInfo, r.data(), 140, false), 136u);
}

TEST(ReplyAssemblerTest, SplitReplyIsWholeExactlyWhenItsLastByteIsIn) {
  const std::vector<uint8_t> r = Reply(FrameCode::ReadWarpGrid, 352);
  ReplyAssembler a;
  // Append returns how many bytes it took. With fewer than 8 bytes the code is unknown, so no
  // length applies yet.
  EXPECT_EQ(a.Append(r.data(), 5), 5u);  // not even the FrameCode yet
  EXPECT_FALSE(a.Complete());
  a.Append(r.data() + 5, 200);
  EXPECT_FALSE(a.Complete());
  a.Append(r.data() + 205, 146);
  EXPECT_FALSE(a.Complete());
  a.Append(r.data() + 351, 1);
  // 5 + 200 + 146 + 1 = 352, the ReadWarpGrid length: the reply counts as complete only once its
  // last byte is in.
  EXPECT_TRUE(a.Complete());
  ASSERT_EQ(a.Size(), 352u);
  EXPECT_EQ(std::vector<uint8_t>(a.Data(), a.Data() + a.Size()), r);
}

TEST(ReplyAssemblerTest, ShortAndFullReadsAreWholeAtOnce) {
  ReplyAssembler a;
  const std::vector<uint8_t> fwEnd = Reply(FrameCode::FwMainEnd, 10);
  a.Append(fwEnd.data(), fwEnd.size());
  EXPECT_TRUE(a.Complete());
  // Next clears the held reply so the next Append starts a new one.
  a.Next();
  EXPECT_TRUE(a.Empty());
  // A box that always answers with a whole frame.
  const std::vector<uint8_t> full = Reply(FrameCode::SelectWindow, 512);
  // One Append of a whole 512-byte frame is complete at once and keeps all 512 bytes.
  a.Append(full.data(), full.size());
  EXPECT_TRUE(a.Complete());
  EXPECT_EQ(a.Size(), 512u);
}

TEST(ReplyAssemblerTest, StatusReplyLengthFollowsTheFamily) {
  const std::vector<uint8_t> r = Reply(FrameCode::ReadStatus, 56);
  ReplyAssembler a;
  a.Append(r.data(), r.size());
  EXPECT_FALSE(a.Complete());
  // Setting the family after the bytes are in changes the required length for the held reply
  // without another Append.
  a.SetSecondFamily(true);
  EXPECT_TRUE(a.Complete());
}

TEST(ReplyAssemblerTest, AFrameNeverGrowsPast512Bytes) {
  const std::vector<uint8_t> unknown = Reply(0x4242, 300);
  ReplyAssembler a;
  a.Append(unknown.data(), unknown.size());
  EXPECT_FALSE(a.Complete());
  const std::vector<uint8_t> more(300, 0x11);
  // Only 212 of the 300 bytes fit, bringing the frame to 512; the other 88 must be offered again
  // after Next.
  EXPECT_EQ(a.Append(more.data(), more.size()), 212u);
  EXPECT_TRUE(a.Complete());
  EXPECT_EQ(a.Size(), 512u);
  a.Next();
  EXPECT_EQ(a.Append(more.data() + 212, 88), 88u);
  EXPECT_EQ(a.Size(), 88u);
}

// Feeds a stream to the assembler in pieces of the given sizes, as the reader
// does, and returns the replies it gives out.
std::vector<std::vector<uint8_t>> Gather(const std::vector<uint8_t>& stream,
                                         const std::vector<std::size_t>& pieces) {
  ReplyAssembler a;
  std::vector<std::vector<uint8_t>> out;
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    // Piece sizes repeat in turn, and the last piece is cut to what remains of the stream.
    const std::size_t n = std::min(pieces[i % pieces.size()], stream.size() - at);
    std::size_t used = 0;
    // One piece may end one reply and start the next, so it is offered again from the first unused
    // byte until all of it is taken.
    while (used < n) {
      used += a.Append(stream.data() + at + used, n - used);
      if (a.Complete()) {
        out.emplace_back(a.Data(), a.Data() + a.Size());
        a.Next();
      }
    }
    at += n;
  }
  return out;
}

// carries is the length ReplyLength gives for the code, so 512 for the unknown 0x4242.
struct Sent {
  uint32_t code;
  std::size_t carries;
};
const Sent kConversation[] = {
    {FrameCode::Identify, 22},     {FrameCode::ReadSystemInfo, 200},
    {FrameCode::ReadPicture, 56},  {FrameCode::SendCommand, 8},
    {FrameCode::SendCommand, 8},   {FrameCode::ReadWarpGrid, 352},
    {FrameCode::ReadRawGrid, 412}, {FrameCode::ReadStatus, 392},
    {FrameCode::SelectWindow, 8},  {0x4242, 512},
};

// The box pads every reply to 512 bytes, and the network cuts the stream
// anywhere: every reply goes out once, whole as far as it carries, and the
// padding behind it is never taken for the next reply.
TEST(ReplyAssemblerTest, PaddedRepliesCutAnywhereComeOutOneEach) {
  std::vector<uint8_t> stream;
  for (std::size_t i = 0; i < std::size(kConversation); ++i) {
    std::vector<uint8_t> r = Reply(kConversation[i].code, 512);
    // The filler differs for each reply and each byte (wrapping modulo 256), so a reply started at
    // the wrong offset cannot match.
    for (std::size_t b = 8; b < 512; ++b) r[b] = static_cast<uint8_t>(i * 31 + b);
    stream.insert(stream.end(), r.begin(), r.end());
  }
  const std::vector<std::vector<std::size_t>> cuts = {
      {512}, {256}, {5}, {7, 300}, {21, 2}, {100, 412}, {1024}, {511, 1, 3}, {6000}};
  for (const auto& pieces : cuts) {
    SCOPED_TRACE(::testing::PrintToString(pieces));
    const auto replies = Gather(stream, pieces);
    ASSERT_EQ(replies.size(), std::size(kConversation));
    for (std::size_t i = 0; i < replies.size(); ++i) {
      const std::size_t carries = kConversation[i].carries;
      ASSERT_GE(replies[i].size(), carries) << i;
      // A reply may hold some of its padding, but it must begin on its own 512-byte boundary and
      // match the stream byte for byte.
      EXPECT_TRUE(std::equal(replies[i].begin(), replies[i].end(), stream.begin() + 512 * i)) << i;
    }
  }
}

// A box that sends only what each reply carries: two replies in one read are
// two replies, whatever the cut.
TEST(ReplyAssemblerTest, ShortRepliesInOneReadAreTakenApart) {
  std::vector<uint8_t> stream;
  std::vector<std::size_t> starts;
  for (const Sent& s : kConversation) {
    // 0x4242 is skipped because it carries a whole 512 bytes, so it has no short form to split.
    if (s.code == 0x4242) continue;
    starts.push_back(stream.size());
    const std::vector<uint8_t> r = Reply(s.code, s.carries);
    stream.insert(stream.end(), r.begin(), r.end());
  }
  for (const auto& pieces : std::vector<std::vector<std::size_t>>{{512}, {30}, {3, 600}}) {
    SCOPED_TRACE(::testing::PrintToString(pieces));
    const auto replies = Gather(stream, pieces);
    ASSERT_EQ(replies.size(), starts.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
      // Each reply must be exactly the bytes up to the next reply's start, the last one running to
      // the end of the stream.
      const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : stream.size();
      EXPECT_EQ(replies[i], std::vector<uint8_t>(stream.begin() + starts[i], stream.begin() + end))
          << i;
    }
  }
}

}  // namespace
}  // namespace lumera
