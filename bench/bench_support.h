#pragma once

// What the benchmarks share: the simulator, a minimal client that makes the
// same exchanges as the tool over its own socket, medians, CPU clocks, the
// tool's window connected the way the operator connects it, and the one
// table row every figure ends in (tools/bench.sh collects the rows).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "link/frame.h"
#include "link/frame_codes.h"
#include "support/boxsim_process.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace lumera::bench {

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double CpuMs(clockid_t clock) {
  timespec t{};
  ::clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
// This process (UI thread, reader and any helper thread together).
inline double ProcessCpuMs() {
  return CpuMs(CLOCK_PROCESS_CPUTIME_ID);
}
inline double ThreadCpuMs() {
  return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// The load of the machine while a benchmark runs, for the record.
inline std::string LoadAverage() {
  double load[3] = {};
  if (::getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

// One row of the table tools/bench.sh prints: the figure, the tool's value,
// the minimal client's (or "-"), the ratio or measured value that the target
// applies to, the target, and whether it is met ("-" for a figure reported
// without a target).
enum class Verdict { Met, NotMet, None };
inline Verdict Check(bool met) {
  return met ? Verdict::Met : Verdict::NotMet;
}
inline void TableRow(const std::string& figure, const std::string& tool, const std::string& client,
                     const std::string& value, const std::string& target, Verdict verdict) {
  const char* v = verdict == Verdict::Met ? "met" : verdict == Verdict::NotMet ? "NOT MET" : "-";
  std::printf("| %s | %s | %s | %s | %s | %s |\n", figure.c_str(), tool.c_str(), client.c_str(),
              value.c_str(), target.c_str(), v);
  std::fflush(stdout);
}

inline std::string Fixed(double v, const char* unit, int decimals = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f%s", decimals, v, unit);
  return text;
}

// Marks the part of a run worth profiling, for two profilers that can be
// switched on and off from inside: callgrind (run with --instr-atstart=no)
// and perf record started with -D -1 --control fifo:CTL,ACK, whose two
// fifos BENCH_PERF_CTL and BENCH_PERF_ACK name. Without either it costs
// nothing worth measuring.
class ProfiledSection {
 public:
  ProfiledSection() {
    Perf("enable");
    CALLGRIND_START_INSTRUMENTATION;
  }
  ~ProfiledSection() {
    CALLGRIND_STOP_INSTRUMENTATION;
    Perf("disable");
  }
  ProfiledSection(const ProfiledSection&) = delete;
  ProfiledSection& operator=(const ProfiledSection&) = delete;

 private:
  static void Perf(const char* command) {
    static const int ctl = OpenFifo("BENCH_PERF_CTL", O_WRONLY);
    static const int ack = OpenFifo("BENCH_PERF_ACK", O_RDONLY);
    if (ctl < 0) return;
    [[maybe_unused]] ssize_t n = ::write(ctl, command, std::strlen(command));
    if (ack < 0) return;
    char reply[16];
    n = ::read(ack, reply, sizeof reply);
  }
  static int OpenFifo(const char* variable, int mode) {
    const char* path = std::getenv(variable);
    return path && *path ? ::open(path, mode | O_CLOEXEC) : -1;
  }
};

// Message boxes are printed, never shown: nothing in a benchmark waits for a
// click.
class PrintedMessageBoxes : public MessageBoxes {
 public:
  void Info(const QString& t) override { Print(t); }
  void Error(const QString& t) override { Print(t); }
  void Warning(const QString& t) override { Print(t); }
  bool ConfirmOkCancel(const QString& t) override { return Print(t), true; }
  bool ConfirmYesNo(const QString& t) override { return Print(t), true; }

  QString last;
  Clock::time_point shownAt;
  QEventLoop* waiting = nullptr;

 private:
  bool Print(const QString& t) {
    last = t;
    shownAt = Clock::now();
    std::fprintf(stderr, "message: %s\n", qPrintable(t));
    if (waiting) waiting->quit();
    return true;
  }
};

// A whole-number option such as "--runs 15", or the benchmark's default; never
// below the least that makes sense.
inline int IntOption(int argc, char** argv, const char* name, int fallback, int least) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::max(least, std::atoi(argv[i + 1]));
  return fallback;
}

// The simulator built beside the benchmarks, unless LUMERA_BOXSIM names another.
inline void UseBuiltSimulator() {
  if (qEnvironmentVariableIsEmpty("LUMERA_BOXSIM")) qputenv("LUMERA_BOXSIM", LUMERA_BOXSIM_PATH);
}

// Benchmarks that measure the tool against the minimal client run offscreen.
inline void UseOffscreenAndBuiltSimulator() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  UseBuiltSimulator();
}

// The simulator for the whole run; BENCH_SIM_OPTIONS adds options (for
// example "--log /tmp/frames.log" to see every exchange).
inline bool StartSimulator(test::BoxsimProcess& sim, std::vector<std::string> options) {
  if (const char* extra = std::getenv("BENCH_SIM_OPTIONS")) {
    std::string word;
    for (const char* p = extra;; ++p) {
      if (*p == ' ' || *p == '\0') {
        if (!word.empty()) options.push_back(word);
        word.clear();
        if (*p == '\0') break;
      } else {
        word += *p;
      }
    }
  }
  std::string error;
  if (!sim.Start(options, &error)) {
    std::fprintf(stderr, "cannot start the simulator: %s\n", error.c_str());
    return false;
  }
  qputenv("LUMERA_TCP_PORT", QByteArray::number(sim.Port()));
  return true;
}

// A 512-byte request with a FrameCode and, at byte 8, either a u32 or two
// u16 words.
inline std::vector<uint8_t> Request(uint32_t code, uint32_t arg = 0) {
  std::vector<uint8_t> f(kTcpFrameSize, 0);
  WriteU32(f.data() + 4, code);
  WriteU32(f.data() + 8, arg);
  return f;
}
inline std::vector<uint8_t> RequestWords(uint32_t code, uint16_t a, uint16_t b) {
  std::vector<uint8_t> f(kTcpFrameSize, 0);
  WriteU32(f.data() + 4, code);
  WriteU16(f.data() + 8, a);
  WriteU16(f.data() + 10, b);
  return f;
}

// The least a client can do: one blocking socket, each request written whole
// and its 512-byte reply read whole before the next.
class MinimalClient {
 public:
  MinimalClient() = default;
  MinimalClient(const MinimalClient&) = delete;
  MinimalClient& operator=(const MinimalClient&) = delete;
  ~MinimalClient() { Close(); }

  bool Connect(uint16_t port) {
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      Close();
      return false;
    }
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool Exchange(const std::vector<uint8_t>& request) {
    if (fd_ < 0) return false;
    const uint8_t* p = request.data();
    std::size_t left = request.size();
    while (left > 0) {
      const ssize_t n = ::send(fd_, p, left, MSG_NOSIGNAL);
      if (n <= 0) return false;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    uint8_t* r = reply_;
    left = sizeof reply_;
    while (left > 0) {
      const ssize_t n = ::recv(fd_, r, left, 0);
      if (n <= 0) return false;
      r += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool ExchangeAll(const std::vector<std::vector<uint8_t>>& requests) {
    for (const auto& r : requests)
      if (!Exchange(r)) return false;
    return true;
  }
  const uint8_t* Reply() const { return reply_; }

 private:
  int fd_ = -1;
  uint8_t reply_[kTcpFrameSize] = {};
};

// Runs the UI loop for a while (timers, replies and paints included).
// How long the minimal client takes for the same exchanges, or -1 when one of
// them fails. The connect is counted where the tool's figure counts it too.
enum class CountConnect { No, Yes };
inline double MinimalClientMs(uint16_t port, const std::vector<std::vector<uint8_t>>& requests,
                              CountConnect count = CountConnect::No) {
  MinimalClient client;
  const auto start = Clock::now();
  if (!client.Connect(port)) return -1;
  const auto exchangesStart = Clock::now();
  if (!client.ExchangeAll(requests)) return -1;
  return MsBetween(count == CountConnect::Yes ? start : exchangesStart, Clock::now());
}

// One run of the tool: wall time and the process's CPU time, -1 when it did
// not complete.
struct ToolRun {
  double ms = -1;
  double cpuMs = -1;
};

// Medians of alternate runs of the minimal client and the tool.
struct Comparison {
  double clientMs = -1;
  double toolMs = -1;
  double cpuMs = -1;
  bool complete = false;
};

template <typename RunTool>
Comparison CompareWithClient(int runs, uint16_t port,
                             const std::vector<std::vector<uint8_t>>& requests, CountConnect count,
                             RunTool runTool) {
  std::vector<double> client, tool, cpu;
  for (int i = 0; i < runs; ++i) {
    const double c = MinimalClientMs(port, requests, count);
    const ToolRun t = runTool();
    if (c < 0 || t.ms < 0) {
      std::fprintf(stderr, "run %d did not complete\n", i + 1);
      return {};
    }
    client.push_back(c);
    tool.push_back(t.ms);
    cpu.push_back(t.cpuMs);
  }
  return {Median(client), Median(tool), Median(cpu), true};
}

// The lines under a comparison's heading.
inline void PrintComparison(const Comparison& r) {
  std::printf("  minimal client: %8.3f ms\n", r.clientMs);
  std::printf("  tool:           %8.3f ms\n", r.toolMs);
  std::printf("  ratio:          %8.2f (target <= 1.3)\n", r.toolMs / r.clientMs);
  std::printf("  tool CPU time:  %8.3f ms (UI thread and reader)\n", r.cpuMs);
}

inline void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the UI loop until done() holds or the time is up; returns done().
template <typename Done>
bool RunEventsUntil(Done done, int limitMs) {
  const QDeadlineTimer deadline(limitMs);
  QTimer wake;
  wake.start(20);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// The operator's way in: "IP Address", the loopback address typed. The
// window is shown and settled first, as an operator's window is
// (BENCH_SETTLE_MS, default 200, gives a slow run such as callgrind's time to
// paint it).
inline void ChooseLoopback(TMainForm& form) {
  form.RBTCP()->setChecked(true);
  form.IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
  form.show();
  const int settle = qEnvironmentVariableIsSet("BENCH_SETTLE_MS")
                         ? qEnvironmentVariableIntValue("BENCH_SETTLE_MS")
                         : 200;
  RunEventsFor(settle);
}

// Presses Connect and runs the loop, waiting in poll as the tool's own loop
// does, until the full read and the visible page's exchange have ended (the
// last reply handled at step 0) and what they changed has been painted.
// onStep, if given, is told every step as it is handled.
inline bool ConnectToIdle(TMainForm& form, int limitMs,
                          const std::function<void(uint32_t)>& onStep = {}) {
  QEventLoop loop;
  bool readDone = false;
  uint32_t lastStep = FrameCode::Identify;
  auto idle = [&] { return readDone && lastStep == 0 && form.Session().ConversationStep == 0; };
  form.Engine().SetStepObserver([&](uint32_t step) {
    readDone = readDone || step == 1023 || (step == 1005 && !(form.Session().ModelByte & 0x30));
    lastStep = step;
    if (onStep) onStep(step);
    if (idle()) loop.quit();
  });
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  form.Connection().LinkBtnClick();
  if (!idle()) loop.exec();
  form.Engine().SetStepObserver(nullptr);
  QCoreApplication::processEvents();
  return idle();
}

}  // namespace lumera::bench
