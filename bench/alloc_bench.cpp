// Heap allocations per frame in the steady state: the tool connected to a
// simulated box over loopback, then 10,000 exchanges (status polls and
// scroll-bar commands, alternating) with every heap allocation of the process
// counted: operator new and, beneath it and beside it (Qt's strings and
// lists), malloc, calloc and realloc. The target is zero.
//
// The operator's move of the bar (its read-out, the image) is not counted:
// only what runs from the end of the move, when the command is built and
// sent, until its reply has been handled; for a poll, from the timer's
// handler until its reply has been handled.
//
// Also times the same exchanges against a minimal client, per exchange.
//
//   alloc_bench [--exchanges N]
//
// BENCH_ALLOC_TRACE=N prints the call stacks of the first N allocations
// counted.
#include <execinfo.h>

#include <QApplication>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/qt_pauser.h"
#include "app/scroll_bar.h"
#include "bench/bench_support.h"
#include "link/command_templates.h"
#include "pages/picture_page.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};
std::atomic<int> traceLeft{0};
thread_local bool inTrace = false;

void Count() {
  if (!counting.load(std::memory_order_relaxed)) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (traceLeft.load(std::memory_order_relaxed) > 0 && !inTrace) {
    inTrace = true;
    if (traceLeft.fetch_sub(1) > 0) {
      void* frames[32];
      const int n = ::backtrace(frames, 32);
      static const char line[] = "--- allocation\n";
      [[maybe_unused]] ssize_t w = ::write(2, line, sizeof line - 1);
      ::backtrace_symbols_fd(frames, n, 2);
    }
    inTrace = false;
  }
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  Count();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  Count();
  return __libc_realloc(p, n);
}
void free(void* p) {
  __libc_free(p);
}
}

