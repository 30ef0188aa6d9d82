// Setting-file upload into a two-window warp box over loopback: from the
// press of "Load Setting" until the box has answered the last frame of the
// upload (every block of both windows and a WriteBlocksDone for each). The
// box wants 20 ms between some pieces; the pauser times those pauses, and
// the tool's overhead is its time without them. A minimal client makes the
// same exchanges, byte for byte as the tool sent them, with the same
// simulator in the same run and without pauses. Prints the medians, the
// pause total and the overhead ratio (target <= 1.3).
//
//   setting_file_bench [--runs N]
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>

#include "app/qt_pauser.h"
#include "bench/bench_support.h"
#include "link/transport.h"
#include "persistence/settings_upload.h"
#include "support/fake_file_dialogs.h"

namespace {

using namespace lumera::bench;

// BENCH_TRACE=1 prints every reply's step.
const bool trace = qEnvironmentVariableIsSet("BENCH_TRACE");

// Sleeps as the tool's own pauser does and adds up the time each pause
// really took.
class TimedPauser : public lumera::QtPauser {
 public:
  void Pause(uint32_t ms) override {
    const auto start = Clock::now();
    QtPauser::Pause(ms);
    pausedMs += MsBetween(start, Clock::now());
    ++pauses;
  }
  double pausedMs = 0;
  int pauses = 0;
};

// Passes every frame on to the link and, while recording, keeps a copy of
// the 512 bytes that go over TCP.
class RecordingTransport : public lumera::Transport {
 public:
  void Send(const lumera::FrameBuffer& tx) override {
    if (recording) frames.emplace_back(tx.begin() + 1, tx.begin() + 1 + lumera::kTcpFrameSize);
    if (link) link->Send(tx);
  }
  lumera::Transport* link = nullptr;
  bool recording = false;
  std::vector<std::vector<uint8_t>> frames;
};

struct UploadRun {
  double ms = -1;
  double pausedMs = 0;
  int pauses = 0;
  double cpuMs = 0;
};

class UploadBench {
 public:
  UploadBench() : form_({}, messages_, pauser_) { form_.SetFileDialogs(&dialogs_); }

  // The file holds what the box holds at the first connect.
  bool Connect(const QString& path) {
    if (!Reconnect()) return false;
    dialogs_.answers.push_back(path);
    form_.findChild<QPushButton*>(QStringLiteral("BtnSaveSetting"))->click();
    path_ = path;
    return messages_.last.isEmpty();
  }

  // The simulator talks to one client at a time: the tool lets go of the
  // box while the minimal client has it.
  void Disconnect() {
    if (form_.Session().Connected()) form_.Connection().LinkBtnClick();
  }
  bool Reconnect() {
    if (!shown_) ChooseLoopback(form_);
    shown_ = true;
    if (!ConnectToIdle(form_, 10000, [](uint32_t step) {
          if (trace) std::fprintf(stderr, "connect: reply at step %u\n", step);
        })) {
      std::fprintf(stderr, "connected %d, step %u\n", form_.Session().Connected(),
                   form_.Session().ConversationStep);
      return false;
    }
    // The recorder stays in place between links: the window sets its
    // transport when the operator chooses TCP, not on every connect.
    if (!recorder_) {
      recorder_ = std::make_unique<RecordingTransport>();
      recorder_->link = form_.Sender().CurrentTransport();
      form_.Sender().SetTransport(recorder_.get());
    }
    return recorder_->link != nullptr;
  }

