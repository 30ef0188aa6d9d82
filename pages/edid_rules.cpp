/*
 * Holds the fixed tables and pure functions behind the EDID page: preset list entries and their
 * stored codes, each group's control names, caption and commands, and each group's setup, record
 * index and captions for a model byte and window. The functions keep no state. EdidListItem,
 * EdidCodeOfIndex and EdidIndexOfCode all check indexes through EdidListCount, and the VGA list
 * goes through VgaEdidCodes both ways.
 */
#include "pages/edid_rules.h"

#include <iterator>

#include "link/command_templates.h"

namespace lumera {

namespace {

// The index of an entry is its stored code, so code 2 is "1920*1080p60" and 16 is "Customize".
constexpr std::string_view kPresets17[] = {
    "3840*2160p60", "3840*2160p30", "1920*1080p60", "1024*768p60",  "1280*720p60",  "1280*800p60",
    "1920*1200p60", "1920*2160p60", "2560*1440p60", "2560*1600p60", "3840*1080p60", "3840*2400p60",
    "3840*2400p30", "1024*768p120", "1280*720p120", "1280*800p120", "Customize"};
constexpr std::string_view kCustomize = "Customize";
constexpr int kSharedPresets = 13;  // the entries before the two lists part
// Six VGA entries.
constexpr int kVgaCount = static_cast<int>(VgaEdidCodes.size());

// Rows are in EdidGroup order, so 3M and 4M are rows 5 and 6. EdidDefOf indexes this array by the
// enum directly.
constexpr EdidGroupDef kDefs[kEdidGroups] = {
    {"GBEDID1", "CBEIDID1", "SBEDID_W1", "SBEDID_H1", "STEW1", "STEV1", "BTNEDID1", "HDMI 1",
     &Tpl::H1E, &Tpl::H1E, &Tpl::H1W, &Tpl::H1V, true},
    {"GBEDID2", "CBEIDID2", "SBEDID_W2", "SBEDID_H2", "STEW2", "STEV2", "BTNEDID2", "HDMI 2",
     &Tpl::H2E, &Tpl::H2E, &Tpl::H2W, &Tpl::H2V, true},
    {"GBEDID3", "CBEIDID3", "SBEDID_W3", "SBEDID_H3", "STEW3", "STEV3", "BTNEDID3", "HDMI 3",
     &Tpl::H3E, &Tpl::H3E, &Tpl::H3W, &Tpl::H3V, false},
    {"GBEDID4", "CBEIDID4", "SBEDID_W4", "SBEDID_H4", "STEW4", "STEV4", "BTNEDID4", "DP 1",
     &Tpl::DPE, &Tpl::DPE, &Tpl::DPW, &Tpl::DPV, false},
    {"GBEDID5", "CBEIDID5", "SBEDID_W5", "SBEDID_H5", "STEW5", "STEV5", "BTNEDID5", "DP 2",
     &Tpl::D2E, &Tpl::D2E, &Tpl::D2W, &Tpl::D2V, false},
    {"GBEDID3M", "CBEIDID3M", "SBEDID_W3M", "SBEDID_H3M", "STEW3M", "STEV3M", "BTNEDID3M", "DP 1",
     &Tpl::DPE, &Tpl::DPE, &Tpl::DPW, &Tpl::DPV, false},
    // The VGA height goes with its own mnemonic, as every other group's does;
    // the width's template would set the width to the height.
    {"GBEDID4M", "CBEIDID4M", "SBEDID_W4M", "SBEDID_H4M", "STEW4M", "STEV4M", "BTNEDID4M", "VGA 1",
     &Tpl::VGE, &Tpl::V1E, &Tpl::V1W, &Tpl::V1V, false},
};

// The three-input boxes' input numbers by window; windows 1 and 3 have two.
constexpr int kThreeInputNumbers[4][3] = {{1, 2, 3}, {4, 5, 0}, {6, 7, 8}, {9, 10, 0}};

// Appends the number to the kind, e.g. "HDMI " and 3 give "HDMI 3".
std::string Caption(const char* kind, unsigned number) {
  return std::string(kind) + std::to_string(number);
}

}  // namespace

int EdidListCount(EdidList list) {
  switch (list) {
    case EdidList::k14:
      return kSharedPresets + 1;
    case EdidList::k17:
      return static_cast<int>(std::size(kPresets17));
    case EdidList::kVga:
      return kVgaCount;
  }
  // Reached only for a value outside the three enumerators.
  return 0;
}

std::string_view EdidListItem(EdidList list, int index) {
  if (index < 0 || index >= EdidListCount(list)) return {};
  // Comes before the table lookup: in the 14-entry list, index 13 is "Customize", not
  // "1024*768p120".
  if (index == CustomizeIndex(list)) return kCustomize;
  // The VGA index picks a code, and the code picks the text: index 2 gives code 4, which is
  // "1280*720p60".
  if (list == EdidList::kVga) return kPresets17[VgaEdidCodes[static_cast<std::size_t>(index)]];
  return kPresets17[index];
}

int CustomizeIndex(EdidList list) {
  return EdidListCount(list) - 1;
}

// k14 gives 13; k17 gives 16; kVga gives VgaEdidCodes[5], which is also 16.
uint8_t CustomizeCode(EdidList list) {
  return EdidCodeOfIndex(list, CustomizeIndex(list));
}

int VgaEdidIndex(uint8_t code) {
  for (int i = 0; i < kVgaCount; ++i)
    if (VgaEdidCodes[static_cast<std::size_t>(i)] == code) return i;
  // A code outside the table falls back to the first entry, so the VGA list never shows nothing.
  return 0;
}

uint8_t EdidCodeOfIndex(EdidList list, int index) {
  if (index < 0 || index >= EdidListCount(list)) return 0;
  if (list == EdidList::kVga) return VgaEdidCodes[static_cast<std::size_t>(index)];
  // Outside the VGA list, code and index are the same number.
  return static_cast<uint8_t>(index);
}

int EdidIndexOfCode(EdidList list, uint8_t code) {
  if (list == EdidList::kVga) return VgaEdidIndex(code);
  // Code 15 gives -1 in the 14-entry list but 15 in the 17-entry list.
  return code < EdidListCount(list) ? code : -1;
}

const EdidGroupDef& EdidDefOf(EdidGroup group) {
  // An out-of-range group reads the first row instead of past the array.
  return kDefs[group >= 0 && group < kEdidGroups ? group : 0];
}

EdidGroupSetup EdidSetupFor(EdidGroup group, uint8_t modelByte) {
  const Family family = FamilyOf(modelByte);
  const bool m = family == Family::M;
  switch (group) {
    case kEdid1:
    case kEdid2:
      // FamilyM uses the 17-entry list and a 3840×2400 bar range; other models use 14 entries and
      // 4080×3840.
      return {true, m ? EdidList::k17 : EdidList::k14, m ? 3840 : 4080, m ? 2400 : 3840};
    case kEdid3:
      return {!m, EdidList::k14, 4080, 3840};
    case kEdid4:
      // Group 4 shows on FamilyU or on a model with the DP pair; group 5 shows on the DP pair
      // only.
      return {family == Family::U || HasDpPair(modelByte), EdidList::k14, 4080, 3840};
    case kEdid5:
      return {HasDpPair(modelByte), EdidList::k14, 4080, 3840};
    case kEdid3M:
      return {m, EdidList::k17, 3840, 2400};
    case kEdid4M:
      return {m, EdidList::kVga, 3840, 2400};
    default:
      // Any other value is hidden, with zero maxima.
      return {};
  }
}

int EdidRecordOf(EdidGroup group, Family family) {
  switch (group) {
    case kEdid1:
      // On FamilyM, groups 1 and 2 swap records 0 and 1.
      return family == Family::M ? 1 : 0;
    case kEdid2:
      return family == Family::M ? 0 : 1;
    case kEdid3:
    case kEdid3M:
      return 2;
    case kEdid4:
    case kEdid4M:
      return 3;
    case kEdid5:
      return 4;
    default:
      return 0;
  }
}

EdidCaptions EdidCaptionsFor(uint8_t modelByte, unsigned window) {
  // Only the low two bits count, so window 5 is numbered as window 1.
  const unsigned w = window & 3;
  EdidCaptions c;
  switch (FamilyOf(modelByte)) {
    case Family::U:
      // Three HDMI inputs and one DP per window; window 2 gives HDMI 7, 8 and 9 and DP 3.
      c.text[kEdid1] = Caption("HDMI ", 3 * w + 1);
      c.text[kEdid2] = Caption("HDMI ", 3 * w + 2);
      c.text[kEdid3] = Caption("HDMI ", 3 * w + 3);
      c.text[kEdid4] = Caption("DP ", w + 1);
      return c;
    case Family::M:
      // Two HDMI inputs, one DP and one VGA per window; window 1 gives HDMI 3, HDMI 4, DP 2 and
      // VGA 2.
      c.text[kEdid1] = Caption("HDMI ", 2 * w + 1);
      c.text[kEdid2] = Caption("HDMI ", 2 * w + 2);
      c.text[kEdid3M] = Caption("DP ", w + 1);
      c.text[kEdid4M] = Caption("VGA ", w + 1);
      return c;
    case Family::G:
      break;
  }
  // The DP pair is numbered the same on every window. Setting the form's
  // captions here, rather than leaving whatever is there, keeps a box seen
  // earlier on another window or family from leaving its numbers behind.
  c.text[kEdid4] = kDefs[kEdid4].caption;
  c.text[kEdid5] = kDefs[kEdid5].caption;
  // FamilyG model bytes above 15 keep the default captions and leave group 3's visibility unset.
  if (modelByte > 15) {
    for (EdidGroup g : {kEdid1, kEdid2, kEdid3}) c.text[g] = kDefs[g].caption;
    return c;
  }
  // Window 1 reads {4, 5, 0}: HDMI 4, HDMI 5, and group 3 hidden.
  const int* numbers = kThreeInputNumbers[w];
  c.text[kEdid1] = Caption("HDMI ", static_cast<unsigned>(numbers[0]));
  c.text[kEdid2] = Caption("HDMI ", static_cast<unsigned>(numbers[1]));
  c.group3Shown = numbers[2] != 0;
  if (*c.group3Shown) c.text[kEdid3] = Caption("HDMI ", static_cast<unsigned>(numbers[2]));
  return c;
}

uint16_t EdidWidthOfPosition(int position) {
  // Zero or negative positions give 0; positions above 0xFFFF are first limited to 0xFFFF.
  if (position <= 0) return 0;
  if (position > 0xFFFF) position = 0xFFFF;
  // Clearing the low three bits rounds down to a multiple of 8: 1925 gives 1920, and 0xFFFF gives
  // 65528.
  return static_cast<uint16_t>(position & ~7);
}

}  // namespace lumera
