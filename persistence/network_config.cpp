#include "persistence/network_config.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/message_boxes.h"

namespace lumera {

namespace {

// The entries as the operator knows them, in the order of the frame.
constexpr const char* kEntryNames[3] = {"IP", "SubNet Mask", "GateWay"};

}  // namespace

NetworkConfig::NetworkConfig(TMainForm& form, const NetworkGroupNames& names) : form_(form) {
  group_ = form_.findChild<QGroupBox*>(QString::fromLatin1(names.group));
  dhcp_ = group_->findChild<QRadioButton*>(QString::fromLatin1(names.dhcp));
  staticIp_ = group_->findChild<QRadioButton*>(QString::fromLatin1(names.staticIp));
  update_ = group_->findChild<QPushButton*>(QString::fromLatin1(names.update));
  for (int i = 0; i < 3; ++i)
    entries_[static_cast<std::size_t>(i)] = form_.IpEntry(names.firstEntry + i);
  dhcp_->setAccessibleName(dhcp_->text());
  staticIp_->setAccessibleName(staticIp_->text());
  update_->setAccessibleName(QStringLiteral("Update Ethernet setting"));
  QObject::connect(dhcp_, &QRadioButton::clicked, &context_, [this] { DhcpClick(); });
  QObject::connect(staticIp_, &QRadioButton::clicked, &context_, [this] { StaticIpClick(); });
  QObject::connect(update_, &QPushButton::clicked, &context_, [this] { UpdateClick(); });
}

void NetworkConfig::SetEntriesEnabled(bool enabled) {
  for (TIpAddressEdit* entry : entries_) entry->setEnabled(enabled);
}

void NetworkConfig::DhcpClick() {
  SetEntriesEnabled(false);
}

void NetworkConfig::StaticIpClick() {
  SetEntriesEnabled(true);
}

void NetworkConfig::ShowNetworkInfo() {
  const NetworkView view = ReadNetworkInfo(form_.Session().Image.NetworkInfo.Data());
  (view.dhcp ? dhcp_ : staticIp_)->setChecked(true);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    entries_[i]->SetText(QString::fromStdString(AddressText(view.octets.data() + 4 * i)));
  SetEntriesEnabled(!view.dhcp);
}

int NetworkConfig::IncompleteEntry() const {
  for (int i = 0; i < 3; ++i) {
    const TIpAddressEdit* entry = entries_[static_cast<std::size_t>(i)];
    for (int k = 0; k < 4; ++k)
      if (entry->Octet(k)->text().trimmed().isEmpty()) return i;
  }
  return -1;
}

NetworkOctets NetworkConfig::EnteredOctets() const {
  NetworkOctets octets{};
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::array<uint8_t, 4> entry = entries_[i]->Octets();
    std::copy(entry.begin(), entry.end(), octets.begin() + static_cast<std::ptrdiff_t>(4 * i));
  }
  return octets;
}

void NetworkConfig::UpdateClick() {
  BoxSession& s = form_.Session();
  // Offline there is no box to tell, and the disconnect that ends an update
  // would connect instead. While a reply is awaited the box is busy.
  if (!s.Connected() || s.ConversationStep != 0) return;
  const bool dhcp = dhcp_->isChecked();
  NetworkOctets octets{};
  if (!dhcp) {
    // An empty number would read as 0 and send an address nobody typed.
    const int incomplete = IncompleteEntry();
    if (incomplete >= 0) {
      form_.Messages().Error(QStringLiteral("%1 is incomplete. Please fill in all four numbers.")
                                 .arg(QString::fromLatin1(kEntryNames[incomplete])));
      return;
    }
    octets = EnteredOctets();
  }
  if (!form_.Messages().Show(
          QStringLiteral("Update Ethernet setting will auto disconnect device!! "), QString(),
          MessageIcon::Information, MessageButtons::YesNo))
    return;
  // The link may have gone while the question was up.
  if (!s.Connected()) return;
  if (form_.TcpChosen()) {
    s.PendingNetwork = octets;
    s.Set(LinkFlag::NetworkPending);
  } else {
    SendNow(dhcp, octets);
  }
  form_.RequestDisconnect();
}

void NetworkConfig::SendNow(bool dhcp, const NetworkOctets& octets) {
  BoxSession& s = form_.Session();
  ConnectionController& link = form_.Connection();
  // One exchange at a time: the disconnect turns overlays off next, and a
  // reply still to come must not be taken for one of that chain's. The link
  // ends here, so the status poll has nothing left to ask.
  form_.TmrStatus()->stop();
  link.WaitForIdleLink();
  const uint64_t before = form_.RepliesHandled();
  BuildSetNetwork(s.TxBuffer, dhcp, octets);
  form_.Sender().SendFrame();
  link.WaitWhile([&] { return s.Connected() && form_.RepliesHandled() == before; });
}

}  // namespace lumera
