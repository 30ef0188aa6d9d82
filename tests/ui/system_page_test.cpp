/*
 * Drives the system page of the main form with real clicks and drags on a shown window. Each test
 * checks what a control asks, which frames reach the fake link and how the shared session state
 * S() changes. Model and Connect pick a family and open the link, and messages.answers scripts the
 * confirmation replies in order; as the second clicks show, boxes are accepted once the script is
 * used up. SpoilImage, WithDefaults and QuietStatusReply build the states the tests compare
 * against. Tests that reuse the fixture across cases clear link.frames, messages.shown, LinkFlags
 * and ConversationStep between steps.
 */
#include "persistence/system_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

#include "app/connection_controller.h"
#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "conversation/reply_watchdog.h"
#include "dialogs/wait_form.h"
#include "link/frame_codes.h"
#include "support/form_test.h"
#include "support/scroll_thumb.h"

namespace lumera {
namespace {

// Model bytes passed to Model(). The tests rely only on kFamilyM4 lacking profiles six to ten and
// on kFamilyG3 sending no overlays exchange when a page is shown.
constexpr uint8_t kFamilyU4 = 0x14;
constexpr uint8_t kFamilyM4 = 0x24;
constexpr uint8_t kFamilyG3 = 0x03;

class SystemPageTest : public test::FormTest {
 protected:
  // The page comes from the form's handler table, so a failed cast means the system tab has
  // another handler. processEvents lets the show and the tab change settle before any click,
  // because Click requires visible buttons.
  void SetUp() override {
    FormTest::SetUp();
    page = dynamic_cast<SystemPage*>(form->PageHandler(kPageSystem));
    ASSERT_NE(page, nullptr);
    form->show();
    form->PCMain()->setCurrentIndex(kPageSystem);
    QApplication::processEvents();
  }
  void Click(QPushButton* button) {
    // A hidden button fails the test here instead of taking a click the operator could not make.
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Frame bytes past the command are zero: every frame here is built in a
  // cleared buffer.
  void ExpectCommandFrame(std::size_t i, uint32_t code, const std::string& command) {
    // The scan starts at byte 20, where the twelve-character commands checked here are taken to
    // have ended. Earlier bytes are covered by the code and command checks.
    ASSERT_LT(i, link.frames.size());
    EXPECT_EQ(link.Code(i), code);
    EXPECT_EQ(link.Command(i), command);
    for (std::size_t b = 20; b < link.frames[i].size(); ++b)
      if (link.frames[i][b] != 0) ADD_FAILURE() << "frame byte " << b << " not cleared";
  }
  // Every byte of the four windows' blocks differs from the defaults.
  void SpoilImage() {
    // 0xA5 is the marker that later checks read at byte 0 of PictureSettings entry 1 to tell
    // whether a reset ran.
    for (auto* block : {S().Image.PictureSettings.Data(), S().Image.WallSettings.Data()})
      for (std::size_t i = 0; i < 48; ++i) block[i] = 0xA5;
    S().Image.WindowSetup.Entry(2)[3] = 0xA5;
  }
  // What the reset buttons leave: the defaults of all four windows over
  // the image as it was.
  SettingsImage WithDefaults() {
    // Works on a copy, so the live image is untouched. Comparing the copy with S().Image after a
    // click shows the page applied the same per-window reset to every window and changed nothing
    // else. The tool states the reset also fills are thrown away.
    SettingsImage image = S().Image;
    std::array<WindowToolState, kWindows> tools{};
    for (unsigned w = 0; w < kWindows; ++w) ResetWindowDefaults(image, tools, w);
    return image;
  }
  // A status reply that reports the box as the image has it.
  std::vector<uint8_t> QuietStatusReply() {
    // 512 zeroed bytes hold the magic and the read-status code, then three 128-byte blocks at
    // offsets 8, 136 and 264. The image is echoed back, so handling this reply should find nothing
    // changed.
    std::vector<uint8_t> reply(512, 0);
    WriteU32(reply.data(), ReplyMagic);
    WriteU32(reply.data() + 4, FrameCode::ReadStatus);
    std::memcpy(reply.data() + 8, S().Image.InputInfo.Data(), 128);
    std::memcpy(reply.data() + 136, S().Image.WindowSetup.Data(), 128);
    std::memcpy(reply.data() + 264, S().Image.InputExtra.Data(), 128);
    return reply;
  }
  void ExpectAsked(const QString& text, const QString& title, MessageIcon icon, const char* kind) {
    // Requires exactly one shown box, so callers clear messages.shown before a second click.
    ASSERT_EQ(messages.shown.size(), 1u);
    const auto& m = messages.shown[0];
    EXPECT_TRUE(m.titled);
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, title);
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.kind, kind);
  }
  // Drags the thumb of a bar pixel by pixel until it shows the target, then
  // releases it, as a mouse would.
  void DragTo(TScrollBarEx* bar, int target) {
    const QRect thumb = test::ScrollThumb(bar);
    ASSERT_TRUE(thumb.isValid());
    QPoint at = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    // The direction is chosen once. The 400-step cap stops a bar that never reaches the target
    // from looping forever, and the assert after the release then fails.
    const int dir = target > bar->value() ? 1 : -1;
    for (int i = 0; i < 400 && bar->value() != target; ++i) {
      at += QPoint(dir, 0);
      QTest::mouseMove(bar, at);
      // The readout must follow the bar on every pixel of the drag, before any release.
      EXPECT_EQ(page->STBoxID()->text(), QString::number(bar->value()));
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    ASSERT_EQ(bar->value(), target);
  }

  SystemPage* page = nullptr;
};

// Both profile groups must lie wholly left of whichever of the network and microcode groups starts
// first. Each button shows a one-based label but carries a zero-based Tag: BtnLdPF3 shows 3 and
// has Tag 2.
TEST_F(SystemPageTest, ControlsSitLeftOfTheEthernetAndMicrocodeGroups) {
  const struct {
    const char* group;
    const char* title;
    const char* prefix;
    const char* accessible;
  } groups[] = {{"TntGroupBox12", "Load Profile", "BtnLdPF", "Load profile"},
                {"TntGroupBox13", "Save Profile", "BtnSvPF", "Save profile"}};
  const int right = std::min(form->findChild<QGroupBox*>("GBNet")->x(),
                             form->findChild<QGroupBox*>("GroupBox1")->x());
  for (const auto& g : groups) {
    auto* group = form->findChild<QGroupBox*>(g.group);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), g.title);
    EXPECT_LT(group->geometry().right(), right);
    for (int tag = 0; tag < 10; ++tag) {
      auto* b = group->findChild<QPushButton*>(QString("%1%2").arg(g.prefix).arg(tag + 1));
      ASSERT_NE(b, nullptr) << g.prefix << tag + 1;
      EXPECT_EQ(b->text(), QString::number(tag + 1));
      EXPECT_EQ(b->property("Tag").toInt(), tag);
      EXPECT_EQ(b->accessibleName(), QString("%1 %2").arg(g.accessible).arg(tag + 1));
    }
  }
  EXPECT_EQ(page->BtnAllReset()->text(), "All Reset");
  EXPECT_EQ(page->BtnReboot()->text(), "Reboot");
  EXPECT_EQ(page->FRstBtn()->text(), "Do Factory Reset");
  EXPECT_EQ(form->findChild<QGroupBox*>("TntGroupBox5")->title(), "Box ID");
  EXPECT_EQ(page->SBBoxID()->minimum(), 0);
  EXPECT_EQ(page->SBBoxID()->maximum(), 99);
  EXPECT_EQ(page->STBoxID()->text(), "0");
  for (QWidget* w : std::initializer_list<QWidget*>{page->BtnAllReset(), page->BtnReboot(),
                                                    page->FRstBtn(), page->SBBoxID()}) {
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    EXPECT_LT(w->geometry().right(), right) << w->objectName().toStdString();
  }
}

