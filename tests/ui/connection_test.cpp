/*
 * Covers how the main form's connection controller finds a box, links to it over USB HID or TCP,
 * hands replies to the UI thread and takes the link down again. The USB cases run against a fake
 * HID backend whose state the test shares, so it can plug devices, queue input reports, refuse an
 * open and read back every report written. The TCP cases run against a loopback box whose port
 * reaches the controller through an environment variable. KeepIdentifyReplies registers a handler
 * on step 990 that records each reply buffer and the thread it ran on, and PumpUntil runs the
 * event loop until replies have arrived.
 */
#include "app/connection_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <memory>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "link/hidapi_backend.h"
#include "support/fake_hid_backend.h"
#include "support/fake_message_boxes.h"
#include "support/loopback_box.h"
#include "support/pump.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera {
namespace {

using test::FakeHidBackend;
using test::FakeHidState;
using test::HidReplyTo;
using test::kVendor64Descriptor;
using test::LoopbackBox;
using test::PumpFor;
using test::PumpUntil;
using test::ReplyTo;
using test::WrittenCode;

// Devices in the Plug lists under this vendor id are candidate boxes; a device with another vendor
// id, as in the first test, does not enable Connect.
constexpr uint16_t kVendor = 0x0416;

// Counts how often a widget goes from disabled to enabled.
class EnableCounter : public QObject {
 public:
  explicit EnableCounter(QWidget* w) : widget_(w) { w->installEventFilter(this); }
  int enabled = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Counts only EnabledChange events after which the widget is enabled, so disabling is never
    // counted.
    if (o == widget_ && e->type() == QEvent::EnabledChange && widget_->isEnabled()) ++enabled;
    // Returning false lets every event reach the widget as usual.
    return false;
  }

 private:
  QWidget* widget_;
};

// What a reply handler saw: the receive buffer and the thread it ran on.
struct SeenReply {
  // A copy of the session's receive buffer at the moment the handler ran.
  FrameBuffer rx;
  bool onUiThread;
};

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    // The state is shared: the backend holds one reference and the test another, so writes, queued
    // reports and open counts stay readable after the backend passes to the controller.
    hid = std::make_shared<FakeHidState>();
    hid->descriptor = kVendor64Descriptor;
    auto backend = std::make_unique<FakeHidBackend>(hid);
    // The raw pointer is taken before the move and is used only while the form owns the backend.
    devices = backend.get();
    form->Connection().SetHidBackend(std::move(backend));
  }
  void TearDown() override {
    form.reset();
    // Removes the port variable so one TCP test's port is not seen by the next.
    qunsetenv("LUMERA_TCP_PORT");
  }

  BoxSession& Session() { return form->Session(); }
  ConnectionController& Connection() { return form->Connection(); }
  QPushButton* LinkBtn() { return form->LinkBtn(); }

  // Plugs in (or out) devices and lets the tool see the change.
  void Plug(std::vector<HidDeviceInfo> present) {
    devices->devices = std::move(present);
    // The controller is told of the change just as it would be after a plug event.
    Connection().HidCtlDeviceChange();
  }

  // Replies at step 990 are kept; the step machine stays where it is.
  void KeepIdentifyReplies(std::function<void()> also = {}) {
    // also is copied into the handler and runs after each reply is recorded; tests use it to clear
    // the step or to end the link.
    form->Engine().Register(990, [this, also] {
      seen.push_back(
          {Session().RxBuffer, QThread::currentThread() == QApplication::instance()->thread()});
      if (also) also();
    });
  }

  // Every TCP test talks to 127.0.0.1 on the test box's port.
  void ChooseTcp(uint16_t port) {
    // Only the address is typed into the first IP entry; the port goes through LUMERA_TCP_PORT.
    qputenv("LUMERA_TCP_PORT", QByteArray::number(port));
    form->IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
    form->RBTCP()->click();
    ASSERT_EQ(Connection().ConnectAddress(), QStringLiteral("127.0.0.1"));
  }

  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  std::shared_ptr<FakeHidState> hid;
  FakeHidBackend* devices = nullptr;
  std::vector<SeenReply> seen;
};

