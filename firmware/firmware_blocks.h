#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/frame.h"

namespace lumera {

inline constexpr std::size_t kFirmwareBlockSize = 256;
inline constexpr std::size_t kFirmwareBlockOffset = 12;

// Fills the transmit buffer with the block of `image` at `pos` under the
// given FrameCode and moves `pos` past it: the offset at frame byte 8, up to
// 256 image bytes from byte 12. Main and boot blocks (0x12, 0x16) start from
// a cleared buffer, so a short last block is padded with zeros; board blocks
// (0x92) do not, so it repeats the tail of the block before. True when `pos`
// has reached the end of the image.
bool FillImageBlock(FrameBuffer& tx, uint32_t frameCode, const std::vector<uint8_t>& image,
                    std::size_t& pos);

// The bar's position, minimum and maximum as "57 %" (truncated) and as
// "57.3 %" (rounded to one decimal). An empty range reads 0.
std::string PercentText(int64_t position, int64_t minimum, int64_t maximum);
std::string PercentTextOneDecimal(int64_t position, int64_t minimum, int64_t maximum);

// The progress bar colour (0xRRGGBB) for an index: the channel bits of a
// multi-channel board, 17 for boot-loader data, 0 for the default. Indexes
// past the table give the default.
inline constexpr uint32_t kBootLoaderColourIndex = 17;
uint32_t ProgressColour(uint32_t index);

// Channel n (1-4) of the board's end reply, as a u32 at reply byte 4 + 4n.
using ChannelSums = std::array<uint32_t, 4>;
// Every channel present in `channelBits` reported imageSum in all 32 bits.
bool AllChannelSumsMatch(uint32_t channelBits, const ChannelSums& sums, uint32_t imageSum);

// Whole seconds between two millisecond ticks, across a wrap of the counter.
uint32_t ElapsedSeconds(uint32_t nowTick, uint32_t startTick);

// The texts of the download's ends.
std::string ProcessDoneText(uint32_t seconds);             // "Process Done!! [ 12s ]"
std::string ProcessErrorText(uint16_t boxSum);             // "Process Error!!1A2B"
std::string BootProcessErrorText(uint16_t boxSum);         // "Process Error [BL]!!1A2B"
std::string ChannelProcessErrorText(uint32_t channelBits,  // "Process Error!! 1A2B 3C4D"
                                    const ChannelSums& sums);
// The three code bytes of a board channel as "4B-31-01".
std::string ChannelCodeText(const uint8_t* record);

}  // namespace lumera
