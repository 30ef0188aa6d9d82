/*
 * Runs one long-lived thread that reads TCP replies from whichever socket Resume hands it, and
 * parks on a condition variable between links. Resume and Suspend hand the thread over through
 * reading_ under mutex_. An eventfd wakes poll so that Suspend can end a read, and Release frees a
 * reader that waits in Deliver. Incoming bytes go through ReplyAssembler, and each whole reply, or
 * a partial one after the gap, goes to the hand-over. Replies that began before the last request
 * left are dropped as stale, using counters kept under streamMutex_.
 */
#include "link/socket_thread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "link/frame_handover.h"
#include "link/link_state.h"

namespace lumera {

TSocketThread::TSocketThread(FrameHandover& handover) : handover_(handover) {
  // Non-blocking, so that Suspend can drain the counter without waiting.
  stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Started here and parked until the first link, so that no connect waits
  // for a thread to start before its first reply can be read.
  thread_ = std::thread([this] { Run(); });
}

TSocketThread::~TSocketThread() {
  Suspend();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (stopFd_ >= 0) close(stopFd_);
}

// The thread parks between links, so a connect costs no thread start.
void TSocketThread::Resume(int socketFd) {
  // Any current link is ended first, so the thread is parked before its socket and flags change.
  Suspend();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    socketFd_ = socketFd;
    stop_ = false;
    reading_ = true;
  }
  handover_.Open();
  changed_.notify_all();
}

void TSocketThread::Suspend() {
  // Returns at once when the thread is parked, so a second call or the call from the destructor
  // costs nothing.
  if (!Reading()) return;
  stop_ = true;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(stopFd_, &one, sizeof one);
  // A reader waiting in Deliver returns; it then finds stop_ set and leaves ReadLink.
  handover_.Release();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !reading_; });
  }
  uint64_t count = 0;
  // Drains the eventfd so that the next link's poll does not wake at once on the old stop signal.
  while (read(stopFd_, &count, sizeof count) == sizeof count) {
  }
}

void TSocketThread::SetLinkMode(uint32_t linkMode) {
  secondFamily_ = linkMode == LinkMode::SecondFamily;
  magic_ = linkMode != LinkMode::FirmwareLoader;
}

void TSocketThread::RequestSending() {
  std::lock_guard<std::mutex> lock(streamMutex_);
  if (streamFd_ < 0) return;
  int waiting = 0;
  if (ioctl(streamFd_, FIONREAD, &waiting) != 0 || waiting < 0) waiting = 0;
  // Example: 600 bytes received and 100 still queued in the socket give answerable_ 700, so any
  // reply that starts before byte 700 is stale.
  answerable_ = received_ + static_cast<uint64_t>(waiting);
}

bool TSocketThread::Reading() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reading_;
}

void TSocketThread::Run() {
  pthread_setname_np(pthread_self(), "TSocketThread");
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return reading_ || quit_; });
      if (quit_) return;
    }
    ReadLink();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reading_ = false;
    }
    changed_.notify_all();
  }
}

bool TSocketThread::HandOver() {
  bool stale = false;
  {
    std::lock_guard<std::mutex> lock(streamMutex_);
    // A reply that began before the last request left cannot be the answer to it.
    stale = assembler_.Start() < answerable_;
  }
  const bool handled = stale || handover_.Deliver(assembler_.Data(), assembler_.Size());
  assembler_.Next();
  // False ends ReadLink, either because delivery failed or because a stop was asked for.
  return handled && !stop_;
}

void TSocketThread::ReadLink() {
  using Clock = std::chrono::steady_clock;
  assembler_.Reset();
  {
    std::lock_guard<std::mutex> lock(streamMutex_);
    streamFd_ = socketFd_;
    received_ = 0;
    answerable_ = 0;
  }
  struct StreamEnd {
    TSocketThread* t;
    ~StreamEnd() {
      std::lock_guard<std::mutex> lock(t->streamMutex_);
      t->streamFd_ = -1;
    }
  } streamEnd{this};
  Clock::time_point lastPiece{};
  bool peerOpen = true;
  pollfd fds[2] = {{socketFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};

  while (!stop_) {
    int timeoutMs = -1;
    if (!assembler_.Empty()) {
      const auto waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastPiece).count();
      // Example: with a 500 ms gap and 120 ms since the last piece, poll waits 380 ms; once the
      // gap has passed it returns at once.
      timeoutMs = waited >= gapMs_ ? 0 : static_cast<int>(gapMs_ - waited);
    }
    // After the box closed its side, only the stop signal is watched.
    fds[0].fd = peerOpen ? socketFd_ : -1;
    fds[0].revents = fds[1].revents = 0;
    const int ready = poll(fds, 2, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop signal is checked before any data, so Suspend ends the link even when bytes are
    // waiting.
    if (stop_ || fds[1].revents != 0) return;
    if (ready == 0) {
      // No more pieces came: the reply goes as it is.
      if (!HandOver()) return;
      continue;
    }
    if (fds[0].revents == 0) continue;

    ssize_t n = 0;
    {
      // Bytes move from the socket to the reader and are counted in one step,
      // so that a request leaving meanwhile sees each byte in one place.
      std::lock_guard<std::mutex> lock(streamMutex_);
      n = recv(socketFd_, readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT);
      if (n > 0) received_ += static_cast<uint64_t>(n);
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) {
      // Zero means the box closed its side, and any other error ends reading too. A partial reply
      // is handed over, and from then on only the stop signal is awaited.
      peerOpen = false;
      if (!assembler_.Empty() && !HandOver()) return;
      continue;
    }
    lastPiece = Clock::now();
    // The modes are read again for each piece, so a SetLinkMode from the UI thread applies from
    // the next read.
    assembler_.SetSecondFamily(secondFamily_);
    assembler_.SetMagic(magic_);
    std::size_t used = 0;
    // One read may hold the end of one reply and the start of the next; Append reports how many
    // bytes it used, and the loop feeds it the rest.
    while (used < static_cast<std::size_t>(n)) {
      used += assembler_.Append(readBuffer_.data() + used, static_cast<std::size_t>(n) - used);
      if (assembler_.Complete() && !HandOver()) return;
    }
  }
}

}  // namespace lumera
