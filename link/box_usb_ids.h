#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "link/link_state.h"

namespace lumera {

// The box's USB identity: a HID device of this vendor with one of these
// product ids is a box or one of its loaders, and the product id says which
// reply handler serves it. The package's udev rule and its AppStream data
// name exactly these ids.
inline constexpr uint16_t kBoxVendorId = 0x0416;

struct BoxProduct {
  uint16_t productId;
  uint32_t linkMode;
};

inline constexpr std::array<BoxProduct, 4> kBoxProducts = {{
    {0xF002, LinkMode::Normal},
    {0xF003, LinkMode::Normal},
    {0xFE02, LinkMode::FirmwareLoader},
    {0xFE01, LinkMode::SecondLoader},
}};

// The link mode a product id stands for; nothing for a device that is no box.
constexpr std::optional<uint32_t> ModeOfProduct(uint16_t productId) {
  for (const BoxProduct& p : kBoxProducts)
    if (p.productId == productId) return p.linkMode;
  return std::nullopt;
}

}  // namespace lumera
