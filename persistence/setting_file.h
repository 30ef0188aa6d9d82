#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "conversation/settings_image.h"

namespace lumera {

// The box setting file: a 16-byte header ("JXR", the model byte, the format
// version as a big-endian word, ten zero bytes) and the seventeen blocks of
// the image in file order. Version 5 is written; versions 0-4 are read too:
// version 4 ends after WindowSetup, and versions 0-3 also keep only eight
// curve points per window, which moves every later block 64 bytes down.
namespace SettingFile {

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kSize = 6136;  // a version-5 file
inline constexpr uint16_t kVersion = 5;
inline constexpr uint8_t kTag[3] = {'J', 'X', 'R'};
// Record points of the twelve-point curve that the eight points of an old
// file fill, by file point.
inline constexpr uint8_t kOldCurvePoints[8] = {0, 2, 4, 5, 6, 7, 9, 11};
inline constexpr std::size_t kOldCurveEntry = 32;
// What files before version 5 leave in every raw-grid entry.
inline constexpr uint8_t kOldRawGridEntry[4] = {0xFF, 0xFF, 0x32, 0x32};

struct Header {
  uint8_t modelByte = 0;
  uint16_t version = 0;
};

// Where a block sits in a file of the given version; size 0 when that
// version has no such block.
struct Placement {
  std::size_t offset;
  std::size_t size;
};
Placement PlacementOf(BlockId id, uint16_t version);

// The version-5 file of an image.
std::vector<uint8_t> Build(const SettingsImage& image, uint8_t modelByte);

// The header of a file's bytes; nothing when the file is shorter than the
// header or does not carry the tag.
std::optional<Header> ReadHeader(const uint8_t* data, std::size_t size);

// Copies the blocks of a file into the image as the file's version lays them
// out. A short file copies what it has, up to the byte, and the rest of the
// image keeps its values. Then the values the tool reads differently from
// what old files hold are put right: raw grids of files before version 5, a
// warp mode of 0 (read as 1), the old scaling code 2 for "1 To 1" (read as
// 5), a raw-grid count the grid cannot hold (read as 100), and the
// sub-window colours of FamilyM boxes (the defaults, as after every read).
void Load(const uint8_t* data, std::size_t size, const Header& header, uint8_t modelByte,
          SettingsImage& image);

// The windows a file from a box with fewer windows leaves uncovered, when it
// is loaded into a connected box of the same family: they start from the
// defaults. The box id of the image is kept.
void ResetUncoveredWindows(SettingsImage& image, std::array<WindowToolState, kWindows>& tools,
                           uint8_t fileModel, uint8_t boxModel);

}  // namespace SettingFile

}  // namespace lumera