TEST_F(ConnectionTest, TheFirstBoxFoundEnablesConnectOnce) {
  // Of the four devices, one has another vendor id and three have the box vendor id. The counter
  // shows that Connect is enabled once, not once per box; product 0xF003 is remembered and the
  // mode stays Normal.
  EnableCounter counter(LinkBtn());
  Plug({{"/dev/hidraw0", 0x046D, 0xC077},
        {"/dev/hidraw1", kVendor, 0x1234},
        {"/dev/hidraw2", kVendor, 0xF003},
        {"/dev/hidraw3", kVendor, 0xFE02}});
  EXPECT_EQ(counter.enabled, 1);
  EXPECT_TRUE(LinkBtn()->isEnabled());
  EXPECT_EQ(Connection().RememberedProductId(), 0xF003);
  EXPECT_EQ(Session().LinkMode, LinkMode::Normal);

  // With no box left among the devices, Connect is disabled again.
  Plug({{"/dev/hidraw0", 0x046D, 0xC077}});
  EXPECT_FALSE(LinkBtn()->isEnabled());
}

TEST_F(ConnectionTest, UsbConnectSendsIdentifyAsOneReportAndReadsTheReply) {
  KeepIdentifyReplies();
  Plug({{"/dev/hidraw4", kVendor, 0xF002}});
  // A normal product: the click opens the device, starts the reader and sends Identify, so the
  // step is 990 and the status timer runs.
  LinkBtn()->click();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(LinkBtn()->text(), "Disconnect");
  EXPECT_TRUE(Session().Connected());
  EXPECT_EQ(Session().ConversationStep, 990u);
  EXPECT_TRUE(form->TmrStatus()->isActive());
  EXPECT_FALSE(form->RBTCP()->isEnabled());
  EXPECT_TRUE(Connection().HidReaderRunning());

  const auto writes = hid->Writes();
  ASSERT_EQ(writes.size(), 1u);
  ASSERT_EQ(writes[0].size(), 65u) << "report-id byte and the 64-byte output report";
  std::vector<uint8_t> identify(65, 0);
  // The frame starts one byte after the report-id byte, so the Identify byte, at 4 in a TCP frame,
  // is at 5 here.
  identify[5] = 0x01;
  EXPECT_EQ(writes[0], identify);

  std::vector<uint8_t> reply = HidReplyTo(writes[0]);
  reply[8] = 1;
  // The fake returns the queued report as the device's next input report, and the reader thread
  // passes it on to the UI thread.
  hid->Queue(reply);
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_TRUE(seen[0].onUiThread);
  EXPECT_EQ(seen[0].rx[0], 0) << "report id first";
  // The receive buffer keeps the report id at 0 and the 64-byte report directly after it.
  EXPECT_EQ(std::vector<uint8_t>(seen[0].rx.begin() + 1, seen[0].rx.begin() + 65), reply);

  // A second click disconnects: the reader stops, the device is closed and the fake's open count
  // drops back to 0.
  LinkBtn()->click();
  EXPECT_EQ(LinkBtn()->text(), "Connect");
  EXPECT_FALSE(Session().Connected());
  EXPECT_FALSE(Connection().HidReaderRunning());
  EXPECT_FALSE(Connection().HidOpen());
  EXPECT_EQ(hid->openDevices, 0);
  EXPECT_TRUE(form->RBTCP()->isEnabled());
}

