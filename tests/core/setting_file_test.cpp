/*
 * Tests the settings file. Build writes a 16-byte header, made of a three-byte tag, the model
 * byte, a big-endian version and ten zero bytes, followed by every block of the image at the place
 * PlacementOf gives for that version. ReadHeader accepts only a whole header with the exact tag.
 * Load copies each block its version holds, up to the end of the data given. Along the way it
 * rewrites a few values, fills in what older versions lack, and puts FamilyM defaults into the
 * sub-window colours. ResetUncoveredWindows resets the picture settings of windows the file's
 * model did not cover.
 */
#include "persistence/setting_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumera {
namespace {

// The file layout of version 5, block by block.
struct Layout {
  BlockId id;
  const char* name;
  std::size_t offset;
  std::size_t size;
};
// Blocks follow one another with no gaps, for example 16 + 4 = 20 and 20 + 2720 = 2740. The last
// ends at 4216 + 1920 = 6136, the size of a version-5 file.
constexpr Layout kLayout[] = {
    {BlockId::WarpMode, "WarpMode", 16, 4},
    {BlockId::WarpGrid, "WarpGrid", 20, 2720},
    {BlockId::WarpCorners, "WarpCorners", 2740, 64},
    {BlockId::WarpCurve, "WarpCurve", 2804, 192},
    {BlockId::BlendEdges, "BlendEdges", 2996, 64},
    {BlockId::BlendGamma, "BlendGamma", 3060, 64},
    {BlockId::BlackLevel, "BlackLevel", 3124, 120},
    {BlockId::CornerPoints, "CornerPoints", 3244, 128},
    {BlockId::MaskPoints, "MaskPoints", 3372, 128},
    {BlockId::PictureSettings, "PictureSettings", 3500, 48},
    {BlockId::WallSettings, "WallSettings", 3548, 64},
    {BlockId::SubWindowLayout, "SubWindowLayout", 3612, 216},
    {BlockId::SubWindowColour, "SubWindowColour", 3828, 96},
    {BlockId::EdidSettings, "EdidSettings", 3924, 160},
    {BlockId::WindowSetup, "WindowSetup", 4084, 128},
    {BlockId::RawGridInfo, "RawGridInfo", 4212, 4},
    {BlockId::RawGrid, "RawGrid", 4216, 1920},
};

// Copies the block so that two images can be compared by value.
std::vector<uint8_t> Bytes(SettingsImage& image, BlockId id) {
  const BlockBytes b = BlockOf(image, id);
  return {b.data, b.data + b.size};
}

// Every byte of every block different, with the few values a load reads
// differently set to ones it keeps.
SettingsImage Scrambled(uint8_t seed) {
  SettingsImage im;
  unsigned n = seed;
  for (const Layout& l : kLayout) {
    const BlockBytes b = BlockOf(im, l.id);
    // n keeps counting across blocks, so a block read from another block's offset would not match.
    for (std::size_t i = 0; i < b.size; ++i) b.data[i] = static_cast<uint8_t>((n++ * 37 + 11) >> 1);
  }
  // These are the values the later test shows Load keeps unchanged: a WarpMode other than 0, a
  // byte 10 of 1, and raw grid counts of 100 or below.
  for (unsigned w = 0; w < kWindows; ++w) {
    im.WarpMode.bytes[w] = static_cast<uint8_t>(w + 1);
    im.RawGridInfo.bytes[w] = static_cast<uint8_t>(97 + w);
    im.PictureSettings.Entry(w)[10] = 1;
  }
  return im;
}

// A file as another tool version wrote it: the header, then the blocks laid
// out for its version.
std::vector<uint8_t> FileOfVersion(SettingsImage& im, uint16_t version, uint8_t model) {
  std::vector<uint8_t> file = SettingFile::Build(im, model);
  // The version is big-endian in header bytes 4 and 5.
  file[4] = static_cast<uint8_t>(version >> 8);
  file[5] = static_cast<uint8_t>(version);
  if (version >= 5) return file;
  // Version 4 is the version-5 file ending at 4212, the offset of RawGridInfo, so it has no raw
  // grid blocks.
  file.resize(4212);
  if (version >= 4) return file;
  // Eight curve points per window, from record points 0, 2, 4, 5, 6, 7, 9, 11.
  std::vector<uint8_t> old(file.begin(), file.begin() + 2804);
  for (unsigned w = 0; w < kWindows; ++w)
    for (uint8_t p : {0, 2, 4, 5, 6, 7, 9, 11})
      old.insert(old.end(), im.WarpCurve.Entry(w) + 4 * p, im.WarpCurve.Entry(w) + 4 * p + 4);
  old.insert(old.end(), file.begin() + 2996, file.end());
  return old;
}

TEST(SettingFile, SavedFileLaysOutEveryBlockBehindTheHeader) {
  SettingsImage im = Scrambled(1);
  const std::vector<uint8_t> file = SettingFile::Build(im, 0x12);
  // 6136 is the end of RawGrid in kLayout.
  ASSERT_EQ(file.size(), 6136u);
  EXPECT_EQ(
      std::vector<uint8_t>(file.begin(), file.begin() + 16),
      (std::vector<uint8_t>{0x4A, 0x58, 0x52, 0x12, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  for (const Layout& l : kLayout) {
    EXPECT_EQ(SettingFile::PlacementOf(l.id, 5).offset, l.offset) << l.name;
    EXPECT_EQ(SettingFile::PlacementOf(l.id, 5).size, l.size) << l.name;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + l.offset, file.begin() + l.offset + l.size),
              Bytes(im, l.id))
        << l.name;
  }

  // Read back into an image holding something else, it is the same image.
  SettingsImage back = Scrambled(99);
  const auto header = SettingFile::ReadHeader(file.data(), file.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->modelByte, 0x12);
  EXPECT_EQ(header->version, 5);
  SettingFile::Load(file.data(), file.size(), *header, 0x12, back);
  for (const Layout& l : kLayout) EXPECT_EQ(Bytes(back, l.id), Bytes(im, l.id)) << l.name;
}

TEST(SettingFile, OlderVersionsAndWhatTheyLackAfterReading) {
  const struct {
    uint16_t version;
    std::size_t size;
    std::size_t shift;  // how much lower the blocks after the curve sit
  } versions[] = {{4, 4212, 0}, {3, 4148, 64}, {0, 4148, 64}};
  for (const auto& v : versions) {
    SettingsImage source = Scrambled(3);
    const std::vector<uint8_t> file = FileOfVersion(source, v.version, 0x14);
    ASSERT_EQ(file.size(), v.size) << v.version;
    for (const Layout& l : kLayout) {
      const SettingFile::Placement p = SettingFile::PlacementOf(l.id, v.version);
      // Versions before 5 hold no raw grid, so these blocks have size 0.
      if (l.id == BlockId::RawGridInfo || l.id == BlockId::RawGrid) {
        EXPECT_EQ(p.size, 0u);
      } else if (l.offset > 2804) {
        EXPECT_EQ(p.offset, l.offset - v.shift) << l.name << " of version " << v.version;
      }
    }

    SettingsImage im = Scrambled(50);
    const SettingsImage before = im;
    SettingFile::Load(file.data(), file.size(), *SettingFile::ReadHeader(file.data(), file.size()),
                      0x14, im);
    for (const Layout& l : kLayout) {
      // These three blocks are read differently and are checked just below.
      if (l.id == BlockId::WarpCurve || l.id == BlockId::RawGridInfo || l.id == BlockId::RawGrid)
        continue;
      EXPECT_EQ(Bytes(im, l.id), Bytes(source, l.id)) << l.name << " of version " << v.version;
    }
    for (unsigned w = 0; w < kWindows; ++w) {
      for (unsigned p = 0; p < 12; ++p) {
        // Before version 4 only points 0, 2, 4, 5, 6, 7, 9 and 11 come from the file; points 1, 3,
        // 8 and 10 keep what the image held before the load.
        const bool fromFile = v.version >= 4 || (p != 1 && p != 3 && p != 8 && p != 10);
        const SettingsImage& want = fromFile ? source : before;
        EXPECT_EQ(GetPoint(im.WarpCurve.Entry(w), p), GetPoint(want.WarpCurve.Entry(w), p))
            << "curve point " << p << " of window " << w << ", version " << v.version;
      }
      // A file without a raw grid sets its count to 0 and fills all 120 entries of every window
      // with kOldRawGridEntry.
      EXPECT_EQ(im.RawGridInfo.bytes[w], 0);
      for (unsigned e = 0; e < 120; ++e)
        ASSERT_EQ(std::memcmp(im.RawGrid.Entry(w) + 4 * e, SettingFile::kOldRawGridEntry, 4), 0)
            << "entry " << e << " of window " << w;
    }
  }
}

TEST(SettingFile, ValuesReadDifferentlyFromWhatTheFileHolds) {
  SettingsImage source = Scrambled(7);
  source.WarpMode.bytes = {0, 1, 0, 2};
  source.PictureSettings.Entry(0)[10] = 2;
  source.PictureSettings.Entry(1)[10] = 1;
  source.PictureSettings.Entry(2)[10] = 5;
  source.RawGridInfo.bytes = {200, 100, 101, 0};
  const std::vector<uint8_t> file = SettingFile::Build(source, 0x14);
  SettingsImage im;
  SettingFile::Load(file.data(), file.size(), {0x14, 5}, 0x14, im);
  // A WarpMode of 0 reads as 1, while 1 and 2 are kept.
  EXPECT_EQ(im.WarpMode.bytes, (std::array<uint8_t, 4>{1, 1, 1, 2}));
  // Byte 10 of 2 reads as 5, while 1 and 5 are kept.
  EXPECT_EQ(im.PictureSettings.Entry(0)[10], 5);
  EXPECT_EQ(im.PictureSettings.Entry(1)[10], 1);
  EXPECT_EQ(im.PictureSettings.Entry(2)[10], 5);
  // Counts above 100, such as 200 and 101, read as 100, while 100 and 0 are kept.
  EXPECT_EQ(im.RawGridInfo.bytes, (std::array<uint8_t, 4>{100, 100, 100, 0}));
  EXPECT_EQ(Bytes(im, BlockId::SubWindowColour), Bytes(source, BlockId::SubWindowColour));

  // A version the tool does not know yet reads as the newest it knows.
  SettingsImage later;
  // 0x0106 is above every version in this test, and the raw grid still loads from the version-5
  // place.
  SettingFile::Load(file.data(), file.size(), {0x14, 0x0106}, 0x14, later);
  EXPECT_EQ(Bytes(later, BlockId::RawGrid), Bytes(source, BlockId::RawGrid));

  // FamilyM boxes keep no sub-window colours of their own: the defaults
  // replace what the file holds, as after every read from such a box.
  for (uint8_t model : {uint8_t{0x24}, uint8_t{0x34}}) {
    SettingsImage m;
    SettingFile::Load(file.data(), file.size(), {model, 5}, model, m);
    // Only 0x24 is treated as FamilyM here; 0x34 keeps the file's colours.
    const bool familyM = model == 0x24;
    for (unsigned w = 0; w < kWindows; ++w)
      for (unsigned s = 0; s < 3; ++s) {
        // Each window has three 8-byte sub-window records. FamilyM gets 50 at byte 0 and 255 at
        // byte 4, and the other bytes stay as in the file.
        const uint8_t* sub = m.SubWindowColour.Entry(w) + 8 * s;
        const uint8_t* src = source.SubWindowColour.Entry(w) + 8 * s;
        EXPECT_EQ(sub[0], familyM ? 50 : src[0]) << int{model};
        EXPECT_EQ(sub[4], familyM ? 255 : src[4]) << int{model};
        EXPECT_EQ(sub[5], src[5]) << "bytes 5-7 are the file's";
      }
  }
}

TEST(SettingFile, AShortFileCopiesWhatItHasUpToTheByte) {
  SettingsImage source = Scrambled(5);
  const std::vector<uint8_t> full = SettingFile::Build(source, 0x14);
  // 1022 bytes cover the WarpMode block (16 to 19) and 1002 bytes of the warp grid from offset 20.
  const std::size_t cut = 20 + 1000 + 2;  // inside point 250 of the warp grid
  SettingsImage im = Scrambled(77);
  const SettingsImage before = im;
  SettingFile::Load(full.data(), cut, {0x14, 5}, 0x14, im);
  EXPECT_EQ(im.WarpMode.bytes, source.WarpMode.bytes);
  EXPECT_EQ(std::memcmp(im.WarpGrid.Data(), source.WarpGrid.Data(), 1002), 0);
  // The rest of the grid, and every later block, keeps what the image held: a short file is copied
  // up to its last byte and no further.
  EXPECT_EQ(std::memcmp(im.WarpGrid.Data() + 1002, before.WarpGrid.Data() + 1002, 2720 - 1002), 0);
  EXPECT_EQ(im.WindowSetup, before.WindowSetup);
  EXPECT_EQ(im.RawGrid, before.RawGrid);

  // Bytes past a version-5 file are not read.
  std::vector<uint8_t> longer = full;
  // Extra bytes past 6136 are ignored, and the load still fills RawGrid from its version-5 place.
  longer.resize(9000, 0xEE);
  SettingsImage fromLonger;
  SettingFile::Load(longer.data(), longer.size(), {0x14, 5}, 0x14, fromLonger);
  EXPECT_EQ(Bytes(fromLonger, BlockId::RawGrid), Bytes(source, BlockId::RawGrid));
}

TEST(SettingFile, OnlyFilesWithTheTagAndAWholeHeaderAreSettingFiles) {
  SettingsImage im;
  std::vector<uint8_t> file = SettingFile::Build(im, 0x14);
  // A header is exactly 16 bytes, so 15 bytes and empty data are both rejected.
  EXPECT_TRUE(SettingFile::ReadHeader(file.data(), 16));
  EXPECT_FALSE(SettingFile::ReadHeader(file.data(), 15));
  EXPECT_FALSE(SettingFile::ReadHeader(file.data(), 0));
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<uint8_t> wrong = file;
    // XOR with 0x20 changes the case of one tag letter, and the tag must match case for case.
    wrong[i] ^= 0x20;  // "jXR", "JxR", "JXr"
    EXPECT_FALSE(SettingFile::ReadHeader(wrong.data(), wrong.size())) << i;
  }
}

TEST(SettingFile, AFileFromFewerWindowsResetsTheWindowsItLeavesOpen) {
  const struct {
    uint8_t file, box;
    std::vector<unsigned> reset;
  } cases[] = {
      {0x12, 0x14, {2, 3}},
      {0x11, 0x14, {1, 2, 3}},
      {0x12, 0x13, {2}},
      {0x14, 0x12, {}},
      {0x14, 0x14, {}},
      // Model bytes whose difference runs past the last window.
      {0x10, 0x1F, {0, 1, 2, 3}},
      {0x13, 0x1F, {3}},
      {0x02, 0x44, {2, 3}},
  };
  for (const auto& c : cases) {
    SettingsImage im = Scrambled(9);
    // Tool state starts zeroed; only the image is checked here.
    std::array<WindowToolState, kWindows> tools{};
    const SettingsImage before = im;
    SettingFile::ResetUncoveredWindows(im, tools, c.file, c.box);
    for (unsigned w = 0; w < kWindows; ++w) {
      const bool reset = std::find(c.reset.begin(), c.reset.end(), w) != c.reset.end();
      // The window count is the low nibble of the model byte. 0x12 into 0x14 resets windows 2 and
      // 3; 0x10 into 0x1F resets all four because only kWindows exist; 0x02 into 0x44 resets 2 and
      // 3 because the high nibble plays no part. A reset sets picture byte 0 to 50.
      EXPECT_EQ(im.PictureSettings.Entry(w)[0], reset ? 50 : before.PictureSettings.Entry(w)[0])
          << int{c.file} << " into " << int{c.box} << ", window " << w;
    }
    EXPECT_EQ(im.WindowSetup.Entry(0)[0], before.WindowSetup.Entry(0)[0]) << "the box id stays";
  }
}

}  // namespace
}  // namespace lumera