TEST_F(SystemPageTest, ProfilesSixToTenExistOnEveryFamilyButM) {
  // kFamilyM4 appears again after kFamilyU4, so switching back must disable buttons six to ten
  // again. For example, tag 7 is disabled on M4 and enabled on U4.
  for (uint8_t model : {kFamilyM4, kFamilyU4, kFamilyM4, kFamilyG3}) {
    Model(model);
    for (int tag = 0; tag < 10; ++tag) {
      const bool enabled = tag < 5 || model != kFamilyM4;
      EXPECT_EQ(page->LoadButton(tag)->isEnabled(), enabled) << int(model) << " " << tag;
      EXPECT_EQ(page->SaveButton(tag)->isEnabled(), enabled) << int(model) << " " << tag;
    }
  }
}

// The first answer cancels, so nothing is sent and no step starts. The second box is accepted by
// default. Button index 9 is profile ten, yet the command carries 009, the zero-based tag.
TEST_F(SystemPageTest, LoadProfileTenAsksThenReloadsTheBoxBehindTheWaitDialog) {
  Model(kFamilyU4);
  Connect();
  messages.answers = {false};
  Click(page->LoadButton(9));
  ExpectAsked("Do you want to load profile ?", "Load Profile", MessageIcon::Question, "okcancel");
  EXPECT_TRUE(link.frames.empty()) << "Cancel sends nothing";
  EXPECT_EQ(S().ConversationStep, 0u);

  messages.shown.clear();
  Click(page->LoadButton(9));
  ExpectAsked("Do you want to load profile ?", "Load Profile", MessageIcon::Question, "okcancel");
  ASSERT_EQ(link.frames.size(), 1u);
  ExpectCommandFrame(0, FrameCode::LoadProfile, "s00PFA+009\r\n");
  // Accepting starts step 2011, shows the wait dialog, sets the status timer to 4000 ms and arms
  // the watchdog.
  EXPECT_EQ(S().ConversationStep, 2011u);
  EXPECT_TRUE(form->WaitForm()->isVisible());
  EXPECT_EQ(form->TmrStatus()->interval(), 4000);
  EXPECT_TRUE(form->Watchdog()->Armed());
}

