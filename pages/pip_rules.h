#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "conversation/model_family.h"

namespace lumera {

// PIP layouts by PipMode: 0 "Disable" to 10 "4X T/B".
inline constexpr int kPipModes = 11;

// How many sub windows a layout has: one up to "SBS 2/1", two up to
// "3X T/B", three from "4X Split" on (any code the box may report above).
unsigned SubWinTabCount(uint8_t pipMode);

// The sub window a stored choice picks: one past the layout's last counts
// as the first.
unsigned ChosenSubWindow(uint8_t stored, unsigned tabCount);

// The stored sub-window choice after the operator picks a layout: back to
// the first sub window when the layout has no room for it. Layouts of three
// keep what was stored.
uint8_t SubWindowAfterLayout(uint8_t pipMode, uint8_t stored);

// Which layouts can be chosen, and whether the inset size and position can
// be set: a 3D output allows no layout, FamilyM has only the first four, and
// a 3D input in line-alternative form or above rules out the multi-window
// layouts.
struct PipLayoutEnabling {
  std::array<bool, kPipModes> buttons{};
  bool insetBars = false;
  bool operator==(const PipLayoutEnabling&) const = default;
};
PipLayoutEnabling PipLayoutEnablingFor(Family family, uint8_t input3D, uint8_t output3D);

// The sub-window controls a layout and the main input allow. An HDR main
// input locks contrast and the colour gains, whatever the layout. The
// quarter-turn items are disabled with the rotation group and on FamilyM,
// and otherwise left as they are (nullopt).
struct SubWinEnabling {
  bool choices = false;      // input, ratio, overlap group
  bool orientation = false;  // rotation group
  bool bars = false;         // colour and overlap bars, edge edit boxes
  bool colourDetail = false;
  std::optional<bool> quarterTurns;
  bool operator==(const SubWinEnabling&) const = default;
};
SubWinEnabling SubWinEnablingFor(Family family, uint8_t pipMode, uint8_t hdrFlag);

}  // namespace lumera
