// The tool as a whole process: start to first shown window, CPU while
// connected and idle, and peak resident memory, each beside a reference
// measured in the same run.
//
//   start to first shown window  lumera-control-probe (the tool's own main)
//                                against qt-window-probe (an empty Qt window
//                                of the same size), median of --runs starts
//                                each; target <= 500 ms
//   idle while connected         the tool connected to lumera-boxsim, every
//                                page visited once, then --idle-s seconds of
//                                nothing but the status poll; its CPU time
//                                against a minimal client polling the same
//                                simulator at the same rate over the same
//                                seconds; target <= 0.5 % of one core
//   peak resident memory         the tool's VmHWM after that session against
//                                the empty window's; target <= 60 MB
//
// Each on the offscreen platform, and also on xcb when DISPLAY is set (for
// example Xvfb's).
//
//   process_bench [--runs N] [--idle-s S]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <sstream>
#include <thread>

#include "bench/bench_support.h"

extern char** environ;

namespace {

using namespace lumera::bench;

// A probe process with a few variables of its own, its standard output
// read line by line with a time limit.
class Probe {
 public:
  Probe(const std::string& path, const std::vector<std::string>& variables) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const std::string& v : variables)
        replaced = replaced || entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
      if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = path;
    char* argv[] = {program.data(), nullptr};

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (!std::getenv("BENCH_VERBOSE"))
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    started_ = Clock::now();
    if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    fd_ = out[0];
  }
  ~Probe() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  Clock::time_point Started() const { return started_; }

  // The next line, or "" when none comes within the limit.
  std::string Line(int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
      const auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (fd_ < 0 || left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return {};
      char chunk[256];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Waits up to the limit for the process to end by itself.
  bool Ended(int limitMs) {
    for (int waited = 0; pid_ > 0 && waited < limitMs; waited += 10) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid_ <= 0;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
  Clock::time_point started_;
};

struct Shown {
  double ms = -1;
  long hwmKb = -1;
};

Shown ParseShown(Probe& probe, const std::string& line) {
  std::istringstream in(line);
  std::string word;
  long long ns = 0;
  Shown s;
  if (in >> word >> ns >> s.hwmKb && word == "shown") {
    const long long started =
        std::chrono::duration_cast<std::chrono::nanoseconds>(probe.Started().time_since_epoch())
            .count();
    s.ms = static_cast<double>(ns - started) / 1e6;
  }
  return s;
}

Shown StartOnce(const std::string& path, const std::string& platform) {
  Probe probe(path, {"LUMERA_PROBE=shown", "QT_QPA_PLATFORM=" + platform});
  const Shown s = ParseShown(probe, probe.Line(20000));
  probe.Ended(5000);
  return s;
}

struct Session {
  double cpuMs = -1;
  double seconds = 0;
  int polls = 0;
  long hwmKb = -1;
  long rssKb = -1;
  double clientCpuMs = -1;
  int clientPolls = 0;
};

// The minimal client's share of the idle time: a poll every 3 s, as the
// tool's status timer, and nothing else; its CPU time is this thread's.
void ClientIdle(uint16_t port, int seconds, Session& s) {
  MinimalClient client;
  if (!client.Connect(port)) return;
  const std::vector<uint8_t> poll = Request(lumera::FrameCode::ReadStatus);
  const double cpu0 = ThreadCpuMs();
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  auto next = Clock::now() + std::chrono::milliseconds(3000);
  while (next <= end) {
    std::this_thread::sleep_until(next);
    if (!client.Exchange(poll)) return;
    ++s.clientPolls;
    next += std::chrono::milliseconds(3000);
  }
  std::this_thread::sleep_until(end);
  s.clientCpuMs = ThreadCpuMs() - cpu0;
}

Session RunSession(const std::string& path, const std::string& platform, uint16_t port,
                   int idleSeconds) {
  Session s;
  Probe probe(path, {"LUMERA_PROBE=session", "QT_QPA_PLATFORM=" + platform,
                     "LUMERA_TCP_PORT=" + std::to_string(port),
                     "LUMERA_PROBE_IDLE_S=" + std::to_string(idleSeconds)});
  if (ParseShown(probe, probe.Line(20000)).ms < 0) return s;
  if (probe.Line(60000) != "idle-start") return s;
  std::thread client([&] { ClientIdle(port, idleSeconds, s); });
  const std::string idle = probe.Line((idleSeconds + 30) * 1000);
  const std::string memory = probe.Line(5000);
  client.join();
  std::istringstream in(idle + " " + memory);
  std::string w1, w2;
  if (!(in >> w1 >> s.cpuMs >> s.seconds >> s.polls >> w2 >> s.hwmKb >> s.rssKb) || w1 != "idle" ||
      w2 != "memory")
    s.cpuMs = -1;
  probe.Ended(5000);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = IntOption(argc, argv, "--runs", 15, 1);
  const int idleSeconds = IntOption(argc, argv, "--idle-s", 30, 3);
  UseBuiltSimulator();
  std::vector<std::string> platforms{"offscreen"};
  if (const char* display = std::getenv("DISPLAY"); display && *display) platforms.push_back("xcb");

  lumera::test::BoxsimProcess sim;
  if (!StartSimulator(sim, {"--model", "0x14"})) return 1;

  for (const std::string& platform : platforms) {
    const std::string where = platform == "xcb" ? "xcb" : "offscreen";
    std::vector<double> tool, bare;
    for (int i = 0; i < runs; ++i) {
      const Shown t = StartOnce(LUMERA_PROBE_PATH, platform);
      const Shown b = StartOnce(LUMERA_BARE_PATH, platform);
      if (t.ms < 0 || b.ms < 0) {
        std::fprintf(stderr, "a start on %s did not show a window\n", platform.c_str());
        return 1;
      }
      tool.push_back(t.ms);
      bare.push_back(b.ms);
    }
    const double t = Median(tool);
    const double b = Median(bare);
    std::printf("start to first shown window (%s), median of %d starts, load average %s\n",
                where.c_str(), runs, LoadAverage().c_str());
    std::printf("  tool: %.1f ms, empty Qt window: %.1f ms\n", t, b);
    TableRow("Start to first shown window (" + where + ")", Fixed(t, " ms", 1),
             Fixed(b, " ms", 1) + " (empty Qt window)", Fixed(t, " ms", 1), "<= 500 ms",
             Check(t <= 500));

    const Shown bareShown = StartOnce(LUMERA_BARE_PATH, platform);
    const Session s = RunSession(LUMERA_PROBE_PATH, platform, sim.Port(), idleSeconds);
    if (s.cpuMs < 0 || s.clientCpuMs < 0) {
      std::fprintf(stderr, "the session on %s did not complete\n", platform.c_str());
      return 1;
    }
    const double share = s.cpuMs / (s.seconds * 1000.0) * 100.0;
    const double clientShare = s.clientCpuMs / (idleSeconds * 1000.0) * 100.0;
    std::printf("idle while connected (%s), %.1f s, load average %s\n", where.c_str(), s.seconds,
                LoadAverage().c_str());
    std::printf("  tool: %.2f ms CPU, %d polls (%.3f %% of one core)\n", s.cpuMs, s.polls, share);
    std::printf("  minimal client: %.2f ms CPU, %d polls (%.3f %%)\n", s.clientCpuMs, s.clientPolls,
                clientShare);
    std::printf("  peak resident memory: tool %.1f MB (now %.1f MB), empty Qt window %.1f MB\n",
                s.hwmKb / 1024.0, s.rssKb / 1024.0, bareShown.hwmKb / 1024.0);
    TableRow("Idle while connected, " + std::to_string(idleSeconds) + " s (" + where + ")",
             Fixed(share, " %", 3), Fixed(clientShare, " %", 3), Fixed(share, " % of a core", 3),
             "<= 0.5 %", Check(share <= 0.5));
    TableRow("Peak resident memory, connected (" + where + ")", Fixed(s.hwmKb / 1024.0, " MB", 1),
             Fixed(bareShown.hwmKb / 1024.0, " MB", 1) + " (empty Qt window)",
             Fixed(s.hwmKb / 1024.0, " MB", 1), "<= 60 MB", Check(s.hwmKb / 1024.0 <= 60));
  }
  return 0;
}
