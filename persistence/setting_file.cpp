/*
 * Writes and reads the box setting file. PlacementOf finds a block's offset by summing the file
 * sizes of the blocks before it in kSettingFileOrder, and FileSize shrinks or drops the blocks
 * that older versions lay out differently. Build writes a version-5 file straight from the image.
 * Load walks the same order with the file's version, copies what the file has and then corrects
 * old values.
 */
#include "persistence/setting_file.h"

#include <algorithm>
#include <cstring>

#include "conversation/model_family.h"

namespace lumera::SettingFile {

namespace {

// BlockOf hands out writable bytes; reading the blocks of a const image
// goes through here.
BlockBytes ImageBlock(const SettingsImage& image, BlockId id) {
  // The const_cast only lets BlockOf be reused; the callers here only read through the bytes it
  // returns.
  return BlockOf(const_cast<SettingsImage&>(image), id);
}
// A default image, used only for the size of each block.
const SettingsImage kShape{};

// The sizes a block has in the file: the image's, but for the curve of old
// files and the two raw-grid blocks that only version 5 carries.
std::size_t FileSize(BlockId id, uint16_t version) {
  // This check comes first, so a version-3 file has no raw-grid blocks and also takes the old
  // curve size.
  if (version < 5 && (id == BlockId::RawGridInfo || id == BlockId::RawGrid)) return 0;
  // Eight 4-byte points per window, kOldCurveEntry bytes each.
  if (version < 4 && id == BlockId::WarpCurve) return kOldCurveEntry * kWindows;
  return ImageBlock(kShape, id).size;
}

// Copies n bytes from offset at of the file, or as many of them as it has.
void CopyAvailable(const uint8_t* data, std::size_t size, std::size_t at, uint8_t* dst,
                   std::size_t n) {
  if (at >= size) return;
  // A file that ends inside the block copies only its tail: with size 100, at 96 and n 8, four
  // bytes are copied and the rest of the destination keeps its values.
  std::memcpy(dst, data + at, std::min(n, size - at));
}

void LoadOldCurve(const uint8_t* data, std::size_t size, std::size_t at, SettingsImage& image) {
  for (unsigned w = 0; w < kWindows; ++w) {
    uint8_t* record = image.WarpCurve.Entry(w);
    for (std::size_t k = 0; k < std::size(kOldCurvePoints); ++k)
      CopyAvailable(data, size, at + kOldCurveEntry * w + 4 * k, record + 4 * kOldCurvePoints[k],
                    4);
  }
}

}  // namespace

Placement PlacementOf(BlockId id, uint16_t version) {
  std::size_t offset = kHeaderSize;
  for (BlockId b : kSettingFileOrder) {
    const std::size_t size = FileSize(b, version);
    if (b == id) return {offset, size};
    offset += size;
  }
  // An id not found in the order gets the end offset and size 0.
  return {offset, 0};
}

std::vector<uint8_t> Build(const SettingsImage& image, uint8_t modelByte) {
  std::vector<uint8_t> file(kSize, 0);
  std::memcpy(file.data(), kTag, sizeof kTag);
  file[3] = modelByte;
  file[4] = static_cast<uint8_t>(kVersion >> 8);
  file[5] = static_cast<uint8_t>(kVersion & 0xFF);
  std::size_t at = kHeaderSize;
  for (BlockId id : kSettingFileOrder) {
    const BlockBytes b = ImageBlock(image, id);
    std::memcpy(file.data() + at, b.data, b.size);
    at += b.size;
  }
  return file;
}

std::optional<Header> ReadHeader(const uint8_t* data, std::size_t size) {
  if (size < kHeaderSize || std::memcmp(data, kTag, sizeof kTag) != 0) return std::nullopt;
  // The version is big-endian: bytes 0x00 0x05 give 5.
  return Header{data[3], static_cast<uint16_t>(data[4] << 8 | data[5])};
}

void Load(const uint8_t* data, std::size_t size, const Header& header, uint8_t modelByte,
          SettingsImage& image) {
  // Later versions are read as the newest this tool knows.
  const uint16_t version = std::min(header.version, kVersion);
  // Bytes past a version-5 file's length are ignored.
  size = std::min(size, kSize);
  for (BlockId id : kSettingFileOrder) {
    const Placement p = PlacementOf(id, version);
    if (p.size == 0) continue;
    if (id == BlockId::WarpCurve && version < 4) {
      LoadOldCurve(data, size, p.offset, image);
      continue;
    }
    CopyAvailable(data, size, p.offset, BlockOf(image, id).data, p.size);
  }

  if (version < 5) {
    // Old files carry no raw grid, so the counts are cleared and every entry gets the old fill
    // pattern.
    image.RawGridInfo.bytes.fill(0);
    for (std::size_t i = 0; i < image.RawGrid.bytes.size(); i += 4)
      std::memcpy(image.RawGrid.bytes.data() + i, kOldRawGridEntry, 4);
  }
  for (uint8_t& count : image.RawGridInfo.bytes)
    count = std::min<uint8_t>(count, RawGridField::kMaxEntries);
  for (uint8_t& mode : image.WarpMode.bytes)
    if (mode == 0) mode = 1;
  if (FamilyOf(modelByte) == Family::M) ResetSubWindowColour(image);
  for (unsigned w = 0; w < kWindows; ++w) {
    uint8_t* picture = image.PictureSettings.Entry(w);
    if (Get(picture, PictureField::Scaling) == 2) Set(picture, PictureField::Scaling, 5);
  }
}

void ResetUncoveredWindows(SettingsImage& image, std::array<WindowToolState, kWindows>& tools,
                           uint8_t fileModel, uint8_t boxModel) {
  // The difference of the two model bytes is taken as the number of extra windows, starting at the
  // file's window count; the loop also stops at kWindows.
  if (fileModel >= boxModel) return;
  // Window 0's box id is saved before the resets and written back after them.
  const uint8_t boxId = Get(image.WindowSetup.Entry(0), WindowSetupField::BoxId);
  const unsigned first = WindowCountOf(fileModel);
  const unsigned end = first + static_cast<unsigned>(boxModel - fileModel);
  for (unsigned w = first; w < end && w < kWindows; ++w) ResetWindowDefaults(image, tools, w);
  Set(image.WindowSetup.Entry(0), WindowSetupField::BoxId, boxId);
}

}  // namespace lumera::SettingFile
