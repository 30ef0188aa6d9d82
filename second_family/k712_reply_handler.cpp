#include "second_family/k712_reply_handler.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include "app/main_form.h"
#include "conversation/pauser.h"
#include "conversation/system_info.h"
#include "dialogs/wait_form.h"
#include "firmware/firmware_download.h"
#include "second_family/k712_control.h"

namespace lumera {

namespace {

constexpr uint32_t kIspHintArgument = 17;
constexpr uint32_t kWaitPaceMs = 300;
constexpr uint32_t kLastPacedStep = 2000;

}  // namespace

void K712ReplyHandler::HandleK712Reply() {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  if (rx.Magic() != ReplyMagic) {
    // A box that does not speak the frames yet needs its firmware put on in
    // ISP mode; the hint comes once the reader's hand-over is done.
    QCoreApplication::postEvent(&form_, new IspHintEvent(kIspHintArgument));
    return;
  }
  if (rx.Code() == FrameCode::ReadStatus) {
    panel_.StoreReply();
    panel_.ShowK712Status();
    rx.SetCode(0);
    s.Clear(LinkFlag::StatusOutstanding);
    form_.TmrStatus()->start();
    return;
  }
  // A reply to an earlier request (one the box sent twice, one that came
  // after its chain was given up) is no step's reply: it would run a
  // download or the identification one request ahead.
  if (s.ConversationStep != 0 && rx.Code() != s.AwaitedCode) return;
  if (s.Has(LinkFlag::WaitShown)) {
    form_.WaitForm()->Advance();
    if (s.ConversationStep <= kLastPacedStep) form_.Pauses().Pause(kWaitPaceMs);
  }
  RunStep(s.ConversationStep);
  rx.SetCode(0);
  form_.ShowStepReadouts();
}

void K712ReplyHandler::RunStep(uint32_t step) {
  BoxSession& s = form_.Session();
  switch (step) {
    case 990:
      if (s.RxFrame().U8(8) != 1) return;
      [[fallthrough]];
    case 991:
      s.ConversationStep = 1000;
      form_.Sender().SendRequest(FrameCode::ReadSystemInfo);
      return;
    case 1000:
      Step1000SystemInfo();
      return;
    case 2053:
      panel_.StoreReply();
      panel_.ShowK712Settings();
      s.ConversationStep = 0;
      return;
    case 2054:
      s.ConversationStep = 0;
      return;
    default:
      form_.Firmware().RunFirmwareStep();
      return;
  }
}

void K712ReplyHandler::Step1000SystemInfo() {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  StoreSystemInfoBlocks(rx, s.Image);
  const SystemInfo info = ParseSystemInfo(rx);
  if (auto* mainVer = form_.findChild<QLabel*>(QStringLiteral("STMainVer")))
    mainVer->setText(QString::fromStdString(VersionTextOf(s.Image)));
  panel_.ShowMcuVersion(info.versionNumber);
  form_.ShowK712NetworkInfo();
  s.SelectedWindow = info.selectedWindow;
  s.ModelByte = info.modelByte;
  s.VersionNumber = info.versionNumber;
  // The state request goes out on what the buffer holds.
  s.TxFrame().SetCode(FrameCode::ReadK712State);
  s.ConversationStep = 2053;
  form_.Sender().SendFrame();
}

}  // namespace lumera
