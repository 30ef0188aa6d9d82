#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lumera::boxsim {

// The checksums a box can get wrong: the main image, the boot loader, and
// each channel (1-4) of the multi-channel board.
namespace WrongSum {
inline constexpr uint8_t Main = 0x01;
inline constexpr uint8_t Boot = 0x02;
inline constexpr uint8_t Channel1 = 0x04;  // channel n: Channel1 << (n - 1)
inline constexpr uint8_t All = 0x3F;
}  // namespace WrongSum

// What kind of box the simulator plays and which scenario it runs. Everything
// here is the box's own behaviour; faults of the connection live in
// ServerConfig.
struct BoxConfig {
  // Low nibble: window count; bit 0x10 FamilyU, else bit 0x20 FamilyM, else
  // FamilyG; bit 0x01 of a FamilyG byte: the five-input variant.
  uint8_t modelByte = 0x14;
  uint32_t versionNumber = 221109;  // YYMMDD
  std::string versionText;          // empty: a text made from the family
  bool lVariant = false;            // 'L' as the fourth character of the text
  bool k712 = false;                // the second device family
  bool k712PowerOff = false;        // ... powered off at start
  bool inputExtra = true;           // ReadInputInfo carries the InputExtra marker
  uint8_t warpMode = 2;             // every window's warp mode at start (2 = 3x3)
  bool subSignals = false;          // signals on the sub-window inputs of window 1
  // The frame the box sends unasked after the last WriteBlocksDone of an
  // upload: how much later than that reply it goes (negative: never).
  int uploadDoneFrameMs = 0;

  // Scenario: seconds after the first client connected (negative: never).
  int signalAfterSec = -1;
  int signalWindow = -1;  // -1: the last window
  int timingChangeAfterSec = -1;
  int timingWindow = 0;
  int newTimingCode = -1;  // -1: 1920x1080 (code 3), or 1920x1200 when already 3

  // Multi-channel board: channel bits of the query answer (0 = no board) and
  // how many queries are answered "no channel" before the first real answer.
  uint8_t boardChannels = 0x0F;
  unsigned emptyBoardAnswers = 0;
  // Which firmware checksums the box reports off by one (WrongSum bits).
  uint8_t wrongChecksums = 0;
  // The box stops answering anything after this many firmware blocks
  // (negative: never).
  long stopAfterBlocks = -1;

  // Reported as the box's static address (the address the simulator listens on).
  std::array<uint8_t, 4> ipAddress{127, 0, 0, 1};
};

}  // namespace lumera::boxsim