TEST_F(SystemPageTest, SaveProfileOneSendsAndAwaitsNothing) {
  Connect();
  // The first box is cancelled and the second accepted. Saving then sends a plain SendCommand
  // frame and leaves the step at 0 with no wait dialog, so no reply is awaited.
  messages.answers = {false, true};
  Click(page->SaveButton(0));
  EXPECT_TRUE(link.frames.empty());
  Click(page->SaveButton(0));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "Do you want to save profile ?");
  EXPECT_EQ(messages.shown[1].title, "Save Profile");
  EXPECT_EQ(messages.shown[1].icon, MessageIcon::Question);
  EXPECT_EQ(messages.shown[1].kind, "okcancel");
  ASSERT_EQ(link.frames.size(), 1u);
  ExpectCommandFrame(0, FrameCode::SendCommand, "s00PFV+000\r\n");
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_FALSE(form->WaitForm()->isVisible());
}

// All Reset asks with a yes/no information box and an empty title, and No keeps the spoiled image.
// Yes sends RXT+001 as a ProfileCommand frame and resets the image exactly to WithDefaults. It
// then waits on step 2011 with a progress bar whose maximum is 110.
TEST_F(SystemPageTest, AllResetReturnsTheImageToItsDefaultsAndReloadsTheBox) {
  Model(kFamilyU4);
  Connect();
  SpoilImage();
  const SettingsImage reset = WithDefaults();
  messages.answers = {false};
  Click(page->BtnAllReset());
  ExpectAsked("Do you want to do all reset?", "", MessageIcon::Information, "yesno");
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().Image.PictureSettings.Entry(1)[0], 0xA5) << "No keeps the image";

  messages.shown.clear();
  Click(page->BtnAllReset());
  ASSERT_EQ(link.frames.size(), 1u);
  ExpectCommandFrame(0, FrameCode::ProfileCommand, "s00RXT+001\r\n");
  EXPECT_TRUE(S().Image == reset);
  EXPECT_EQ(S().ConversationStep, 2011u);
  EXPECT_TRUE(form->WaitForm()->isVisible());
  EXPECT_EQ(form->WaitForm()->PBProgress()->maximum(), 110);
}

// No answer is scripted, so the box is accepted. The image already equals the defaults when the
// click returns, before any reply, and step 2037 is left waiting.
TEST_F(SystemPageTest, FactoryResetResetsTheImageFirstAndAwaitsItsStep) {
  Connect();
  SpoilImage();
  const SettingsImage reset = WithDefaults();
  Click(page->FRstBtn());
  ExpectAsked("Do you want to do Factory reset?", "", MessageIcon::Information, "yesno");
  ASSERT_EQ(link.frames.size(), 1u);
  ExpectCommandFrame(0, FrameCode::FactoryReset, "s00VKY+250\r\n");
  EXPECT_TRUE(S().Image == reset);
  EXPECT_EQ(S().ConversationStep, 2037u);
}