TEST_F(ConnectionTest, LoaderBoxesAreConnectedWithoutARequest) {
  const struct {
    uint16_t product;
    uint32_t mode;
    int loaderReplies;
  } cases[] = {{0xFE01, LinkMode::SecondLoader, 0}, {0xFE02, LinkMode::FirmwareLoader, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    int loaderReplies = 0;
    form->SetLoaderReplyHandler([&] { ++loaderReplies; });
    KeepIdentifyReplies();
    Plug({{"/dev/hidraw5", kVendor, c.product}});
    EXPECT_EQ(Session().LinkMode, c.mode);
    LinkBtn()->click();
    EXPECT_TRUE(Session().Connected());
    // Neither Identify nor a status request is sent to a loader.
    EXPECT_TRUE(hid->Writes().empty());
    EXPECT_FALSE(form->TmrStatus()->isActive());

    hid->Queue(std::vector<uint8_t>(64, 0x5A));
    // Drained shows the reader took the report; PumpFor then gives the UI thread time to run any
    // handler that receives it.
    ASSERT_TRUE(PumpUntil([&] { return hid->Drained(); }));
    PumpFor(10);
    EXPECT_EQ(loaderReplies, c.loaderReplies);
    // The step-990 handler never runs for a loader.
    EXPECT_TRUE(seen.empty());
    LinkBtn()->click();
    EXPECT_FALSE(Session().Connected());
  }
}

TEST_F(ConnectionTest, ADeviceChangeWhileUsbIsChosenTakesTheLinkDown) {
  Plug({{"/dev/hidraw6", kVendor, 0xF002}});
  LinkBtn()->click();
  ASSERT_TRUE(Session().Connected());
  // An input panel is coloured first so that its return to the idle colour can be seen.
  form->SetPanelColour(form->InputPanel(2), kPanelInputColour);

  // Unplugging every device while linked over USB ends the link the way a disconnect does.
  Plug({});
  EXPECT_FALSE(Session().Connected());
  EXPECT_EQ(LinkBtn()->text(), "Connect");
  EXPECT_FALSE(LinkBtn()->isEnabled());
  EXPECT_TRUE(form->RBTCP()->isEnabled());
  EXPECT_EQ(TMainForm::PanelColour(form->InputPanel(2)), kPanelIdleColour);
  EXPECT_FALSE(Connection().HidReaderRunning());
  EXPECT_EQ(hid->openDevices, 0);

  // Plugging the same box back in enables Connect, and a new connect opens it once.
  Plug({{"/dev/hidraw6", kVendor, 0xF002}});
  EXPECT_TRUE(LinkBtn()->isEnabled());
  LinkBtn()->click();
  EXPECT_TRUE(Session().Connected());
  EXPECT_EQ(hid->openDevices, 1);
}

TEST_F(ConnectionTest, ABoxPluggedInDuringATcpLinkLeavesItsReplyHandler) {
  // The link is never made; a closed port is enough to choose TCP.
  ChooseTcp(test::ClosedLoopbackPort());
  Session().LinkMode = LinkMode::SecondFamily;
  // Connected is set directly, as if a TCP link were up.
  Session().Set(LinkFlag::Connected);
  Plug({{"/dev/hidraw7", kVendor, 0xFE02}});
  // While connected, the plugged loader leaves the mode alone, though Connect stays enabled.
  EXPECT_EQ(Session().LinkMode, LinkMode::SecondFamily);
  EXPECT_TRUE(Session().Connected());
  EXPECT_TRUE(LinkBtn()->isEnabled());

  // Once the link is down, the same plug sets the loader mode.
  Session().Clear(LinkFlag::Connected);
  Plug({{"/dev/hidraw7", kVendor, 0xFE02}});
  EXPECT_EQ(Session().LinkMode, LinkMode::FirmwareLoader) << "set even with TCP chosen";
}

TEST_F(ConnectionTest, AFailedCheckOutIsReportedAndTheLinkStaysDown) {
  const struct {
    const char* name;
    bool failOpen;
    bool unplugBeforeConnect;
    std::vector<uint8_t> descriptor;
  } cases[] = {
      {"open refused", true, false, kVendor64Descriptor},
      {"gone before the click", false, true, kVendor64Descriptor},
      {"descriptor unreadable", false, false, {}},
      {"descriptor cut off", false, false, {0x75, 0x08, 0x96, 0x00}},
      // One byte more than the tool's frame buffers hold, each way.
      {"output report of 2049 bytes",
       false,
       false,
       {0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x96, 0x01, 0x08, 0x91, 0x02}},
      {"input report of 2049 bytes",
       false,
       false,
       {0x75, 0x08, 0x96, 0x01, 0x08, 0x81, 0x02, 0x95, 0x40, 0x91, 0x02}},
  };
  // Each case starts with an empty message list and the same plug; the box is then refused, gone,
  // or gives a descriptor the controller rejects.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    hid->descriptor = c.descriptor;
    devices->failOpen = c.failOpen;
    Plug({{"/dev/hidraw8", kVendor, 0xF002}});
    // Empties the device list without telling the controller, so it still counts the box as
    // present when Connect is clicked.
    if (c.unplugBeforeConnect) devices->devices.clear();
    LinkBtn()->click();
    // Each failure shows exactly one error, writes nothing and leaves both links choosable.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, "error");
    EXPECT_FALSE(messages.shown[0].text.isEmpty());
    EXPECT_EQ(LinkBtn()->text(), "Connect");
    EXPECT_FALSE(Session().Connected());
    EXPECT_FALSE(Connection().HidOpen());
    EXPECT_TRUE(hid->Writes().empty());
    EXPECT_TRUE(form->RBTCP()->isEnabled());
  }
}

