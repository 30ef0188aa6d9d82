// The simulated box's firmware options: which checksum it gets wrong and
// where it falls silent.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/frame_codes.h"
#include "support/request_frame.h"
#include "tools/boxsim/box_model.h"
#include "tools/boxsim/sim_options.h"

namespace lumera::boxsim {
namespace {

using test::Request;

// Puts the program name in front so the cases list only options, and passes back the parser's
// error text when one is asked for.
bool Parse(std::vector<const char*> args, SimOptions& out, std::string* error = nullptr) {
  args.insert(args.begin(), "lumera-boxsim");
  std::string e;
  const bool ok = ParseOptions(static_cast<int>(args.size()), args.data(), out, e);
  if (error) *error = e;
  return ok;
}

TEST(BoxsimFirmwareOptions, WrongChecksumTargets) {
  // A bare flag, or one followed by another option, targets all sums; main and boot are named; a
  // digit n from 1 to 4 picks channel n, so 1 and 4 together give Channel1 | 0x20, and 3 gives
  // Channel1 shifted by two.
  const struct {
    std::vector<const char*> args;
    uint8_t wrong;
  } cases[] = {
      {{}, 0},
      {{"--wrong-checksum"}, WrongSum::All},
      {{"--wrong-checksum", "--k712"}, WrongSum::All},
      {{"--wrong-checksum", "main"}, WrongSum::Main},
      {{"--wrong-checksum=boot"}, WrongSum::Boot},
      {{"--wrong-checksum", "1", "--wrong-checksum=4"}, WrongSum::Channel1 | 0x20},
      {{"--wrong-checksum", "3", "--port", "0"}, WrongSum::Channel1 << 2},
  };
  for (const auto& c : cases) {
    SimOptions o;
    ASSERT_TRUE(Parse(c.args, o));
    EXPECT_EQ(o.box.wrongChecksums, c.wrong);
  }
  SimOptions o;
  std::string error;
  EXPECT_FALSE(Parse({"--wrong-checksum=5"}, o, &error));
  EXPECT_NE(error.find("--wrong-checksum"), std::string::npos);
  // A word that is no target is the next option's business.
  EXPECT_FALSE(Parse({"--wrong-checksum", "all"}, o, &error));
  EXPECT_NE(error.find("unknown option: all"), std::string::npos) << error;
  // The block limit takes a count and refuses a negative one.
  EXPECT_TRUE(Parse({"--stop-after-blocks", "12"}, o));
  EXPECT_EQ(o.box.stopAfterBlocks, 12);
  EXPECT_FALSE(Parse({"--stop-after-blocks", "-1"}, o));
}

TEST(BoxsimFirmwareOptions, EachTargetSkewsOnlyItsOwnSum) {
  // For each target, a begin of 256 bytes, one block of 256 ones and an end go to each of main,
  // boot and board; only the end reply of the chosen kind may read 257 instead of the true 256.
  for (uint8_t wrong : {WrongSum::Main, WrongSum::Boot, uint8_t(WrongSum::Channel1 << 1)}) {
    BoxConfig c;
    c.wrongChecksums = wrong;
    BoxModel box(c);
    BoxResponse r;
    auto ask = [&](const Request& rq) {
      box.Answer(rq.bytes.data(), r);
      return r.frames[0];
    };
    for (uint32_t begin : {FrameCode::FwMainBegin, FrameCode::FwBootBegin, FrameCode::FwBoardBegin})
      ask(Request(begin).U32(8, 256));
    for (uint32_t block :
         {FrameCode::FwMainBlock, FrameCode::FwBootBlock, FrameCode::FwBoardBlock}) {
      Request rq(block);
      std::memset(rq.bytes.data() + 12, 1, 256);
      ask(rq);
    }
    const auto main = ask(Request(FrameCode::FwMainEnd).U32(8, 256));
    const auto boot = ask(Request(FrameCode::FwBootEnd).U32(8, 256));
    const auto board = ask(Request(FrameCode::FwBoardEnd).U32(8, 256));
    EXPECT_EQ(ReadU16(main.data() + 8), wrong == WrongSum::Main ? 257 : 256);
    EXPECT_EQ(ReadU16(boot.data() + 8), wrong == WrongSum::Boot ? 257 : 256);
    // The board end reply carries one 32-bit sum per channel, at bytes 8, 12, 16 and 20.
    for (unsigned n = 0; n < 4; ++n)
      EXPECT_EQ(ReadU32(board.data() + 8 + 4 * n), wrong == (WrongSum::Channel1 << n) ? 257u : 256u)
          << "channel " << n + 1;
  }
}

TEST(BoxsimFirmwareOptions, TheBoxFallsSilentAfterItsLastBlock) {
  // With limit 0 the first block already goes unanswered, and with 3, three blocks are answered
  // first; after that the box answers nothing until Connected() starts a new count.
  for (long limit : {0L, 3L}) {
    BoxConfig c;
    c.stopAfterBlocks = limit;
    BoxModel box(c);
    BoxResponse r;
    auto answers = [&](uint32_t code) {
      box.Answer(Request(code).bytes.data(), r);
      return r.count;
    };
    EXPECT_EQ(answers(FrameCode::Identify), 1u) << "the box is there until the blocks come";
    EXPECT_EQ(answers(FrameCode::FwMainBegin), 1u);
    for (long i = 0; i < limit; ++i) EXPECT_EQ(answers(FrameCode::FwMainBlock), 1u);
    EXPECT_EQ(answers(FrameCode::FwMainBlock), 0u);
    EXPECT_EQ(answers(FrameCode::ReadStatus), 0u) << "nothing at all after that";
    box.Connected();
    EXPECT_EQ(answers(FrameCode::ReadStatus), 1u) << "counted per connection";
  }
}

}  // namespace
}  // namespace lumera::boxsim