// Over USB the reboot frame carries no command, as every byte from 8 on is zero; Restarting is set
// and the session stays connected. Over TCP the same click sends only the reboot frame and drops
// the link.
TEST_F(SystemPageTest, RebootOverUsbStaysConnectedOverTcpDisconnectsWithoutPatternsOff) {
  Model(kFamilyU4);
  Connect();
  Click(page->BtnReboot());
  ExpectAsked("Do you want to reboot system?", "", MessageIcon::Information, "yesno");
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::Reboot);
  for (std::size_t b = 8; b < link.frames[0].size(); ++b) ASSERT_EQ(link.frames[0][b], 0);
  EXPECT_TRUE(S().Has(LinkFlag::Restarting));
  EXPECT_TRUE(S().Connected());

  form->RBTCP()->click();
  // Clearing LinkFlags removes the Restarting flag left by the USB reboot, so the TCP connect
  // starts clean.
  S().LinkFlags = 0;
  Connect();
  link.frames.clear();
  messages.shown.clear();
  Click(page->BtnReboot());
  EXPECT_EQ(link.Codes(), std::vector<uint32_t>{FrameCode::Reboot});
  EXPECT_FALSE(S().Connected());
  EXPECT_EQ(form->LinkBtn()->text(), "Connect");
}

TEST_F(SystemPageTest, OfflineTheBoxWideButtonsAskNothingAndTheProfilesLeaveNoStep) {
  Model(kFamilyU4);
  // Only the transport is set and Connect is not called, so the session is offline.
  form->Sender().SetTransport(&link);
  for (QPushButton* b : {page->BtnAllReset(), page->BtnReboot(), page->FRstBtn()}) Click(b);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(link.frames.empty());
  EXPECT_FALSE(S().Has(LinkFlag::Restarting));

  // A profile asks even offline; nothing goes out and no reload is left
  // waiting, so the setting-file buttons work afterwards.
  Click(page->LoadButton(2));
  Click(page->SaveButton(2));
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_FALSE(form->WaitForm()->isVisible());
  EXPECT_TRUE(form->isEnabled());
}

// Step 1002 stands for a reply being awaited. Every button and a user move of the box id bar are
// refused without a box or a frame. The bar returns to the stored id 7 and the readout matches it.
TEST_F(SystemPageTest, WhileAReplyIsAwaitedNothingAsksOrSends) {
  Model(kFamilyU4);
  Connect();
  S().ConversationStep = 1002;
  S().Image.WindowSetup.Entry(0)[0] = 7;
  for (QPushButton* b : {page->LoadButton(0), page->SaveButton(0), page->BtnAllReset(),
                         page->BtnReboot(), page->FRstBtn()})
    Click(b);
  // UserMove imitates an operator move, unlike setValue, which the page treats as a move by code.
  page->SBBoxID()->UserMove({30});
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 1002u);
  EXPECT_EQ(S().Image.WindowSetup.Entry(0)[0], 7);
  EXPECT_EQ(page->SBBoxID()->value(), 7) << "the bar shows the stored id again";
  EXPECT_EQ(page->STBoxID()->text(), "7");
}

// A status reply handled in the middle of the reload could start a re-read
// over it; the reload starts once the poll's answer is in.
TEST_F(SystemPageTest, AReloadStartsOnlyAfterTheOutstandingStatusReply) {
  Model(kFamilyU4);
  Connect();
  // The first status reply sets the remembered masks; the next one is quiet.
  const std::vector<uint8_t> status = QuietStatusReply();
  // Dispatching one reply first makes the next identical reply quiet. The step and the frames are
  // then reset so only the load's own frames are counted.
  form->DispatchReply(status.data(), status.size(), false);
  S().ConversationStep = 0;
  link.frames.clear();
  // StatusOutstanding marks a poll sent but not yet answered; the load click must wait for it.
  S().Set(LinkFlag::StatusOutstanding);
  bool handledFirst = false;
  // The timer fires while the click waits, when the form is disabled. handledFirst records that
  // this reply was handled before any frame went out.
  QTimer::singleShot(20, form.get(), [&] {
    EXPECT_FALSE(form->isEnabled()) << "the window waits with the box";
    form->DispatchReply(status.data(), status.size(), false);
    handledFirst = link.frames.empty();
  });
  Click(page->LoadButton(0));
  EXPECT_TRUE(handledFirst);
  EXPECT_FALSE(S().Has(LinkFlag::StatusOutstanding));
  ASSERT_FALSE(link.frames.empty());
  // The load frame must be the last one sent; the reply handling may have sent frames before it.
  EXPECT_EQ(link.Code(link.frames.size() - 1), FrameCode::LoadProfile);
  EXPECT_EQ(S().ConversationStep, 2011u);

  // A poll that is never answered: after a bounded wait the reset does not
  // start at all, and the window stays usable.
  form->CloseWaitDialog();
  S().ConversationStep = 0;
  link.frames.clear();
  // A 50 ms bound keeps the wait short. With the poll never answered, All Reset gives up: nothing
  // is sent, no step starts, the spoiled image is kept and the window stays enabled. A warning
  // follows as the second box, after the yes/no question.
  form->Connection().SetDisconnectWaitMs(50);
  S().Set(LinkFlag::StatusOutstanding);
  SpoilImage();
  messages.shown.clear();
  Click(page->BtnAllReset());
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(S().Image.PictureSettings.Entry(1)[0], 0xA5);
  EXPECT_TRUE(form->isEnabled());
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].kind, "warning");
  EXPECT_EQ(messages.shown[1].text, "The box is still busy. Nothing was sent; try again.");
}

