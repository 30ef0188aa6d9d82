#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace lumera {

class FrameHandover;
class HidDevice;

// The USB reader, one per USB link. It reads one input report at a time,
// waking every 100 ms to see whether it is asked to stop, and hands each
// report over to the UI thread, waiting there until it has been handled. A
// device that can no longer be read (unplugged) ends it. A plain thread, so
// that its start and its end are seen by the thread checker.
class TDevInThread {
 public:
  static constexpr int kWakeMs = 100;

  TDevInThread(HidDevice& device, std::size_t inputReportLength, FrameHandover& handover);
  TDevInThread(const TDevInThread&) = delete;
  TDevInThread& operator=(const TDevInThread&) = delete;
  ~TDevInThread();

  void Start();
  // Asks the thread to end and waits for it; also from inside the handling of
  // a report this thread handed over.
  void Terminate();
  // Whether it still reads (it ends by itself when the device goes).
  bool Running() const { return running_; }

 private:
  void Run();

  HidDevice& device_;
  FrameHandover& handover_;
  std::vector<uint8_t> report_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace lumera
