#pragma once

#include <cstdint>
#include <string>

#include "conversation/settings_image.h"

namespace lumera {

// What the second family's state reply and its status reply carry: the four
// output states at frame byte 8, the panel settings at 16 and the input at 40.
inline constexpr std::size_t kK712OutputsAt = 8;
inline constexpr std::size_t kK712SettingsAt = 16;
inline constexpr std::size_t kK712InputAt = 40;
inline constexpr unsigned kK712Outputs = 4;

// The panel's settings as the box keeps them.
using K712Settings = Block<24, 24>;
namespace K712SettingsField {
inline constexpr U16 EdidPreset{0};  // 0-16; 16 is the custom size
inline constexpr U16 EdidWidth{2};
inline constexpr U16 EdidHeight{4};
inline constexpr U16 OutputEnable1{6};  // output n (0-3): OutputEnable(n)
inline constexpr U16 PowerOff{22};      // non-zero: the box is off
constexpr U16 OutputEnable(unsigned n) {
  return {OutputEnable1.offset + 2 * (n < kK712Outputs ? n : kK712Outputs - 1)};
}
}  // namespace K712SettingsField

// The input signal and the EDID mode.
using K712Input = Block<16, 16>;
namespace K712InputField {
inline constexpr U16 EdidMode{0};
inline constexpr U16 SignalPresent{2};
inline constexpr U16 Width{4};
inline constexpr U16 Height{6};  // bit 15: interlaced, lines per field below it
inline constexpr U16 ColourSpace{10};
inline constexpr U16 ColourDepth{12};
inline constexpr U16 Hdcp{14};
}  // namespace K712InputField

inline constexpr uint16_t kK712CustomPreset = 16;
inline constexpr const char* kK712NoSignal = "- - - -";

// "1920x1080p " (progressive) or "1920x1080i " (interlaced: twice the lines
// of a field), both with a trailing blank; "- - - -" without a signal.
std::string K712ResolutionText(const K712Input& input);
// "HDCP/" when protected, then the colour space ("RGB/" ...) and the depth
// ("8bit" ...); a value past its table adds nothing. "- - - -" without a
// signal.
std::string K712HdcpColourText(const K712Input& input);
// "User EDID", "Mixed", "Copy" or "Something Wrong!!".
std::string K712EdidModeText(uint16_t mode);

}  // namespace lumera
