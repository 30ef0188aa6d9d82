/*
 * Drives a firmware download as a numbered chain of conversation steps. The Start button picks the
 * first step from the file kind, and each reply then runs RunFirmwareStep, which sends the next
 * frame and advances ConversationStep. Main images run 201-205, boot loaders alone run 230-233
 * (254-257 on the loader), combined files run 250-253 and then 202 onward, and multi-channel
 * boards run 300-304. While downloading, the tab bar and other controls are disabled, then
 * restored afterwards; a link reset or a watchdog end also finishes the download.
 */
#include "firmware/firmware_download.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "app/connection_controller.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "conversation/pauser.h"
#include "conversation/reply_watchdog.h"
#include "firmware/firmware_blocks.h"
#include "firmware/firmware_group.h"

namespace lumera {

namespace {

// First step of a multi-channel board download, run by BoardStep.
constexpr uint32_t kBoardQueryStep = 300;

QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

FirmwareDownload::FirmwareDownload(TMainForm& form, FirmwareGroup& group)
    : form_(form), group_(group), images_(group.Images()) {
  QObject::connect(group_.ProgBtn(), &QPushButton::clicked, group_.ProgBtn(),
                   [this] { ProgBtnClick(); });
  ConversationEngine& engine = form_.Engine();
  auto run = [this](uint32_t) { RunFirmwareStep(); };
  // The engine runs RunFirmwareStep for these ranges, which dispatches on the session's step.
  // 254-257 is not registered; on the loader, replies reach RunFirmwareStep through the loader
  // reply handler.
  engine.RegisterRange(201, 205, run);
  engine.RegisterRange(230, 233, run);
  engine.RegisterRange(250, 253, run);
  engine.RegisterRange(300, 304, run);
  form_.SetLoaderReplyHandler([this] { HandleLoaderReply(); });
  // A lost link or a box that stopped answering ends the download too.
  QObject::connect(&form_.Connection(), &ConnectionController::LinkReset, group_.ProgBtn(),
                   [this] { Finished(); });
  // The hook runs for every watchdog end, so it acts only while a download is in progress.
  form_.Watchdog()->AddEndHook([this] {
    if (!downloading_) return;
    EnableStart();
    Finished();
  });
}

bool FirmwareDownload::Loader() const {
  return form_.Session().LinkMode == LinkMode::FirmwareLoader;
}

// Every reply moves the chain one step; a download started while another
// exchange waits for its reply would take that reply for its own.
bool FirmwareDownload::Busy() const {
  const BoxSession& s = form_.Session();
  if (s.ConversationStep != 0) return true;
  const bool polled = s.LinkMode == LinkMode::Normal || s.LinkMode == LinkMode::SecondFamily;
  return polled && s.Has(LinkFlag::StatusOutstanding);
}

void FirmwareDownload::ProgBtnClick() {
  BoxSession& s = form_.Session();
  if (!s.Connected() || downloading_) return;
  if (Busy()) {
    form_.Messages().Warning(QStringLiteral("The box is busy; please try again."));
    return;
  }
  // An empty kind ends the click with nothing sent.
  const std::optional<FirmwareKind> kind = group_.CheckFirmwareFile(s.LinkMode);
  if (!kind) return;
  if (s.LinkMode == LinkMode::SecondLoader) {
    // This loader has no conversation the tool knows; starting would only
    // leave the button at "Downloading".
    form_.Messages().Warning(
        QStringLiteral("This loader cannot be updated by the tool; nothing was sent."));
    return;
  }
  // For example, a combined file sets the bar range to the boot image size and starts at 250;
  // BootOnly starts at 254 on the loader and 230 elsewhere.
  uint32_t first = 201;
  switch (*kind) {
    case FirmwareKind::MultiChannel:
      first = kBoardQueryStep;
      break;
    case FirmwareKind::Combined:
      group_.SetProgressRange(static_cast<int64_t>(images_.boot.size()));
      images_.bootPos = 0;
      first = 250;
      break;
    case FirmwareKind::BootOnly:
      first = Loader() ? 254 : 230;
      break;
    case FirmwareKind::Main:
      first = 201;
      break;
  }
  Begin(first);
}

void FirmwareDownload::Begin(uint32_t firstStep) {
  QPushButton* start = group_.ProgBtn();
  start->setEnabled(false);
  start->setText(QStringLiteral("Downloading"));
  group_.SetProgressColour(0);
  // The start tick is taken before the first frame, so ShowDone measures the whole download.
  downloadStartTick_ = static_cast<uint32_t>(form_.Pauses().NowMs());
  downloading_ = true;
  SetLocked(true);
  form_.Session().ConversationStep = firstStep;
  RunFirstStep();
}

void FirmwareDownload::RunFirstStep() {
  // In Normal mode the engine runs the step and reaches RunFirmwareStep through the registered
  // ranges; other modes call it directly.
  if (form_.Session().LinkMode == LinkMode::Normal)
    form_.Engine().RunStep();
  else
    RunFirmwareStep();
}

void FirmwareDownload::HandleLoaderReply() {
  RunFirmwareStep();
  form_.ShowStepReadouts();
}

// Returns false for a step outside the firmware ranges. 230-233 is taken only off the loader and
// 254-257 only on it.
bool FirmwareDownload::RunFirmwareStep() {
  const uint32_t step = form_.Session().ConversationStep;
  const bool loader = Loader();
  if (step >= 201 && step <= 205) {
    MainStep(step);
  } else if (!loader && step >= 230 && step <= 233) {
    BootOnlyStep(step, 230);
  } else if (step >= 250 && step <= 253) {
    CombinedBootStep(step);
  } else if (loader && step >= 254 && step <= 257) {
    BootOnlyStep(step, 254);
  } else if (step >= 300 && step <= 304) {
    BoardStep(step);
  } else {
    return false;
  }
  return true;
}

// The buffer is not cleared, so fields already set, such as the commit sum at byte 12, go out
// along with the size at byte 8. The step is set before SendFrame, so the observer reports the
// next step.
void FirmwareDownload::SendSized(uint32_t nextStep, uint32_t frameCode, std::size_t size) {
  BoxSession& s = form_.Session();
  FrameRef tx = s.TxFrame();
  tx.SetCode(frameCode);
  tx.SetU32(8, static_cast<uint32_t>(size));
  s.ConversationStep = nextStep;
  form_.Sender().SendFrame();
}

void FirmwareDownload::SendCommit(uint32_t nextStep) {
  // The sum is written before SendSized adds the code and size without clearing.
  form_.Session().TxFrame().SetU32(12, images_.ImageSum);
  SendSized(nextStep, FrameCode::FwMainCommit, images_.image.size());
}

void FirmwareDownload::BeginImage(uint32_t nextStep, uint32_t frameCode,
                                  const std::vector<uint8_t>& image, std::size_t& pos) {
  // Resets pos so the first block starts at offset 0.
  pos = 0;
  SendSized(nextStep, frameCode, image.size());
  group_.SetProgressPosition(0);
  group_.ShowPercent();
}

void FirmwareDownload::BlockStep(uint32_t frameCode, const std::vector<uint8_t>& image,
                                 std::size_t& pos, bool oneDecimal) {
  BoxSession& s = form_.Session();
  // The step advances only after the last block, so each reply sends the next block. For example,
  // a 600-byte image sends three blocks at 202, and the reply to the third runs 203.
  const bool last = FillImageBlock(s.TxBuffer, frameCode, image, pos);
  if (last) ++s.ConversationStep;
  form_.Sender().SendFrame();
  group_.ShowBlockProgress(static_cast<int64_t>(pos), oneDecimal);
}

void FirmwareDownload::MainStep(uint32_t step) {
  BoxSession& s = form_.Session();
  switch (step) {
    case 201:
      BeginImage(202, FrameCode::FwMainBegin, images_.image, images_.imagePos);
      break;
    case 202:
      BlockStep(FrameCode::FwMainBlock, images_.image, images_.imagePos, false);
      break;
    case 203:
      SendSized(204, FrameCode::FwMainEnd, images_.image.size());
      break;
    case 204: {
      // The box's 16-bit sum at reply byte 8 is compared with the low 16 bits of ImageSum.
      const uint16_t boxSum = s.RxFrame().U16(8);
      group_.ShowPercentText("100 %");
      group_.ProgressToMaximum();
      if (boxSum == (images_.ImageSum & 0xFFFF)) {
        SendCommit(205);
        if (Loader()) EnableStart();
      } else {
        Fail(Text(ProcessErrorText(boxSum)));
      }
      break;
    }
    // Off the loader, the box is told to reboot and the button is reset; on the loader, Start was
    // already re-enabled at 204.
    case 205:
      ShowDone();
      s.ConversationStep = 0;
      if (!Loader()) {
        Restart();
        group_.ProgBtn()->setText(QStringLiteral("Start"));
      }
      Finished();
      break;
    default:
      break;
  }
}

// A boot loader goes out the same way alone and as the first part of a
// combined file: Begin, its blocks, End. True at the reply to End, whose
// checksum the caller compares.
bool FirmwareDownload::BootStep(uint32_t phase, uint32_t first, const std::vector<uint8_t>& image,
                                std::size_t& pos) {
  // phase is the step minus the range's first step: 0 sends Begin, 1 sends the blocks (BlockStep
  // moves on after the last), 2 sends End, and 3 is the reply to End.
  switch (phase) {
    case 0:
      BeginImage(first + 1, FrameCode::FwBootBegin, image, pos);
      group_.SetProgressColour(kBootLoaderColourIndex);
      return false;
    case 1:
      BlockStep(FrameCode::FwBootBlock, image, pos, false);
      return false;
    case 2:
      SendSized(first + 3, FrameCode::FwBootEnd, image.size());
      return false;
    default:
      group_.ShowPercentText("100 %");
      group_.ProgressToMaximum();
      group_.ProgBtn()->setText(QStringLiteral("Start"));
      return true;
  }
}

// The boot-loader image alone: 230-233, or 254-257 on the loader.
void FirmwareDownload::BootOnlyStep(uint32_t step, uint32_t first) {
  if (!BootStep(step - first, first, images_.image, images_.imagePos)) return;
  BoxSession& s = form_.Session();
  const uint16_t boxSum = s.RxFrame().U16(8);
  if (boxSum != (images_.ImageSum & 0xFFFF)) {
    Fail(Text(ProcessErrorText(boxSum)));
    return;
  }
  ShowDone();
  s.ConversationStep = 0;
  Restart();
  Finished();
}

// The boot loader of a combined file (250-253); its main part follows at 202.
void FirmwareDownload::CombinedBootStep(uint32_t step) {
  if (!BootStep(step - 250, 250, images_.boot, images_.bootPos)) return;
  // The boot part is checked against BootImageSum. A match starts the main image at once, with the
  // bar reset to its size and colour 0, and the chain goes on at 202.
  const uint16_t boxSum = form_.Session().RxFrame().U16(8);
  if (boxSum != (images_.BootImageSum & 0xFFFF)) {
    Fail(Text(BootProcessErrorText(boxSum)));
    return;
  }
  group_.SetProgressColour(0);
  group_.SetProgressRange(static_cast<int64_t>(images_.image.size()));
  BeginImage(202, FrameCode::FwMainBegin, images_.image, images_.imagePos);
}

void FirmwareDownload::ShowDone() {
  const auto now = static_cast<uint32_t>(form_.Pauses().NowMs());
  form_.Messages().Info(Text(ProcessDoneText(ElapsedSeconds(now, downloadStartTick_))));
}

void FirmwareDownload::ShowError(const QString& text) {
  form_.Messages().Error(text);
}

void FirmwareDownload::Fail(const QString& text) {
  ShowError(text);
  // Clearing the step stops any later reply from continuing the chain.
  form_.Session().ConversationStep = 0;
  EnableStart();
  Finished();
}

// The box restarts with its new firmware; over TCP the link goes down with
// it, once the reader's hand-over of this reply has returned.
void FirmwareDownload::Restart() {
  BoxSession& s = form_.Session();
  // Only the frame code is set, over the buffer's current contents.
  s.TxFrame().SetCode(FrameCode::Reboot);
  form_.Sender().SendFrame();
  s.Set(LinkFlag::Restarting);
  if (form_.TcpChosen()) QTimer::singleShot(0, &form_, [this] { form_.RequestDisconnect(); });
}

void FirmwareDownload::EnableStart() {
  QPushButton* start = group_.ProgBtn();
  start->setText(QStringLiteral("Start"));
  start->setEnabled(true);
}

void FirmwareDownload::Finished() {
  downloading_ = false;
  SetLocked(false);
}

void FirmwareDownload::SetLocked(bool locked) {
  // A repeated call with the same value does nothing, so a second lock cannot overwrite held_
  // before the unlock.
  if (locked == locked_) return;
  locked_ = locked;
  if (locked) {
    held_.clear();
    // Each widget's enabled state is saved so that unlocking restores it rather than enabling
    // everything; widgets that are not found are skipped.
    for (QWidget* w : {static_cast<QWidget*>(form_.PCMain()->tabBar()),
                       form_.findChild<QWidget*>(QStringLiteral("BtnFrame")),
                       form_.findChild<QWidget*>(QStringLiteral("SLGroup")),
                       static_cast<QWidget*>(group_.BtnLoad())}) {
      if (!w) continue;
      held_.push_back({w, w->isEnabled()});
      w->setEnabled(false);
    }
  } else {
    for (const Held& h : held_) h.widget->setEnabled(h.enabled);
    held_.clear();
  }
  // Participants are told after the widgets, and only on a real change.
  for (const auto& participant : lockParticipants_) participant(locked);
}

void FirmwareDownload::Log(const QString& line) {
  form_.AppendLog(line);
}

}  // namespace lumera
