/*
 * Drives the System page's Ethernet group through a whole TMainForm and checks what Update asks,
 * sends and disconnects. The form gets fake message boxes and a recording pauser. It also gets
 * either a recording TCP transport or a fake HID backend. SetUp builds the form, installs the fake
 * backend and opens the System page; each test then connects with ConnectTcp or ConnectUsb before
 * typing. Type and TypeStatic act as the operator does, with clicks and keys, so focus and
 * validation run as they would on screen. Frames sent over TCP land in link.frames, and USB
 * reports land in hid's write log, so each test asserts on the path it connected.
 */
#include "persistence/network_config.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <mutex>

#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "link/frame_codes.h"
#include "support/fake_hid_backend.h"
#include "support/fake_message_boxes.h"
#include "support/pump.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera {
namespace {

using test::FakeHidBackend;
using test::FakeHidState;

// Compared verbatim with the text of the yes/no question, including the double "!!" and the
// trailing space.
const QString kWarning = "Update Ethernet setting will auto disconnect device!! ";

class NetworkConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    hid = std::make_shared<FakeHidState>();
    hid->descriptor = test::kVendor64Descriptor;
    auto backend = std::make_unique<FakeHidBackend>(hid);
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
    // connection then owns the backend, and devices only borrows it for as long as form lives.
    devices = backend.get();
    form->Connection().SetHidBackend(std::move(backend));
    form->show();
    form->PCMain()->setCurrentIndex(kPageSystem);
    // Lets the show and the page switch settle before any test clicks into the group.
    QApplication::processEvents();
  }
  BoxSession& S() { return form->Session(); }
  NetworkConfig& Net() { return form->EthernetConfig(); }

  // A TCP link as far as the tool can tell, its frames recorded.
  void ConnectTcp(uint8_t model = 0x04) {
    // Only the TCP radio is clicked and the Connected flag raised; no socket is opened.
    form->RBTCP()->click();
    S().ModelByte = model;
    // The low nibble of the model byte is the window count, so 0x04 gives 4 and 0x12 gives 2.
    S().WindowCount = model & 0x0F;
    S().Set(LinkFlag::Connected);
    // From here every frame the sender writes is recorded in link instead of leaving the process.
    form->Sender().SetTransport(&link);
  }
  // The fake USB box, connected; it answers every report with the magic and
  // the request's code. Identification is skipped.
  void ConnectUsb(uint8_t model) {
    devices->devices = {{"/dev/hidraw3", 0x0416, 0xF002}};
    // The device is listed first and the change notice given, so the Link button finds it.
    form->Connection().HidCtlDeviceChange();
    {
      // The fake state's fields are only touched under its own mutex.
      std::lock_guard<std::mutex> lock(hid->mutex);
      hid->answer = test::HidReplyTo;
    }
    form->LinkBtn()->click();
    ASSERT_TRUE(S().Connected());
    // Waits until every queued report has been answered. Then the status timer is stopped and
    // ConversationStep reset, so no poll or leftover exchange mixes with the test's reports.
    // ClearWrites drops the connect traffic, so writes[0] is the test's first report.
    ASSERT_TRUE(test::PumpUntil([&] { return hid->Drained(); }));
    form->TmrStatus()->stop();
    S().ConversationStep = 0;
    S().ModelByte = model;
    S().WindowCount = model & 0x0F;
    hid->ClearWrites();
  }
  // The operator clicks into each octet, selects it and types; "" empties it.
  void Type(TIpAddressEdit* entry, const std::array<const char*, 4>& octets) {
    for (int k = 0; k < 4; ++k) {
      QLineEdit* o = entry->Octet(k);
      QTest::mouseClick(o, Qt::LeftButton);
      // Selecting first makes the typed digits, or the backspace, replace the octet's whole text.
      o->selectAll();
      if (*octets[static_cast<std::size_t>(k)])
        QTest::keyClicks(o, octets[static_cast<std::size_t>(k)]);
      else
        QTest::keyClick(o, Qt::Key_Backspace);
    }
  }
  void TypeStatic(const std::array<std::array<const char*, 4>, 3>& address) {
    // Under DHCP the entries are disabled, so the static radio must be on before anything can be
    // typed.
    QTest::mouseClick(Net().StaticIp(), Qt::LeftButton);
    ASSERT_TRUE(Net().StaticIp()->isChecked());
    for (int i = 0; i < 3; ++i) Type(Net().Entry(i), address[static_cast<std::size_t>(i)]);
  }
  void ClickUpdate() { QTest::mouseClick(Net().Update(), Qt::LeftButton); }

  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  test::RecordingTransport link;
  std::shared_ptr<FakeHidState> hid;
  FakeHidBackend* devices = nullptr;
  std::unique_ptr<TMainForm> form;
};

