// A box that is present but cannot be opened: the operator hears why, once,
// with the fix.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <cerrno>
#include <memory>

#include "app/connection_controller.h"
#include "app/main_form.h"
#include "link/box_usb_ids.h"
#include "link/hid_link.h"
#include "support/fake_hid_backend.h"
#include "support/fake_message_boxes.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

// One 64-byte report each way, no report ids.
const std::vector<uint8_t> kVendor64Descriptor = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};

// Two devices share the box vendor id but differ in product id. Tests give them open errors by
// path.
const HidDeviceInfo kBox{"/dev/hidraw5", kBoxVendorId, 0xF002};
const HidDeviceInfo kOtherBox{"/dev/hidraw9", kBoxVendorId, 0xF003};

class UsbAccessTest : public ::testing::Test {
 protected:
  // The backend pointer is kept before ownership moves to the connection controller, so tests can
  // change the device list and open errors later. messages.shown is cleared so only messages
  // caused by Plug are counted.
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    hid = std::make_shared<test::FakeHidState>();
    hid->descriptor = kVendor64Descriptor;
    auto backend = std::make_unique<test::FakeHidBackend>(hid);
    devices = backend.get();
    form->Connection().SetHidBackend(std::move(backend));
    messages.shown.clear();
  }
  // Plugs in (or out) devices and lets the tool see the change.
  void Plug(std::vector<HidDeviceInfo> present) {
    devices->devices = std::move(present);
    form->Connection().HidCtlDeviceChange();
  }
  // Counts every message box shown so far, of any kind.
  std::size_t Told() const { return messages.shown.size(); }

  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  std::shared_ptr<test::FakeHidState> hid;
  test::FakeHidBackend* devices = nullptr;
};

// EACCES gives one warning naming the path and the udev fix, and Connect is disabled. The message
// is not repeated while the box stays plugged in, but a replug without the fix tells again. Once
// opening works, a replug enables Connect silently, and connecting adds no message.
TEST_F(UsbAccessTest, ABoxWithoutPermissionIsExplainedOnceWithTheFixAndConnectStaysDisabled) {
  devices->openErrors[kBox.path] = EACCES;
  Plug({kBox});
  ASSERT_EQ(Told(), 1u);
  EXPECT_EQ(messages.shown[0].kind, "warning");
  const QString text = messages.shown[0].text;
  EXPECT_TRUE(text.contains("/dev/hidraw5")) << text.toStdString();
  EXPECT_TRUE(text.contains("may not open")) << text.toStdString();
  EXPECT_TRUE(text.contains("lumera-control package")) << text.toStdString();
  EXPECT_TRUE(text.contains("/etc/udev/rules.d/")) << text.toStdString();
  EXPECT_TRUE(text.contains("unplug the box and plug it in again")) << text.toStdString();
  EXPECT_FALSE(form->LinkBtn()->isEnabled());

  // Other devices come and go: nothing new to say.
  Plug({{"/dev/hidraw1", 0x046D, 0xC52B}, kBox});
  EXPECT_EQ(Told(), 1u);
  EXPECT_FALSE(form->LinkBtn()->isEnabled());
  // Replugged without the fix: told again.
  Plug({});
  Plug({kBox});
  EXPECT_EQ(Told(), 2u);
  // With the rule in place, the replugged box is ready and nothing is said.
  devices->openErrors.clear();
  Plug({});
  Plug({kBox});
  EXPECT_EQ(Told(), 2u);
  EXPECT_TRUE(form->LinkBtn()->isEnabled());
  form->LinkBtn()->click();
  EXPECT_TRUE(form->Session().Connected());
  EXPECT_EQ(Told(), 2u);
}

// EBUSY gets its own wording without the permission text and leaves Connect enabled. Pressing
// Connect while the box is busy shows the same text again as an error and stays disconnected;
// after the error clears, a second press connects.
TEST_F(UsbAccessTest, ABoxHeldByAnotherProgramIsExplainedApartAndCanBeTriedAgain) {
  devices->openErrors[kBox.path] = EBUSY;
  Plug({kBox});
  ASSERT_EQ(Told(), 1u);
  const QString text = messages.shown[0].text;
  EXPECT_TRUE(text.contains("/dev/hidraw5")) << text.toStdString();
  EXPECT_TRUE(text.contains("another program is using it")) << text.toStdString();
  EXPECT_FALSE(text.contains("may not open")) << text.toStdString();
  ASSERT_TRUE(form->LinkBtn()->isEnabled()) << "the box may be free by the time Connect is pressed";

  form->LinkBtn()->click();
  ASSERT_EQ(Told(), 2u);
  EXPECT_EQ(messages.shown[1].kind, "error");
  EXPECT_EQ(messages.shown[1].text, text);
  EXPECT_FALSE(form->Session().Connected());
  EXPECT_EQ(form->LinkBtn()->text(), "Connect");

  devices->openErrors.clear();
  form->LinkBtn()->click();
  EXPECT_TRUE(form->Session().Connected());
}

// With one box refusing (EPERM) and another opening, the opening one is remembered and nothing is
// said. While TCP is chosen, a refusing box stays silent. Choosing USB again brings the message
// and disables Connect.
TEST_F(UsbAccessTest, AnotherBoxThatOpensWinsAndTcpIsNeverInterrupted) {
  devices->openErrors[kBox.path] = EPERM;
  Plug({kBox, kOtherBox});
  EXPECT_EQ(Told(), 0u);
  EXPECT_TRUE(form->LinkBtn()->isEnabled());
  EXPECT_EQ(form->Connection().RememberedProductId(), kOtherBox.productId);

  Plug({});
  form->RBTCP()->click();
  Plug({kBox});
  EXPECT_EQ(Told(), 0u) << "nothing to say while TCP is chosen";
  form->RBUSB()->click();
  EXPECT_EQ(Told(), 1u);
  EXPECT_FALSE(form->LinkBtn()->isEnabled());
}

// Only the permission and busy codes produce text. Zero and other errors such as ENOENT or EIO
// give an empty string.
TEST(HidOpenProblem, OnlyPermissionAndBusyAreExplained) {
  EXPECT_FALSE(HidOpenProblem("/dev/hidraw0", EACCES).isEmpty());
  EXPECT_FALSE(HidOpenProblem("/dev/hidraw0", EPERM).isEmpty());
  EXPECT_FALSE(HidOpenProblem("/dev/hidraw0", EBUSY).isEmpty());
  for (int other : {0, ENOENT, ENODEV, EIO}) EXPECT_TRUE(HidOpenProblem("/dev/x", other).isEmpty());
}

}  // namespace
}  // namespace lumera
