/*
 * Tests the edge-blend rules: how a requested blend-zone width is cut against the opposite edge
 * and the output size, where that size comes from for each model byte, how stored gamma and shift
 * values read as text, and the twelve-byte box command each setting becomes.
 */
#include "blend/blend_rules.h"

#include <gtest/gtest.h>

#include <array>

#include "conversation/settings_image.h"

namespace lumera {
namespace {

constexpr int kMin = 49;
constexpr int kWidthMax = 1920;
constexpr int kHeightMax = 1200;

TEST(EdgeWidthRule, Table) {
  // A case gives the bar's position, the opposite edge's width, the output size and the maximum,
  // and expects where the bar ends and what is stored. 1600 against 500 of 1920 leaves 1920 - 500
  // = 1420, so both read 1420; 100 against 1880 leaves 40, under the narrowest zone of 50, so the
  // bar falls to kMin and 0 is stored.
  const struct {
    int position;
    unsigned opposite, limit;
    int maximum;
    EdgeWidth expected;
  } cases[] = {
      {49, 0, 1920, kWidthMax, {49, 0}},     // no blend
      {50, 0, 1920, kWidthMax, {50, 50}},    // the narrowest zone
      {10, 1920, 1920, kWidthMax, {10, 0}},  // below 50 the bar stays where it is
      {1600, 500, 1920, kWidthMax, {1420, 1420}},
      {1420, 500, 1920, kWidthMax, {1420, 1420}},  // exactly at the limit
      {1421, 500, 1920, kWidthMax, {1420, 1420}},
      {60, 1920, 1920, kWidthMax, {49, 0}},   // the opposite alone reaches the limit
      {60, 2000, 1920, kWidthMax, {49, 0}},   // ... or a box's width beyond it
      {100, 1880, 1920, kWidthMax, {49, 0}},  // cut to 40: below 50, so no blend
      {100, 1870, 1920, kWidthMax, {50, 50}},
      {1200, 0, 1080, kHeightMax, {1080, 1080}},  // top against the height
      {700, 400, 1080, kHeightMax, {680, 680}},
      {1920, 1920, 3840, kWidthMax, {1920, 1920}},  // the unknown size cuts nothing
      {1200, 1200, 2400, kHeightMax, {1200, 1200}},
      {1000, 0, 20, kWidthMax, {49, 0}},  // a limit below the narrowest zone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.position << " against " << c.opposite << " of " << c.limit);
    const EdgeWidth got = EdgeWidthRule(c.position, c.opposite, c.limit, kMin, c.maximum);
    EXPECT_EQ(got, c.expected) << got.position << "/" << got.stored;
    // The rule settles: applied again at the position it set, it agrees.
    EXPECT_EQ(EdgeWidthRule(got.position, c.opposite, c.limit, kMin, c.maximum), got);
  }
}

TEST(EdgeLimits, FromTheWindowsOutputTimingOrUnknown) {
  std::array<uint8_t, 32> setup{};
  // Writes the timing code at setup byte 5 and a width and height at bytes 8 and 10, then asks for
  // the limits under that model byte; w and h default to zero, so each call also clears the stored
  // size.
  auto limits = [&](uint8_t model, uint8_t code, uint16_t w = 0, uint16_t h = 0) {
    setup[5] = code;
    WriteU16(setup.data() + 8, w);
    WriteU16(setup.data() + 10, h);
    return EdgeLimitsOf(model, setup.data());
  };
  const EdgeLimits unknown{kUnknownOutputWidth, kUnknownOutputHeight};
  EXPECT_EQ(limits(0x24, 3), (EdgeLimits{1920, 1080}));
  EXPECT_EQ(limits(0x24, 30), unknown);  // the start-up code is in no FamilyM row
  EXPECT_EQ(limits(0x14, 30), (EdgeLimits{3840, 2160}));
  EXPECT_EQ(limits(0x14, 36), (EdgeLimits{3840, 2160}));
  EXPECT_EQ(limits(0x14, 99), unknown);  // a code from the box that no row has
  // Model 0x04 with code 36 takes the stored width and height, and with both zero the size is
  // unknown; code 17 needs nothing stored.
  EXPECT_EQ(limits(0x04, 36, 1600, 1200), (EdgeLimits{1600, 1200}));
  EXPECT_EQ(limits(0x04, 36), unknown);  // customised, nothing stored
  EXPECT_EQ(limits(0x04, 17), (EdgeLimits{1920, 1200}));
  EXPECT_EQ(EdgeLimits({1920, 1080}).For(BlendSide::kRight), 1920u);
  EXPECT_EQ(EdgeLimits({1920, 1080}).For(BlendSide::kBottom), 1080u);
  EXPECT_EQ(OppositeSide(BlendSide::kLeft), BlendSide::kRight);
  EXPECT_EQ(OppositeSide(BlendSide::kBottom), BlendSide::kTop);
}

TEST(BlendReadouts, TransitionsShiftsAndGammaOffset) {
  // Values are in hundredths. The transition text rounds to one decimal with halves going up, so
  // 225 reads 2.3 and 5 reads 0.1; the gamma offset keeps two decimals and drops trailing zeros,
  // so 300 reads 3 and 90 reads 0.9.
  const struct {
    unsigned value;
    const char* transition;
    const char* offset;
  } cases[] = {
      {220, "2.2", "2.2"},  {300, "3.0", "3"},          {90, "0.9", "0.9"}, {225, "2.3", "2.25"},
      {100, "1.0", "1"},    {250, "2.5", "2.5"},        {5, "0.1", "0.05"}, {0, "0.0", "0"},
      {237, "2.4", "2.37"}, {65535, "655.4", "655.35"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransitionText(c.value), c.transition) << c.value;
    EXPECT_EQ(GammaOffsetText(c.value), c.offset) << c.value;
  }
  // A shift is shown 300 below its stored value: 800 shows 500, 200 shows -100.
  EXPECT_EQ(ShiftShown(800), 500);
  EXPECT_EQ(ShiftShown(200), -100);
  EXPECT_EQ(ShiftShown(300), 0);
  // SnapTransition drops the units digit: 237 becomes 230 and 299 becomes 290.
  EXPECT_EQ(SnapTransition(237), 230);
  EXPECT_EQ(SnapTransition(90), 90);
  EXPECT_EQ(SnapTransition(299), 290);
}

TEST(BlendCommands, LettersAndValueFields) {
  auto text = [](const BoxCommand& c) { return std::string(c.Text()); };
  // A four-digit value fills the field alone, shorter ones take a sign and three digits, so 1420
  // stays 1420 and 50 becomes +050; the side's letter L, R, T or B leads the mnemonic.
  EXPECT_EQ(text(EdgeWidthCommand(BlendSide::kLeft, 0)), "s00LEB+000\r\n");
  EXPECT_EQ(text(EdgeWidthCommand(BlendSide::kLeft, 1420)), "s00LEB1420\r\n");
  EXPECT_EQ(text(EdgeWidthCommand(BlendSide::kRight, 50)), "s00REB+050\r\n");
  EXPECT_EQ(text(EdgeWidthCommand(BlendSide::kTop, 1080)), "s00TEB1080\r\n");
  EXPECT_EQ(text(EdgeWidthCommand(BlendSide::kBottom, 0)), "s00BEB+000\r\n");
  // Shift commands carry the shown value, the stored one less 300: 300 sends +000, 200 sends -100,
  // 301 sends +001.
  EXPECT_EQ(text(EdgeShiftCommand(BlendSide::kLeft, 300)), "s00EFL+000\r\n");
  EXPECT_EQ(text(EdgeShiftCommand(BlendSide::kTop, 800)), "s00EFT+500\r\n");
  EXPECT_EQ(text(EdgeShiftCommand(BlendSide::kBottom, 200)), "s00EFB-100\r\n");
  EXPECT_EQ(text(EdgeShiftCommand(BlendSide::kRight, 301)), "s00EFR+001\r\n");
  using F = GammaCommandFamily;
  EXPECT_EQ(text(GammaColourCommand(F::kTransition, BlendColour::kRed, 230)), "s00EBR+230\r\n");
  EXPECT_EQ(text(GammaColourCommand(F::kTransition, BlendColour::kBlue, 300)), "s00EBB+300\r\n");
  EXPECT_EQ(text(GammaColourCommand(F::kGain, BlendColour::kGreen, 50)), "s00GGG+050\r\n");
  EXPECT_EQ(text(GammaColourCommand(F::kColourGain, BlendColour::kBlue, 100)), "s00EGB+100\r\n");
  EXPECT_EQ(text(GammaColourCommand(F::kColourOffset, BlendColour::kRed, 0)), "s00EOR+000\r\n");
  EXPECT_EQ(text(GammaOffsetCommand(90)), "s00EBL+090\r\n");
  EXPECT_EQ(text(GammaOffsetCommand(225)), "s00EBL+225\r\n");
}

}  // namespace
}  // namespace lumera
