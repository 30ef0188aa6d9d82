/*
 * Turns the second family's 16-byte input block into the panel's display text: a resolution, an
 * HDCP and colour line, and an EDID mode name. Both input readers return the no-signal dashes when
 * SignalPresent reads zero, before any other field is read.
 */
#include "second_family/k712_state.h"

#include <cstdio>
#include <iterator>

namespace lumera {

namespace {

constexpr const char* kColourSpaces[] = {"RGB/", "YCbCr422/", "YCbCr444/", "YCbCr420/"};
constexpr const char* kColourDepths[] = {"8bit", "10bit", "12bit"};
constexpr uint16_t kInterlaced = 0x8000;

bool HasSignal(const K712Input& input) {
  return Get(input.Data(), K712InputField::SignalPresent) != 0;
}

}  // namespace

std::string K712ResolutionText(const K712Input& input) {
  if (!HasSignal(input)) return kK712NoSignal;
  const unsigned width = Get(input.Data(), K712InputField::Width);
  const uint16_t height = Get(input.Data(), K712InputField::Height);
  char text[32];
  // Bit 15 marks interlace and the bits below it count lines per field, so the shown height
  // doubles them: a height of 0x821C masks to 0x021C = 540 and reads as ...x1080i.
  if (height & kInterlaced)
    std::snprintf(text, sizeof text, "%ux%ui ", width, 2u * (height & ~kInterlaced & 0xFFFFu));
  else
    std::snprintf(text, sizeof text, "%ux%up ", width, static_cast<unsigned>(height));
  return text;
}

std::string K712HdcpColourText(const K712Input& input) {
  if (!HasSignal(input)) return kK712NoSignal;
  const uint8_t* in = input.Data();
  std::string text;
  if (Get(in, K712InputField::Hdcp) != 0) text += "HDCP/";
  const uint16_t space = Get(in, K712InputField::ColourSpace);
  if (space < std::size(kColourSpaces)) text += kColourSpaces[space];
  const uint16_t depth = Get(in, K712InputField::ColourDepth);
  if (depth < std::size(kColourDepths)) text += kColourDepths[depth];
  return text;
}

std::string K712EdidModeText(uint16_t mode) {
  switch (mode) {
    case 0x77:
      return "User EDID";
    case 0x20:
      return "Mixed";
    case 0x80:
      return "Copy";
    default:
      return "Something Wrong!!";
  }
}

}  // namespace lumera