// Runs the same checks on both Ethernet groups through member-function pointers, each paired with
// the method that shows its info.
TEST_F(NetworkConfigTest, EachGroupShowsNetworkInfoAndItsRadiosSwitchItsEntries) {
  const struct {
    NetworkConfig& (TMainForm::*group)() const;
    void (TMainForm::*show)();
    const char* dhcp;
    const char* staticIp;
    const char* update;
  } groups[] = {{&TMainForm::EthernetConfig, &TMainForm::ShowNetworkInfo, "RBDHCP", "RBSTATICIP",
                 "BtnSetNet"},
                {&TMainForm::EthernetConfig2, &TMainForm::ShowK712NetworkInfo, "RBDHCP1",
                 "RBSTATICIP1", "BSetNet1"}};
  form->LayoutForSecondFamily(false);
  for (const auto& g : groups) {
    SCOPED_TRACE(g.dhcp);
    NetworkConfig& net = (form.get()->*g.group)();
    EXPECT_EQ(net.Dhcp()->objectName(), g.dhcp);
    EXPECT_EQ(net.StaticIp()->objectName(), g.staticIp);
    EXPECT_EQ(net.Update()->objectName(), g.update);
    EXPECT_EQ(net.Update()->text(), "Update");
    EXPECT_EQ(net.Group()->title(), "Ethernet Config");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(net.Entry(i)->parentWidget(), net.Group());

    // The network-info block is read as a 32-bit word followed by twelve address bytes at offset
    // 4: IP, mask and gateway.
    uint8_t* info = S().Image.NetworkInfo.Data();
    const uint8_t octets[12] = {10, 0, 0, 5, 255, 255, 255, 0, 10, 0, 0, 1};
    std::memcpy(info + 4, octets, 12);
    // With the word at 0 the group shows static and enables the entries. With 0x100 it shows DHCP
    // and disables them, yet keeps their text.
    WriteU32(info, 0);
    (form.get()->*g.show)();
    EXPECT_TRUE(net.StaticIp()->isChecked());
    EXPECT_EQ(net.Entry(0)->Text(), "10.0.0.5");
    EXPECT_EQ(net.Entry(1)->Text(), "255.255.255.0");
    EXPECT_EQ(net.Entry(2)->Text(), "10.0.0.1");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(net.Entry(i)->isEnabled());
    WriteU32(info, 0x100);
    (form.get()->*g.show)();
    EXPECT_TRUE(net.Dhcp()->isChecked());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(net.Entry(i)->isEnabled());
    EXPECT_EQ(net.Entry(0)->Text(), "10.0.0.5");
  }

  // The radios, clicked as the operator does, on the System page's group.
  QTest::mouseClick(Net().StaticIp(), Qt::LeftButton);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Net().Entry(i)->isEnabled());
  QTest::mouseClick(Net().Dhcp(), Qt::LeftButton);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Net().Entry(i)->isEnabled());
  // Clicking the radios alone neither asks a question nor sends a frame.
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(NetworkConfigTest, DhcpOverTcpGoesLastWithoutAnAddressEvenFromBrokenEntries) {
  ConnectTcp();
  QTest::mouseClick(Net().StaticIp(), Qt::LeftButton);
  // Leaves the mask with an empty second octet; choosing DHCP afterwards means this entry is never
  // validated.
  Type(Net().Entry(1), {"255", "", "255", "0"});
  QTest::mouseClick(Net().Dhcp(), Qt::LeftButton);
  ClickUpdate();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, kWarning);
  EXPECT_EQ(messages.shown[0].title, "");
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::Information);
  EXPECT_EQ(messages.shown[0].kind, "yesno");
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::SetNetwork);
  // Byte 8 is the mode, 1 here and 0 in the static tests. Every byte after it must be zero,
  // because no address goes with DHCP.
  EXPECT_EQ(link.frames[0][8], 1);
  for (std::size_t b = 9; b < link.frames[0].size(); ++b) ASSERT_EQ(link.frames[0][b], 0) << b;
  EXPECT_FALSE(S().Connected());
  // Accepting the question also disconnects, so the button offers Connect again.
  EXPECT_EQ(form->LinkBtn()->text(), "Connect");
}

