/*
 * Runs the box's TCP side in a single poll() loop. Listen opens a non-blocking socket, and Run
 * waits on the stop descriptor, on stdin if asked, and on either the listening socket or the one
 * client. Request bytes gather in rx_ until a whole frame has arrived; Process then asks the model
 * for an answer and queues each reply frame, with its due time, in a 64-entry ring. WriteReady
 * sends due frames in order, sometimes in two parts, and CloseClient empties the ring and the
 * receive buffer. Accept restarts the per-connection counters, but sets firstConnect_ only once.
 */
#include "tools/boxsim/box_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/frame_codes.h"

namespace lumera::boxsim {

BoxServer::BoxServer(BoxModel& model, const ServerConfig& config, FrameLog& log)
    : model_(model), config_(config), log_(log), start_(Clock::now()) {
  // A split point of 0 or of 512 or more would leave one part empty, so it falls back to half a
  // frame, 256 bytes.
  if (config_.splitAt == 0 || config_.splitAt >= kTcpFrameSize) config_.splitAt = kTcpFrameSize / 2;
}

BoxServer::~BoxServer() {
  if (clientFd_ >= 0) ::close(clientFd_);
  if (listenFd_ >= 0) ::close(listenFd_);
}

bool BoxServer::Listen(std::string& error) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(config_.port);
  if (::inet_pton(AF_INET, config_.address.c_str(), &addr.sin_addr) != 1) {
    error = "not an IPv4 address: " + config_.address;
    return false;
  }
  // Non-blocking, so an accept whose client has already gone returns at once instead of stalling
  // the loop.
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 4) != 0) {
    error = "cannot listen on " + config_.address + ":" + std::to_string(config_.port) + ": " +
            std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  return true;
}

double BoxServer::Seconds(Clock::time_point t) const {
  return std::chrono::duration<double>(t - start_).count();
}

void BoxServer::Run(int stopFd) {
  // Slot indices into fds; the socket slot holds either the listener or the client, never both.
  enum { kStop, kStdin, kSocket, kCount };
  pollfd fds[kCount];
  for (;;) {
    const Clock::time_point now = Clock::now();
    fds[kStop] = {stopFd, POLLIN, 0};
    // A descriptor of -1 makes poll ignore the slot, so stdin is watched only when exitOnStdinEof
    // is set.
    fds[kStdin] = {config_.exitOnStdinEof ? STDIN_FILENO : -1, POLLIN, 0};
    if (clientFd_ < 0) {
      fds[kSocket] = {listenFd_, POLLIN, 0};
    } else {
      short events = 0;
      // Room for the frames one request may produce (twice each when the box
      // repeats itself).
      const std::size_t most = BoxResponse::kMaxFrames * (config_.answerTwice ? 2 : 1);
      // Reading pauses while the ring could not take the most one request can produce: 2 frames,
      // or 4 with answerTwice, so with answerTwice it pauses once 61 entries are queued. It also
      // pauses once a close is pending, so no request is read after the box's last answer.
      if (!closePending_ && size_ + most <= kQueue) events |= POLLIN;
      // POLLOUT is asked for only when the head frame is due; until then the timeout from
      // PollTimeout wakes the loop.
      if (size_ > 0 && queue_[head_].due <= now) events |= POLLOUT;
      fds[kSocket] = {clientFd_, events, 0};
    }
    if (::poll(fds, kCount, PollTimeout(now)) < 0) {
      if (errno == EINTR) continue;
      std::perror("lumera-boxsim: poll");
      return;
    }
    // Any event on the stop pipe ends Run, including a hang-up.
    if (fds[kStop].revents) return;
    if (fds[kStdin].revents) {
      char sink[256];
      const ssize_t n = ::read(STDIN_FILENO, sink, sizeof sink);
      // Data on stdin is read and thrown away; only end of file or a real read error ends Run.
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
    }
    if (clientFd_ < 0) {
      if (fds[kSocket].revents & POLLIN) Accept();
      continue;
    }
    const short revents = fds[kSocket].revents;
    // A false ReadClient means the connection is gone, so the write step is skipped this turn.
    if ((revents & (POLLIN | POLLHUP | POLLERR)) && !ReadClient()) continue;
    // A write is tried on every turn, not only after POLLOUT, with a fresh clock so that frames
    // which fell due during the read go out.
    if (!WriteReady(Clock::now())) continue;
    // A pending close takes effect only after every queued frame, including the box's last reply,
    // has been written.
    if (closePending_ && size_ == 0) CloseClient("the box restarts");
  }
}

