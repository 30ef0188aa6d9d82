// The readers under load: links stopped while replies pour in, while a reply
// waits to be handed over, and from inside the handling of a reply; a box
// connected to and left again in the middle of its full read. These are the
// paths the ThreadSanitizer build watches.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "app/connection_controller.h"
#include "app/main_form.h"
#include "link/frame_handover.h"
#include "link/hid_link.h"
#include "link/socket_thread.h"
#include "support/fake_hid_backend.h"
#include "support/loopback_box.h"
#include "support/pump.h"
#include "support/tool_on_boxsim.h"

namespace lumera {
namespace {

using test::PumpFor;
using test::PumpUntil;
using test::ReplyTo;

// A warp-grid reply (352 of its 512 bytes count) that carries its number
// after the head, so that a lost, doubled or torn reply shows.
constexpr std::size_t kCarried = 352;
std::vector<uint8_t> Numbered(uint32_t n, std::size_t size) {
  std::vector<uint8_t> r = ReplyTo(FrameCode::ReadWarpGrid, size);
  if (size >= 12) WriteU32(r.data() + 8, n);
  for (std::size_t i = 12; i < size; ++i) r[i] = static_cast<uint8_t>(n + i);
  return r;
}

// The numbers of the replies handed over, checking that each arrived whole as
// far as it counts.
class Seen {
 public:
  void Take(const uint8_t* data, std::size_t size, std::size_t frame, std::size_t carried) {
    ++count;
    if (size < carried || size > frame) {
      ++torn;
      return;
    }
    const uint32_t n = ReadU32(data + 8);
    const std::vector<uint8_t> sent = Numbered(n, frame);
    if (!std::equal(data, data + size, sent.begin())) ++torn;
    numbers.push_back(n);
  }
  // Handed over in the order sent, each once, from the first on.
  bool InOrder() const {
    for (std::size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] != i) return false;
    return true;
  }
  int count = 0;
  int torn = 0;
  std::vector<uint32_t> numbers;
};

TEST(LinkStressTest, TcpReaderStopsCleanlyWhileRepliesPourIn) {
  Seen seen;
  TSocketThread* reader = nullptr;
  bool stopInside = false;
  FrameHandover handover([&](const uint8_t* data, std::size_t size) {
    seen.Take(data, size, kTcpFrameSize, kCarried);
    if (stopInside && seen.count == 3) reader->Suspend();
  });
  TSocketThread thread(handover);
  reader = &thread;

  for (int cycle = 0; cycle < 24; ++cycle) {
    SCOPED_TRACE(cycle);
    seen = Seen{};
    stopInside = cycle % 3 == 1;
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    std::atomic<bool> done{false};
    // The box writes replies in uneven pieces until the link is gone.
    std::thread box([&, fd = fds[1]] {
      for (uint32_t n = 0; n < 400 && !done; ++n) {
        const std::vector<uint8_t> r = Numbered(n, kTcpFrameSize);
        const std::size_t cut = 1 + (n * 37) % 511;
        if (send(fd, r.data(), cut, MSG_NOSIGNAL) != static_cast<ssize_t>(cut)) return;
        if (send(fd, r.data() + cut, r.size() - cut, MSG_NOSIGNAL) !=
            static_cast<ssize_t>(r.size() - cut))
          return;
      }
    });
    thread.Resume(fds[0]);
    PumpUntil([&] { return seen.count >= 5 + cycle || !thread.Reading(); }, 3000);
    // Stopped with the UI loop idle: a reply may be waiting to be handed over.
    thread.Suspend();
    EXPECT_FALSE(thread.Reading());
    const int handed = seen.count;
    PumpFor(5);
    EXPECT_EQ(seen.count, handed) << "nothing arrives after the stop";
    done = true;
    shutdown(fds[1], SHUT_RDWR);
    box.join();
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(seen.torn, 0);
    EXPECT_TRUE(seen.InOrder());
    if (stopInside) {
      EXPECT_EQ(seen.count, 3);
    }
  }
}

TEST(LinkStressTest, UsbReaderStopsCleanlyWhileReportsPourIn) {
  constexpr std::size_t kReport = 64;
  const std::vector<uint8_t> descriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                                           0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01,
                                           0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
  auto state = std::make_shared<test::FakeHidState>();
  state->descriptor = descriptor;
  test::FakeHidBackend backend(state);
  backend.devices = {{"fake0", 0x0416, 0xF002}};

  Seen seen;
  HidLink link;
  bool stopInside = false;
  FrameHandover handover([&](const uint8_t* data, std::size_t size) {
    // The report starts with its report-id byte.
    seen.Take(data + 1, size - 1, kReport, kReport);
    if (stopInside && seen.count == 2) link.Close();
  });

  for (int cycle = 0; cycle < 16; ++cycle) {
    SCOPED_TRACE(cycle);
    seen = Seen{};
    stopInside = cycle % 4 == 1;
    ASSERT_TRUE(link.CheckOut(backend, 0x0416, 0xF002, nullptr));
    std::atomic<bool> done{false};
    std::thread box([&] {
      for (uint32_t n = 0; n < 300 && !done; ++n) {
        std::vector<uint8_t> report(1, 0);
        const std::vector<uint8_t> r = Numbered(n, kReport);
        report.insert(report.end(), r.begin(), r.end());
        state->Queue(report);
        if (n % 16 == 15) std::this_thread::yield();
      }
    });
    link.StartReader(handover);
    PumpUntil([&] { return seen.count >= 3 + cycle || !link.IsOpen(); }, 3000);
    link.Close();
    const int handed = seen.count;
    PumpFor(5);
    EXPECT_EQ(seen.count, handed);
    done = true;
    box.join();
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->reports.clear();
      EXPECT_EQ(state->openDevices, 0);
    }
    EXPECT_EQ(seen.torn, 0);
    EXPECT_TRUE(seen.InOrder());
    if (stopInside) {
      EXPECT_EQ(seen.count, 2);
    }
  }
}

// The operator connects and disconnects again and again while the box is in
// the middle of the full read; every disconnect ends the reader, and the last
// connect reads the whole box.
TEST(LinkStressTest, ReconnectsInTheMiddleOfAFullRead) {
  test::ToolOnBoxsim tool;
  std::string error;
  ASSERT_TRUE(tool.Start({"--model", "0x14"}, &error)) << error;
  TMainForm& form = *tool.form;
  form.Connection().SetDisconnectWaitMs(500);
  BoxSession& s = tool.Session();

  for (uint32_t stopAt : {990u, 1000u, 1003u, 1011u, 1016u, 1021u}) {
    SCOPED_TRACE(stopAt);
    form.LinkBtn()->click();
    ASSERT_TRUE(s.Connected()) << tool.messages.LastText().toStdString();
    PumpUntil([&] { return s.ConversationStep >= stopAt || s.ConversationStep == 0; }, 5000);
    form.LinkBtn()->click();
    EXPECT_FALSE(s.Connected());
    EXPECT_FALSE(form.Connection().SocketReaderRunning());
    EXPECT_EQ(s.ConversationStep, 0u);
    EXPECT_TRUE(form.isEnabled());
  }
  form.LinkBtn()->click();
  ASSERT_TRUE(PumpUntil([&] { return s.ConversationStep == 0 && s.WindowCount == 4; }, 15000))
      << "step " << s.ConversationStep;
  EXPECT_TRUE(tool.messages.shown.empty()) << tool.messages.LastText().toStdString();
}

}  // namespace
}  // namespace lumera