void* operator new(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace lumera::bench;

struct Counted {
  uint64_t allocations = 0;
  int exchanges = 0;
  std::vector<double> roundTripUs;
};

class AllocBench {
 public:
  AllocBench() : form_({}, messages_, pauser_) {}

  bool Connect() {
    ChooseLoopback(form_);
    if (!ConnectToIdle(form_, 10000)) return false;
    // The poll of the bench alone: the timer would add exchanges of its own.
    form_.TmrStatus()->stop();
    page_ = dynamic_cast<lumera::PicturePage*>(form_.PageHandler(lumera::kPagePicture));
    bar_ = form_.findChild<lumera::TScrollBarEx*>(QStringLiteral("SBBri"));
    form_.Engine().SetStepObserver([this](uint32_t) { ++replies_; });
    return page_ && bar_;
  }

  // One status poll, as the timer's handler sends it; counted until its
  // reply has been handled.
  bool Poll(Counted& c) {
    if (!RunEventsUntil([this] { return Quiet(); }, 10000)) return false;
    const auto start = Clock::now();
    Begin();
    form_.TmrStatusTimer();
    const bool ok =
        WaitWhile([this] { return form_.Session().Has(lumera::LinkFlag::StatusOutstanding); });
    End(c, start);
    // The reply starts the status timer again; the bench keeps it off.
    form_.TmrStatus()->stop();
    return ok;
  }

  // One move of the brightness bar: the move itself uncounted, then its end,
  // the command sent, until its reply has been handled.
  bool BarCommand(Counted& c) {
    // A status reply may start a re-read of the box; the bar sends nothing
    // while a reply is awaited, so the move waits for the box, uncounted.
    if (!RunEventsUntil([this] { return Quiet(); }, 10000)) return false;
    value_ = value_ == 60 ? 40 : 60;
    bar_->setValue(value_);
    const int before = replies_;
    const auto start = Clock::now();
    Begin();
    emit bar_->Scroll(lumera::TScrollBarEx::kScrollEnd);
    const bool ok = WaitWhile([this, before] { return replies_ == before; });
    End(c, start);
    return ok;
  }

  lumera::TMainForm& Form() { return form_; }

 private:
  bool Quiet() {
    const lumera::BoxSession& s = form_.Session();
    return s.ConversationStep == 0 && !s.Has(lumera::LinkFlag::StatusOutstanding);
  }
  void Begin() { counting.store(true); }
  void End(Counted& c, Clock::time_point start) {
    counting.store(false);
    c.roundTripUs.push_back(MsBetween(start, Clock::now()) * 1000.0);
    ++c.exchanges;
  }
  // The UI loop waits in poll as the tool's own does; the reply watchdog
  // bounds the wait should the simulator stop answering.
  template <typename Busy>
  bool WaitWhile(Busy busy) {
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (busy() && Clock::now() < limit)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !busy();
  }

  PrintedMessageBoxes messages_;
  lumera::QtPauser pauser_;
  lumera::TMainForm form_;
  lumera::PicturePage* page_ = nullptr;
  lumera::TScrollBarEx* bar_ = nullptr;
  int replies_ = 0;
  int value_ = 50;
};

// The same two exchanges by a minimal client: ReadStatus, and the command
// frame of the brightness bar.
std::vector<double> ClientRoundTripsUs(uint16_t port, int exchanges) {
  using namespace lumera;
  MinimalClient client;
  std::vector<double> out;
  if (!client.Connect(port)) return out;
  const std::vector<uint8_t> poll = Request(FrameCode::ReadStatus);
  std::vector<uint8_t> command = Request(FrameCode::SendCommand);
  const BoxCommand bri = EncodedCommand(Tpl::BRI, 60);
  std::memcpy(command.data() + kBoxCommandOffset, bri.bytes.data(), kBoxCommandSize);
  for (int i = 0; i < exchanges; ++i) {
    const auto start = Clock::now();
    if (!client.Exchange(i % 2 ? command : poll)) return {};
    out.push_back(MsBetween(start, Clock::now()) * 1000.0);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int exchanges = IntOption(argc, argv, "--exchanges", 10000, 2);
  // Loads what backtrace needs before anything is counted.
  void* frame[1];
  ::backtrace(frame, 1);
  traceLeft = qEnvironmentVariableIntValue("BENCH_ALLOC_TRACE");

  UseOffscreenAndBuiltSimulator();
  QApplication app(argc, argv);
  lumera::test::BoxsimProcess sim;
  if (!StartSimulator(sim, {"--model", "0x14"})) return 1;

  AllocBench bench;
  if (!bench.Connect()) {
    std::fprintf(stderr, "the tool did not connect\n");
    return 1;
  }
  // Warm up: first uses fill caches that later exchanges reuse.
  Counted warm;
  for (int i = 0; i < 200; ++i)
    if (!bench.Poll(warm) || !bench.BarCommand(warm)) return 1;
  const int tracing = traceLeft;
  traceLeft = 0;

  Counted polls, commands;
  for (int i = 0; i < exchanges / 2; ++i) {
    if (i == 1) traceLeft = tracing;
    if (!bench.Poll(polls) || !bench.BarCommand(commands)) {
      std::fprintf(stderr, "an exchange did not complete\n");
      return 1;
    }
  }
  // The simulator talks to one client at a time: the tool lets go first.
  if (bench.Form().Session().Connected()) bench.Form().Connection().LinkBtnClick();
  const std::vector<double> client = ClientRoundTripsUs(sim.Port(), exchanges);
  if (client.empty()) return 1;

  // In the order they were made: a poll, then a bar command.
  std::vector<double> tool;
  for (std::size_t i = 0; i < polls.roundTripUs.size(); ++i) {
    tool.push_back(polls.roundTripUs[i]);
    if (i < commands.roundTripUs.size()) tool.push_back(commands.roundTripUs[i]);
  }
  // A tool that slows down as a session grows older shows here.
  const auto tenth = static_cast<std::ptrdiff_t>(tool.size() / 10);
  const double early = Median(std::vector<double>(tool.begin(), tool.begin() + tenth));
  const double late = Median(std::vector<double>(tool.end() - tenth, tool.end()));
  const uint64_t total = polls.allocations + commands.allocations;
  const int n = polls.exchanges + commands.exchanges;
  std::printf("steady state, %d exchanges (%d status polls, %d bar commands), load average %s\n", n,
              polls.exchanges, commands.exchanges, LoadAverage().c_str());
  std::printf("  heap allocations: %llu in all, %.3f per exchange (polls %llu, commands %llu)\n",
              static_cast<unsigned long long>(total), static_cast<double>(total) / n,
              static_cast<unsigned long long>(polls.allocations),
              static_cast<unsigned long long>(commands.allocations));
  const double t = Median(tool);
  const double c = Median(client);
  std::printf("  round trip, median: tool %.1f us, minimal client %.1f us, ratio %.2f\n", t, c,
              t / c);
  TableRow("Heap allocations per frame, steady state (" + std::to_string(n) + " exchanges)",
           std::to_string(total) + " in all", "-", Fixed(static_cast<double>(total) / n, ""), "0",
           Check(total == 0));
  TableRow("Steady-state exchange round trip (status poll, bar command)", Fixed(t, " us", 1),
           Fixed(c, " us", 1), Fixed(t / c, ""), "-", Verdict::None);
  std::printf("  round trip, median of the first and the last tenth: %.1f us, %.1f us\n", early,
              late);
  TableRow("Round trip, last tenth of the exchanges against the first", Fixed(late, " us", 1),
           Fixed(early, " us", 1), Fixed(late / early, ""), "-", Verdict::None);
  return 0;
}
