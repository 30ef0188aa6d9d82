/*
 * Checks the status texts built from a K712 input record, the EDID mode names, and where the
 * settings fields sit. Input() writes each input field through Set, so every case starts from a
 * record holding only the values it names.
 */
#include "second_family/k712_state.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

namespace F = K712InputField;

// Colour, depth and HDCP default to 0, which show as RGB, 8 bit and no HDCP.
K712Input Input(uint16_t signal, uint16_t width, uint16_t height, uint16_t colour = 0,
                uint16_t depth = 0, uint16_t hdcp = 0) {
  K712Input in;
  Set(in.Data(), F::SignalPresent, signal);
  Set(in.Data(), F::Width, width);
  Set(in.Data(), F::Height, height);
  Set(in.Data(), F::ColourSpace, colour);
  Set(in.Data(), F::ColourDepth, depth);
  Set(in.Data(), F::Hdcp, hdcp);
  return in;
}

// A height with bit 0x8000 set is interlaced and shows twice the low 15 bits: 0x821C gives 540 x 2
// = 1080i, and 0xFFFF gives 65534i. Colour 1-3 select the YCbCr variants and depth 1-2 select 10
// or 12 bits. Values beyond these give an empty text. Any non-zero HDCP adds "HDCP/", and no
// signal hides everything.
TEST(K712StateTest, StatusTexts) {
  const struct {
    const char* name;
    K712Input input;
    const char* resolution;
    const char* colour;
  } cases[] = {
      {"interlaced: twice the field lines", Input(1, 1920, 0x821C), "1920x1080i ", "RGB/8bit"},
      {"progressive", Input(1, 3840, 2160, 1, 2), "3840x2160p ", "YCbCr422/12bit"},
      {"HDCP, 4:4:4, 10 bits", Input(1, 1280, 720, 2, 1, 1), "1280x720p ", "HDCP/YCbCr444/10bit"},
      {"4:2:0", Input(1, 1280, 720, 3, 0, 7), "1280x720p ", "HDCP/YCbCr420/8bit"},
      {"colour and depth past their tables", Input(1, 640, 480, 4, 3), "640x480p ", ""},
      {"no signal, whatever the rest", Input(0, 1920, 1080, 2, 1, 1), "- - - -", "- - - -"},
      {"the largest field", Input(1, 65535, 0xFFFF), "65535x65534i ", "RGB/8bit"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(K712ResolutionText(c.input), c.resolution) << c.name;
    EXPECT_EQ(K712HdcpColourText(c.input), c.colour) << c.name;
  }
}

TEST(K712StateTest, EdidModes) {
  // The whole value is compared, so 0x177 is not taken as 0x77.
  EXPECT_EQ(K712EdidModeText(0x77), "User EDID");
  EXPECT_EQ(K712EdidModeText(0x20), "Mixed");
  EXPECT_EQ(K712EdidModeText(0x80), "Copy");
  EXPECT_EQ(K712EdidModeText(0), "Something Wrong!!");
  EXPECT_EQ(K712EdidModeText(0x177), "Something Wrong!!");
}

TEST(K712StateTest, SettingsFields) {
  K712Settings s;
  // OutputEnable(n) is written with n + 1, so output 0 reads 1 at offset 6 and output 3 reads 4 at
  // offset 12. PowerOff sits at offset 22.
  for (unsigned n = 0; n < 4; ++n) Set(s.Data(), K712SettingsField::OutputEnable(n), n + 1);
  Set(s.Data(), K712SettingsField::PowerOff, 1);
  EXPECT_EQ(ReadU16(s.Data() + 6), 1);
  EXPECT_EQ(ReadU16(s.Data() + 12), 4);
  EXPECT_EQ(ReadU16(s.Data() + 22), 1);
  // An output number past the last one maps to the last output's offset, 12.
  EXPECT_EQ(K712SettingsField::OutputEnable(9).offset, 12u) << "never past the last output";
}

}  // namespace
}  // namespace lumera
