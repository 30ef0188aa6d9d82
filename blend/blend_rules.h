#pragma once

#include <cstdint>
#include <string>

#include "link/box_command.h"

namespace lumera {

// The four blend edges and the three colours, in the order of the image.
enum class BlendSide : uint8_t { kLeft, kRight, kTop, kBottom };
enum class BlendColour : uint8_t { kRed, kGreen, kBlue };

// A blend zone narrower than this is no blend zone: stored as 0.
inline constexpr int kEdgeBlendMinimum = 50;
// Shifts are stored around 300 and shown and sent as the difference.
inline constexpr int kShiftNeutral = 300;
// The limits of a window whose output size the tool does not know (a code in
// no row of the family's table, or a customised timing without a stored
// size). No pair of bars reaches them, so nothing is cut on a guess.
inline constexpr unsigned kUnknownOutputWidth = 3840;
inline constexpr unsigned kUnknownOutputHeight = 2400;

BlendSide OppositeSide(BlendSide side);
// 'L', 'R', 'T', 'B' and 'R', 'G', 'B': the letters of the commands.
char SideLetter(BlendSide side);
char ColourLetter(BlendColour colour);

// The limit that a pair of opposite widths shares.
struct EdgeLimits {
  unsigned width;
  unsigned height;
  unsigned For(BlendSide side) const {
    return side == BlendSide::kLeft || side == BlendSide::kRight ? width : height;
  }
  bool operator==(const EdgeLimits&) const = default;
};
// The selected window's output size from its setup entry, or the unknown
// limits when the tool cannot tell it.
EdgeLimits EdgeLimitsOf(uint8_t modelByte, const uint8_t* windowSetupEntry);

// Where an edge bar at `position` ends and what width it stores, given the
// stored width of the opposite edge. Below 50 the width is 0 and the bar
// stays. A pair wider than the limit moves the bar to limit - opposite (or to
// 0 when the opposite alone reaches the limit), kept within the bar's range,
// and the rule is applied again there.
struct EdgeWidth {
  int position;
  uint16_t stored;
  bool operator==(const EdgeWidth&) const = default;
};
EdgeWidth EdgeWidthRule(int position, unsigned opposite, unsigned limit, int barMinimum,
                        int barMaximum);

// A gamma transition moves in tens.
int SnapTransition(int position);

// Read-outs. Always "." as the decimal separator, whatever the locale.
// A shift as the operator sees it: -100..500 for 200..800.
inline int ShiftShown(unsigned stored) {
  return static_cast<int>(stored) - kShiftNeutral;
}
// value / 100 with one decimal: "2.2", "3.0", "0.9".
std::string TransitionText(unsigned value);
// value / 100 in its shortest form: "2.2", "2.25", "1".
std::string GammaOffsetText(unsigned value);

// The commands of the Blend 1 page.
BoxCommand EdgeWidthCommand(BlendSide side, uint16_t width);
// Carries the stored shift minus 300.
BoxCommand EdgeShiftCommand(BlendSide side, uint16_t storedShift);
enum class GammaCommandFamily : uint8_t { kTransition, kGain, kColourGain, kColourOffset };
BoxCommand GammaColourCommand(GammaCommandFamily family, BlendColour colour, unsigned value);
BoxCommand GammaOffsetCommand(unsigned value);

}  // namespace lumera