TEST_F(ConnectionTest, ADisconnectWhileTheBoxRestartsSendsNothing) {
  Plug({{"/dev/hidraw9", kVendor, 0xF002}});
  LinkBtn()->click();
  ASSERT_TRUE(Session().Connected());
  hid->ClearWrites();
  // Two windows and a model byte, so an ordinary disconnect would have overlays and a network to
  // send.
  Session().ModelByte = 0x12;
  Session().WindowCount = 2;
  // The box is restarting with the network and a status still pending, yet the disconnect must
  // send nothing.
  Session().Set(LinkFlag::Restarting | LinkFlag::NetworkPending | LinkFlag::StatusOutstanding);
  LinkBtn()->click();
  EXPECT_TRUE(hid->Writes().empty());
  EXPECT_FALSE(Session().Connected());
  EXPECT_EQ(LinkBtn()->text(), "Connect");
}

TEST_F(ConnectionTest, ADisconnectTurnsOverlaysOffAndSendsTheNetworkLast) {
  Plug({{"/dev/hidraw10", kVendor, 0xF002}});
  LinkBtn()->click();
  ASSERT_TRUE(Session().Connected());
  // The timer is stopped and the step cleared so that no status request mixes into the recorded
  // writes.
  form->TmrStatus()->stop();
  Session().ConversationStep = 0;
  Session().ModelByte = 0x12;
  Session().WindowCount = 2;
  Session().SelectedWindow = 1;
  // Twelve bytes the final SetNetwork must carry unchanged.
  Session().PendingNetwork = {10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1};
  Session().Set(LinkFlag::NetworkPending);
  // The static address is chosen in the panel used in normal mode.
  form->findChild<QRadioButton*>("RBSTATICIP")->setChecked(true);
  hid->ClearWrites();
  {
    std::lock_guard<std::mutex> lock(hid->mutex);
    // Set under the fake's mutex, which the reader thread also takes; from here on each write gets
    // an answer, so the disconnect's chain runs to its end.
    hid->answer = HidReplyTo;
  }

  LinkBtn()->click();
  std::vector<uint32_t> codes;
  const auto writes = hid->Writes();
  for (const auto& w : writes) codes.push_back(WrittenCode(w));
  // For each of the two windows, SelectWindow and the three overlays-off frames; then SelectWindow
  // again, a command, and the network last.
  const std::vector<uint32_t> expected = {
      FrameCode::SelectWindow,  FrameCode::PatternSelect, FrameCode::WarpSelect,
      FrameCode::RegisterWrite, FrameCode::SelectWindow,  FrameCode::PatternSelect,
      FrameCode::WarpSelect,    FrameCode::RegisterWrite, FrameCode::SelectWindow,
      FrameCode::SendCommand,   FrameCode::SetNetwork};
  EXPECT_EQ(codes, expected);
  ASSERT_FALSE(writes.empty());
  const std::vector<uint8_t>& net = writes.back();
  // USB writes lead with the report-id byte, so the DHCP byte is at 9 and the addresses at 10 to
  // 21, one past their place in a TCP frame.
  EXPECT_EQ(net[9], 0) << "static address";
  EXPECT_EQ(std::vector<uint8_t>(net.begin() + 10, net.begin() + 22),
            std::vector<uint8_t>({10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1}));
  // The disconnect leaves window 0 selected and no step waiting.
  EXPECT_EQ(Session().SelectedWindow, 0);
  EXPECT_EQ(Session().ConversationStep, 0u);
  EXPECT_FALSE(Session().Connected());
}