// -1 blocks until an event when nothing is queued, 0 when the head is already due, else the wait
// is rounded up so poll never wakes early: 2.3 ms gives 3.
int BoxServer::PollTimeout(Clock::time_point now) const {
  if (clientFd_ < 0 || size_ == 0) return -1;
  const Clock::time_point due = queue_[head_].due;
  if (due <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
  return static_cast<int>(ms);
}

void BoxServer::Accept() {
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  const int fd =
      ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // A failed accept, for example a client that vanished from the backlog, is ignored and listening
  // goes on.
  if (fd < 0) return;
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  clientFd_ = fd;
  rxFill_ = 0;
  head_ = size_ = 0;
  queued_ = 0;
  stopped_ = false;
  closePending_ = false;
  const Clock::time_point now = Clock::now();
  // Scenario time counts from the first connection ever, so a reconnecting client does not restart
  // the scenario.
  if (!everConnected_) {
    everConnected_ = true;
    firstConnect_ = now;
  }
  model_.Connected();
  if (log_.Enabled()) {
    char text[64];
    char ip[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
    std::snprintf(text, sizeof text, "client %s:%u connected", ip, ntohs(peer.sin_port));
    log_.Note(Seconds(now), text);
  }
  // A closeAfter of 0 closes right after the model has been told of the connection, before any
  // request is read.
  if (config_.closeAfter == 0) CloseClient("close after 0 replies");
}

void BoxServer::CloseClient(const char* why) {
  if (clientFd_ < 0) return;
  ::close(clientFd_);
  clientFd_ = -1;
  // Frames still queued are dropped with the connection; they are never sent to the next client.
  head_ = size_ = 0;
  rxFill_ = 0;
  log_.Note(Seconds(Clock::now()), std::string("connection closed: ") + why);
}

// False when the client went away.
bool BoxServer::ReadClient() {
  // recv asks only for what completes the current 512-byte frame, so bytes of the next request
  // stay in the socket for the next call.
  const ssize_t n = ::recv(clientFd_, rx_.data() + rxFill_, rx_.size() - rxFill_, 0);
  if (n == 0) {
    CloseClient("by the client");
    return false;
  }
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
    CloseClient(std::strerror(errno));
    return false;
  }
  rxFill_ += static_cast<std::size_t>(n);
  if (rxFill_ == rx_.size()) {
    rxFill_ = 0;
    Process(Clock::now());
  }
  return true;
}

void BoxServer::Process(Clock::time_point now) {
  const double t = Seconds(now);
  // Once stopAfter has been reached, requests are still logged but go unanswered until the next
  // connection clears stopped_.
  if (stopped_) {
    log_.Request(t, rx_.data(), "not answered");
    return;
  }
  log_.Request(t, rx_.data(), {});
  // The model gets the time since the first connection ever, not since this one.
  model_.SetElapsed(std::chrono::duration_cast<std::chrono::milliseconds>(now - firstConnect_));
  model_.Answer(rx_.data(), response_);
  const std::size_t copies = config_.answerTwice ? 2 : 1;
  // Each answer frame is queued copies times; with answerTwice and two frames, i from 0 to 3 picks
  // frames 0, 0, 1, 1 through i / copies.
  for (std::size_t i = 0; i < response_.count * copies; ++i) {
    const long number = ++queued_;
    // Replies are numbered per connection. With stopAfter 3, reply 4 sets stopped_, and it and the
    // rest of this answer are never queued.
    if (config_.stopAfter >= 0 && number > config_.stopAfter) {
      stopped_ = true;
      log_.Note(t, "stopped answering");
      return;
    }
    Outgoing& out = queue_[(head_ + size_) % kQueue];
    ++size_;
    out.frame = response_.frames[i / copies];
    // With badMagicEvery 3, replies 3, 6, 9, and so on, start with the bitwise complement of
    // ReplyMagic.
    if (config_.badMagicEvery > 0 && number % config_.badMagicEvery == 0)
      WriteU32(out.frame.data(), ~ReplyMagic);
    out.sent = 0;
    // With split, the first write stops at splitAt bytes; WriteReady raises the limit later.
    out.limit = config_.split ? config_.splitAt : kTcpFrameSize;
    // Due time is the configured delay plus the box's own lateness for that frame (laterMs).
    out.due = now + std::chrono::milliseconds(config_.delayMs + response_.laterMs[i / copies]);
    out.number = number;
  }
  // The close waits until the queue has drained; Run checks for it after each write step.
  if (response_.closeConnection) closePending_ = true;
}

// Writes what is due. False when the client was closed.
bool BoxServer::WriteReady(Clock::time_point now) {
  while (size_ > 0 && queue_[head_].due <= now) {
    Outgoing& out = queue_[head_];
    // A repeated reply leaves together with the first: a box that answers
    // twice sends both before it reads the next request.
    const bool repeatFollows = config_.answerTwice && out.limit == kTcpFrameSize && size_ > 1 &&
                               queue_[(head_ + 1) % kQueue].number == out.number + 1 &&
                               queue_[(head_ + 1) % kQueue].frame == out.frame;
    // MSG_MORE asks the kernel to hold the first copy of a repeated frame so that both copies
    // leave together. MSG_NOSIGNAL turns a broken pipe into an EPIPE error instead of a signal.
    const ssize_t n = ::send(clientFd_, out.frame.data() + out.sent, out.limit - out.sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT | (repeatFollows ? MSG_MORE : 0));
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
      CloseClient(std::strerror(errno));
      return false;
    }
    out.sent += static_cast<std::size_t>(n);
    // A short send keeps the frame at the head; the rest goes on a later turn.
    if (out.sent < out.limit) return true;
    // The first part of a split frame is done: the limit becomes the whole frame and the rest
    // waits splitGapMs. With splitAt 256 and a gap of 20, bytes 256 to 511 go 20 ms later.
    if (out.sent < kTcpFrameSize) {
      out.limit = kTcpFrameSize;
      out.due = now + std::chrono::milliseconds(config_.splitGapMs);
      return true;
    }
    log_.Reply(Seconds(now), out.frame.data(), {});
    const long number = out.number;
    head_ = (head_ + 1) % kQueue;
    --size_;
    // closeAfter counts fully written replies: with 2, the connection closes right after the
    // second reply, and any frames still queued are dropped.
    if (config_.closeAfter > 0 && number >= config_.closeAfter) {
      CloseClient("close after N replies");
      return false;
    }
  }
  return true;
}

}  // namespace lumera::boxsim