  // One load, timed until the last WriteBlocksDone has been answered; then
  // the box's own frame and the reload that follows run to idle, untimed.
  UploadRun Upload(bool record) {
    lumera::BoxSession& s = form_.Session();
    // A status poll would make the load wait for its reply first.
    RunEventsUntil([&s] { return !s.Has(lumera::LinkFlag::StatusOutstanding); }, 5000);
    recorder_->recording = record;
    pauser_.pausedMs = 0;
    pauser_.pauses = 0;
    bool allSent = false;
    bool idle = false;
    double pausedMs = 0;
    int pauses = 0;
    Clock::time_point start = Clock::now();
    Clock::time_point end;
    QEventLoop loop;
    form_.Engine().SetStepObserver([&](uint32_t step) {
      if (trace)
        std::fprintf(stderr, "reply at step %u, now %u, %.3f ms, paused %.3f ms\n", step,
                     s.ConversationStep, MsBetween(start, Clock::now()), pauser_.pausedMs);
      if (!allSent && s.ConversationStep == lumera::SettingsUpload::kAwaitBoxStep) {
        end = Clock::now();
        pausedMs = pauser_.pausedMs;
        pauses = pauser_.pauses;
        allSent = true;
        recorder_->recording = false;
      }
      idle = allSent && step == 0 && s.ConversationStep == 0;
      if (idle) loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    UploadRun run;
    dialogs_.answers.push_back(path_);
    {
      ProfiledSection profiled;
      const double cpu0 = ProcessCpuMs();
      start = Clock::now();
      form_.findChild<QPushButton*>(QStringLiteral("BtnLoadSetting"))->click();
      if (!idle) loop.exec();
      run.ms = MsBetween(start, end);
      run.cpuMs = ProcessCpuMs() - cpu0;
    }
    form_.Engine().SetStepObserver(nullptr);
    run.pausedMs = pausedMs;
    run.pauses = pauses;
    if (!allSent || !idle || !messages_.last.isEmpty()) {
      std::fprintf(stderr, "the load did not complete (step %u)\n", s.ConversationStep);
      return {};
    }
    return run;
  }

  const std::vector<std::vector<uint8_t>>& Frames() const { return recorder_->frames; }

 private:
  PrintedMessageBoxes messages_;
  TimedPauser pauser_;
  lumera::test::FakeFileDialogs dialogs_;
  // Outlives the window, which sends through it.
  std::unique_ptr<RecordingTransport> recorder_;
  lumera::TMainForm form_;
  QString path_;
  bool shown_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = IntOption(argc, argv, "--runs", 15, 1);
  UseOffscreenAndBuiltSimulator();
  QApplication app(argc, argv);

  lumera::test::BoxsimProcess sim;
  if (!StartSimulator(sim, {"--model", "0x12"})) return 1;
  QTemporaryDir dir;
  UploadBench bench;
  if (!dir.isValid() || !bench.Connect(dir.filePath(QStringLiteral("bench.BSF")))) {
    std::fprintf(stderr, "the tool did not connect or could not save the file\n");
    return 1;
  }
  // The first load records the frames the minimal client sends.
  if (bench.Upload(true).ms < 0) return 1;
  const auto requests = bench.Frames();
  bench.Disconnect();

  std::vector<double> client, tool, overhead, paused, cpu;
  int pauses = 0;
  for (int i = 0; i < runs; ++i) {
    const double c = MinimalClientMs(sim.Port(), requests);
    if (!bench.Reconnect()) {
      std::fprintf(stderr, "the tool did not connect again\n");
      return 1;
    }
    const UploadRun t = bench.Upload(false);
    bench.Disconnect();
    if (c < 0 || t.ms < 0) {
      std::fprintf(stderr, "run %d did not complete\n", i + 1);
      return 1;
    }
    client.push_back(c);
    tool.push_back(t.ms);
    paused.push_back(t.pausedMs);
    overhead.push_back(t.ms - t.pausedMs);
    cpu.push_back(t.cpuMs);
    pauses = t.pauses;
  }
  const double c = Median(client);
  const double o = Median(overhead);
  std::printf(
      "setting-file upload, two windows, %zu exchanges over loopback, median of %d runs\n"
      "(load average %s)\n",
      requests.size(), runs, LoadAverage().c_str());
  std::printf("  minimal client:        %8.3f ms (no pauses)\n", c);
  std::printf("  tool, all:             %8.3f ms\n", Median(tool));
  std::printf("  tool, %2d pauses:       %8.3f ms\n", pauses, Median(paused));
  std::printf("  tool without pauses:   %8.3f ms\n", o);
  std::printf("  overhead ratio:        %8.2f (target <= 1.3)\n", o / c);
  std::printf("  tool CPU time:         %8.3f ms (load to idle, reload included)\n", Median(cpu));
  TableRow("Setting-file upload, two windows (" + std::to_string(requests.size()) + " exchanges)",
           Fixed(o, " ms") + " + " + Fixed(Median(paused), " ms") + " pauses", Fixed(c, " ms"),
           Fixed(o / c, ""), "ratio <= 1.3", Check(o / c <= 1.3));
  return 0;
}
