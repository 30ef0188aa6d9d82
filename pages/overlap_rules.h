#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/frame.h"

namespace lumera {

// An edge overlap is kept as a position 0-3600; the value shown and typed is
// the position minus 1800.
inline constexpr int kOverlapCentre = 1800;
inline constexpr int kOverlapMaximum = 3600;
inline constexpr uint8_t kOverlapRegister = 0x35;
inline constexpr uint8_t kSubColourRegister = 0x34;

// The text an edge edit box shows for a position.
std::string OverlapText(int position);

// The value typed into an edge edit box: blanks around an optional sign and
// decimal digits. Anything else, and any value beyond -1800..1800, is no
// value.
std::optional<int> ParseOverlapText(std::string_view text);

// One step of a shift arrow on an edge pair (left/right or top/bottom): the
// first edge moves by one, forward or back, and the second takes up the
// difference so that their sum stays. Nothing moves (nullopt) when either
// edge would leave 0-3600 or would not change.
struct OverlapPair {
  uint16_t first;
  uint16_t second;
  bool operator==(const OverlapPair&) const = default;
};
std::optional<OverlapPair> OverlapShift(int first, int second, bool forward);

// The height of a source as the box scales it: an interlaced source counts
// both fields once its picture is turned or mirrored.
int SourceHeight(int height, bool interlaced, uint8_t orientation);
// "1920x1080" by the same rule.
std::string ResolutionText(int width, int height, bool interlaced, uint8_t orientation);

// The overlap register write: the four positions of one picture, with the
// window, the picture (0 the main picture, 1-3 a sub window) and the two
// words the box takes with them.
struct OverlapWrite {
  uint8_t window = 0;
  uint8_t picture = 0;
  uint16_t word14 = 0;
  uint16_t word16 = 0;
  std::array<uint16_t, 4> positions{};  // left, right, top, bottom
};
// Clears the whole buffer and fills the frame.
void FillOverlapWrite(FrameBuffer& tx, const OverlapWrite& write);

// The sub-window colour register write: one colour (0 brightness, 1
// contrast, 2 red, 3 green, 4 blue) of sub window 1-3.
void FillSubColourWrite(FrameBuffer& tx, uint8_t window, uint8_t colour, uint8_t subWindow,
                        uint8_t value);

}  // namespace lumera
