/*
 * Works out what kind of firmware file a loaded buffer is and splits it into the images the
 * download sends. CheckFirmwareFile tests the name, then size thresholds against the link mode,
 * then a 16-byte trailer naming the boot-loader length, then a four-byte header for small files.
 * FirmwareImages::Accept takes that check for the same bytes, cuts a combined file and recomputes
 * the byte sums the requests carry.
 */
#include "firmware/firmware_file.h"

#include <cctype>
#include <cstdio>
#include <limits>

#include "link/link_state.h"

namespace lumera {

namespace {

constexpr uint8_t kBootHeader[4] = {0x20, 0x54, 0x56, 0x4E};  // " TVN"

// Only the message is set, so accepted stays false.
FirmwareCheck Refuse(const char* message) {
  FirmwareCheck c;
  c.message = message;
  return c;
}

FirmwareCheck Accept(FirmwareKind kind, std::size_t mainSize, std::size_t bootSize = 0) {
  FirmwareCheck c;
  c.accepted = true;
  c.kind = kind;
  c.mainSize = mainSize;
  c.bootSize = bootSize;
  return c;
}

}  // namespace

uint32_t ByteSum(const uint8_t* data, std::size_t size) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += data[i];
  return sum;
}

bool HasFirmwareExtension(std::string_view path) {
  // Cutting at the last slash or backslash keeps a dot in a folder out: "dir.bin/image" has no
  // extension.
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot);
  // "image.bin.txt" gives ".txt" and is refused; "a.b.BIN" gives ".BIN"; a bare ".BIN" is its own
  // extension.
  if (ext.size() != 4) return false;
  constexpr std::string_view kBin = ".BIN";
  for (std::size_t i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(ext[i])) != kBin[i]) return false;
  return true;
}

bool FirmwareSizeFits(uint64_t size) {
  constexpr uint64_t kMax = std::numeric_limits<int32_t>::max();
  // The bar's maximum is size plus a tenth, held as an int: 2,000,000,000 bytes passes the first
  // test, but 2,200,000,000 exceeds 2,147,483,647.
  return size <= kMax && size + size / 10 <= kMax;
}

std::string CheckSumText(uint32_t sum) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X %04X", sum >> 16, sum & 0xFFFF);
  return text;
}

FirmwareCheck CheckFirmwareFile(std::string_view path, std::span<const uint8_t> bytes,
                                uint32_t linkMode) {
  if (!HasFirmwareExtension(path)) return Refuse("File Format error !!!");
  const std::size_t n = bytes.size();
  // From 0x60000 bytes on, a file is multi-channel whatever its trailer or header holds.
  if (n >= kMultiChannelMinSize) {
    if (linkMode == LinkMode::SecondFamily) return Refuse("File Size error !!!");
    return Accept(FirmwareKind::MultiChannel, n);
  }
  if (linkMode == LinkMode::SecondLoader) return Refuse("File not correct!!!");
  if (n >= kFirmwareTrailerSize) {
    const uint8_t* trailer = bytes.data() + n - kFirmwareTrailerSize;
    // Trailer layout: "JXR" in bytes 0-2, byte 3 unread, boot length little-endian in bytes 4-7.
    if (trailer[0] == 'J' && trailer[1] == 'X' && trailer[2] == 'R') {
      const uint64_t bootSize =
          static_cast<uint64_t>(trailer[4]) | (static_cast<uint64_t>(trailer[5]) << 8) |
          (static_cast<uint64_t>(trailer[6]) << 16) | (static_cast<uint64_t>(trailer[7]) << 24);
      // E.g. a 56-byte file with length 12 gives main bytes 0-27, boot bytes 28-39 and trailer
      // bytes 40-55.
      if (bootSize > n - kFirmwareTrailerSize) return Refuse("File Format error !!!");
      const auto boot = static_cast<std::size_t>(bootSize);
      return Accept(FirmwareKind::Combined, n - kFirmwareTrailerSize - boot, boot);
    }
  }
  if (n < kMainMinSize) {
    const bool header = n >= sizeof kBootHeader && bytes[0] == kBootHeader[0] &&
                        bytes[1] == kBootHeader[1] && bytes[2] == kBootHeader[2] &&
                        bytes[3] == kBootHeader[3];
    if (!header) return Refuse("File Format error !!!");
    return Accept(FirmwareKind::BootOnly, n);
  }
  // From 0x18000 to below 0x60000 bytes, with no trailer.
  return Accept(FirmwareKind::Main, n);
}

void FirmwareImages::Accept(const FirmwareCheck& check) {
  imagePos = 0;
  // The size test keeps the cut inside image; when it fails, the image stays whole.
  if (check.kind == FirmwareKind::Combined && check.mainSize + check.bootSize <= image.size()) {
    const auto first = image.begin() + static_cast<std::ptrdiff_t>(check.mainSize);
    boot.assign(first, first + static_cast<std::ptrdiff_t>(check.bootSize));
    bootPos = 0;
    BootImageSum = ByteSum(boot);
    image.resize(check.mainSize);
  }
  ImageSum = ByteSum(image);
}

}  // namespace lumera
