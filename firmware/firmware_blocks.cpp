/*
 * Helpers for the firmware download: filling the transmit buffer with one image block at a time,
 * the progress bar's texts and colour, checking board channel sums, and the result messages. Each
 * is a free function of its arguments. FillImageBlock advances the caller's position, so repeated
 * calls walk through the image.
 */
#include "firmware/firmware_blocks.h"

#include <algorithm>
#include <cstdio>

#include "link/frame_codes.h"

namespace lumera {

namespace {

constexpr uint32_t kBlue = 0x0078D7;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kCyan = 0x00FFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kPurple = 0x800080;

// By index: the number of channels present decides the colour.
constexpr uint32_t kProgressColours[18] = {
    kBlue,  kRed,   kRed,  kGreen, kRed,  kGreen, kGreen,  kCyan, kRed,
    kGreen, kGreen, kCyan, kGreen, kCyan, kCyan,  kYellow, kBlue, kPurple,
};

}  // namespace

bool FillImageBlock(FrameBuffer& tx, uint32_t frameCode, const std::vector<uint8_t>& image,
                    std::size_t& pos) {
  if (frameCode != FrameCode::FwBoardBlock) ClearBuffer(tx);
  FrameRef frame(tx);
  // pos is clamped to the image size, so a pos at or past the end sends an empty block and reports
  // done. For example, a 600-byte image goes out as 256, 256 and 88 bytes at offsets 0, 256 and
  // 512.
  const std::size_t start = std::min(pos, image.size());
  const std::size_t n = std::min(kFirmwareBlockSize, image.size() - start);
  frame.SetCode(frameCode);
  frame.SetU32(8, static_cast<uint32_t>(start));
  if (n > 0) frame.CopyIn(kFirmwareBlockOffset, image.data() + start, n);
  pos = start + n;
  return pos >= image.size();
}

std::string PercentText(int64_t position, int64_t minimum, int64_t maximum) {
  const int64_t span = maximum - minimum;
  // Integer division truncates: position 573 in a 0-1000 range gives "57 %".
  const int64_t percent = span > 0 ? (position - minimum) * 100 / span : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%lld %%", static_cast<long long>(percent));
  return text;
}

std::string PercentTextOneDecimal(int64_t position, int64_t minimum, int64_t maximum) {
  const int64_t span = maximum - minimum;
  const double percent =
      span > 0 ? static_cast<double>(position - minimum) * 100.0 / static_cast<double>(span) : 0.0;
  char text[32];
  // The one-decimal form rounds: 573 in a 0-1000 range gives "57.3 %".
  std::snprintf(text, sizeof text, "%.01f %%", percent);
  return text;
}

uint32_t ProgressColour(uint32_t index) {
  return index < std::size(kProgressColours) ? kProgressColours[index] : kProgressColours[0];
}

bool AllChannelSumsMatch(uint32_t channelBits, const ChannelSums& sums, uint32_t imageSum) {
  for (std::size_t n = 0; n < sums.size(); ++n)
    if ((channelBits >> n) & 1 && sums[n] != imageSum) return false;
  return true;
}

uint32_t ElapsedSeconds(uint32_t nowTick, uint32_t startTick) {
  // Unsigned subtraction wraps: now 500 after a start of 4294967040 gives 756 ms, so 0 s.
  return (nowTick - startTick) / 1000;
}

std::string ProcessDoneText(uint32_t seconds) {
  return "Process Done!! [ " + std::to_string(seconds) + "s ]";
}

std::string ProcessErrorText(uint16_t boxSum) {
  char text[32];
  std::snprintf(text, sizeof text, "Process Error!!%04X", boxSum);
  return text;
}

std::string BootProcessErrorText(uint16_t boxSum) {
  char text[32];
  std::snprintf(text, sizeof text, "Process Error [BL]!!%04X", boxSum);
  return text;
}

std::string ChannelProcessErrorText(uint32_t channelBits, const ChannelSums& sums) {
  std::string text = "Process Error!!";
  for (std::size_t n = 0; n < sums.size(); ++n) {
    if (!((channelBits >> n) & 1)) continue;
    char part[8];
    // Only the low 16 bits of each present channel's sum are shown, in channel order.
    std::snprintf(part, sizeof part, " %04X", sums[n] & 0xFFFF);
    text += part;
  }
  return text;
}

std::string ChannelCodeText(const uint8_t* record) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X", record[0], record[1], record[2]);
  return text;
}

}  // namespace lumera
