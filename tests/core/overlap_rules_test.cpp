/*
 * Tests the overlap and picture-in-picture rules. Overlap values are stored as 0 to 3600 and shown
 * as -1800 to 1800, and edges are shifted in pairs. Interlaced source heights are doubled for the
 * resolution text. Overlap and sub-window colour frames are packed byte for byte over a dirty
 * buffer. The last tests cover which PiP layout buttons and sub-window controls each family and 3D
 * format enables.
 */
#include "pages/overlap_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/frame_codes.h"
#include "pages/pip_rules.h"

namespace lumera {
namespace {

// Takes two hex digits at a time and skips single spaces, so "3412 CDAB" gives 0x34, 0x12, 0xCD,
// 0xAB. A trailing lone digit is dropped because the loop needs i + 1 below the size.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Frame bytes 0 to n-1 of a transmit buffer, and whether the rest is zero.
std::vector<uint8_t> Head(FrameBuffer& tx, std::size_t n) {
  // Reads through FrameRef, so offsets match FrameRef's own U8 offsets and not raw buffer indexes.
  FrameRef f(tx);
  return {f.Data(), f.Data() + n};
}
bool RestIsZero(FrameBuffer& tx, std::size_t from) {
  FrameRef f(tx);
  for (std::size_t i = from; i < kFrameSize; ++i)
    if (f.U8(i) != 0) return false;
  return true;
}

TEST(OverlapText, AcceptsASignedNumberWithinTheRangeOnly) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"1800", 1800},
      {"-1800", -1800},
      {"+25", 25},
      {"  -7 ", -7},
      {"\t12\t", 12},
      {"-0001800", -1800},
      {"1801", {}},
      {"-1801", {}},
      {"abc", {}},
      {"", {}},
      {"   ", {}},
      {"-", {}},
      {"+", {}},
      {"1 2", {}},
      {"- 5", {}},
      {"12a", {}},
      {"0x10", {}},
      {"1.5", {}},
      {"--5", {}},
      {"99999999999999999999", {}},
      {"-2147483648", {}},
  };
  // Leading signs, surrounding blanks and leading zeros are accepted. Inner blanks, hex, decimals,
  // doubled signs and text are rejected, as is any value outside -1800 to 1800, even one that fits
  // an int such as -2147483648.
  for (const auto& c : cases) EXPECT_EQ(ParseOverlapText(c.text), c.value) << '"' << c.text << '"';
  // Text is the stored value minus 1800: 3600 gives "1800" and 0 gives "-1800".
  EXPECT_EQ(OverlapText(3600), "1800");
  EXPECT_EQ(OverlapText(0), "-1800");
  EXPECT_EQ(OverlapText(1800), "0");
}

TEST(OverlapShift, KeepsTheSumOfThePairWithinTheRange) {
  const struct {
    int a, b;
    bool forward;
    std::optional<OverlapPair> result;
  } cases[] = {
      {3600, 0, true, {}},  // the first edge cannot grow
      {3600, 0, false, OverlapPair{3599, 1}},
      {1000, 3600, false, {}},  // the second would pass 3600
      {1000, 3600, true, OverlapPair{1001, 3599}},
      {0, 1800, false, {}},  // the first cannot shrink
      {0, 0, true, {}},      // the second would go below 0
      {1800, 1800, true, OverlapPair{1801, 1799}},
      {5000, 100, false, {}},  // a pair from the box out of range
      {5000, 100, true, {}},
  };
  // A shift moves one unit between the two edges, so a + b never changes: 1800/1800 forward gives
  // 1801/1799. There is no result when either edge would leave 0 to 3600, or when an input is
  // already outside that range.
  for (const auto& c : cases)
    EXPECT_EQ(OverlapShift(c.a, c.b, c.forward), c.result)
        << c.a << "/" << c.b << (c.forward ? " forward" : " back");
}

TEST(SourceHeight, InterlacedFieldsCountTwiceOnceTurnedOrMirrored) {
  // An interlaced field height is doubled for any non-zero third argument (1 and 5 alike) and
  // never for zero. A progressive height is never doubled.
  EXPECT_EQ(SourceHeight(540, true, 0), 540);
  EXPECT_EQ(SourceHeight(540, true, 1), 1080);
  EXPECT_EQ(SourceHeight(540, true, 5), 1080);
  EXPECT_EQ(SourceHeight(1080, false, 3), 1080);
  EXPECT_EQ(ResolutionText(1920, 540, true, 2), "1920x1080");
  EXPECT_EQ(ResolutionText(3840, 2160, false, 0), "3840x2160");
}

TEST(OverlapWriteFrame, MainPictureCarriesTheWallWords) {
  FrameBuffer tx;
  tx.fill(0xEE);  // left over from the last frame
  OverlapWrite w;
  w.window = 2;
  w.picture = 0;
  w.word14 = 0x1234;
  w.word16 = 0xABCD;
  w.positions = {0, 3600, 1800, 1000};
  FillOverlapWrite(tx, w);
  EXPECT_EQ(tx[0], 0) << "report-id byte";
  // Words are little-endian: 0x1234 shows as 3412, and positions 0, 3600, 1800, 1000 show as 0000
  // 100E 0807 E803.
  EXPECT_EQ(Head(tx, 26), FromHex("00000000 20610000 020E0100 3500 3412 CDAB 0000 100E 0807 E803"));
  EXPECT_TRUE(RestIsZero(tx, 26));
}

