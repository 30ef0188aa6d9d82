/*
 * Drives the simulated box model directly with request frames and checks its replies and its
 * settings image: one reply per request with magic and echoed code, the content of the system,
 * input and status replies, how text commands, register writes and block writes change each
 * window's entries, warp and raw-grid editing, profiles and resets, timed scenario events, the
 * second family's panel, firmware sums and a randomised run. The Box helper keeps one model and
 * one response that every Ask refills, so tests copy a frame they still need after the next Ask.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "conversation/model_family.h"
#include "conversation/settings_image.h"
#include "link/frame_codes.h"
#include "support/request_frame.h"
#include "tools/boxsim/box_model.h"
#include "tools/boxsim/sim_options.h"

namespace lumera::boxsim {
namespace {

using test::Request;

// Wraps a command text in a SendCommand request.
Request Command(const char* text) {
  return Request(FrameCode::SendCommand).Command(text);
}

class Box {
 public:
  explicit Box(BoxConfig config = {}) : model(config) {}
  // Each request here expects at least one frame; the hex code in the failure message names the
  // request that got none.
  const WireFrame& Ask(const Request& rq) {
    model.Answer(rq.bytes.data(), response);
    EXPECT_GE(response.count, 1u) << std::hex << ReadU32(rq.bytes.data() + 4);
    return response.frames[0];
  }
  // The window index goes in byte 8.
  const WireFrame& Select(uint8_t window) {
    return Ask(Request(FrameCode::SelectWindow).U8(8, window));
  }
  const SettingsImage& Image() const { return model.Image(); }

  BoxModel model;
  BoxResponse response;
};

BoxConfig Model(uint8_t modelByte) {
  BoxConfig c;
  c.modelByte = modelByte;
  return c;
}

TEST(BoxModel, EveryRequestGetsOneFrameWithMagicAndItsCode) {
  Box box;
  const uint32_t codes[] = {
      FrameCode::Identify,         FrameCode::FwMainBegin,      FrameCode::FwMainBlock,
      FrameCode::FwMainEnd,        FrameCode::FwMainCommit,     FrameCode::FwBootBegin,
      FrameCode::FwBootBlock,      FrameCode::FwBootEnd,        FrameCode::FwBoardQuery,
      FrameCode::FwBoardBegin,     FrameCode::FwBoardBlock,     FrameCode::FwBoardEnd,
      FrameCode::ReadSystemInfo,   FrameCode::ReadInputInfo,    FrameCode::ReadPicture,
      FrameCode::ReadWall,         FrameCode::ReadSubWindows,   FrameCode::ReadEdid,
      FrameCode::ReadBlendEdges,   FrameCode::ReadBlendGamma,   FrameCode::ReadBlackLevel,
      FrameCode::ReadCornerPoints, FrameCode::ReadMaskPoints,   FrameCode::ReadWarpGrid,
      FrameCode::ReadWarpExtras,   FrameCode::WarpGridRefresh,  FrameCode::ReadRawGrid,
      FrameCode::PostLoadRequest,  FrameCode::ReadStatus,       FrameCode::SetNetwork,
      FrameCode::SelectWindow,     FrameCode::SendCommand,      FrameCode::LoadProfile,
      FrameCode::ProfileCommand,   FrameCode::FactoryReset,     FrameCode::RegisterWrite,
      FrameCode::WarpSelect,       FrameCode::PatternSelect,    FrameCode::RawGridAdjust,
      FrameCode::BlackLevelWrite,  FrameCode::CornerPointWrite, FrameCode::MaskPointWrite,
      FrameCode::WarpPointX,       FrameCode::WarpPointY,       FrameCode::WarpCornerX,
      FrameCode::WarpCornerY,      FrameCode::WarpCurveX,       FrameCode::WarpCurveY,
      FrameCode::WriteBlock,       FrameCode::ReadK712State,    0x4242,
  };
  // Each listed code must get exactly one frame, with ReplyMagic at byte 0 and its own code echoed
  // at byte 4, and must leave the connection open.
  for (uint32_t code : codes) {
    const WireFrame& f = box.Ask(Request(code));
    EXPECT_EQ(box.response.count, 1u) << std::hex << code;
    EXPECT_EQ(ReadU32(f.data()), ReplyMagic) << std::hex << code;
    EXPECT_EQ(ReadU32(f.data() + 4), code);
    EXPECT_FALSE(box.response.closeConnection);
  }
}

TEST(BoxModel, RebootAnswersNothingAndDropsTheLink) {
  Box box;
  box.Select(2);
  // Reboot gets no frame at all, asks for the connection to close and puts the selection back to
  // window 0.
  box.model.Answer(Request(FrameCode::Reboot).bytes.data(), box.response);
  EXPECT_EQ(box.response.count, 0u);
  EXPECT_TRUE(box.response.closeConnection);
  EXPECT_EQ(box.model.SelectedWindow(), 0);
}

TEST(BoxModel, SystemInfoCarriesIdentityBlocksAndAddress) {
  BoxConfig c = Model(0x22);
  c.versionNumber = 230131;
  c.lVariant = true;
  c.ipAddress = {127, 0, 0, 9};
  Box box(c);
  box.Select(1);
  const WireFrame& f = box.Ask(Request(FrameCode::ReadSystemInfo));
  // After window 1 is selected, byte 10 reads 1, and byte 11 carries the model byte 0x22.
  EXPECT_EQ(f[8], 1);
  EXPECT_EQ(f[10], 1);
  EXPECT_EQ(f[11], 0x22);
  // The version takes three bytes, high first: 230131 = 0x0382F3 is sent as 0x03, 0x82, 0xF3.
  EXPECT_EQ((f[12] << 16) | (f[13] << 8) | f[14], 230131);
  EXPECT_EQ(f[16 + 3], 'L');
  EXPECT_EQ(f[47], 0) << "the text is zero-terminated";
  // WindowSetup of window 1: active output, FamilyM's default 1920x1080.
  EXPECT_EQ(f[48 + 32 + 4], 1);
  EXPECT_EQ(f[48 + 32 + 5], 3);
  EXPECT_EQ(f[48 + 2 * 32 + 4], 0) << "window 3 of a two-window box";
  // From byte 184: a 32-bit DHCP flag, here 0, then the address, mask and gateway octets.
  const uint8_t network[16] = {0, 0, 0, 0, 127, 0, 0, 9, 255, 255, 255, 0, 127, 0, 0, 1};
  EXPECT_EQ(std::memcmp(f.data() + 184, network, 16), 0);
}

TEST(BoxModel, InputInfoAndStatusShowTheSameSignal) {
  Box box;
  const WireFrame info = box.Ask(Request(FrameCode::ReadInputInfo));
  EXPECT_EQ(info[8], 1) << "window 0 has a signal";
  EXPECT_EQ(ReadU16(info.data() + 12), 1920);
  EXPECT_EQ(ReadU16(info.data() + 14), 1080);
  EXPECT_EQ(ReadU32(info.data() + 136), 0x12345678u);
  EXPECT_EQ(info[140 + 7], InputExtraField::kDetailValid);
  EXPECT_EQ(ReadU16(info.data() + 140), 675);

  // The status frame packs three blocks: its bytes 8-135 match the input reply's signal records,
  // 136-263 the four 32-byte window setups of the system reply, and 264 onward the input reply's
  // extras from 140.
  const WireFrame status = box.Ask(Request(FrameCode::ReadStatus));
  EXPECT_EQ(std::memcmp(status.data() + 8, info.data() + 8, 128), 0);
  EXPECT_EQ(std::memcmp(status.data() + 264, info.data() + 140, 128), 0);
  const WireFrame system = box.Ask(Request(FrameCode::ReadSystemInfo));
  EXPECT_EQ(std::memcmp(status.data() + 136, system.data() + 48, 128), 0);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(status[136 + 32 * w + 4], 1) << w;

  BoxConfig c;
  c.inputExtra = false;
  Box plain(c);
  // With inputExtra off, the input reply's word at 136 reads zero.
  EXPECT_EQ(ReadU32(plain.Ask(Request(FrameCode::ReadInputInfo)).data() + 136), 0u);
}

// Commands land in the selected window's entry where their control keeps it.
TEST(BoxModel, CommandsUpdateTheImage) {
  Box u(Model(0x14));
  u.Select(1);
  const auto picture = [&](std::size_t o) { return u.Image().PictureSettings.Entry(1)[o]; };
  const auto setup = [&](std::size_t o) { return u.Image().WindowSetup.Entry(1)[o]; };

  // The expectations below read window 1's entries in the order the commands were sent; a stored
  // value need not equal the one sent, as sharpness 70 is kept as 7.
  u.Ask(Command("s00BRI+060\r\n"));
  u.Ask(Command("s00XHA+070\r\n"));
  u.Ask(Command("s00XCL+002\r\n"));
  u.Ask(Command("s00ORI+003\r\n"));
  u.Ask(Command("s00OPM+005\r\n"));
  u.Ask(Command("s003DI+001\r\n"));
  u.Ask(Command("s00MUT+002\r\n"));
  u.Ask(Command("s00GRD+040\r\n"));
  EXPECT_EQ(picture(0), 60);
  EXPECT_EQ(picture(2), 7) << "sharpness travels times ten";
  EXPECT_EQ(picture(10), 5) << "\"1 To 1\" is kept as 5";
  EXPECT_EQ(picture(9), 3);
  EXPECT_EQ(setup(5), 3) << "OPM 5 on FamilyU is timing code 3";
  EXPECT_EQ(setup(14), 1);
  EXPECT_EQ(setup(16), 1);
  EXPECT_EQ(setup(12), 40);
  EXPECT_EQ(u.Image().PictureSettings.Entry(0)[0], 50) << "window 0 untouched";

  // Shifts are stored 300 above the shown value, so EFT -100 stores 200; EFB 9000 decodes as
  // -1000, below the range, and is also kept at 200. The green transition sits at gamma bytes 2-3
  // and the blue offset at byte 15.
  u.Ask(Command("s00LEB1420\r\n"));
  u.Ask(Command("s00EFT-100\r\n"));
  u.Ask(Command("s00EFB9000\r\n"));  // -1000: below the shift range
  u.Ask(Command("s00EBG+230\r\n"));
  u.Ask(Command("s00EOB+000\r\n"));
  const uint8_t* edges = u.Image().BlendEdges.Entry(1);
  EXPECT_EQ(ReadU16(edges + 0), 1420);
  EXPECT_EQ(ReadU16(edges + 12), 200);
  EXPECT_EQ(ReadU16(edges + 14), 200) << "the 9xxx form reads as a negative shift";
  EXPECT_EQ(ReadU16(u.Image().BlendGamma.Entry(1) + 2), 230);
  EXPECT_EQ(u.Image().BlendGamma.Entry(1)[15], 0);

  // BID goes to window 0's setup even though window 1 is still selected.
  u.Ask(Command("s00BID+042\r\n"));
  EXPECT_EQ(u.Image().WindowSetup.Entry(0)[0], 42) << "the box id lives in window 0";

  Box m(Model(0x24));
  // On FamilyM a gain of 100 percent stores 255; INP 0 stores input 3 and OPM 14 stores timing
  // code 29.
  m.Ask(Command("s00RGN+100\r\n"));
  m.Ask(Command("s00INP+000\r\n"));
  m.Ask(Command("s00H1W1600\r\n"));
  m.Ask(Command("s00OPM+014\r\n"));
  EXPECT_EQ(m.Image().PictureSettings.Entry(0)[6], 255) << "FamilyM gains are percentages";
  EXPECT_EQ(m.Image().WindowSetup.Entry(0)[3], 3) << "FamilyM input order";
  EXPECT_EQ(ReadU16(m.Image().EdidSettings.Entry(0) + 8 + 2), 1600)
      << "HDMI 1 of FamilyM is record 1";
  EXPECT_EQ(m.Image().WindowSetup.Entry(0)[5], 29) << "1280x800@120";
}

// The VGA input of a FamilyM window keeps its EDID in record 3, whichever of
// its mnemonics carries the value.
TEST(BoxModel, VgaEdidCommandsSetRecordThree) {
  Box m(Model(0x24));
  m.Select(2);
  // The VGA record is found through EdidField::Record(3) in window 2's EDID entry; VGE and V1E
  // both set its preset.
  const uint8_t* vga = m.Image().EdidSettings.Entry(2) + EdidField::Record(3);
  m.Ask(Command("s00VGE+005\r\n"));
  EXPECT_EQ(Get(vga, EdidField::Preset), 5);
  m.Ask(Command("s00V1E+016\r\n"));
  EXPECT_EQ(Get(vga, EdidField::Preset), 16);
  m.Ask(Command("s00V1W1600\r\n"));
  m.Ask(Command("s00V1V1200\r\n"));
  EXPECT_EQ(Get(vga, EdidField::Width), 1600);
  EXPECT_EQ(Get(vga, EdidField::Height), 1200) << "the height has its own mnemonic";
  const uint8_t* dp = m.Image().EdidSettings.Entry(2) + EdidField::Record(2);
  EXPECT_EQ(Get(dp, EdidField::Width), 1920) << "the DP record is untouched";
  EXPECT_EQ(Get(m.Image().EdidSettings.Entry(0) + EdidField::Record(3), EdidField::Width), 1920);
}

TEST(BoxModel, MalformedCommandsAndWindowsAreIgnored) {
  Box box(Model(0x12));
  const SettingsImage before = box.Image();
  box.Ask(Command("x00BRI+060\r\n"));
  box.Ask(Command("s00BRI+0a0\r\n"));
  box.Ask(Command("s00bri+060\r\n"));
  // OPM 99 is no mode and is dropped with the malformed texts, so the image still compares equal
  // to the copy taken before.
  box.Ask(Command("s00OPM+099\r\n"));
  EXPECT_TRUE(box.Image() == before);
  box.Select(2);
  EXPECT_EQ(box.model.SelectedWindow(), 0) << "a two-window box has no window 3";
}

TEST(BoxModel, WarpPointWritesAnswerWithTheStoredCoordinate) {
  Box box;
  box.Select(1);
  box.Ask(Request(FrameCode::WarpSelect).U8(8, SubCode::WarpCursor).U16(10, 18));
  // The grid index is row x 17 + column, so 18 is row 1, column 1. X 1300 is cut to 1200, and the
  // reply carries the stored value, not the one sent.
  const WireFrame& x =
      box.Ask(Request(FrameCode::WarpPointX).U8(8, SubCode::WarpPointX).U8(9, 2).U16(10, 1300));
  EXPECT_EQ(ReadU16(x.data() + 8), 1200) << "kept within 0..1200";
  EXPECT_EQ(GetPoint(box.Image().WarpGrid.Entry(1), 18), (Point{1200, 600}));

  const WireFrame& corner =
      box.Ask(Request(FrameCode::WarpCornerY).U8(8, SubCode::WarpCornerY).U8(10, 3).U16(12, 590));
  EXPECT_EQ(ReadU32(corner.data() + 4), FrameCode::WarpCornerY);
  EXPECT_EQ(ReadU16(corner.data() + 8), 590);
  // Corner 3 keeps its X of 600 and takes Y 590.
  EXPECT_EQ(GetPoint(box.Image().WarpCorners.Entry(1), 3), (Point{600, 590}));
  EXPECT_EQ(box.Image().WarpMode.bytes[1], 1) << "a corner write selects corner warp";

  // Cursor on (16, 4): curve point 6.
  box.Ask(Request(FrameCode::WarpSelect).U8(8, SubCode::WarpCursor).U16(10, 4 * 17 + 16));
  const WireFrame& curve =
      box.Ask(Request(FrameCode::WarpCurveX).U8(8, SubCode::WarpCurveX).U16(10, 2500));
  // The curve reply holds twelve points from byte 8; only point 6 moves, its X 2500 cut to 2400,
  // while the rest stay at 1200, 1200.
  for (unsigned i = 0; i < 12; ++i) {
    const Point expected = i == 6 ? Point{2400, 1200} : Point{1200, 1200};
    EXPECT_EQ(GetPoint(curve.data() + 8, i), expected) << i;
  }

  // With no point selected nothing is stored.
  box.Ask(Request(FrameCode::WarpSelect).U8(8, SubCode::WarpCursor).U16(10, 0xFFFF));
  const SettingsImage before = box.Image();
  // With cursor 0xFFFF the write is still answered, echoing the 7 sent, but the image stays equal
  // to its copy.
  EXPECT_EQ(ReadU16(box.Ask(Request(FrameCode::WarpPointY).U16(10, 7)).data() + 8), 7);
  EXPECT_TRUE(box.Image() == before);
}

// --warp-mode sets every window's start mode, so a full read can bring codes
// the tool shows as 2x2; a factory reset returns to it.
TEST(BoxModel, StartWarpModeFromTheCommandLine) {
  for (const char* code : {"0", "1", "6", "7", "9"}) {
    const char* argv[] = {"lumera-boxsim", "--warp-mode", code};
    SimOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(3, argv, options, error)) << error;
    Box box(options.box);
    box.Ask(Command("s00WPM+002\r\n"));
    box.Ask(Request(FrameCode::FactoryReset).Command("s00VKY+250\r\n"));
    const WireFrame& extras = box.Ask(Request(FrameCode::ReadWarpExtras));
    for (unsigned w = 0; w < 4; ++w) EXPECT_EQ(extras[8 + w], std::atoi(code)) << code;
  }
  EXPECT_EQ(BoxConfig{}.warpMode, 2);
  const char* bad[] = {"lumera-boxsim", "--warp-mode", "256"};
  SimOptions options;
  std::string error;
  EXPECT_FALSE(ParseOptions(3, bad, options, error));
}

TEST(BoxModel, LineMovesAndResetsActOnTheWholeLine) {
  Box box;
  auto reg = [&](std::initializer_list<uint8_t> bytes) {
    Request rq(FrameCode::RegisterWrite);
    std::size_t off = 8;
    for (uint8_t b : bytes) rq.U8(off++, b);
    box.Ask(rq);
  };
  // Row 4 up by 8 (H line), then column 8 right by 16 (V line).
  reg({0, 6, 2, 0, 0xB3, 1, 4 * 17 + 16, 0, 8, 1});
  reg({0, 6, 2, 0, 0xB3, 0, 136 + 8, 1, 16, 0});
  const uint8_t* grid = box.Image().WarpGrid.Entry(0);
  // Row 4's points drop Y from 600 to 592 and column 8's move X from 600 to 616; the point at row
  // 4, column 8 gets both, and point 0 neither.
  EXPECT_EQ(GetPoint(grid, 4 * 17 + 0), (Point{600, 592}));
  EXPECT_EQ(GetPoint(grid, 4 * 17 + 8), (Point{616, 592}));
  EXPECT_EQ(GetPoint(grid, 0 * 17 + 8), (Point{616, 600}));
  EXPECT_EQ(GetPoint(grid, 0), (Point{600, 600}));

  reg({0, 3, 2, 0, 0xB2, 2, 1});
  // All 170 points, ten rows of 17, are back at 600, 600 after the reset write.
  for (unsigned p = 0; p < 170; ++p) ASSERT_EQ(GetPoint(grid, p), (Point{600, 600})) << p;
}

TEST(BoxModel, RawGridAdjustKeepsOneEntryPerCell) {
  Box box;
  auto cell = [&](uint8_t x, uint8_t y) {
    box.Ask(Request(FrameCode::WarpSelect).U8(8, SubCode::RawGridCell).U8(10, x).U8(11, y));
  };
  auto adjust = [&](uint8_t selector, uint8_t value) {
    box.Ask(Request(FrameCode::RawGridAdjust)
                .U8(8, SubCode::RawGridAdjust)
                .U8(10, selector)
                .U8(11, value));
  };
  auto read = [&] { return box.Ask(Request(FrameCode::ReadRawGrid).U32(8, 0)); };

  cell(12, 5);
  adjust(1, 60);
  adjust(0, 40);
  cell(3, 4);
  adjust(0, 70);
  WireFrame f = read();
  // The count sits at byte 8 and the entries, four bytes each, from byte 12: x, y, the selector-1
  // value, then the selector-0 value; a value not yet set reads 50, as for cell (3, 4).
  EXPECT_EQ(f[8], 2);
  const uint8_t expected[8] = {12, 5, 60, 40, 3, 4, 50, 70};
  EXPECT_EQ(std::memcmp(f.data() + 12, expected, 8), 0);

  cell(12, 5);
  // Selector 2 resets the selected cell and removes its entry, moving later entries up; a second
  // read shows the removal holds.
  adjust(2, 0);
  f = read();
  EXPECT_EQ(f[8], 1);
  EXPECT_EQ(f[12], 3) << "the reset cell's entry is gone, the rest moves up";
  EXPECT_EQ(read()[8], 1);
  EXPECT_EQ(box.Ask(Request(FrameCode::ReadRawGrid).U32(8, 7))[8], 0) << "no window 8";
}

TEST(BoxModel, BlendPointWritesUseTheRegionCodes) {
  Box box;
  // Black levels land at 3 x slot + colour: region 0x4E is slot 0, and 0x00 is slot 5, where 999
  // is cut to 255. Corner region 0x08 is point 1 and mask region 0x98 point 7; a mask write to the
  // centre's 0x4E moves no point, all staying at 900, 900.
  box.Ask(Request(FrameCode::BlackLevelWrite).U8(8, 0xAF).U8(10, 0x4E).U8(11, 1).U16(12, 200));
  box.Ask(Request(FrameCode::BlackLevelWrite).U8(8, 0xAF).U8(10, 0x00).U8(11, 2).U16(12, 999));
  box.Ask(Request(FrameCode::CornerPointWrite).U8(8, 0xB0).U8(10, 0x08).U8(11, 0).U16(12, 0));
  box.Ask(Request(FrameCode::MaskPointWrite).U8(8, 0xB1).U8(10, 0x98).U8(11, 1).U16(12, 1800));
  box.Ask(Request(FrameCode::MaskPointWrite).U8(8, 0xB1).U8(10, 0x4E).U8(11, 1).U16(12, 5));
  const uint8_t* black = box.Image().BlackLevel.Entry(0);
  EXPECT_EQ(black[3 * 0 + 1], 200) << "centre is slot 0";
  EXPECT_EQ(black[3 * 5 + 2], 255) << "top-left is slot 5, kept within a byte";
  EXPECT_EQ(GetPoint(box.Image().CornerPoints.Entry(0), 1), (Point{0, 900}));
  EXPECT_EQ(GetPoint(box.Image().MaskPoints.Entry(0), 7), (Point{900, 1800}));
  for (unsigned i = 0; i < 7; ++i)
    EXPECT_EQ(GetPoint(box.Image().MaskPoints.Entry(0), i), (Point{900, 900})) << "no centre";
}

TEST(BoxModel, ALowerZoomPullsThePanBackAndALayoutKeepsItsSubWindow) {
  Box box;
  const uint8_t* wall = box.Image().WallSettings.Entry(0);
  // H zoom 5 with pan 4, then zoom 2: the pan is pulled back to 2. Raising V zoom from 3 to 7
  // leaves its pan at 3.
  box.Ask(Command("s00HZM+005\r\n"));
  box.Ask(Command("s00HPN+004\r\n"));
  box.Ask(Command("s00VZM+003\r\n"));
  box.Ask(Command("s00VPN+003\r\n"));
  box.Ask(Command("s00HZM+002\r\n"));
  EXPECT_EQ(wall[0], 2);
  EXPECT_EQ(wall[2], 2) << "H pan pulled back to the new zoom";
  box.Ask(Command("s00VZM+007\r\n"));
  EXPECT_EQ(wall[3], 3) << "a higher zoom leaves the pan";

  // The sub window the box edits stays inside the layout's sub windows.
  const uint8_t* setup = box.Image().WindowSetup.Entry(0);
  const struct {
    const char* layout;
    uint8_t before, after;
  } cases[] = {{"s00PIO+009\r\n", 2, 2},
               {"s00PIO+006\r\n", 2, 0},
               {"s00PIO+005\r\n", 1, 1},
               {"s00PIO+004\r\n", 1, 0},
               {"s00PIO+010\r\n", 0, 0}};
  // Each case picks a sub window with SBW, then a layout with PIO; when the pick lies outside the
  // new layout, setup byte 13 falls back to 0.
  for (const auto& c : cases) {
    const std::string choose = "s00SBW+00" + std::to_string(c.before) + "\r\n";
    box.Ask(Command(choose.c_str()));
    ASSERT_EQ(setup[13], c.before);
    box.Ask(Command(c.layout));
    EXPECT_EQ(setup[13], c.after) << c.layout;
  }
}

TEST(BoxModel, SubSignalsOptionFillsTheSubWindowRecordsOfTheFirstWindow) {
  SimOptions options;
  std::string error;
  const char* argv[] = {"lumera-boxsim", "--sub-signals"};
  ASSERT_TRUE(ParseOptions(2, argv, options, error)) << error;
  Box box(options.box);
  const WireFrame info = box.Ask(Request(FrameCode::ReadInputInfo));
  const struct {
    unsigned record;
    uint16_t width, height;
    uint8_t interlaced;
  } records[] = {{1, 1920, 1080, 0}, {2, 1920, 540, 1}, {3, 1280, 720, 0}};
  // Signal records are eight bytes from byte 8: the flag, then the width at +4 and the height at
  // +6; the extras records are eight bytes from 140, with the interlace flag at +6. Record 2's 540
  // lines come with that flag set.
  for (const auto& r : records) {
    EXPECT_EQ(info[8 + 8 * r.record], 1) << r.record;
    EXPECT_EQ(ReadU16(info.data() + 12 + 8 * r.record), r.width);
    EXPECT_EQ(ReadU16(info.data() + 14 + 8 * r.record), r.height);
    EXPECT_EQ(info[140 + 8 * r.record + 6], r.interlaced);
  }
  EXPECT_EQ(info[140 + 7], InputExtraField::kDetailValid) << "the main picture's marker stays";
  EXPECT_EQ(ReadU16(info.data() + 12), 1920);
  // Window 1's first record at 8 + 32 shows the windows are 32 bytes apart.
  EXPECT_EQ(info[8 + 32 + 8], 0) << "the other windows have none";
  EXPECT_EQ(Box().Ask(Request(FrameCode::ReadInputInfo))[16], 0) << "nor without the option";
}

TEST(BoxModel, OverlapAndSubColourRegisterWrites) {
  Box box;
  Request main(FrameCode::RegisterWrite);
  main.U8(8, 2).U8(9, 14).U8(10, 1).U8(12, 0x35).U8(13, 0).U16(14, 7).U16(16, 8);
  main.U16(18, 1000).U16(20, 1900).U16(22, 4000).U16(24, 0);
  box.Ask(main);
  const uint8_t* wall = box.Image().WallSettings.Entry(2);
  // The main register write stores 1000 and 1900 as given and 4000 as 3600, and the 7 sent at byte
  // 14 lands at wall byte 12 of window 2.
  EXPECT_EQ(ReadU16(wall + 4), 1000);
  EXPECT_EQ(ReadU16(wall + 6), 1900);
  EXPECT_EQ(ReadU16(wall + 8), 3600);
  EXPECT_EQ(ReadU16(wall + 12), 7);

  Request sub(FrameCode::RegisterWrite);
  sub.U8(8, 1).U8(9, 14).U8(10, 1).U8(12, 0x35).U8(13, 2).U16(14, 1920).U16(16, 1080);
  sub.U16(18, 1).U16(20, 2).U16(22, 3).U16(24, 4);
  box.Ask(sub);
  const uint8_t* layout = box.Image().SubWindowLayout.Entry(1);
  // The sub write for sub window 2 of window 1 puts its first value at layout byte 6 + 12 + 4 and
  // its last at 6 + 12 + 10.
  EXPECT_EQ(ReadU16(layout + 6 + 12 + 4), 1);
  EXPECT_EQ(ReadU16(layout + 6 + 12 + 10), 4);

  // Blue of sub window 2 of window 1 to 128.
  box.Ask(Request(FrameCode::RegisterWrite)
              .U8(8, 1)
              .U8(9, 4)
              .U8(10, 1)
              .U8(12, 0x34)
              .U8(13, 4)
              .U8(14, 2)
              .U8(15, 0x80));
  EXPECT_EQ(box.Image().SubWindowColour.Entry(1)[8 + 4], 0x80);

  const SettingsImage before = box.Image();
  // Window 9, sub window 4 for 0x35 and sub window 5 for 0x34 are all refused, leaving the image
  // equal to its copy.
  box.Ask(Request(FrameCode::RegisterWrite).U8(8, 9).U8(12, 0x35));
  box.Ask(Request(FrameCode::RegisterWrite).U8(8, 0).U8(12, 0x35).U8(13, 4));
  box.Ask(Request(FrameCode::RegisterWrite).U8(8, 0).U8(12, 0x34).U8(13, 5).U8(14, 1));
  EXPECT_TRUE(box.Image() == before);
}

TEST(BoxModel, UploadPiecesStayInsideTheirRecords) {
  Box box;
  const SettingsImage before = box.Image();
  // A length beyond the frame, a window beyond the box, a point beyond the grid.
  box.Ask(Request(FrameCode::WriteBlock).U8(8, 0).U8(10, 0xC3).U16(14, 0xFFFF));
  box.Ask(Request(FrameCode::WriteBlock).U8(8, 4).U8(10, 0xC0).U16(14, 48));
  box.Ask(Request(FrameCode::WriteBlock).U8(8, 0).U8(10, 0xC0).U16(12, 170).U16(14, 48));
  box.Ask(Request(FrameCode::WriteBlock).U8(8, 0).U8(10, 0xC8).U8(12, 100).U16(14, 48));
  // Of these four writes, the image may change only by twelve zeroed bytes at the start of window
  // 0's picture entry.
  SettingsImage expected = before;
  std::memset(expected.PictureSettings.Entry(0), 0, 12);
  EXPECT_TRUE(box.Image() == expected);

  // The last raw-grid piece carries the count, which cannot pass 100.
  box.Ask(Request(FrameCode::WriteBlock).U8(8, 1).U8(10, 0xC8).U8(12, 96).U8(13, 200).U16(14, 16));
  // The count of 200 that is sent is stored as 100.
  EXPECT_EQ(box.Image().RawGridInfo.bytes[1], 100);
  // The output-active byte reports the box, whatever the upload says.
  box.Ask(Request(FrameCode::WriteBlock).U8(8, 0).U8(10, 0xC7).U16(14, 32));
  EXPECT_EQ(box.Image().WindowSetup.Entry(0)[4], 1);
}

TEST(BoxModel, OnlyTheLastWindowsDoneFrameIsFollowedByAFrameOfTheBox) {
  Box box(Model(0x12));
  // Byte 8 is the window and byte 9 the window count: window 0 of 2 gets one frame, while window 1
  // gets a second frame with magic and a code other than ReadStatus.
  box.Ask(Request(FrameCode::WriteBlocksDone).U8(8, 0).U8(9, 2).U8(10, 0xCF));
  EXPECT_EQ(box.response.count, 1u);
  box.Ask(Request(FrameCode::WriteBlocksDone).U8(8, 1).U8(9, 2).U8(10, 0xCF));
  ASSERT_EQ(box.response.count, 2u);
  EXPECT_EQ(ReadU32(box.response.frames[1].data()), ReplyMagic);
  EXPECT_NE(ReadU32(box.response.frames[1].data() + 4), FrameCode::ReadStatus);
  // Profile load and all reset answer with their single reply, which already
  // moves the tool's reload chain on.
  box.Ask(Request(FrameCode::LoadProfile).Command("s00PFA+000\r\n"));
  EXPECT_EQ(box.response.count, 1u);
  box.Ask(Request(FrameCode::ProfileCommand).Command("s00RXT+001\r\n"));
  EXPECT_EQ(box.response.count, 1u);
}

// The frame after an upload can come late or not at all, as a box may do.
TEST(BoxModel, TheFrameAfterAnUploadCanBeLateOrWithheld) {
  const struct {
    const char* option;
    std::size_t frames;
    unsigned laterMs;
  } cases[] = {{"0", 2, 0}, {"250", 2, 250}, {"never", 1, 0}};
  for (const auto& c : cases) {
    const char* argv[] = {"lumera-boxsim", "--model", "0x11", "--upload-done-frame-ms", c.option};
    SimOptions options;
    std::string error;
    ASSERT_TRUE(ParseOptions(5, argv, options, error)) << error;
    Box box(options.box);
    box.Ask(Request(FrameCode::WriteBlocksDone).U8(8, 0).U8(9, 2).U8(10, 0xCF));
    // laterMs[1] is the second frame's delay; never drops that frame, and the option parses to -1.
    EXPECT_EQ(box.response.count, c.frames) << c.option;
    EXPECT_EQ(box.response.laterMs[1], c.laterMs) << c.option;
  }
  const char* inlineNever[] = {"lumera-boxsim", "--upload-done-frame-ms=never"};
  const char* bad[] = {"lumera-boxsim", "--upload-done-frame-ms", "soon"};
  SimOptions options;
  std::string error;
  EXPECT_TRUE(ParseOptions(2, inlineNever, options, error));
  EXPECT_EQ(options.box.uploadDoneFrameMs, -1);
  EXPECT_FALSE(ParseOptions(3, bad, options, error));
}

TEST(BoxModel, ProfilesAllResetAndFactoryReset) {
  Box box;
  box.Ask(Command("s00BRI+010\r\n"));
  // BRI 10 is saved as profile 3, then RXT 1 sets brightness back to 50; loading profile 3 brings
  // 10 back, while profile 4, never saved, gives 50.
  box.Ask(Command("s00PFV+003\r\n"));
  box.Ask(Request(FrameCode::ProfileCommand).Command("s00RXT+001\r\n"));
  EXPECT_EQ(box.Image().PictureSettings.Entry(0)[0], 50);
  box.Ask(Request(FrameCode::LoadProfile).Command("s00PFA+003\r\n"));
  EXPECT_EQ(box.Image().PictureSettings.Entry(0)[0], 10);
  box.Ask(Request(FrameCode::LoadProfile).Command("s00PFA+004\r\n"));
  EXPECT_EQ(box.Image().PictureSettings.Entry(0)[0], 50) << "an unsaved profile holds defaults";

  box.Ask(Command("s00BRI+020\r\n"));
  box.Ask(Command("s00PFV+009\r\n"));
  // The factory reset, sent with VKY +250, restores 50 and empties profile 9, which was saved just
  // before.
  box.Ask(Request(FrameCode::FactoryReset).Command("s00VKY+250\r\n"));
  EXPECT_EQ(box.Image().PictureSettings.Entry(0)[0], 50);
  box.Ask(Request(FrameCode::LoadProfile).Command("s00PFA+009\r\n"));
  EXPECT_EQ(box.Image().PictureSettings.Entry(0)[0], 50) << "factory reset clears profiles";

  box.Ask(Command("s00HZM+003\r\n"));
  // RXT 2 resets the wall's zoom.
  box.Ask(Command("s00RXT+002\r\n"));
  EXPECT_EQ(box.Image().WallSettings.Entry(0)[0], 0) << "wall reset";
}

TEST(BoxModel, NetworkSettingsAreReported) {
  Box box;
  Request rq(FrameCode::SetNetwork);
  const uint8_t octets[12] = {10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1};
  // Octets go in from byte 9: address, mask, gateway; byte 8 left at zero keeps DHCP off, and the
  // reply reads 0 at 184.
  std::memcpy(rq.bytes.data() + 9, octets, 12);
  box.Ask(rq);
  WireFrame f = box.Ask(Request(FrameCode::ReadSystemInfo));
  EXPECT_EQ(ReadU32(f.data() + 184), 0u);
  EXPECT_EQ(std::memcmp(f.data() + 188, octets, 12), 0);
  box.Ask(Request(FrameCode::SetNetwork).U8(8, 1));
  f = box.Ask(Request(FrameCode::ReadSystemInfo));
  EXPECT_EQ(ReadU32(f.data() + 184), 1u);
  EXPECT_EQ(std::memcmp(f.data() + 188, octets, 12), 0) << "DHCP keeps the last address";
}

TEST(BoxModel, ScenarioEventsTakeEffectWhenDue) {
  BoxConfig c = Model(0x12);
  c.signalAfterSec = 5;
  c.timingChangeAfterSec = 8;
  Box box(c);
  auto status = [&](int ms) {
    box.model.SetElapsed(std::chrono::milliseconds(ms));
    return box.Ask(Request(FrameCode::ReadStatus));
  };
  // signalAfterSec 5 gives window 2 its signal at 5000 ms, not at 4999; timingChangeAfterSec 8
  // moves window 1's code from 30 to 3 at 8000 ms.
  WireFrame f = status(4999);
  EXPECT_EQ(f[8 + 32], 0) << "window 2 has no signal yet";
  EXPECT_EQ(f[136 + 5], 30);
  f = status(5000);
  EXPECT_EQ(f[8 + 32], 1);
  EXPECT_EQ(ReadU16(f.data() + 8 + 32 + 4), 1920);
  f = status(8000);
  EXPECT_EQ(f[136 + 5], 3) << "window 1 changes to 1920x1080";
  EXPECT_EQ(box.Ask(Request(FrameCode::ReadSystemInfo))[48 + 5], 3)
      << "the settings report the same timing, so one re-read settles it";
}

TEST(BoxModel, SecondFamilyIdentifiesAndReportsItsPanel) {
  BoxConfig c;
  c.k712 = true;
  c.modelByte = 0x01;
  Box box(c);
  const WireFrame& id = box.Ask(Request(FrameCode::Identify));
  EXPECT_EQ(id[8], 1);
  EXPECT_EQ(id[20], 0x77);
  EXPECT_EQ(id[21], 0x88);

  box.Ask(Command("s00TX2+000\r\n"));
  box.Ask(Command("s00EDI+016\r\n"));
  box.Ask(Command("s00CEW2560\r\n"));
  WireFrame f = box.Ask(Request(FrameCode::ReadK712State));
  const uint16_t outputs[4] = {1, 0, 1, 1};
  // The reply follows k712_state.h: four 16-bit output states from byte 8, settings from 16, input
  // from 40. TX2 0 turns off output 2, EDI 16 picks the custom preset and CEW 2560 sets its width
  // at 18, and OutputEnable(1) at 16 + 8 reads 0.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(ReadU16(f.data() + 8 + 2 * n), outputs[n]) << n;
  EXPECT_EQ(ReadU16(f.data() + 16), 16);
  EXPECT_EQ(ReadU16(f.data() + 18), 2560);
  EXPECT_EQ(ReadU16(f.data() + 16 + 8), 0) << "HDMI 2 disabled";
  EXPECT_EQ(ReadU16(f.data() + 40), 0x77) << "user EDID";
  EXPECT_EQ(ReadU16(f.data() + 42), 1);
  EXPECT_EQ(ReadU16(f.data() + 44), 1920);

  box.Ask(Command("s00PWR+000\r\n"));
  const WireFrame status = box.Ask(Request(FrameCode::ReadStatus));
  EXPECT_EQ(ReadU32(status.data() + 4), FrameCode::ReadStatus);
  // PWR 0 clears every output and sets PowerOff at settings byte 22.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(ReadU16(status.data() + 8 + 2 * n), 0) << n;
  EXPECT_EQ(ReadU16(status.data() + 16 + 22), 1) << "powered off";
}

TEST(FirmwareReceiver, SumsOnlyTheImageBytesThatArrived) {
  FirmwareReceiver fw;
  // Begin announces 257 bytes. The first block adds 256 ones, the second counts only its first
  // 0x80 byte before the end, and the block far past the end adds nothing, so the sum is 256 + 128
  // = 384.
  fw.Begin(257);
  uint8_t block[256];
  std::memset(block, 0x01, sizeof block);
  fw.Block(0, block, 256);
  std::memset(block, 0x80, sizeof block);  // a stale tail after the image end
  fw.Block(256, block, 256);
  fw.Block(0x7FFFFFFF, block, 256);
  EXPECT_EQ(fw.ReceivedBytes(), 257u);
  EXPECT_EQ(fw.ByteSum(257), 256u + 0x80u);
  EXPECT_EQ(fw.ByteSum(100000), 256u + 0x80u) << "never past the announced size";
  fw.Block(0, block, 1);
  EXPECT_EQ(fw.ReceivedBytes(), 257u) << "a block sent again replaces, not adds";
}

TEST(BoxModel, BoardQueryAndPerChannelSums) {
  BoxConfig c;
  c.boardChannels = 0x05;
  c.emptyBoardAnswers = 2;
  Box box(c);
  // emptyBoardAnswers 2 makes the first two queries answer an empty mask, with 0xFF at byte 12.
  for (int i = 0; i < 2; ++i) {
    const WireFrame& f = box.Ask(Request(FrameCode::FwBoardQuery));
    EXPECT_EQ(f[8], 0);
    EXPECT_EQ(f[12], 0xFF);
  }
  const WireFrame& q = box.Ask(Request(FrameCode::FwBoardQuery));
  // boardChannels 0x05 sets channels 1 and 3; each channel has four bytes from byte 12, with 0xFF
  // where it is absent.
  EXPECT_EQ(q[8], 0x05);
  EXPECT_NE(q[12], 0xFF);
  EXPECT_EQ(q[16], 0xFF) << "channel 2 absent";

  box.Ask(Request(FrameCode::FwBoardBegin).U32(8, 300));
  Request block(FrameCode::FwBoardBlock);
  std::memset(block.bytes.data() + 12, 2, 256);
  box.Ask(block);
  block.U32(8, 256);
  box.Ask(block);
  // 300 bytes of 2s arrive in two blocks, the second counted only for its first 44 bytes: 256 x 2
  // + 44 x 2 = 600. Present channels 1 and 3 report 600 at bytes 8 and 16, absent ones 0.
  const WireFrame& end = box.Ask(Request(FrameCode::FwBoardEnd).U32(8, 300));
  EXPECT_EQ(ReadU32(end.data() + 8), 600u);
  EXPECT_EQ(ReadU32(end.data() + 12), 0u);
  EXPECT_EQ(ReadU32(end.data() + 16), 600u);
  EXPECT_EQ(ReadU32(end.data() + 20), 0u);

  box.model.Connected();
  EXPECT_EQ(box.Ask(Request(FrameCode::FwBoardQuery))[8], 0) << "counted per connection";
}

TEST(BoxModel, WrongChecksumOptionSkewsTheMainSum) {
  BoxConfig c;
  c.wrongChecksums = WrongSum::All;
  Box box(c);
  box.Ask(Request(FrameCode::FwMainBegin).U32(8, 256));
  Request block(FrameCode::FwMainBlock);
  std::memset(block.bytes.data() + 12, 1, 256);
  box.Ask(block);
  // All skews the main sum: 256 ones read as 257.
  EXPECT_EQ(ReadU16(box.Ask(Request(FrameCode::FwMainEnd).U32(8, 256)).data() + 8), 257);
}

// Whatever arrives, the box answers with a well-formed frame and keeps its
// blocks to themselves (the sanitizers watch the memory side).
TEST(BoxModel, RandomRequestsNeverBreakTheBox) {
  const uint32_t codes[] = {
      FrameCode::SendCommand, FrameCode::RegisterWrite,   FrameCode::WriteBlock,
      FrameCode::WarpSelect,  FrameCode::RawGridAdjust,   FrameCode::ReadWarpGrid,
      FrameCode::ReadRawGrid, FrameCode::WarpCurveX,      FrameCode::WarpCornerX,
      FrameCode::FwMainBlock, FrameCode::FwBoardBlock,    FrameCode::SelectWindow,
      FrameCode::SetNetwork,  FrameCode::BlackLevelWrite, FrameCode::WriteBlocksDone,
  };
  // Three models get 20000 requests each, with random bytes 8-63 and one in four starting with
  // s00; a begin of 4096 bytes first lets firmware blocks be taken. Each reply must carry the
  // magic, the raw-grid count must stay at most 100, and the selection must stay within the
  // model's windows.
  for (uint8_t model : {0x14, 0x21, 0x03}) {
    Box box(Model(model));
    box.Ask(Request(FrameCode::FwMainBegin).U32(8, 4096));
    std::mt19937 rng(model);
    for (int i = 0; i < 20000; ++i) {
      Request rq(codes[rng() % std::size(codes)]);
      for (std::size_t b = 8; b < 64; ++b) rq.bytes[b] = static_cast<uint8_t>(rng());
      if (rng() % 4 == 0) std::memcpy(rq.bytes.data() + 8, "s00", 3);
      const WireFrame& f = box.Ask(rq);
      ASSERT_EQ(ReadU32(f.data()), ReplyMagic);
      ASSERT_LE(box.Image().RawGridInfo.bytes[0], 100);
      ASSERT_LT(box.model.SelectedWindow(), WindowCountOf(model));
    }
  }
}

}  // namespace
}  // namespace lumera::boxsim