TEST_F(ConnectionTest, PendingNetworkFollowsTheDhcpChoiceOfTheBoxAtHand) {
  // A separate transport is swapped in for each case, so BeforeDisconnect's frame is recorded
  // without any link.
  test::RecordingTransport sent;
  const struct {
    const char* name;
    uint32_t mode;
    const char* checked;
    const char* otherPanel;  // the opposite choice, which must not matter
    uint8_t dhcpByte;
    bool addresses;
  } cases[] = {
      {"DHCP", LinkMode::Normal, "RBDHCP", "RBSTATICIP1", 1, false},
      {"static", LinkMode::Normal, "RBSTATICIP", "RBDHCP1", 0, true},
      {"second family static", LinkMode::SecondFamily, "RBSTATICIP1", "RBDHCP", 0, true},
      {"second family DHCP", LinkMode::SecondFamily, "RBDHCP1", "RBSTATICIP", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The opposite choice in the other panel is set first; the result must follow only the panel
    // of the current mode.
    form->findChild<QRadioButton*>(c.otherPanel)->setChecked(true);
    form->findChild<QRadioButton*>(c.checked)->setChecked(true);
    Session().LinkMode = c.mode;
    Session().ModelByte = 0;
    // Only Connected and NetworkPending are set, so the single frame sent is the network one.
    Session().LinkFlags = LinkFlag::Connected | LinkFlag::NetworkPending;
    Session().PendingNetwork = {192, 168, 1, 20, 255, 255, 0, 0, 192, 168, 1, 1};
    // Left over from the last exchange; none of it belongs in the frame.
    std::fill(Session().TxBuffer.begin(), Session().TxBuffer.end(), 0x77);
    form->Sender().SetTransport(&sent);
    sent.frames.clear();
    // Called directly, without the disconnect that would normally follow.
    Connection().BeforeDisconnect();
    ASSERT_EQ(sent.frames.size(), 1u);
    // The whole 512-byte frame is compared: code at 4, the DHCP byte at 8, and the twelve address
    // bytes from 9 only when static, with zeros elsewhere, so the 0x77 left in TxBuffer must be
    // cleared.
    std::vector<uint8_t> expected(512, 0);
    WriteU32(expected.data() + 4, FrameCode::SetNetwork);
    expected[8] = c.dhcpByte;
    if (c.addresses)
      std::copy(Session().PendingNetwork.begin(), Session().PendingNetwork.end(),
                expected.begin() + 9);
    EXPECT_EQ(sent.frames[0], expected);
  }
}

TEST_F(ConnectionTest, TcpConnectToAClosedPortReportsTheAddress) {
  // Nothing listens on this port, so the connect fails.
  ChooseTcp(test::ClosedLoopbackPort());
  EXPECT_TRUE(LinkBtn()->isEnabled());
  EXPECT_TRUE(form->IpEntry(0)->isEnabled());
  LinkBtn()->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, "error");
  // The error names the address that was tried.
  EXPECT_EQ(messages.shown[0].text, "Can't link to 127.0.0.1");
  EXPECT_EQ(LinkBtn()->text(), "Connect");
  EXPECT_FALSE(Session().Connected());
  EXPECT_FALSE(Connection().TcpOpen());
  EXPECT_FALSE(Connection().SocketReaderRunning());
  EXPECT_TRUE(form->RBUSB()->isEnabled());
}

TEST_F(ConnectionTest, TcpConnectSendsIdentifyAndRepliesReachTheUiThread) {
  // The box answers each request with a reply for its code, with byte 8 set to 1.
  LoopbackBox box([](const std::vector<uint8_t>& request) {
    std::vector<uint8_t> reply = ReplyTo(ReadU32(request.data() + 4));
    reply[8] = 1;
    return reply;
  });
  ChooseTcp(box.Port());
  // Clearing the step lets the later sends go out.
  KeepIdentifyReplies([this] { Session().ConversationStep = 0; });
  LinkBtn()->click();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(LinkBtn()->text(), "Disconnect");
  EXPECT_TRUE(Session().Connected());
  EXPECT_FALSE(form->RBUSB()->isEnabled());
  // LinkTypeByte now gives the TCP byte.
  EXPECT_EQ(form->LinkTypeByte(), LinkType::Tcp);
  EXPECT_TRUE(form->TmrStatus()->isActive());
  EXPECT_TRUE(Connection().SocketReaderRunning());
  // Stopped so that status requests don't add to the box's request count.
  form->TmrStatus()->stop();

  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  EXPECT_TRUE(seen[0].onUiThread);
  // The receive buffer has one leading zero byte, so the reply's code at 4 is read at 5 and its
  // byte 8 at 9.
  EXPECT_EQ(ReadU32(seen[0].rx.data() + 5), FrameCode::Identify);
  EXPECT_EQ(seen[0].rx[9], 1);
  // A TCP request is a full 512-byte frame with no report-id byte.
  std::vector<uint8_t> identify(512, 0);
  identify[4] = 0x01;
  ASSERT_EQ(box.Requests().size(), 1u);
  EXPECT_EQ(box.Requests()[0], identify);

  // Two more requests, so the box ends with three, each a full 512 bytes.
  form->Builders().SendSelectWindow(1);
  form->Builders().SendPattern(2);
  ASSERT_TRUE(PumpUntil([&] { return box.Requests().size() == 3; }));
  EXPECT_EQ(box.BytesReceived(), 3u * 512);

  LinkBtn()->click();
  EXPECT_EQ(LinkBtn()->text(), "Connect");
  EXPECT_FALSE(Session().Connected());
  EXPECT_FALSE(Connection().SocketReaderRunning());
  EXPECT_FALSE(Connection().TcpOpen());
  EXPECT_TRUE(form->RBUSB()->isEnabled());
  // The box sees its connection closed.
  EXPECT_TRUE(PumpUntil([&] { return box.PeerClosed(); }));
}

