#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversation/model_family.h"
#include "link/box_command.h"

namespace lumera {

// The three preset lists of the EDID page. The stored EdidCode is the index
// into the 17-entry list (the 14-entry list shares its first 13 entries), and
// the VGA list maps its six entries onto codes of that numbering.
enum class EdidList { k14, k17, kVga };

int EdidListCount(EdidList list);
std::string_view EdidListItem(EdidList list, int index);
// The last entry, "Customize".
int CustomizeIndex(EdidList list);
// The EdidCode of "Customize": 13 in the 14-entry list, 16 in the others.
uint8_t CustomizeCode(EdidList list);

inline constexpr std::array<uint8_t, 6> VgaEdidCodes = {2, 3, 4, 5, 6, 16};
// The VGA list entry of a stored code; every code outside VgaEdidCodes shows
// the first entry.
int VgaEdidIndex(uint8_t code);

// The code a list entry stores; index must be an entry of the list.
uint8_t EdidCodeOfIndex(EdidList list, int index);
// The entry that shows a stored code, or -1 when the code is past the list's
// last entry (the VGA list shows every code, through VgaEdidIndex).
int EdidIndexOfCode(EdidList list, uint8_t code);

// The seven groups of the page; 3M and 4M take the places of 3 and 4 on the
// models that have a DP and a VGA input per window.
enum EdidGroup : int { kEdid1, kEdid2, kEdid3, kEdid4, kEdid5, kEdid3M, kEdid4M, kEdidGroups };

inline constexpr int kEdidMinWidth = 1024;
inline constexpr int kEdidMinHeight = 720;

// A group's control names, form caption and commands.
struct EdidGroupDef {
  const char* group;
  const char* list;
  const char* widthBar;
  const char* heightBar;
  const char* widthReadout;
  const char* heightReadout;
  const char* apply;
  const char* caption;
  const CommandTemplate* preset;  // a list choice other than "Customize"
  const CommandTemplate* select;  // "Apply"
  const CommandTemplate* width;
  const CommandTemplate* height;
  // Groups 1 and 2 send the list index, the others the stored code. They
  // only differ on the VGA list, whose entries are not the codes.
  bool sendsListIndex;
};
const EdidGroupDef& EdidDefOf(EdidGroup group);

// A group's set-up on a model: shown (and enabled) or hidden (and disabled),
// its list and the maxima of its bars.
struct EdidGroupSetup {
  bool shown = false;
  EdidList list = EdidList::k14;
  int widthMax = 0;
  int heightMax = 0;
  bool operator==(const EdidGroupSetup&) const = default;
};
EdidGroupSetup EdidSetupFor(EdidGroup group, uint8_t modelByte);

// The EdidRecord (0-4) of a window's EdidSettings entry that a group edits.
int EdidRecordOf(EdidGroup group, Family family);

// Group captions for a model and window, and whether GBEDID3 is there at all
// (the three-input boxes have two HDMI inputs on windows 1 and 3). A caption
// left empty is not changed.
struct EdidCaptions {
  std::array<std::optional<std::string>, kEdidGroups> text{};
  std::optional<bool> group3Shown;
};
EdidCaptions EdidCaptionsFor(uint8_t modelByte, unsigned window);

// The customised width a bar position stands for: rounded down to a multiple
// of 8.
uint16_t EdidWidthOfPosition(int position);

}  // namespace lumera
