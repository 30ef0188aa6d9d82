/*
 * Times replies by conversation step. FrameSent and ReplyHandled arm a deadline whose length
 * LimitMs picks by step, and ReplyArrived disarms it while a reply is handled. A single-shot timer
 * checks the deadline when it fires and re-starts for any time left. At expiry, a continuation
 * left by AwaitUnrequested at the same step runs instead. Otherwise the step and the
 * outstanding-status flag are cleared, the window is restored, status polling restarts, the end
 * hooks run, and the operator is warned if a chain or wait dialog was cut off.
 */
#include "conversation/reply_watchdog.h"

#include "app/main_form.h"
#include "app/message_boxes.h"

namespace lumera {

ReplyWatchdog::ReplyWatchdog(TMainForm& form) : form_(form) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &ReplyWatchdog::Timeout);
}

int ReplyWatchdog::LimitMs(uint32_t step) {
  // Single steps are tested before the ranges, so 204 gets 120 s although it lies in 200-304. For
  // example, 202 gets 20 s and any unlisted step gets 6 s.
  if (step == 2011 || step == 2012 || step == 990) return 30000;
  // The box checks and writes the whole image before it answers End and
  // Commit.
  if (step == 204 || step == 205 || step == 233 || step == 253 || step == 257 || step == 304)
    return 120000;
  if (step >= 200 && step <= 304) return 20000;
  if (step >= 2032 && step <= 2034) return 12000;
  return 6000;
}

void ReplyWatchdog::Arm(int ms) {
  armed_ = true;
  deadline_.setRemainingTime(ms);
  // The timer is restarted only when idle or when it would fire later than the new limit; an early
  // firing waits out the rest in Timeout.
  if (!timer_.isActive() || timer_.remainingTime() > ms) timer_.start(ms);
}

void ReplyWatchdog::Timeout() {
  if (!armed_) return;
  const qint64 left = deadline_.remainingTime();
  if (left > 0) {
    timer_.start(static_cast<int>(left));
    return;
  }
  Expire();
}

void ReplyWatchdog::FrameSent(uint32_t step) {
  carryOn_ = nullptr;
  // A send made while a reply is handled only drops the continuation; ReplyHandled arms for the
  // step current then.
  if (handling_ > 0) return;
  const BoxSession& s = form_.Session();
  if (step != 0 || s.Has(LinkFlag::StatusOutstanding)) Arm(Limit(step));
}

void ReplyWatchdog::ReplyArrived() {
  ++handling_;
  Disarm();
}

void ReplyWatchdog::ReplyHandled() {
  if (handling_ > 0) --handling_;
  if (handling_ > 0) return;
  const BoxSession& s = form_.Session();
  if (s.ConversationStep != 0 || s.Has(LinkFlag::StatusOutstanding))
    Arm(Limit(s.ConversationStep));
  else
    Disarm();
}

void ReplyWatchdog::AwaitUnrequested(std::function<void()> carryOn) {
  carryOn_ = std::move(carryOn);
  carryOnStep_ = form_.Session().ConversationStep;
  Arm(Limit(carryOnStep_));
}

void ReplyWatchdog::Expire() {
  Disarm();
  BoxSession& s = form_.Session();
  if (!s.Connected()) return;
  if (carryOn_ && s.ConversationStep == carryOnStep_) {
    const std::function<void()> next = std::move(carryOn_);
    carryOn_ = nullptr;
    next();
    return;
  }
  carryOn_ = nullptr;
  const bool chainLost = s.ConversationStep != 0;
  const bool waitShown = s.Has(LinkFlag::WaitShown);
  // An idle link with no status awaited expires without touching the window.
  if (!chainLost && !s.Has(LinkFlag::StatusOutstanding)) return;
  s.ConversationStep = 0;
  s.Clear(LinkFlag::StatusOutstanding);
  form_.SetBusy(false);
  if (waitShown) form_.CloseWaitDialog();
  form_.ShowStepReadouts();
  form_.TmrStatus()->start();
  for (const auto& hook : endHooks_) hook();
  if (chainLost || waitShown)
    form_.Messages().Warning(
        QStringLiteral("The box did not answer in time. The running operation was stopped; "
                       "check the connection and try again."));
}

}  // namespace lumera
