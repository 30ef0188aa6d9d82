#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumera {

class TMainForm;

// Watches for replies that never come. The box answers every request, but a
// box that stops answering would leave a chain waiting forever, often with
// the main window disabled behind the wait dialog. When a chain's reply is
// later than its limit, the chain ends as its end step would leave the window,
// and the operator is told once; a lost status reply re-arms the poll.
class ReplyWatchdog : public QObject {
  Q_OBJECT
 public:
  explicit ReplyWatchdog(TMainForm& form);

  // How long a step may wait for its reply. Profile loads and uploads make the
  // box rebuild everything before it answers; firmware blocks take the box a
  // while to write.
  static int LimitMs(uint32_t step);

  void FrameSent(uint32_t step);
  // A reply is being handled: a message box it shows must not have the
  // watchdog fire behind it. Frames sent meanwhile arm it once the handler
  // has returned.
  void ReplyArrived();
  void ReplyHandled();
  // The chain waits at the current step for a frame the box sends unasked.
  // The wait gets that step's limit; when it runs out, carryOn continues the
  // chain in place of the warning. The next frame sent ends the arrangement.
  void AwaitUnrequested(std::function<void()> carryOn);
  bool Armed() const { return armed_; }
  // Ends the waiting chain; what a time-out runs (public for tests).
  void Expire();

  // Runs when the watchdog has ended a chain, before the operator is told.
  void AddEndHook(std::function<void()> hook) { endHooks_.push_back(std::move(hook)); }
  // Tests: one limit for every step instead of the real ones (0 = real).
  void SetLimitOverrideMs(int ms) { limitOverrideMs_ = ms; }

 private:
  int Limit(uint32_t step) const { return limitOverrideMs_ > 0 ? limitOverrideMs_ : LimitMs(step); }
  void Arm(int ms);
  void Disarm() { armed_ = false; }
  void Timeout();

  TMainForm& form_;
  // Replies come thousands of times a second in a download: each one only
  // moves the deadline, and the timer, when it fires early, waits for the
  // rest.
  QTimer timer_;
  QDeadlineTimer deadline_;
  bool armed_ = false;
  int handling_ = 0;
  int limitOverrideMs_ = 0;
  std::vector<std::function<void()>> endHooks_;
  std::function<void()> carryOn_;
  uint32_t carryOnStep_ = 0;
};

}  // namespace lumera
