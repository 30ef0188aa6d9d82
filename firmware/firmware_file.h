#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumera {

// The four kinds of firmware file; the kind and the link mode decide the
// download procedure.
enum class FirmwareKind { MultiChannel, Main, Combined, BootOnly };

inline constexpr std::size_t kMultiChannelMinSize = 0x60000;
inline constexpr std::size_t kMainMinSize = 0x18000;
inline constexpr std::size_t kFirmwareTrailerSize = 16;

// The sum, modulo 2^32, of every byte taken as 0-255.
uint32_t ByteSum(const uint8_t* data, std::size_t size);
inline uint32_t ByteSum(std::span<const uint8_t> bytes) {
  return ByteSum(bytes.data(), bytes.size());
}

// The extension of the file-name part (from its last dot), upper-cased, is
// ".BIN".
bool HasFirmwareExtension(std::string_view path);
// A file of this many bytes fits the 32-bit size field of the requests and
// the progress range (size plus a tenth) of the bar.
bool FirmwareSizeFits(uint64_t size);
// "0001 E240": the upper and lower halves as four upper-case hex digits each.
std::string CheckSumText(uint32_t sum);

// What the Start button's file check decided: the kind, or the message that
// stops Start. For a combined file it also gives where the parts lie.
struct FirmwareCheck {
  bool accepted = false;
  std::string message;
  FirmwareKind kind = FirmwareKind::Main;
  std::size_t mainSize = 0;  // bytes of the main image, from offset 0
  std::size_t bootSize = 0;  // bytes of the boot loader, just before the trailer
};

// Decides the kind of a loaded file in the order the tool has always used:
// extension, multi-channel size (refused in link mode 3), link mode 2's
// refusal of anything smaller, trailer, boot-image header, main image. A
// trailer whose boot-loader length does not fit the file is refused before
// anything is cut.
FirmwareCheck CheckFirmwareFile(std::string_view path, std::span<const uint8_t> bytes,
                                uint32_t linkMode);

// The file as the download sends it: the main (or only) image, the boot
// loader of a combined file, their read positions and sums.
struct FirmwareImages {
  std::vector<uint8_t> image;
  std::size_t imagePos = 0;
  std::vector<uint8_t> boot;
  std::size_t bootPos = 0;
  uint32_t ImageSum = 0;
  uint32_t BootImageSum = 0;

  // A combined file is cut into its main part and its boot loader, and both
  // sums are taken; other kinds keep the whole file and its sum.
  void Accept(const FirmwareCheck& check);
};

}  // namespace lumera
