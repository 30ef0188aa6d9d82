/*
 * Checks the network-settings frame and the reading of the box's network info. A SetNetwork frame
 * carries a zero word, the frame code, a DHCP byte and twelve octets only under static addressing,
 * then zeros to the frame end. A 16-byte info block reads as DHCP when its first four bytes hold
 * any non-zero value, with the octets taken from byte 4 on.
 */
#include "persistence/network_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/frame_codes.h"

namespace lumera {
namespace {

// Frame offsets count from tx[1], past the report-id byte at tx[0], so from 8 to 21 returns tx[9]
// up to tx[21].
std::vector<uint8_t> FrameBytes(const FrameBuffer& tx, std::size_t from, std::size_t to) {
  return {tx.begin() + 1 + static_cast<std::ptrdiff_t>(from),
          tx.begin() + 1 + static_cast<std::ptrdiff_t>(to)};
}

TEST(NetworkSettingsTest, SetNetworkCarriesTheAddressOnlyWithStaticAddressing) {
  const NetworkOctets address = {10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1};
  FrameBuffer tx;
  const struct {
    bool dhcp;
    std::vector<uint8_t> bytes8to20;
  } cases[] = {
      {false, {0x00, 0x0A, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0, 0x0A, 0, 0, 1}},
      {true, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Whatever the last exchange left in the buffer stays out of the frame.
    tx.fill(0xEE);
    BuildSetNetwork(tx, c.dhcp, address);
    EXPECT_EQ(tx[0], 0) << "report id";
    EXPECT_EQ(ReadU32(tx.data() + 1), 0u);
    EXPECT_EQ(ReadU32(tx.data() + 5), FrameCode::SetNetwork);
    // With dhcp true the twelve octet bytes come out zero even though the address is not, so DHCP
    // drops the address as well as setting the flag.
    EXPECT_EQ(FrameBytes(tx, 8, 21), c.bytes8to20) << "dhcp " << c.dhcp;
    // Every byte from frame byte 21 to kFrameSize must be zero, which shows the 0xEE fill was
    // overwritten.
    EXPECT_EQ(FrameBytes(tx, 21, kFrameSize), std::vector<uint8_t>(kFrameSize - 21, 0));
  }
}

TEST(NetworkSettingsTest, NetworkInfoReadsAnyNonZeroFlagAsDhcp) {
  const struct {
    std::array<uint8_t, 16> info;
    bool dhcp;
  } cases[] = {
      {{0, 0, 0, 0, 192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1}, false},
      {{0, 1, 0, 0, 192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1}, true},
      {{0, 0, 0, 0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
  };
  for (const auto& c : cases) {
    const NetworkView view = ReadNetworkInfo(c.info.data());
    EXPECT_EQ(view.dhcp, c.dhcp);
    EXPECT_TRUE(std::equal(view.octets.begin(), view.octets.end(), c.info.begin() + 4));
  }
  const uint8_t octets[4] = {255, 0, 10, 7};
  // Each octet is followed by a dot, the last one included.
  EXPECT_EQ(AddressText(octets), "255.0.10.7.");
}

}  // namespace
}  // namespace lumera