// setValue from code sends nothing. The drag to 17 sends exactly one BID frame at the release, not
// one per pixel, with the value padded to three digits (17 becomes +017). Only WindowSetup entry 0
// stores it, and no reply is awaited.
TEST_F(SystemPageTest, ADragSendsOneBoxIdAtTheReleaseAndStoresIt) {
  Model(kFamilyG3);
  Connect();
  page->SBBoxID()->setValue(5);
  EXPECT_TRUE(link.frames.empty()) << "a position set by code sends nothing";
  DragTo(page->SBBoxID(), 17);
  ASSERT_EQ(link.frames.size(), 1u);
  ExpectCommandFrame(0, FrameCode::SendCommand, "s00BID+017\r\n");
  EXPECT_EQ(S().Image.WindowSetup.Entry(0)[0], 17);
  EXPECT_EQ(S().Image.WindowSetup.Entry(1)[0], 0) << "only the first record holds the id";
  EXPECT_EQ(page->STBoxID()->text(), "17");
  EXPECT_EQ(S().ConversationStep, 0u);
}

// Each case stores an id in WindowSetup entry 0 and sets the bar to 1. Connected, the bar shows
// the id clamped to 0..99 (150 goes to 99), while the readout shows the stored 150 and the image
// is not changed.
TEST_F(SystemPageTest, ShowingThePageShowsTheStoredIdAndTurnsOverlaysOffWhereThereAreAny) {
  const struct {
    uint8_t model;
    uint8_t storedId;
    int position;
    bool overlays;
  } cases[] = {{kFamilyU4, 42, 42, true}, {kFamilyM4, 3, 3, true}, {kFamilyG3, 150, 99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.model));
    Model(c.model);
    S().LinkFlags = 0;
    S().ConversationStep = 0;
    S().Image.WindowSetup.Entry(0)[0] = c.storedId;
    page->SBBoxID()->setValue(1);
    link.frames.clear();
    page->Show();
    EXPECT_EQ(page->SBBoxID()->value(), 1) << "offline the page load does nothing";

    Connect();
    S().ConversationStep = 2024;  // the end of a window switch
    page->Show();
    EXPECT_EQ(page->SBBoxID()->value(), c.position);
    EXPECT_EQ(page->STBoxID()->text(), QString::number(c.storedId));
    EXPECT_EQ(S().Image.WindowSetup.Entry(0)[0], c.storedId) << "a load only shows";
    // Families with overlays send one PatternSelect frame with bytes 8 and 9 as checked and wait
    // on step 2020. kFamilyG3 sends nothing and leaves the step at 0.
    if (c.overlays) {
      ASSERT_EQ(link.frames.size(), 1u);
      EXPECT_EQ(link.Code(0), FrameCode::PatternSelect);
      EXPECT_EQ(link.frames[0][8], 0xA5);
      EXPECT_EQ(link.frames[0][9], 0x00);
      EXPECT_EQ(S().ConversationStep, 2020u);
    } else {
      EXPECT_TRUE(link.frames.empty());
      EXPECT_EQ(S().ConversationStep, 0u);
    }
  }
}

// No Show is called here; the change of tab alone must start the exchange. U4 sends one
// PatternSelect and waits on 2020, while G3 sends nothing.
TEST_F(SystemPageTest, TheFirmwarePageTurnsOverlaysOffWhenShown) {
  const struct {
    uint8_t model;
    std::vector<uint32_t> codes;
    uint32_t step;
  } cases[] = {{kFamilyU4, {FrameCode::PatternSelect}, 2020}, {kFamilyG3, {}, 0}};
  for (const auto& c : cases) {
    Model(c.model);
    form->PCMain()->setCurrentIndex(kPageInformation);
    Connect();
    S().ConversationStep = 0;
    link.frames.clear();
    form->PCMain()->setCurrentIndex(kPageFirmware);
    EXPECT_EQ(link.Codes(), c.codes);
    EXPECT_EQ(S().ConversationStep, c.step);
  }
}

}  // namespace
}  // namespace lumera