TEST_F(ConnectionTest, AShortReplyReadsZeroPastItsEnd) {
  LoopbackBox box([](const std::vector<uint8_t>& request) {
    std::vector<uint8_t> reply = ReplyTo(ReadU32(request.data() + 4));
    // Fills the first reply from byte 8 on with 0xEE, so any leftover bytes would show up in the
    // next buffer.
    std::fill(reply.begin() + 8, reply.end(), 0xEE);
    return reply;
  });
  ChooseTcp(box.Port());
  KeepIdentifyReplies();
  LinkBtn()->click();
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 1; }));
  // A second, short answer to the Identify the step still waits for.
  std::vector<uint8_t> shortReply = ReplyTo(FrameCode::Identify, 10);
  shortReply[8] = 0xCD;
  shortReply[9] = 0xAB;
  box.SendRaw(shortReply);
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
  const FrameBuffer& rx = seen[1].rx;
  EXPECT_EQ(rx[0], 0);
  EXPECT_EQ(std::vector<uint8_t>(rx.begin() + 1, rx.begin() + 11), shortReply);
  EXPECT_TRUE(std::all_of(rx.begin() + 11, rx.end(), [](uint8_t b) { return b == 0; }));
}

// The Identify reply decides the family of a TCP peer; the mode then lasts
// past the disconnect.
TEST_F(ConnectionTest, TcpIdentifyDecidesTheLinkModeWhichOutlastsTheDisconnect) {
  LoopbackBox box([](const std::vector<uint8_t>& request) {
    const uint32_t code = ReadU32(request.data() + 4);
    // Every reply is 56 bytes long.
    std::vector<uint8_t> reply = ReplyTo(code, 56);
    if (code == FrameCode::Identify) {
      reply[8] = 1;
      reply[20] = 0x77;
      reply[21] = 0x88;
    }
    return reply;
  });
  ChooseTcp(box.Port());
  // This mode must be replaced by whatever the Identify reply decides.
  Session().LinkMode = LinkMode::FirmwareLoader;  // left from a USB loader session
  int secondFamilyReplies = 0;
  form->SetSecondFamilyReplyHandler([&] { ++secondFamilyReplies; });
  LinkBtn()->click();
  // The mode changes when the Identify reply arrives; the reply to a follow-up request then
  // reaches the second-family handler.
  ASSERT_TRUE(PumpUntil([&] { return Session().LinkMode == LinkMode::SecondFamily; }));
  ASSERT_TRUE(PumpUntil([&] { return secondFamilyReplies == 1; })) << "ReadSystemInfo's reply";
  // The second family's status reply is whole at 56 bytes.
  Session().ConversationStep = 0;
  // A status request sent directly; its 56-byte reply is the handler's second.
  form->Sender().SendRequest(FrameCode::ReadStatus);
  ASSERT_TRUE(PumpUntil([&] { return secondFamilyReplies == 2; }));
  LinkBtn()->click();
  EXPECT_FALSE(Session().Connected());
  // The disconnect leaves the mode that Identify decided.
  EXPECT_EQ(Session().LinkMode, LinkMode::SecondFamily);
}

TEST_F(ConnectionTest, ANormalBoxIsReadAfterASecondFamilySession) {
  LoopbackBox box([](const std::vector<uint8_t>& request) {
    const uint32_t code = ReadU32(request.data() + 4);
    std::vector<uint8_t> reply = ReplyTo(code);
    if (code == FrameCode::Identify) reply[8] = 1;
    return reply;
  });
  ChooseTcp(box.Port());
  Session().LinkMode = LinkMode::SecondFamily;
  int secondFamilyReplies = 0;
  form->SetSecondFamilyReplyHandler([&] { ++secondFamilyReplies; });
  LinkBtn()->click();
  // Step 1000 is reached through the normal chain, the mode becomes Normal and the second-family
  // handler never runs.
  ASSERT_TRUE(PumpUntil([&] { return Session().ConversationStep == 1000; }));
  EXPECT_EQ(Session().LinkMode, LinkMode::Normal);
  EXPECT_EQ(secondFamilyReplies, 0);
}

