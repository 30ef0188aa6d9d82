#include "app/connection_controller.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <optional>
#include <string>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "conversation/model_family.h"
#include "firmware/firmware_group.h"
#include "link/frame_handover.h"
#include "link/hid_device_watcher.h"
#include "link/hidapi_backend.h"
#include "link/socket_thread.h"
#include "persistence/network_settings.h"

namespace lumera {

namespace {

constexpr uint32_t kIdentifyStep = 990;
constexpr uint32_t kPatternsOffStep = 2025;
constexpr int kMaxAddressLength = 15;

}  // namespace

ConnectionController::ConnectionController(TMainForm& form)
    : form_(form), session_(form.Session()), backend_(std::make_unique<HidapiBackend>()) {
  tcpHandover_ = new FrameHandover(
      [this](const uint8_t* data, std::size_t size) {
        form_.DispatchReply(data, size, false);
        socketThread_->SetLinkMode(session_.LinkMode);
      },
      this);
  hidHandover_ = new FrameHandover(
      [this](const uint8_t* data, std::size_t size) {
        form_.DispatchReply(data, size, hid_.Lengths().numbered);
      },
      this);
  socketThread_ = std::make_unique<TSocketThread>(*tcpHandover_);
  tcp_.SetBeforeSend([this] { socketThread_->RequestSending(); });

  watcher_ = new HidDeviceWatcher(this);
  connect(watcher_, &HidDeviceWatcher::DeviceChanged, this,
          &ConnectionController::HidCtlDeviceChange);
  connect(form_.RBUSB(), &QRadioButton::toggled, this, [this](bool on) {
    if (on) RBUSBClick();
  });
  connect(form_.RBTCP(), &QRadioButton::toggled, this, [this](bool on) {
    if (on) RBTCPClick();
  });
  connect(form_.LinkBtn(), &QPushButton::clicked, this, &ConnectionController::LinkBtnClick);
}

ConnectionController::~ConnectionController() {
  socketThread_->Suspend();
  tcp_.Close();
  hid_.Close();
  if (form_.Sender().CurrentTransport() == &tcp_ || form_.Sender().CurrentTransport() == &hid_)
    form_.Sender().SetTransport(nullptr);
}

void ConnectionController::Start() {
  if (form_.RBUSB()->isChecked()) RBUSBClick();
}

bool ConnectionController::SocketReaderRunning() const {
  return socketThread_->Reading();
}

void ConnectionController::SetReplyGapMs(int ms) {
  socketThread_->SetGapMs(ms);
}

QString ConnectionController::ConnectAddress() const {
  return form_.IpEntry(0)->Text().left(kMaxAddressLength);
}

void ConnectionController::RBUSBClick() {
  if (!usbLock_.TryAcquire()) {
    form_.Messages().Info(QStringLiteral("USB mode already used by another programe!! "));
    form_.RBTCP()->setChecked(true);
    form_.RBTCP()->setFocus();
    return;
  }
  form_.Sender().SetTransport(&hid_);
  form_.LinkBtn()->setEnabled(false);
  Enumerate();
  form_.IpEntry(0)->setEnabled(false);
}

void ConnectionController::RBTCPClick() {
  form_.IpEntry(0)->setEnabled(true);
  form_.LinkBtn()->setEnabled(true);
  usbLock_.Release();
  form_.Sender().SetTransport(&tcp_);
}

void ConnectionController::Enumerate() {
  openProblem_ = {};
  for (const HidDeviceInfo& device : backend_->Enumerate())
    if (!HidCtlEnumerate(device)) break;
  ReportOpenProblem();
}

void ConnectionController::ReportOpenProblem() {
  if (!form_.RBUSB()->isChecked()) return;
  // Said once for a box and its problem; told again only after the box has
  // gone or opened in between.
  const std::string key = openProblem_.path.empty()
                              ? std::string()
                              : openProblem_.path + '\n' + std::to_string(openProblem_.error);
  if (key == reportedProblem_) return;
  reportedProblem_ = key;
  if (!key.empty()) form_.Messages().Warning(HidOpenProblem(openProblem_.path, openProblem_.error));
}

bool ConnectionController::HidCtlEnumerate(const HidDeviceInfo& device) {
  const std::optional<uint32_t> mode = ModeOfProduct(device.productId);
  if (device.vendorId != kBoxVendorId || !mode) return true;
  // A box this user may not open is no box to connect to; the search goes
  // on, and the operator hears why if it finds no other.
  const int openError = backend_->OpenError(device.path);
  if (IsHidPermissionError(openError)) {
    if (openProblem_.path.empty()) openProblem_ = {device.path, openError};
    return true;
  }
  openProblem_ = openError == EBUSY ? OpenProblem{device.path, openError} : OpenProblem{};
  // A box plugged in while a TCP link is up must not take that link's
  // replies to another handler.
  if (!session_.Connected()) session_.LinkMode = *mode;
  if (form_.RBUSB()->isChecked()) {
    form_.LinkBtn()->setEnabled(true);
    productId_ = device.productId;
  }
  return false;
}

void ConnectionController::HidCtlDeviceChange() {
  if (form_.RBUSB()->isChecked()) {
    form_.LinkBtn()->setEnabled(false);
    form_.LinkBtn()->setText(QStringLiteral("Connect"));
    ResetLinkUi();
    session_.Clear(LinkFlag::Connected);
    // The link is down now; its reader and device go with it, so that the
    // next connect starts from a closed device.
    CloseHidDevice();
  }
  Enumerate();
}

void ConnectionController::LinkBtnClick() {
  // A disconnect pumps events while it waits for the box; a second click, or
  // a reply handler that disconnects, must not start another one meanwhile.
  if (inLinkBtnClick_) return;
  QScopedValueRollback<bool> guard(inLinkBtnClick_, true);
  const bool up = session_.Connected();
  if (form_.RBTCP()->isChecked()) {
    if (up)
      DisconnectTcp();
    else
      ConnectTcp();
  } else {
    if (up)
      DisconnectUsb();
    else
      ConnectUsb();
  }
}

void ConnectionController::ConnectTcp() {
  form_.WindowButton(0)->setChecked(true);
  session_.LinkFlags = 0;
  // A TCP peer is a normal box or the second family, and its Identify reply
  // says which. A mode left over from a USB loader or a K712 session would
  // hand this box's replies to the wrong handler for good.
  session_.LinkMode = LinkMode::Normal;
  socketThread_->Suspend();
  tcp_.Close();
  const QString address = ConnectAddress();
  QPushButton* linkBtn = form_.LinkBtn();
  linkBtn->setText(QStringLiteral("Connecting"));
  // The connect blocks; the caption is painted at once only when it takes a
  // while.
  if (!tcp_.Connect(address.toStdString(), TcpPortFromEnvironment(), kConnectTimeoutMs,
                    [linkBtn] { linkBtn->repaint(); })) {
    form_.Messages().Error(QStringLiteral("Can't link to ") + address);
    linkBtn->setText(QStringLiteral("Connect"));
    return;
  }
  TcpClient1Connect();
  linkBtn->setText(QStringLiteral("Disconnect"));
  SetProgBtnEnabled(true);
  socketThread_->SetLinkMode(session_.LinkMode);
  socketThread_->Resume(tcp_.Fd());
}

void ConnectionController::SyncReaderMode() {
  socketThread_->SetLinkMode(session_.LinkMode);
}

void ConnectionController::TcpClient1Connect() {
  session_.Set(LinkFlag::Connected);
  form_.RBUSB()->setEnabled(false);
  session_.ConversationStep = kIdentifyStep;
  form_.Sender().SendRequest(FrameCode::Identify);
  form_.TmrStatus()->start();
}

void ConnectionController::DisconnectTcp() {
  BeforeDisconnect();
  ResetLinkUi();
  socketThread_->Suspend();
  tcp_.Close();
  form_.LinkBtn()->setText(QStringLiteral("Connect"));
  SetProgBtnEnabled(false);
  form_.RBUSB()->setEnabled(true);
  session_.Clear(LinkFlag::Connected);
}

void ConnectionController::ConnectUsb() {
  form_.WindowButton(0)->setChecked(true);
  session_.LinkFlags = 0;
  QString error;
  if (!hid_.CheckOut(*backend_, kBoxVendorId, productId_, &error)) {
    form_.Messages().Error(error);
    form_.LinkBtn()->setText(QStringLiteral("Connect"));
    return;
  }
  form_.LinkBtn()->setText(QStringLiteral("Disconnect"));
  session_.Set(LinkFlag::Connected);
  hid_.StartReader(*hidHandover_);
  ClearBuffer(session_.TxBuffer);
  // The loaders are driven by the firmware page alone.
  if (session_.LinkMode == LinkMode::Normal || session_.LinkMode == LinkMode::SecondFamily) {
    session_.ConversationStep = kIdentifyStep;
    form_.Sender().SendRequest(FrameCode::Identify);
    if (session_.LinkMode == LinkMode::Normal) form_.TmrStatus()->start();
  }
  SetProgBtnEnabled(true);
  form_.RBTCP()->setEnabled(false);
}

void ConnectionController::DisconnectUsb() {
  BeforeDisconnect();
  ResetLinkUi();
  CloseHidDevice();
}

void ConnectionController::CloseHidDevice() {
  hid_.Close();
}

void ConnectionController::BeforeDisconnect() {
  if (session_.Has(LinkFlag::Restarting)) return;
  if (HasWarpPages(session_.ModelByte)) {
    WaitWhile([this] { return session_.Has(LinkFlag::StatusOutstanding); });
    session_.SelectedWindow = 0;
    session_.ConversationStep = kPatternsOffStep;
    form_.Builders().SendSelectWindow(0);
    // A box that has gone leaves the chain where it is; the link is closed
    // next, so the chain is over either way.
    if (!WaitWhile([this] { return session_.ConversationStep != 0; }))
      session_.ConversationStep = 0;
  }
  if (session_.Has(LinkFlag::NetworkPending)) SendPendingNetwork();
}

void ConnectionController::SendPendingNetwork() {
  // The frame is built afresh: what the last exchange left in the buffer is
  // no address of the box.
  BuildSetNetwork(session_.TxBuffer, DhcpChosen(), session_.PendingNetwork);
  form_.Sender().SendFrame();
}

bool ConnectionController::DhcpChosen() const {
  // Each panel has its own DHCP / Static IP pair; the one of the box at hand
  // decides.
  const QString name = session_.LinkMode == LinkMode::SecondFamily ? QStringLiteral("RBDHCP1")
                                                                   : QStringLiteral("RBDHCP");
  const auto* dhcp = form_.findChild<QRadioButton*>(name);
  return dhcp ? dhcp->isChecked() : true;
}

void ConnectionController::ResetLinkUi() {
  form_.RBUSB()->setEnabled(true);
  form_.RBTCP()->setEnabled(true);
  SetProgBtnEnabled(false);
  form_.FirmwareFiles().ProgBtn()->setText(QStringLiteral("Start"));
  session_.Clear(LinkFlag::Connected);
  form_.LinkBtn()->setText(QStringLiteral("Connect"));
  session_.ClearStatusMasks();
  for (int i = 0; i < 4; ++i) {
    form_.SetPanelColour(form_.InputPanel(i), kPanelIdleColour);
    form_.SetPanelColour(form_.OutputPanel(i), kPanelIdleColour);
  }
  if (auto* point = form_.Control(rbPoint_, QStringLiteral("RBPoint"))) point->setChecked(true);
  form_.CloseWaitDialog();
  // A chain cut off by the disconnect is over: no reply will come for it, and
  // the pages refuse edits while a reply is awaited.
  session_.ConversationStep = 0;
  form_.SetBusy(false);
  form_.ShowStepReadouts();
  emit LinkReset();
}

void ConnectionController::FormClose() {
  closing_ = true;
  socketThread_->Suspend();
  tcp_.Close();
  hid_.Close();
}

void ConnectionController::SetProgBtnEnabled(bool enabled) {
  form_.FirmwareFiles().ProgBtn()->setEnabled(enabled);
}

bool ConnectionController::WaitForIdleLink(int maxWaitMs) {
  const auto awaited = [this] {
    return session_.Connected() &&
           (session_.ConversationStep != 0 || session_.Has(LinkFlag::StatusOutstanding));
  };
  if (!awaited()) return true;
  // The operator waits with the box: nothing else starts meanwhile.
  const bool wasBusy = form_.Busy();
  form_.SetBusy(true);
  const bool idle = WaitWhile(awaited, maxWaitMs);
  if (!wasBusy) form_.SetBusy(false);
  return idle;
}

bool ConnectionController::WaitWhile(const std::function<bool()>& busy, int maxWaitMs) {
  const int waitMs = maxWaitMs < 0 ? disconnectWaitMs_ : maxWaitMs;
  const QDeadlineTimer deadline(waitMs);
  // Wakes the loop when the time is up, should nothing else arrive; it keeps
  // ticking in case it comes a little before the deadline.
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(waitMs);
  while (busy() && !closing_) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace lumera
