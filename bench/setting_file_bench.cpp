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
  explicit RecordingTransport(lumera::Transport& link) : link_(link) {}
  void Send(const lumera::FrameBuffer& tx) override {
    if (recording) frames.emplace_back(tx.begin() + 1, tx.begin() + 1 + lumera::kTcpFrameSize);
    link_.Send(tx);
  }
  bool recording = false;
  std::vector<std::vector<uint8_t>> frames;

 private:
  lumera::Transport& link_;
};

struct ToolRun {
  double ms = -1;
  double pausedMs = 0;
  int pauses = 0;
  double cpuMs = 0;
};

class UploadBench {
 public:
  UploadBench() : form_({}, messages_, pauser_) { form_.SetFileDialogs(&dialogs_); }

  bool Connect(const QString& path) {
    ChooseLoopback(form_);
    if (!ConnectToIdle(form_, 10000)) return false;
    recorder_ = std::make_unique<RecordingTransport>(*form_.Sender().CurrentTransport());
    form_.Sender().SetTransport(recorder_.get());
    // The file holds what the box holds now.
    dialogs_.answers.push_back(path);
    form_.findChild<QPushButton*>(QStringLiteral("BtnSaveSetting"))->click();
    path_ = path;
    return messages_.last.isEmpty();
  }

  // One load, timed until the last WriteBlocksDone has been answered; then
  // the box's own frame and the reload that follows run to idle, untimed.
  ToolRun Upload(bool record) {
    lumera::BoxSession& s = form_.Session();
    // A status poll would make the load wait for its reply first.
    RunEventsUntil([&s] { return !s.Has(lumera::LinkFlag::StatusOutstanding); }, 5000);
    recorder_->recording = record;
    pauser_.pausedMs = 0;
    pauser_.pauses = 0;
    bool allSent = false;
    bool idle = false;
    Clock::time_point end;
    QEventLoop loop;
    form_.Engine().SetStepObserver([&](uint32_t step) {
      if (!allSent && s.ConversationStep == lumera::SettingsUpload::kAwaitBoxStep) {
        end = Clock::now();
        allSent = true;
        recorder_->recording = false;
      }
      idle = allSent && step == 0 && s.ConversationStep == 0;
      if (idle) loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    ToolRun run;
    dialogs_.answers.push_back(path_);
    {
      ProfiledSection profiled;
      const double cpu0 = ProcessCpuMs();
      const auto start = Clock::now();
      form_.findChild<QPushButton*>(QStringLiteral("BtnLoadSetting"))->click();
      if (!idle) loop.exec();
      run.ms = MsBetween(start, end);
      run.cpuMs = ProcessCpuMs() - cpu0;
    }
    form_.Engine().SetStepObserver(nullptr);
    run.pausedMs = pauser_.pausedMs;
    run.pauses = pauser_.pauses;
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
};

double MinimalClientMs(uint16_t port, const std::vector<std::vector<uint8_t>>& requests) {
  MinimalClient client;
  if (!client.Connect(port)) return -1;
  const auto start = Clock::now();
  if (!client.ExchangeAll(requests)) return -1;
  return MsBetween(start, Clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("LUMERA_BOXSIM")) qputenv("LUMERA_BOXSIM", LUMERA_BOXSIM_PATH);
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

  std::vector<double> client, tool, overhead, paused, cpu;
  int pauses = 0;
  for (int i = 0; i < runs; ++i) {
    const double c = MinimalClientMs(sim.Port(), requests);
    const ToolRun t = bench.Upload(false);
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
