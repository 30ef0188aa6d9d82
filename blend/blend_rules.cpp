/*
 * Holds the Blend 1 page's rules: opposite sides, command letters, the limit an edge pair shares,
 * the edge-width cut, the transition snap and the text read-outs. It also builds the page's
 * commands from command templates. Side and colour letters go into a template at a fixed byte
 * through LetterCommand, while the gamma offset goes through EncodedCommand.
 */
#include "blend/blend_rules.h"

#include <algorithm>

#include "link/command_templates.h"
#include "pages/timing_table.h"

namespace lumera {

namespace {

// The mnemonic letter that names the side or colour: byte 3 of LEB, byte 5 of
// the others.
constexpr std::size_t kFirstLetter = 3;
constexpr std::size_t kLastLetter = 5;

}  // namespace

BlendSide OppositeSide(BlendSide side) {
  switch (side) {
    case BlendSide::kLeft:
      return BlendSide::kRight;
    case BlendSide::kRight:
      return BlendSide::kLeft;
    case BlendSide::kTop:
      return BlendSide::kBottom;
    case BlendSide::kBottom:
      // Bottom falls out of the switch to the kTop return.
      break;
  }
  return BlendSide::kTop;
}

char SideLetter(BlendSide side) {
  static constexpr char kLetters[4] = {'L', 'R', 'T', 'B'};
  // Masking with 3 keeps any side value inside the table.
  return kLetters[static_cast<std::size_t>(side) & 3];
}

char ColourLetter(BlendColour colour) {
  static constexpr char kLetters[3] = {'R', 'G', 'B'};
  const auto i = static_cast<std::size_t>(colour);
  // Colours past blue read as 'B'.
  return kLetters[i < 3 ? i : 2];
}

EdgeLimits EdgeLimitsOf(uint8_t modelByte, const uint8_t* windowSetupEntry) {
  if (const auto size = WindowOutputSize(modelByte, windowSetupEntry))
    return {size->width, size->height};
  return {kUnknownOutputWidth, kUnknownOutputHeight};
}

EdgeWidth EdgeWidthRule(int position, unsigned opposite, unsigned limit, int barMinimum,
                        int barMaximum) {
  // A bar under 50 keeps its position and stores 0 before the limit is looked at.
  if (position < kEdgeBlendMinimum) return {position, 0};
  if (static_cast<unsigned>(position) + opposite <= limit)
    return {position, static_cast<uint16_t>(position)};
  // Example: position 700, opposite 400, limit 1000 gives a pair of 1100, so the target is 600.
  // That target is clamped to the bar's range and, being at least 50, is stored as 600. An
  // opposite of 1000 or more gives target 0, which is clamped up to barMinimum.
  const long target = limit > opposite ? static_cast<long>(limit - opposite) : 0;
  // Applied again at the new position: below 50 it stores 0, otherwise the
  // pair now fits exactly.
  const int cut = static_cast<int>(std::clamp<long>(target, barMinimum, barMaximum));
  return {cut, static_cast<uint16_t>(cut >= kEdgeBlendMinimum ? cut : 0)};
}

int SnapTransition(int position) {
  // Integer division drops the units toward zero: 57 gives 50, and -57 gives -50.
  return position / 10 * 10;
}

std::string TransitionText(unsigned value) {
  // Rounds to the nearest ten first: 225 gives 23 tenths, read as "2.3". 295 gives 30 tenths, read
  // as "3.0".
  const unsigned tenths = (value + 5) / 10;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string GammaOffsetText(unsigned value) {
  // 200 gives "2", 220 gives "2.2", 205 gives "2.05" and 225 gives "2.25". The second digit is
  // written only when it is not zero.
  std::string text = std::to_string(value / 100);
  const unsigned hundredths = value % 100;
  if (hundredths == 0) return text;
  text += '.';
  text += static_cast<char>('0' + hundredths / 10);
  if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  return text;
}

BoxCommand EdgeWidthCommand(BlendSide side, uint16_t width) {
  return LetterCommand(Tpl::LEB, kFirstLetter, SideLetter(side), width);
}

BoxCommand EdgeShiftCommand(BlendSide side, uint16_t storedShift) {
  // The template carries the shown shift, so a stored 350 sends 50.
  return LetterCommand(Tpl::EFL, kLastLetter, SideLetter(side), ShiftShown(storedShift));
}

BoxCommand GammaColourCommand(GammaCommandFamily family, BlendColour colour, unsigned value) {
  // Starts from the transition template, so kTransition needs no assignment of its own.
  const CommandTemplate* t = &Tpl::EBR;
  switch (family) {
    case GammaCommandFamily::kTransition:
      break;
    case GammaCommandFamily::kGain:
      t = &Tpl::GGR;
      break;
    case GammaCommandFamily::kColourGain:
      t = &Tpl::EGR;
      break;
    case GammaCommandFamily::kColourOffset:
      t = &Tpl::EOR;
      break;
  }
  return LetterCommand(*t, kLastLetter, ColourLetter(colour), static_cast<int32_t>(value));
}

BoxCommand GammaOffsetCommand(unsigned value) {
  return EncodedCommand(Tpl::EBL, static_cast<int32_t>(value));
}

}  // namespace lumera
