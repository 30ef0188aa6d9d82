/*
 * Moves Ethernet settings between box bytes and the Ethernet group: reading NetworkInfo,
 * formatting one address for an entry, and laying out a SetNetwork frame.
 */
#include "persistence/network_settings.h"

#include <cstring>

#include "link/frame_codes.h"

namespace lumera {

NetworkView ReadNetworkInfo(const uint8_t* networkInfo) {
  NetworkView view;
  view.dhcp = ReadU32(networkInfo) != 0;
  std::memcpy(view.octets.data(), networkInfo + 4, view.octets.size());
  return view;
}

std::string AddressText(const uint8_t* octets) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // The byte is promoted to int, so an octet of 192 is written as the digits "192", not as a
    // character.
    text += std::to_string(octets[i]);
    text += '.';
  }
  return text;
}

void BuildSetNetwork(FrameBuffer& tx, bool dhcp, const NetworkOctets& octets) {
  ClearBuffer(tx);
  FrameRef frame(tx);
  frame.SetCode(FrameCode::SetNetwork);
  frame.SetU8(kSetNetworkDhcpOffset, dhcp ? 1 : 0);
  if (!dhcp) frame.CopyIn(kSetNetworkAddressOffset, octets.data(), octets.size());
}

}  // namespace lumera
