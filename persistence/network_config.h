#pragma once

#include <QObject>
#include <QString>
#include <array>

#include "persistence/network_settings.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace lumera {

class TIpAddressEdit;
class TMainForm;

// The controls of one "Ethernet Config" group, by name, and the index of its
// IP entry (the mask and gateway entries follow it).
struct NetworkGroupNames {
  const char* group;
  const char* dhcp;
  const char* staticIp;
  const char* update;
  int firstEntry;
};
inline constexpr NetworkGroupNames kGBNetNames{"GBNet", "RBDHCP", "RBSTATICIP", "BtnSetNet", 1};
inline constexpr NetworkGroupNames kGBNet2Names{"GBNET2", "RBDHCP1", "RBSTATICIP1", "BSetNet1", 4};

// One "Ethernet Config" group: it shows how the box gets its address and
// sends a new setting with "Update". GBNet on the System page and GBNET2 on
// the second-family panel behave alike, each on its own controls.
class NetworkConfig {
 public:
  // The group and its entries must exist.
  NetworkConfig(TMainForm& form, const NetworkGroupNames& names);

  // RBDHCPClick, RBDHCP1Click: the address is the box's to choose.
  void DhcpClick();
  // RBSTATICIPClick, RBSTATICIP1Click.
  void StaticIpClick();
  // BtnSetNetClick, BSetNet1Click: asks, sends the setting and disconnects.
  // Over USB the frame goes out at once; over TCP it is the last frame of
  // the disconnect, as the new address ends the link.
  void UpdateClick();
  // ShowNetworkInfo, ShowK712NetworkInfo: the group from NetworkInfo.
  void ShowNetworkInfo();

  QGroupBox* Group() const { return group_; }
  QRadioButton* Dhcp() const { return dhcp_; }
  QRadioButton* StaticIp() const { return staticIp_; }
  QPushButton* Update() const { return update_; }
  TIpAddressEdit* Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }

 private:
  void SetEntriesEnabled(bool enabled);
  // The first entry with an empty octet, or -1.
  int IncompleteEntry() const;
  NetworkOctets EnteredOctets() const;
  void SendNow(bool dhcp, const NetworkOctets& octets);

  TMainForm& form_;
  // Connections end with the group's handlers, before the widgets go.
  QObject context_;
  QGroupBox* group_ = nullptr;
  QRadioButton* dhcp_ = nullptr;
  QRadioButton* staticIp_ = nullptr;
  QPushButton* update_ = nullptr;
  std::array<TIpAddressEdit*, 3> entries_{};
};

}  // namespace lumera
