#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "link/frame.h"
#include "link/reply_assembler.h"

namespace lumera {

class FrameHandover;

// The TCP reader. It exists for the life of the window and reads only while a
// TCP link is up: it waits in poll for the socket or for its stop signal,
// joins a reply that comes in pieces, and hands each reply over to the UI
// thread, waiting there until the reply has been handled. A plain thread, so
// that its start and its end are seen by the thread checker.
class TSocketThread {
 public:
  explicit TSocketThread(FrameHandover& handover);
  TSocketThread(const TSocketThread&) = delete;
  TSocketThread& operator=(const TSocketThread&) = delete;
  ~TSocketThread();

  // Starts reading the connected socket.
  void Resume(int socketFd);
  // Stops reading and waits until the thread is parked again; also from
  // inside the handling of a reply this thread handed over.
  void Suspend();
  // Whether the thread reads a socket now (it is parked between links).
  bool Reading() const;

  // The second family answers the status request with a shorter reply, and
  // the firmware loader's replies carry no magic; the UI thread tells the
  // reader which box it talks to.
  void SetLinkMode(uint32_t linkMode);
  // A request is about to leave (UI thread). The box cannot answer it with
  // anything that has already come in: those bytes, read or still waiting in
  // the socket, are a reply that came twice or too late, and are dropped.
  void RequestSending();
  // How long an unfinished reply waits for its next piece.
  void SetGapMs(int gapMs) { gapMs_ = gapMs; }

 private:
  void Run();
  bool HandOver();
  // Reads one link until it is suspended.
  void ReadLink();

  FrameHandover& handover_;
  int socketFd_ = -1;
  int stopFd_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool reading_ = false;  // guarded by mutex_
  bool quit_ = false;     // guarded by mutex_
  std::atomic<bool> secondFamily_{false};
  std::atomic<bool> magic_{true};
  // The stream position of every byte read so far, and the end of what had
  // come in when the last request left.
  std::mutex streamMutex_;
  int streamFd_ = -1;        // guarded by streamMutex_
  uint64_t received_ = 0;    // guarded by streamMutex_
  uint64_t answerable_ = 0;  // guarded by streamMutex_
  std::atomic<int> gapMs_{ReplyAssembler::kGapMs};
  std::array<uint8_t, kTcpFrameSize> readBuffer_{};
  ReplyAssembler assembler_;
  std::thread thread_;
};

}  // namespace lumera
