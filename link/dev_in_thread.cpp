/*
 * Runs a thread that reads HID input reports into one reused buffer and passes each to the
 * hand-over, which holds the thread until the report has been handled. Terminate sets the stop
 * flag, then releases the hand-over so that a blocked Deliver returns, then joins the thread.
 */
#include "link/dev_in_thread.h"

#include <pthread.h>

#include "link/frame_handover.h"
#include "link/hid_backend.h"

namespace lumera {

TDevInThread::TDevInThread(HidDevice& device, std::size_t inputReportLength,
                           FrameHandover& handover)
    : device_(device), handover_(handover), report_(inputReportLength) {}

TDevInThread::~TDevInThread() {
  Terminate();
}

void TDevInThread::Start() {
  if (thread_.joinable()) return;
  stop_ = false;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

void TDevInThread::Terminate() {
  stop_ = true;
  handover_.Release();
  if (thread_.joinable()) thread_.join();
}

void TDevInThread::Run() {
  pthread_setname_np(pthread_self(), "TDevInThread");
  while (!stop_) {
    const int n = device_.Read(report_.data(), report_.size(), kWakeMs);
    // A read error or a refused delivery ends the loop, and running_ turning false is what Running
    // reports.
    if (n < 0) break;
    if (n == 0) continue;
    if (!handover_.Deliver(report_.data(), static_cast<std::size_t>(n))) break;
  }
  running_ = false;
}

}  // namespace lumera
