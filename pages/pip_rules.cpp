/*
 * Pure functions that turn a layout code, model family and 3D setting into sub-window counts,
 * choices and control enabling; they keep no state.
 */
#include "pages/pip_rules.h"

namespace lumera {

unsigned SubWinTabCount(uint8_t pipMode) {
  // Codes 0 to 4 give one tab, 5 to 8 give two, and 9 and above give three.
  if (pipMode <= 4) return 1;
  if (pipMode >= 9) return 3;
  return 2;
}

unsigned ChosenSubWindow(uint8_t stored, unsigned tabCount) {
  // For example, stored 2 with two tabs gives 0.
  return stored < tabCount ? stored : 0;
}

uint8_t SubWindowAfterLayout(uint8_t pipMode, uint8_t stored) {
  if (pipMode <= 4) return 0;
  if (pipMode >= 9) return stored;
  // Two-tab layouts keep a choice of 0 or 1 and reset 2 or more to 0.
  return stored > 1 ? 0 : stored;
}

PipLayoutEnabling PipLayoutEnablingFor(Family family, uint8_t input3D, uint8_t output3D) {
  PipLayoutEnabling e;
  e.buttons[0] = true;
  e.insetBars = output3D <= 1;
  if (output3D > 1) return e;
  // FamilyM enables codes 1 to 3 only; other families always enable 1 to 4, and enable 5 to 10
  // only when input3D is 2 or less.
  const int lastAlways = family == Family::M ? 3 : 4;
  const bool multi = family != Family::M && input3D <= 2;
  for (int i = 1; i < kPipModes; ++i)
    e.buttons[static_cast<std::size_t>(i)] = i <= lastAlways || multi;
  return e;
}

SubWinEnabling SubWinEnablingFor(Family family, uint8_t pipMode, uint8_t hdrFlag) {
  SubWinEnabling e;
  e.choices = pipMode != 0;
  e.orientation = pipMode > 0 && pipMode < 9;
  e.bars = pipMode != 0;
  e.colourDetail = hdrFlag == 0;
  // quarterTurns stays nullopt unless it is set false here.
  if (family == Family::M || !e.orientation) e.quarterTurns = false;
  return e;
}

}  // namespace lumera