TEST_F(ConnectionTest, ADisconnectDoesNotWaitForeverForABoxThatStoppedAnswering) {
  LoopbackBox box([](const std::vector<uint8_t>& request) {
    const uint32_t code = ReadU32(request.data() + 4);
    // Returning no bytes leaves every request after Identify unanswered.
    return code == FrameCode::Identify ? ReplyTo(code) : std::vector<uint8_t>{};
  });
  ChooseTcp(box.Port());
  KeepIdentifyReplies([this] { Session().ConversationStep = 0; });
  LinkBtn()->click();
  ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
  form->TmrStatus()->stop();
  // Limits the disconnect's wait for each reply to 100 ms.
  Connection().SetDisconnectWaitMs(100);
  Session().ModelByte = 0x22;
  Session().WindowCount = 1;
  // With one window and the network and a status pending, the disconnect has an exchange to
  // attempt.
  Session().Set(LinkFlag::NetworkPending | LinkFlag::StatusOutstanding);
  LinkBtn()->click();
  EXPECT_FALSE(Session().Connected());
  EXPECT_EQ(Session().ConversationStep, 0u);
  ASSERT_TRUE(PumpUntil([&] { return box.PeerClosed(); }));
  const auto requests = box.Requests();
  // Identify, then the disconnect's SelectWindow, then SetNetwork: with SelectWindow unanswered no
  // overlay frames follow, yet the network is still sent before the socket closes.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(ReadU32(requests[1].data() + 4), FrameCode::SelectWindow);
  EXPECT_EQ(ReadU32(requests[2].data() + 4), FrameCode::SetNetwork);
}

TEST_F(ConnectionTest, ReplyHandlersMayEndTheLinkTheyAreHandedOverFrom) {
  const struct {
    const char* name;
    std::function<void(TMainForm&)> end;
  } cases[] = {
      {"disconnect", [](TMainForm& f) { f.RequestDisconnect(); }},
      {"window closed", [](TMainForm& f) { f.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackBox box(
        [](const std::vector<uint8_t>& request) { return ReplyTo(ReadU32(request.data() + 4)); });
    ChooseTcp(box.Port());
    seen.clear();
    // The handler ends the link from inside a reply that the socket reader delivered.
    KeepIdentifyReplies([&] { c.end(*form); });
    LinkBtn()->click();
    ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }));
    // The reader is stopped and the socket closed even though the handler ran during its delivery.
    EXPECT_FALSE(Connection().SocketReaderRunning());
    EXPECT_FALSE(Connection().TcpOpen());
    EXPECT_TRUE(PumpUntil([&] { return box.PeerClosed(); }));
    // A new form for the next case, since the old one has been closed or disconnected; it has no
    // fake HID backend, which the TCP cases don't use.
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
  }
}

TEST_F(ConnectionTest, ClosingTheWindowEndsBothReaders) {
  Plug({{"/dev/hidraw11", kVendor, 0xF002}});
  LinkBtn()->click();
  ASSERT_TRUE(Connection().HidReaderRunning());
  // Closing the form while linked over USB stops the reader and closes the device.
  form->close();
  EXPECT_FALSE(Connection().HidReaderRunning());
  EXPECT_EQ(hid->openDevices, 0);
}

TEST(HidrawPathTest, DescriptorFileOfAHidrawNode) {
  // A hidraw node's descriptor path is built from the node name under the sysfs hidraw class.
  EXPECT_EQ(HidrawDescriptorPath("/dev/hidraw3"),
            "/sys/class/hidraw/hidraw3/device/report_descriptor");
  // Each of these malformed paths gets no descriptor path back: a bare prefix, a path with a
  // traversal, another device node and a relative name.
  for (const char* bad : {"/dev/hidraw", "/dev/hidraw1/../../x", "/dev/sda", "hidraw2", ""})
    EXPECT_EQ(HidrawDescriptorPath(bad), "") << bad;
}

}  // namespace
}  // namespace lumera