TEST(OverlapWriteFrame, SubWindowAndColourFrames) {
  FrameBuffer tx;
  tx.fill(0x55);
  OverlapWrite w;
  w.window = 1;
  w.picture = 3;
  w.word14 = 1920;
  w.word16 = 1080;
  w.positions = {1800, 1800, 1, 2};
  FillOverlapWrite(tx, w);
  // Picture 3 shows in the byte that held 00 for picture 0, and 1920 and 1080 show as 8007 and
  // 3804.
  EXPECT_EQ(Head(tx, 26), FromHex("00000000 20610000 010E0100 3503 8007 3804 0807 0807 0100 0200"));
  EXPECT_TRUE(RestIsZero(tx, 26));

  // Blue of sub window 2 of window 1 to 128.
  tx.fill(0x55);
  FillSubColourWrite(tx, 1, 4, 2, 128);
  EXPECT_EQ(Head(tx, 16), FromHex("00000000 20610000 01040100 34040280"));
  // This frame carries only 16 bytes, and everything after them must be zero despite the 0x55
  // fill.
  EXPECT_TRUE(RestIsZero(tx, 16));
}

TEST(PipRules, TabsAndTheChosenSubWindowFollowTheLayout) {
  const struct {
    uint8_t mode;
    unsigned tabs;
    uint8_t afterFrom2;
    uint8_t afterFrom1;
  } cases[] = {
      {0, 1, 0, 0}, {4, 1, 0, 0}, {5, 2, 0, 1},  {6, 2, 0, 1},
      {8, 2, 0, 1}, {9, 3, 2, 1}, {10, 3, 2, 1}, {200, 3, 2, 1},
  };
  for (const auto& c : cases) {
    // Modes 0 to 4 give one tab, 5 to 8 give two, and 9 and above give three, up to 200. A chosen
    // sub window stays only while it is below the tab count, otherwise it becomes 0.
    EXPECT_EQ(SubWinTabCount(c.mode), c.tabs) << int(c.mode);
    EXPECT_EQ(SubWindowAfterLayout(c.mode, 2), c.afterFrom2) << int(c.mode);
    EXPECT_EQ(SubWindowAfterLayout(c.mode, 1), c.afterFrom1) << int(c.mode);
  }
  // The first argument is kept only when it is below the second, so 2 of 3 stays 2 while 2 of 2, 7
  // of 3 and 255 of 1 all fall back to 0.
  EXPECT_EQ(ChosenSubWindow(2, 3), 2u);
  EXPECT_EQ(ChosenSubWindow(2, 2), 0u);
  EXPECT_EQ(ChosenSubWindow(7, 3), 0u);
  EXPECT_EQ(ChosenSubWindow(255, 1), 0u);
}

TEST(PipRules, LayoutButtonsByFamilyAndThreeDFormats) {
  // Builds a button mask with only the listed modes set; kPipModes must exceed 10 for index 10 to
  // fit.
  auto on = [](std::initializer_list<int> modes) {
    std::array<bool, kPipModes> b{};
    for (int m : modes) b[static_cast<std::size_t>(m)] = true;
    return b;
  };
  const auto all = on({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const struct {
    Family family;
    uint8_t in3D, out3D;
    std::array<bool, kPipModes> buttons;
    bool bars;
  } cases[] = {
      {Family::U, 0, 0, all, true},
      {Family::G, 2, 1, all, true},
      {Family::U, 3, 0, on({0, 1, 2, 3, 4}), true},
      {Family::U, 0, 2, on({0}), false},  // "SBS" output: only "Disable"
      {Family::M, 0, 0, on({0, 1, 2, 3}), true},
      {Family::M, 0, 4, on({0}), false},
  };
  for (const auto& c : cases) {
    // A 3D input of 3 on U narrows the buttons to modes 0 to 4, while M without 3D gets 0 to 3.
    // Output formats 2 on U and 4 on M leave only mode 0 and also turn off the inset bars.
    const PipLayoutEnabling e = PipLayoutEnablingFor(c.family, c.in3D, c.out3D);
    EXPECT_EQ(e.buttons, c.buttons) << int(c.in3D) << "/" << int(c.out3D);
    EXPECT_EQ(e.insetBars, c.bars);
  }
}

TEST(PipRules, SubWindowControlsByLayoutAndMainInput) {
  // Layout 0 on U turns on only the fourth control. The {} in the next case value-initialises the
  // fifth field.
  EXPECT_EQ(SubWinEnablingFor(Family::U, 0, 0), (SubWinEnabling{false, false, false, true, false}));
  EXPECT_EQ(SubWinEnablingFor(Family::U, 5, 0), (SubWinEnabling{true, true, true, true, {}}));
  EXPECT_EQ(SubWinEnablingFor(Family::G, 9, 1), (SubWinEnabling{true, false, true, false, false}));
  EXPECT_EQ(SubWinEnablingFor(Family::M, 1, 0), (SubWinEnabling{true, true, true, true, false}));
}

}  // namespace
}  // namespace lumera
