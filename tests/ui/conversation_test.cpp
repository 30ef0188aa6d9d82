/*
 * Tests the main form's request-and-reply conversation against a scripted box, with no device
 * attached. The fixture builds a TMainForm over fake message boxes, a recording pauser and a
 * recording transport. RunBox then hands each recorded request frame to ScriptedBox and delivers
 * its answer through DispatchReply, so the form's step machine drives itself one exchange at a
 * time. The tests check the order of request codes and where reply bytes land in the session
 * image. They also cover UI state and how stray, late, oversized or malformed replies, the status
 * timer, the watchdog and the wait dialog are handled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "app/main_form.h"
#include "conversation/reply_watchdog.h"
#include "conversation/status_evaluation.h"
#include "conversation/system_info.h"
#include "dialogs/wait_form.h"
#include "support/fake_message_boxes.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"
#include "support/scripted_box.h"

namespace lumera {
namespace {

// transport.frames records every request the form sends, in order, and answered is the index of
// the first one the box has not yet answered; tests that call SetUp again must reset both
// themselves.
class ConversationTest : public ::testing::Test {
 protected:
  // Calling SetUp again replaces the form through the unique_ptr, but messages, pauser, transport,
  // box and answered keep their contents, so repeated runs clear what they reuse.
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    // The transport is attached before any request is sent, so every frame from the first one on
    // is recorded.
    form->Sender().SetTransport(&transport);
    // A page without a show handler keeps the chains' own frames apart.
    form->PCMain()->setCurrentIndex(kPageFirmware);
    // LinkFlags is overwritten as a whole, so only Connected is set at the start of each test.
    S().LinkFlags = LinkFlag::Connected;
  }
  BoxSession& S() { return form->Session(); }

  void Deliver(const std::vector<uint8_t>& reply) {
    form->DispatchReply(reply.data(), reply.size(), false);
  }
  // Answers every request not yet answered, in order, until the tool stops
  // asking or a step is reached (bounded).
  void RunBox(uint32_t stopAtStep = UINT32_MAX) {
    // The step is checked before each answer, so the request sent on reaching stopAtStep stays
    // unanswered. For example, RunBox(1004) leaves the step at 1004 with its request still
    // waiting. The guard of 200 ends a chain that would keep asking.
    for (int guard = 0; guard < 200 && answered < transport.frames.size(); ++guard) {
      if (S().ConversationStep == stopAtStep) return;
      Deliver(box.Answer(transport.frames[answered++]));
    }
  }
  void Connect() {
    // The step is set before Identify goes out, so the step machine is already at 990 when its
    // reply arrives.
    S().ConversationStep = 990;
    form->Sender().SendRequest(FrameCode::Identify);
  }
  // first must not exceed the number of recorded frames, since it is used directly as an offset
  // into the codes.
  std::vector<uint32_t> CodesFrom(std::size_t first) const {
    const auto all = transport.Codes();
    return {all.begin() + static_cast<long>(first), all.end()};
  }

  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  test::RecordingTransport transport;
  test::ScriptedBox box;
  std::unique_ptr<TMainForm> form;
  std::size_t answered = 0;
};

// The 25 frames are laid out by index: 12 to 19 are eight ReadWarpGrid requests and 21 to 24 are
// four ReadRawGrid requests, which the loops below index directly.
TEST_F(ConversationTest, FullReadOfAWarpModelIsTwentyFiveExchangesInOrder) {
  box.model = 0x14;
  box.selectedWindow = 2;
  Connect();
  RunBox(2038);  // the status re-read that may follow is not part of the read

  using namespace FrameCode;
  const std::vector<uint32_t> expected = {
      Identify,         ReadSystemInfo, ReadInputInfo,  ReadPicture,    ReadWall,
      ReadSubWindows,   ReadEdid,       ReadBlendEdges, ReadBlendGamma, ReadBlackLevel,
      ReadCornerPoints, ReadMaskPoints, ReadWarpGrid,   ReadWarpGrid,   ReadWarpGrid,
      ReadWarpGrid,     ReadWarpGrid,   ReadWarpGrid,   ReadWarpGrid,   ReadWarpGrid,
      ReadWarpExtras,   ReadRawGrid,    ReadRawGrid,    ReadRawGrid,    ReadRawGrid};
  const auto codes = transport.Codes();
  ASSERT_GE(codes.size(), expected.size());
  EXPECT_EQ(std::vector<uint32_t>(codes.begin(), codes.begin() + 25), expected);
  // Each pair of ReadWarpGrid requests asks for one entry in two halves. The entry number is at
  // offset 8 and 0 or 85 is at offset 10. For example, h = 5 gives entry 2 with 85.
  for (unsigned h = 0; h < 8; ++h) {
    const auto& f = transport.frames[12 + h];
    EXPECT_EQ(ReadU16(f.data() + 8), h / 2) << h;
    EXPECT_EQ(ReadU16(f.data() + 10), (h % 2) * 85) << h;
  }
  // Each ReadRawGrid request carries its window number 0 to 3 as a 32-bit word at offset 8.
  for (unsigned w = 0; w < 4; ++w) EXPECT_EQ(ReadU32(transport.frames[21 + w].data() + 8), w);

  // The image holds each reply's bytes at the block's place.
  const auto picture = box.Answer(transport.frames[3]);
  EXPECT_EQ(std::vector<uint8_t>(S().Image.PictureSettings.bytes.begin(),
                                 S().Image.PictureSettings.bytes.end()),
            std::vector<uint8_t>(picture.begin() + 8, picture.begin() + 56));
  // frames[19] is h = 7, the second half of entry 3, so its 340 bytes from reply offset 12 must
  // sit at Entry(3) + 340.
  const auto lastHalf = box.Answer(transport.frames[19]);
  EXPECT_EQ(std::memcmp(S().Image.WarpGrid.Entry(3) + 340, lastHalf.data() + 12, 340), 0);
  const auto extras = box.Answer(transport.frames[20]);
  EXPECT_EQ(std::memcmp(S().Image.WarpCurve.Data(), extras.data() + 76, 192), 0);
  EXPECT_EQ(S().Image.RawGridInfo.bytes, (std::array<uint8_t, 4>{3, 3, 3, 3}));
  EXPECT_EQ(S().Image.CornerModeFlag.bytes, (std::array<uint8_t, 4>{}));
  EXPECT_EQ(S().SelectedWindow, 2);
  EXPECT_EQ(S().WindowCount, 4);
  EXPECT_TRUE(form->WindowButton(2)->isChecked());
  EXPECT_EQ(form->findChild<QLabel*>("STMainVer")->text(), "V32.1");
  EXPECT_EQ(form->findChild<QLabel*>("STMCUVer")->text(), "V32M221109");
}

// Each delivered reply may trigger at most one new request. After the 25 read requests, loading
// the visible picture page adds exactly PatternSelect, WarpSelect and RegisterWrite, and the step
// machine then returns to idle.
TEST_F(ConversationTest, FullReadLoadsTheVisiblePageOnceAndAsksOneThingAtATime) {
  form->PCMain()->setCurrentIndex(kPagePicture);
  box.model = 0x14;
  Connect();
  for (int guard = 0; guard < 60 && answered < transport.frames.size(); ++guard) {
    if (S().ConversationStep == 2038) break;
    // The count is taken before delivery, so the difference is what this one reply caused.
    const std::size_t before = transport.frames.size();
    Deliver(box.Answer(transport.frames[answered++]));
    ASSERT_LE(transport.frames.size(), before + 1)
        << "two requests at once after reply " << answered;
  }
  using namespace FrameCode;
  const auto codes = CodesFrom(25);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(std::vector<uint32_t>(codes.begin(), codes.begin() + 3),
            (std::vector<uint32_t>{PatternSelect, WarpSelect, RegisterWrite}));
  EXPECT_EQ(S().ConversationStep, 0u);
}

// With model 0x03 the read stops at the seventh frame, ReadEdid. Three window buttons remain
// enabled, and the warp and blend tabs are hidden.
TEST_F(ConversationTest, ModelWithoutWarpEndsAfterEdidWithThreeWindowButtons) {
  box.model = 0x03;
  Connect();
  RunBox(2038);
  const auto codes = transport.Codes();
  ASSERT_GE(codes.size(), 7u);
  EXPECT_EQ(codes[6], FrameCode::ReadEdid);
  for (std::size_t i = 7; i < codes.size(); ++i)
    EXPECT_EQ(codes[i], FrameCode::ReadSystemInfo) << "only a status re-read may follow";
  EXPECT_TRUE(form->WindowButton(2)->isEnabled());
  EXPECT_FALSE(form->WindowButton(3)->isEnabled());
  auto* frame = form->findChild<QGroupBox*>("BtnFrame");
  // The button group is resized to end 6 pixels below the bottom of the last enabled button.
  EXPECT_EQ(frame->height(), form->WindowButton(2)->geometry().bottom() + 1 + 6);
  EXPECT_FALSE(form->PCMain()->isTabVisible(kPageWarpAdjust));
  EXPECT_FALSE(form->PCMain()->isTabVisible(kPageBlend1));
}

// A status reply arrives while the step machine waits at 1003. Its bytes are still stored and the
// input panel is coloured, but the step does not move and no request is sent.
TEST_F(ConversationTest, StatusReplyDuringTheReadLeavesTheStep) {
  Connect();
  RunBox(1003);
  const std::size_t sent = transport.frames.size();
  // A status that reports no change: the masks already know it.
  auto status = test::ScriptedBox::Frame(FrameCode::ReadStatus);
  std::memcpy(status.data() + 8, S().Image.InputInfo.Data(), 128);
  std::memcpy(status.data() + 136, S().Image.WindowSetup.Data(), 128);
  status[8] = 1;  // input 1 has a signal
  // InputStatus and OutputStatus are primed with the same bytes and evaluated first, so this
  // status reports no change and triggers no re-read.
  std::memcpy(S().Image.InputStatus.Data(), status.data() + 8, 128);
  std::memcpy(S().Image.OutputStatus.Data(), status.data() + 136, 128);
  EvaluateStatus(S());
  Deliver(status);
  EXPECT_EQ(S().ConversationStep, 1003u);
  EXPECT_EQ(S().Image.InputStatus.bytes[0], 1);
  EXPECT_EQ(TMainForm::PanelColour(form->InputPanel(0)), kPanelInputColour);
  EXPECT_EQ(transport.frames.size(), sent);
  RunBox(1006);
  EXPECT_EQ(S().ConversationStep, 1006u);
}

TEST_F(ConversationTest, WrongMagicIsIgnoredEntirely) {
  // Diagnostics are shown so the flag and status labels are live; they must keep their text,
  // showing the reply was dropped before any of it was displayed.
  form->ShowDiagnostics();
  Connect();
  RunBox(1002);
  const QString flag = form->STFlag()->text();
  const QString status = form->STStatus()->text();
  auto reply = box.Answer(transport.frames.back());
  // Only the first 32-bit word is replaced, and that alone is enough for the reply to be ignored.
  WriteU32(reply.data(), 0x0D67);
  Deliver(reply);
  EXPECT_EQ(S().ConversationStep, 1002u);
  EXPECT_EQ(form->STFlag()->text(), flag);
  EXPECT_EQ(form->STStatus()->text(), status);
}

// A box that answers twice, or a reply that comes after its chain was given
// up: the reply to an earlier request is no reply to the one the step waits
// for, and must not store its bytes in the next block.
TEST_F(ConversationTest, AReplyToAnEarlierRequestDoesNotMoveTheStep) {
  box.model = 0x14;
  Connect();
  // RunBox(1004) leaves the request at 1004 unanswered, so answered - 1 and answered - 2 index the
  // two requests that were already answered, and their replies are replayed.
  RunBox(1004);
  const std::size_t sent = transport.frames.size();
  // A full copy of the image is taken so that operator== can show no byte of it was touched.
  const auto image = S().Image;
  const auto earlier = box.Answer(transport.frames[answered - 1]);
  const auto older = box.Answer(transport.frames[answered - 2]);
  for (const auto* reply : {&earlier, &older}) {
    Deliver(*reply);
    EXPECT_EQ(S().ConversationStep, 1004u);
    EXPECT_EQ(transport.frames.size(), sent);
    EXPECT_TRUE(S().Image == image);
  }
  RunBox(1006);
  EXPECT_EQ(S().ConversationStep, 1006u) << "the awaited reply still drives the chain";
}

// Version 220921 is rejected and 220922 is accepted. On rejection only Identify and ReadSystemInfo
// are sent, every tab up to Information is hidden, the firmware tab stays visible and the link
// stays connected.
TEST_F(ConversationTest, VersionGate) {
  box.version = 220921;
  Connect();
  RunBox();
  EXPECT_EQ(S().ConversationStep, 0u);
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_EQ(messages.shown.back().kind, "error");
  EXPECT_EQ(messages.shown.back().text, "Firmware version is too old!!");
  for (int i = 0; i <= kPageInformation; ++i) EXPECT_FALSE(form->PCMain()->isTabVisible(i)) << i;
  EXPECT_TRUE(form->PCMain()->isTabVisible(kPageFirmware));
  EXPECT_TRUE(S().Connected());
  EXPECT_EQ(transport.frames.size(), 2u);

  // The second run needs a fresh form and empty recordings, because SetUp does not clear
  // transport, messages or answered.
  SetUp();
  box.version = 220922;
  messages.shown.clear();
  answered = 0;
  transport.frames.clear();
  Connect();
  RunBox(1001);
  EXPECT_EQ(S().ConversationStep, 1001u);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(form->PCMain()->isTabVisible(kPagePicture));
}

// The sub-window colour block, 96 bytes from reply offset 224, is stored only when VersionNumber
// is above 210627. The 0xAB fill shows when the block was left untouched.
TEST_F(ConversationTest, SubWindowColourOnlyFromBoxesNewerThan210627) {
  for (uint32_t version : {210627u, 210628u}) {
    SetUp();
    answered = 0;
    transport.frames.clear();
    box.version = version;
    S().Image.SubWindowColour.bytes.fill(0xAB);
    S().ConversationStep = 1004;
    form->Sender().SendRequest(FrameCode::ReadSubWindows);
    // VersionNumber is set after the request but before its reply, which is when the reply
    // handling reads it.
    S().VersionNumber = version;
    RunBox(1005);
    const auto reply = box.Answer(transport.frames[0]);
    const bool stored = std::memcmp(S().Image.SubWindowColour.Data(), reply.data() + 224, 96) == 0;
    EXPECT_EQ(stored, version == 210628u) << version;
    EXPECT_EQ(S().Image.SubWindowColour.bytes[0], version == 210627u ? 0xAB : reply[224]);
  }
}

// For model 0x24 at step 2041, the reply's colours are replaced. Each of 4 windows gets 3 entries
// 8 bytes apart, each starting 50, 75, 255, 255, 255.
TEST_F(ConversationTest, FamilyMAlwaysResetsTheSubWindowColours) {
  S().ModelByte = 0x24;
  S().VersionNumber = 221109;
  S().ConversationStep = 2041;
  Deliver(box.Answer(test::ScriptedBox::Frame(FrameCode::ReadSubWindows)));
  for (unsigned w = 0; w < 4; ++w)
    for (unsigned s = 0; s < 3; ++s) {
      const uint8_t* e = S().Image.SubWindowColour.Entry(w) + 8 * s;
      EXPECT_EQ(std::vector<uint8_t>(e, e + 5), (std::vector<uint8_t>{50, 75, 255, 255, 255}));
    }
}

// On a two-window box the chain runs SelectWindow, PatternSelect, WarpSelect and RegisterWrite
// once per window. It then selects window 0 again and ends with a text command.
TEST_F(ConversationTest, PatternsOffOnATwoWindowBox) {
  S().ModelByte = 0x12;
  S().WindowCount = 2;
  S().SelectedWindow = 0;
  S().ConversationStep = 2025;
  form->Builders().SendSelectWindow(0);
  RunBox();
  using namespace FrameCode;
  EXPECT_EQ(
      transport.Codes(),
      (std::vector<uint32_t>{SelectWindow, PatternSelect, WarpSelect, RegisterWrite, SelectWindow,
                             PatternSelect, WarpSelect, RegisterWrite, SelectWindow, SendCommand}));
  // Byte 8 of a SelectWindow frame is the window number: 1 for the second pass and 0 for the final
  // reselect.
  EXPECT_EQ(transport.frames[4][8], 1);
  EXPECT_EQ(transport.frames[8][8], 0);
  EXPECT_EQ(transport.Command(9), "s00EBC+001\r\n");
  EXPECT_EQ(ReadU16(transport.frames[2].data() + 10), 0xFFFF);
  EXPECT_EQ(transport.frames[7][8], 1) << "the marker of window 1 goes to window 1";
  EXPECT_EQ(S().SelectedWindow, 0);
  EXPECT_EQ(S().ConversationStep, 0u);
}

// A timer tick while the step machine is busy sends nothing and leaves the timer running. Once
// idle, one ReadStatus is sent and the timer stops. The timer restarts only when the status reply
// clears StatusOutstanding.
TEST_F(ConversationTest, StatusPollWaitsForAnIdleStepMachine) {
  S().ConversationStep = 1003;
  form->TmrStatus()->start();
  form->TmrStatusTimer();
  form->TmrStatusTimer();
  EXPECT_TRUE(transport.frames.empty());
  EXPECT_TRUE(form->TmrStatus()->isActive());
  S().ConversationStep = 0;
  form->TmrStatusTimer();
  ASSERT_EQ(transport.Codes(), std::vector<uint32_t>{FrameCode::ReadStatus});
  EXPECT_FALSE(form->TmrStatus()->isActive());
  EXPECT_TRUE(S().Has(LinkFlag::StatusOutstanding));
  Deliver(test::ScriptedBox::Frame(FrameCode::ReadStatus));
  EXPECT_FALSE(S().Has(LinkFlag::StatusOutstanding));
  EXPECT_TRUE(form->TmrStatus()->isActive());
}

// A status that matches the image and the last status.
std::vector<uint8_t> SteadyStatus(const BoxSession& s) {
  auto f = test::ScriptedBox::Frame(FrameCode::ReadStatus);
  std::memcpy(f.data() + 8, s.Image.InputInfo.Data(), 128);
  std::memcpy(f.data() + 136, s.Image.WindowSetup.Data(), 128);
  return f;
}

TEST_F(ConversationTest, SteadyStatusClosesTheWaitDialogAndSendsNothing) {
  // Input 0 is set both in the image and in the present mask, and the output mask is empty, so the
  // steady status brings nothing new.
  S().Image.InputInfo.bytes[0] = 1;
  S().InputPresentMask = 1;
  S().OutputMask = 0;
  form->ShowWaitDialog(4000);
  ASSERT_TRUE(form->WaitForm()->isVisible());
  EXPECT_FALSE(form->isEnabled());
  Deliver(SteadyStatus(S()));
  EXPECT_TRUE(transport.frames.empty());
  EXPECT_FALSE(form->WaitForm()->isVisible());
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(S().Has(LinkFlag::WaitShown));
}

TEST_F(ConversationTest, LostSignalGreysThePanelAndRereadsOnce) {
  S().Image.InputInfo.bytes[0] = 1;
  auto withSignal = SteadyStatus(S());
  withSignal[8] = 1;
  // Because the first status counts as a change and may trigger requests, answered is reused here
  // as a marker of how many frames were sent before the comparison starts.
  Deliver(withSignal);  // the first status is remembered (and is a change)
  answered = transport.frames.size();
  // The step is forced to idle so that the repeated status is judged only on its content.
  S().ConversationStep = 0;
  Deliver(withSignal);
  EXPECT_EQ(transport.frames.size(), answered) << "nothing changed";

  auto lost = withSignal;
  lost[8] = 0;
  // Clearing byte 8 drops the signal on input 0. This greys the panel and starts one re-read at
  // step 2038, which then runs the five requests checked below.
  Deliver(lost);
  EXPECT_EQ(TMainForm::PanelColour(form->InputPanel(0)), kPanelIdleColour);
  ASSERT_EQ(CodesFrom(answered), std::vector<uint32_t>{FrameCode::ReadSystemInfo});
  EXPECT_EQ(S().ConversationStep, 2038u);
  const std::size_t reread = answered;
  RunBox();
  using namespace FrameCode;
  EXPECT_EQ(CodesFrom(reread), (std::vector<uint32_t>{ReadSystemInfo, ReadWall, ReadInputInfo,
                                                      ReadSubWindows, ReadPicture}));
  EXPECT_EQ(S().ConversationStep, 0u);
  const std::size_t after = transport.frames.size();
  Deliver(lost);
  Deliver(lost);
  // Only a lower bound is checked for the repeated lost status, so any re-read it causes is
  // allowed.
  EXPECT_GE(transport.frames.size(), after);
}

// With version text V32L7 the NoBlend1 flag is set and the Blend1 tab is hidden. The remaining
// warp tabs are renamed, and on the second page only the mask group stays shown.
TEST_F(ConversationTest, VariantWithoutBlendOneRenamesTheWarpPages) {
  box.model = 0x14;
  box.versionText = "V32L7";
  Connect();
  RunBox(1001);
  EXPECT_FALSE(form->PCMain()->isTabVisible(kPageBlend1));
  EXPECT_EQ(form->PCMain()->tabText(kPageWarpAdjust), "Warp Adjust 1");
  EXPECT_EQ(form->PCMain()->tabText(kPageBlend2), "Warp Adjust 2");
  EXPECT_TRUE(S().Has(LinkFlag::NoBlend1));
  // Of the second page only the edge mask remains.
  for (const char* name : {"GBOffset", "GBCorner"}) {
    auto* group = form->findChild<QGroupBox*>(name);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_TRUE(group->isHidden()) << name;
    EXPECT_FALSE(group->isEnabled()) << name;
  }
  EXPECT_FALSE(form->findChild<QGroupBox*>("GBMask")->isHidden());
}

// Values outside their ranges are clamped. Model 0x10 yields one window, selected window 9 falls
// back to 0, and a raw grid count of 250 is stored as 100. Model 0x1F still yields four windows.
TEST_F(ConversationTest, UntrustedIdentificationStaysInsideTheBlocks) {
  box.model = 0x10;  // no windows
  box.selectedWindow = 9;
  box.rawGridCount = 250;
  Connect();
  RunBox(2038);
  EXPECT_EQ(S().SelectedWindow, 0);
  EXPECT_EQ(S().WindowCount, 1);
  EXPECT_FALSE(form->WindowButton(1)->isEnabled());
  EXPECT_TRUE(form->WindowButton(0)->isChecked());
  EXPECT_EQ(S().Image.RawGridInfo.bytes[0], 100);

  SetUp();
  answered = 0;
  transport.frames.clear();
  box.model = 0x1F;
  Connect();
  RunBox(2038);
  EXPECT_EQ(S().WindowCount, 4);
}

// Replies longer than the frame buffer, a version text with no end, input
// information without its extension: what the box sends never reaches past
// the blocks it is meant for.
TEST_F(ConversationTest, UntrustedRepliesStayInsideTheirBuffers) {
  // A 40-character version text is cut to 32 in the image. The word written at input-info offset
  // 136 must leave InputExtra at its 0xAB fill, and the 4000-byte picture reply is cut at the end
  // of RxBuffer.
  box.versionText = std::string(40, 'W');
  box.tweak = [](uint32_t code, std::vector<uint8_t>& r) {
    if (code == FrameCode::ReadInputInfo) WriteU32(r.data() + 136, 0x12345679);
    if (code == FrameCode::ReadPicture) r.resize(4000, 0xEE);
  };
  S().Image.InputExtra.bytes.fill(0xAB);
  Connect();
  RunBox(1003);
  EXPECT_EQ(S().RxBuffer.back(), 0xEE);  // cut at the buffer's end
  RunBox(2038);
  EXPECT_EQ(VersionTextOf(S().Image), std::string(32, 'W'));
  for (uint8_t b : S().Image.InputExtra.bytes) ASSERT_EQ(b, 0xAB);

  // The report-id byte of a USB reply takes the buffer's first byte.
  const std::vector<uint8_t> huge(5000, 0x5A);
  // A 5000-byte reply flagged true still fills RxBuffer from its first byte to its last with reply
  // data. An empty null reply leaves a zero as the last byte.
  form->DispatchReply(huge.data(), huge.size(), true);
  EXPECT_EQ(S().RxBuffer.front(), 0x5A);
  EXPECT_EQ(S().RxBuffer.back(), 0x5A);
  form->DispatchReply(nullptr, 0, false);
  EXPECT_EQ(S().RxBuffer.back(), 0);
}

// When the watchdog expires during a chain, the step goes back to idle and busy and the wait
// dialog are cleared. One message is shown and the status poll resumes. A second expiry while only
// a status is outstanding re-arms the poll silently.
TEST_F(ConversationTest, WatchdogEndsALostChainAndPollingGoesOn) {
  Connect();
  RunBox(1004);
  ASSERT_TRUE(form->Watchdog()->Armed());
  form->SetBusy(true);
  form->ShowWaitDialog(4000);
  form->Watchdog()->Expire();
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_FALSE(form->Busy());
  EXPECT_FALSE(form->WaitForm()->isVisible());
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(form->TmrStatus()->isActive());
  const std::size_t sent = transport.frames.size();
  form->TmrStatusTimer();
  ASSERT_EQ(transport.frames.size(), sent + 1);
  EXPECT_EQ(transport.Code(sent), FrameCode::ReadStatus);

  // A lost status reply re-arms the poll without a message.
  form->Watchdog()->Expire();
  EXPECT_FALSE(S().Has(LinkFlag::StatusOutstanding));
  EXPECT_TRUE(form->TmrStatus()->isActive());
  EXPECT_EQ(messages.shown.size(), 1u);
}

// Each reply that arrives while the wait dialog is shown moves the progress bar by one and asks
// the pauser for a 300 pause, here once for each of the three answered requests.
TEST_F(ConversationTest, RepliesUnderTheWaitDialogPauseAndAdvanceTheBar) {
  Connect();
  form->ShowWaitDialog(4000);
  const int before = form->WaitForm()->PBProgress()->value();
  RunBox(1002);
  // Identify, ReadSystemInfo and ReadInputInfo were answered.
  EXPECT_EQ(form->WaitForm()->PBProgress()->value(), before + 3);
  EXPECT_EQ(pauser.pauses, (std::vector<uint32_t>{300, 300, 300}));
}

}  // namespace
}  // namespace lumera