TEST_F(NetworkConfigTest, ATypedStaticAddressOverUsbGoesOutFirstThenTheLinkCloses) {
  ConnectUsb(0x12);
  // Every report goes out only after the reply to the one before it.
  const uint64_t base = form->RepliesHandled();
  int written = 0;
  int early = 0;
  {
    std::lock_guard<std::mutex> lock(hid->mutex);
    auto answer = hid->answer;
    // Wraps the existing answer, captured by value because the lambda replaces it. A report
    // written before the form handled the reply to the one before it counts as early.
    hid->answer = [&, answer](const std::vector<uint8_t>& w) {
      if (form->RepliesHandled() != base + static_cast<uint64_t>(written)) ++early;
      ++written;
      return answer(w);
    };
  }
  TypeStatic({{{"10", "0", "0", "5"}, {"255", "255", "255", "0"}, {"10", "0", "0", "1"}}});
  ASSERT_EQ(Net().Entry(0)->Text(), "10.0.0.5");
  ASSERT_EQ(Net().Entry(1)->Text(), "255.255.255.0");
  ClickUpdate();
  EXPECT_EQ(messages.LastText(), kWarning);
  EXPECT_FALSE(S().Connected());
  EXPECT_FALSE(form->Connection().HidOpen());
  EXPECT_EQ(form->LinkBtn()->text(), "Connect");

  const auto writes = hid->Writes();
  ASSERT_GE(writes.size(), 2u);
  const std::vector<uint8_t>& w = writes[0];
  EXPECT_EQ(test::WrittenCode(w), FrameCode::SetNetwork);
  // A USB report carries one byte before the frame, so frame byte 8 is w[9] and the twelve address
  // bytes sit at 10 to 21.
  EXPECT_EQ(w[1 + 8], 0);
  EXPECT_EQ(std::vector<uint8_t>(w.begin() + 1 + 9, w.begin() + 1 + 21),
            (std::vector<uint8_t>{0x0A, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0, 0x0A, 0, 0, 1}));
  for (std::size_t b = 1 + 21; b < w.size(); ++b) ASSERT_EQ(w[b], 0) << b;
  // Then the disconnect turns the overlays off, one exchange at a time: its
  // chain ran to its end on its own replies.
  EXPECT_EQ(test::WrittenCode(writes[1]), FrameCode::SelectWindow);
  EXPECT_EQ(test::WrittenCode(writes.back()), FrameCode::SendCommand);
  // The disconnect's chain ends with ConversationStep back at 0, having run on its own replies.
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(early, 0);
  EXPECT_FALSE(S().Has(LinkFlag::NetworkPending));
}

