#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/frame.h"

namespace lumera {

// IP address, subnet mask and gateway, four octets each and first octet
// first: the order of NetworkInfo bytes 4-15 and of SetNetwork bytes 9-20.
using NetworkOctets = std::array<uint8_t, 12>;

inline constexpr std::size_t kSetNetworkDhcpOffset = 8;
inline constexpr std::size_t kSetNetworkAddressOffset = 9;

// NetworkInfo as the box reports it: a u32 DHCP flag (non-zero = DHCP), then
// the twelve octets.
struct NetworkView {
  bool dhcp = true;
  NetworkOctets octets{};
};
NetworkView ReadNetworkInfo(const uint8_t* networkInfo);

// "a.b.c.d." with the trailing point, the way the address entries are filled.
std::string AddressText(const uint8_t* octets);

// SetNetwork in a cleared transmit buffer: byte 8 is 1 with DHCP, else 0 and
// the twelve octets follow at bytes 9-20. With DHCP bytes 9-20 stay zero, so
// no stale address ever travels with it.
void BuildSetNetwork(FrameBuffer& tx, bool dhcp, const NetworkOctets& octets);

}  // namespace lumera
