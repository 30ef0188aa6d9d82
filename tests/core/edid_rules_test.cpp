/*
 * Checks the EDID rule tables used by the EDID page: the resolution lists and how list indexes map
 * to device codes, the record each group uses per family, the group setup chosen from a model
 * byte, the widget names and command mnemonics of each group, the captions shown for each model
 * and window, and how a width slider position rounds. Each test builds a table of expected values
 * and compares every row, streaming the row's key into the failure message.
 */
#include "pages/edid_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/command_templates.h"

namespace lumera {
namespace {

// Reads a list through EdidListCount and EdidListItem in index order, so the comparisons catch
// wrong order and wrong length alike.
std::vector<std::string> Items(EdidList list) {
  std::vector<std::string> out;
  for (int i = 0; i < EdidListCount(list); ++i) out.emplace_back(EdidListItem(list, i));
  return out;
}

// k14 is the 13 common modes plus Customize, so Customize sits at index 13. k17 inserts three 120
// Hz modes before Customize, which moves it to index 16.
TEST(EdidLists, EntriesInOrder) {
  const std::vector<std::string> common = {
      "3840*2160p60", "3840*2160p30", "1920*1080p60", "1024*768p60",  "1280*720p60",
      "1280*800p60",  "1920*1200p60", "1920*2160p60", "2560*1440p60", "2560*1600p60",
      "3840*1080p60", "3840*2400p60", "3840*2400p30"};
  std::vector<std::string> list14 = common;
  list14.push_back("Customize");
  std::vector<std::string> list17 = common;
  for (const char* more : {"1024*768p120", "1280*720p120", "1280*800p120", "Customize"})
    list17.push_back(more);
  EXPECT_EQ(Items(EdidList::k14), list14);
  EXPECT_EQ(Items(EdidList::k17), list17);
  EXPECT_EQ(Items(EdidList::kVga),
            (std::vector<std::string>{"1920*1080p60", "1024*768p60", "1280*720p60", "1280*800p60",
                                      "1920*1200p60", "Customize"}));
  // Index 14 is one past the last k14 entry and -1 is one before the first VGA entry, so both ends
  // of the range are probed.
  EXPECT_EQ(EdidListItem(EdidList::k14, 14), "");
  EXPECT_EQ(EdidListItem(EdidList::kVga, -1), "");

  EXPECT_EQ(CustomizeIndex(EdidList::k14), 13);
  EXPECT_EQ(CustomizeIndex(EdidList::k17), 16);
  EXPECT_EQ(CustomizeIndex(EdidList::kVga), 5);
  // The numbered lists use the index as the code. VGA's Customize is index 5 but code 16, the last
  // entry of VgaEdidCodes.
  EXPECT_EQ(CustomizeCode(EdidList::k14), 13);
  EXPECT_EQ(CustomizeCode(EdidList::k17), 16);
  EXPECT_EQ(CustomizeCode(EdidList::kVga), 16);
}

TEST(EdidLists, CodesAndIndexes) {
  EXPECT_EQ(VgaEdidCodes, (std::array<uint8_t, 6>{2, 3, 4, 5, 6, 16}));
  // Sweeps every byte value. A code missing from VgaEdidCodes gives VGA index 0, because expected
  // starts at 0, while the numbered lists give -1 past their size. Code 16, for example, gives VGA
  // index 5, k17 index 16 and k14 -1.
  for (int code = 0; code < 256; ++code) {
    int expected = 0;
    for (int i = 0; i < 6; ++i)
      if (VgaEdidCodes[static_cast<std::size_t>(i)] == code) expected = i;
    EXPECT_EQ(VgaEdidIndex(static_cast<uint8_t>(code)), expected) << code;
    EXPECT_EQ(EdidIndexOfCode(EdidList::kVga, static_cast<uint8_t>(code)), expected) << code;
    EXPECT_EQ(EdidIndexOfCode(EdidList::k14, static_cast<uint8_t>(code)), code < 14 ? code : -1);
    EXPECT_EQ(EdidIndexOfCode(EdidList::k17, static_cast<uint8_t>(code)), code < 17 ? code : -1);
  }
  // The reverse lookup must return each VGA code from its own index, so the two VGA mappings
  // round-trip.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(EdidCodeOfIndex(EdidList::kVga, i), VgaEdidCodes[static_cast<std::size_t>(i)]);
  EXPECT_EQ(EdidCodeOfIndex(EdidList::k17, 16), 16);
  EXPECT_EQ(EdidCodeOfIndex(EdidList::k14, 8), 8);
  // Indexes outside a list store the first entry, never a stray code.
  EXPECT_EQ(EdidCodeOfIndex(EdidList::kVga, 6), 0);
  EXPECT_EQ(EdidCodeOfIndex(EdidList::k14, -1), 0);
}

// U and G agree for every group. M swaps the first two records, and 3M and 4M reuse the records of
// groups 3 and 4.
TEST(EdidGroups, RecordsPerFamily) {
  const struct {
    EdidGroup group;
    int u, g, m;
  } cases[] = {{kEdid1, 0, 0, 1}, {kEdid2, 1, 1, 0},  {kEdid3, 2, 2, 2}, {kEdid4, 3, 3, 3},
               {kEdid5, 4, 4, 4}, {kEdid3M, 2, 2, 2}, {kEdid4M, 3, 3, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(EdidRecordOf(c.group, Family::U), c.u) << c.group;
    EXPECT_EQ(EdidRecordOf(c.group, Family::G), c.g) << c.group;
    EXPECT_EQ(EdidRecordOf(c.group, Family::M), c.m) << c.group;
  }
}

// Every case pairs 4080/3840 with the 14 list and 3840/2400 with the 17 and VGA lists. wideHidden
// differs from wide14 only in its leading flag.
TEST(EdidGroups, SetUpPerModel) {
  using L = EdidList;
  const EdidGroupSetup wideHidden{false, L::k14, 4080, 3840};
  const EdidGroupSetup wide14{true, L::k14, 4080, 3840};
  const EdidGroupSetup narrow17{true, L::k17, 3840, 2400};
  const struct {
    uint8_t model;
    std::array<EdidGroupSetup, kEdidGroups> groups;
  } cases[] = {
      {0x14,
       {wide14, wide14, wide14, wide14, wideHidden, EdidGroupSetup{false, L::k17, 3840, 2400},
        EdidGroupSetup{false, L::kVga, 3840, 2400}}},
      {0x24,
       {narrow17, narrow17, wideHidden, wideHidden, wideHidden, narrow17,
        EdidGroupSetup{true, L::kVga, 3840, 2400}}},
      {0x04,
       {wide14, wide14, wide14, wideHidden, wideHidden, EdidGroupSetup{false, L::k17, 3840, 2400},
        EdidGroupSetup{false, L::kVga, 3840, 2400}}},
      // The five-input variant has the DP pair.
      {0x03,
       {wide14, wide14, wide14, wide14, wide14, EdidGroupSetup{false, L::k17, 3840, 2400},
        EdidGroupSetup{false, L::kVga, 3840, 2400}}},
      // Both family bits: FamilyU, whose bit 0x01 adds nothing.
      {0x31,
       {wide14, wide14, wide14, wide14, wideHidden, EdidGroupSetup{false, L::k17, 3840, 2400},
        EdidGroupSetup{false, L::kVga, 3840, 2400}}},
  };
  // All seven groups are checked for each model byte. Model 0x04 differs from 0x14 only in group
  // 4, whose flag is false.
  for (const auto& c : cases)
    for (int g = 0; g < kEdidGroups; ++g)
      EXPECT_EQ(EdidSetupFor(static_cast<EdidGroup>(g), c.model), c.groups[g])
          << "model " << int(c.model) << " group " << g;
}

// Widget names are a fixed prefix plus the group name, so kEdid3M expects "GBEDID3M". 3M reuses
// group 4's DP commands, and only 4M sends a different mnemonic for preset (VGE) and select (V1E).
TEST(EdidGroups, CommandsAndNames) {
  const struct {
    EdidGroup group;
    const char* name;
    const char* preset;
    const char* select;
    const char* width;
    const char* height;
    bool listIndex;
  } cases[] = {
      {kEdid1, "1", "H1E", "H1E", "H1W", "H1V", true},
      {kEdid2, "2", "H2E", "H2E", "H2W", "H2V", true},
      {kEdid3, "3", "H3E", "H3E", "H3W", "H3V", false},
      {kEdid4, "4", "DPE", "DPE", "DPW", "DPV", false},
      {kEdid5, "5", "D2E", "D2E", "D2W", "D2V", false},
      {kEdid3M, "3M", "DPE", "DPE", "DPW", "DPV", false},
      {kEdid4M, "4M", "VGE", "V1E", "V1W", "V1V", false},
  };
  for (const auto& c : cases) {
    const EdidGroupDef& s = EdidDefOf(c.group);
    const std::string n = c.name;
    EXPECT_EQ(s.group, "GBEDID" + n);
    EXPECT_EQ(s.list, "CBEIDID" + n);
    EXPECT_EQ(s.widthBar, "SBEDID_W" + n);
    EXPECT_EQ(s.heightBar, "SBEDID_H" + n);
    EXPECT_EQ(s.widthReadout, "STEW" + n);
    EXPECT_EQ(s.heightReadout, "STEV" + n);
    EXPECT_EQ(s.apply, "BTNEDID" + n);
    // The values passed to EncodedCommand are samples; only the mnemonic is compared here.
    EXPECT_EQ(EncodedCommand(*s.preset, 8).Mnemonic(), c.preset) << n;
    EXPECT_EQ(EncodedCommand(*s.select, 13).Mnemonic(), c.select) << n;
    EXPECT_EQ(EncodedCommand(*s.width, 1920).Mnemonic(), c.width) << n;
    EXPECT_EQ(EncodedCommand(*s.height, 1080).Mnemonic(), c.height) << n;
    EXPECT_EQ(s.sendsListIndex, c.listIndex) << n;
  }
  // Full text is "s00", the mnemonic, the value and CR LF. Width 1920 is written bare, while
  // preset 8 becomes "+008" and height 720 "+720".
  EXPECT_EQ(EncodedCommand(*EdidDefOf(kEdid1).width, 1920).Text(), "s00H1W1920\r\n");
  EXPECT_EQ(EncodedCommand(*EdidDefOf(kEdid3).preset, 8).Text(), "s00H3E+008\r\n");
  EXPECT_EQ(EncodedCommand(*EdidDefOf(kEdid4M).height, 720).Text(), "s00V1V+720\r\n");
  // These are the captions the groups carry before any model or window is applied. Groups 4 and 3M
  // both read "DP 1".
  const char* captions[kEdidGroups] = {"HDMI 1", "HDMI 2", "HDMI 3", "DP 1",
                                       "DP 2",   "DP 1",   "VGA 1"};
  for (int g = 0; g < kEdidGroups; ++g)
    EXPECT_STREQ(EdidDefOf(static_cast<EdidGroup>(g)).caption, captions[g]);
}

// In the 0x14 rows, window w shows HDMI 3w+1 to 3w+3 and DP w+1; window 2, for example, gives 7,
// 8, 9 and DP 3. In the 0x24 rows it shows HDMI 2w+1 and 2w+2 with DP and VGA w+1. In the 0x02,
// 0x04 and 0x03 rows, even windows show three HDMI inputs with group 3 shown, and odd windows show
// the next two with group 3 hidden. An empty group3 means the flag is left unset.
TEST(EdidCaptions, PerFamilyAndWindow) {
  using Texts = std::vector<std::string>;  // groups 1, 2, 3, 4, 5, 3M, 4M; "-" unchanged
  const struct {
    uint8_t model;
    unsigned window;
    Texts texts;
    std::optional<bool> group3;
  } cases[] = {
      {0x14, 0, {"HDMI 1", "HDMI 2", "HDMI 3", "DP 1", "-", "-", "-"}, {}},
      {0x14, 2, {"HDMI 7", "HDMI 8", "HDMI 9", "DP 3", "-", "-", "-"}, {}},
      {0x14, 3, {"HDMI 10", "HDMI 11", "HDMI 12", "DP 4", "-", "-", "-"}, {}},
      {0x24, 0, {"HDMI 1", "HDMI 2", "-", "-", "-", "DP 1", "VGA 1"}, {}},
      {0x24, 1, {"HDMI 3", "HDMI 4", "-", "-", "-", "DP 2", "VGA 2"}, {}},
      {0x24, 3, {"HDMI 7", "HDMI 8", "-", "-", "-", "DP 4", "VGA 4"}, {}},
      {0x02, 0, {"HDMI 1", "HDMI 2", "HDMI 3", "DP 1", "DP 2", "-", "-"}, true},
      {0x02, 1, {"HDMI 4", "HDMI 5", "-", "DP 1", "DP 2", "-", "-"}, false},
      {0x04, 2, {"HDMI 6", "HDMI 7", "HDMI 8", "DP 1", "DP 2", "-", "-"}, true},
      {0x04, 3, {"HDMI 9", "HDMI 10", "-", "DP 1", "DP 2", "-", "-"}, false},
      {0x03, 1, {"HDMI 4", "HDMI 5", "-", "DP 1", "DP 2", "-", "-"}, false},
      {0x0F, 0, {"HDMI 1", "HDMI 2", "HDMI 3", "DP 1", "DP 2", "-", "-"}, true},
      // A FamilyG byte above 15 shows the inputs as the form names them.
      {0x42, 1, {"HDMI 1", "HDMI 2", "HDMI 3", "DP 1", "DP 2", "-", "-"}, {}},
      // A window out of range is read as one of the four.
      {0x14, 5, {"HDMI 4", "HDMI 5", "HDMI 6", "DP 2", "-", "-", "-"}, {}},
  };
  for (const auto& c : cases) {
    const EdidCaptions got = EdidCaptionsFor(c.model, c.window);
    Texts texts;
    // A caption left unset prints as "-", matching the marker in the expected rows.
    for (const auto& t : got.text) texts.push_back(t ? *t : "-");
    EXPECT_EQ(texts, c.texts) << "model " << int(c.model) << " window " << c.window;
    EXPECT_EQ(got.group3Shown, c.group3) << "model " << int(c.model) << " window " << c.window;
  }
}

// Widths round down to a multiple of eight, so 1927 gives 1920 while 1928 stays 1928. Positions
// below 8, including negative ones, give 0.
TEST(EdidWidth, RoundsDownToEight) {
  const struct {
    int position;
    int width;
  } cases[] = {{1925, 1920}, {1920, 1920}, {1927, 1920}, {1928, 1928}, {1024, 1024},
               {4080, 4080}, {4087, 4080}, {7, 0},       {0, 0},       {-5, 0}};
  for (const auto& c : cases) EXPECT_EQ(EdidWidthOfPosition(c.position), c.width) << c.position;
}

}  // namespace
}  // namespace lumera