TEST_F(NetworkConfigTest, NoOrAnIncompleteAddressLeavesTheLinkAsItWas) {
  ConnectTcp();
  TypeStatic({{{"10", "0", "0", "5"}, {"255", "255", "255", "0"}, {"10", "0", "0", "1"}}});
  // The operator answers No, so nothing may be sent.
  messages.answers = {false};
  ClickUpdate();
  EXPECT_EQ(messages.LastText(), kWarning);

  // A screen reader presses Update while the caret is still in the entry
  // with an octet left empty.
  const struct {
    int entry;
    const char* name;
  } incomplete[] = {{0, "IP"}, {1, "SubNet Mask"}, {2, "GateWay"}};
  for (const auto& c : incomplete) {
    SCOPED_TRACE(c.name);
    TypeStatic({{{"10", "0", "0", "5"}, {"255", "255", "255", "0"}, {"10", "0", "0", "1"}}});
    Type(Net().Entry(c.entry), {"10", "1", "", "1"});
    ASSERT_TRUE(Net().Entry(c.entry)->Octet(2)->text().isEmpty());
    messages.shown.clear();
    // The press comes through the accessibility action, so the caret never leaves the entry that
    // has the empty octet.
    QAccessibleInterface* update = QAccessible::queryAccessibleInterface(Net().Update());
    ASSERT_NE(update, nullptr);
    ASSERT_NE(update->actionInterface(), nullptr);
    update->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Pumps events for up to 2000 ms, in case the error box is shown only after the action is
    // handled.
    test::PumpUntil([&] { return !messages.shown.empty(); }, 2000);
    ASSERT_EQ(messages.shown.size(), 1u) << "no question for an address that cannot go";
    EXPECT_EQ(messages.shown[0].kind, "error");
    // The error names the offending entry first, for example "SubNet Mask is".
    EXPECT_TRUE(messages.shown[0].text.startsWith(QString("%1 is").arg(c.name)))
        << messages.shown[0].text.toStdString();
  }
  EXPECT_TRUE(link.frames.empty());
  EXPECT_TRUE(S().Connected());
  EXPECT_FALSE(S().Has(LinkFlag::NetworkPending));
  EXPECT_EQ(S().ConversationStep, 0u);

  // With the mouse the caret leaves the entry first, and the empty octet
  // shows the 0 it stands for before anything is asked.
  Type(Net().Entry(1), {"255", "255", "", "0"});
  messages.shown.clear();
  messages.answers = {false};
  ClickUpdate();
  EXPECT_EQ(Net().Entry(1)->Octet(2)->text(), "0");
  EXPECT_EQ(messages.LastText(), kWarning);
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(NetworkConfigTest, AStaticAddressOverTcpIsKeptForTheDisconnectAndSentLast) {
  ConnectTcp();
  TypeStatic({{{"192", "168", "7", "20"}, {"255", "255", "0", "0"}, {"192", "168", "0", "1"}}});
  ClickUpdate();
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::SetNetwork);
  EXPECT_EQ(std::vector<uint8_t>(link.frames[0].begin() + 8, link.frames[0].begin() + 21),
            (std::vector<uint8_t>{0, 192, 168, 7, 20, 255, 255, 0, 0, 192, 168, 0, 1}));
  EXPECT_FALSE(S().Connected());
}

TEST_F(NetworkConfigTest, OfflineOrWhileAReplyIsAwaitedUpdateDoesNothing) {
  form->RBTCP()->click();
  form->Sender().SetTransport(&link);
  // Offline the click neither asks nor starts a connect.
  ClickUpdate();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(form->LinkBtn()->text(), "Connect");
  EXPECT_FALSE(form->Connection().TcpOpen()) << "no connect starts";
  EXPECT_FALSE(S().Connected());

  ConnectTcp();
  // A nonzero ConversationStep marks a reply as awaited, and Update then does nothing and stays
  // connected.
  S().ConversationStep = 1003;
  ClickUpdate();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(link.frames.empty());
  EXPECT_TRUE(S().Connected());
}

}  // namespace
}  // namespace lumera
