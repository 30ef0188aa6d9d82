// Built into a copy of the tool's own main (lumera-control-probe) and into a
// bare Qt window (qt-window-probe), for process_bench. With LUMERA_PROBE set
// the process reports on standard output:
//
//   shown   when the first window has been shown and painted: "shown NS
//           HWM_KB", NS on the monotonic clock, then it ends.
//   session as "shown", then, in the tool, connects to the box on 127.0.0.1
//           (LUMERA_TCP_PORT) the way the operator does, visits every page,
//           prints "idle-start", stays connected and idle for
//           LUMERA_PROBE_IDLE_S seconds (default 30) and prints "idle CPU_MS
//           SECONDS POLLS" and "memory HWM_KB RSS_KB", then it ends.
//
// Without LUMERA_PROBE the process is the plain program. The bare window
// knows "shown" only.
#include <time.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#ifdef LUMERA_PROBE_TOOL
#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#endif

namespace {

long long MonotonicNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// VmHWM or VmRSS of this process in kB.
long StatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
  return -1;
}

#ifdef LUMERA_PROBE_TOOL
double ProcessCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the loop until no exchange is waiting: the step is 0 and the last
// reply was handled at step 0 (or nothing was sent at all).
void WaitIdle(lumera::TMainForm& form, const uint32_t& lastStep, int limitMs) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (form.Session().ConversationStep == 0 && lastStep == 0) loop.quit();
  });
  check.start(10);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  loop.exec();
}

void Session(lumera::TMainForm& form) {
  uint32_t lastStep = 1;
  form.Engine().SetStepObserver([&lastStep](uint32_t step) { lastStep = step; });
  form.RBTCP()->setChecked(true);
  form.IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
  form.Connection().LinkBtnClick();
  WaitIdle(form, lastStep, 10000);
  if (!form.Session().Connected()) {
    std::printf("error not connected\n");
    return;
  }
  // Every page the box has, as an operator looks around once.
  QTabWidget* tabs = form.PCMain();
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
    tabs->setCurrentIndex(i);
    WaitIdle(form, lastStep, 3000);
    RunFor(100);
  }
  tabs->setCurrentIndex(lumera::kPagePicture);
  WaitIdle(form, lastStep, 3000);
  RunFor(1000);
  form.Engine().SetStepObserver(nullptr);

  int polls = 0;
  QObject::connect(form.TmrStatus(), &QTimer::timeout, &form, [&polls] { ++polls; });
  const int idleS = qEnvironmentVariableIsSet("LUMERA_PROBE_IDLE_S")
                        ? qEnvironmentVariableIntValue("LUMERA_PROBE_IDLE_S")
                        : 30;
  std::printf("idle-start\n");
  std::fflush(stdout);
  const double cpu0 = ProcessCpuMs();
  const long long t0 = MonotonicNs();
  RunFor(idleS * 1000);
  const double cpu = ProcessCpuMs() - cpu0;
  const double seconds = static_cast<double>(MonotonicNs() - t0) / 1e9;
  std::printf("idle %.3f %.3f %d\n", cpu, seconds, polls);
  std::printf("memory %ld %ld\n", StatusKb("VmHWM"), StatusKb("VmRSS"));
}
#endif

class Probe : public QObject {
 public:
  explicit Probe(QByteArray mode) : mode_(std::move(mode)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!shown_ && event->type() == QEvent::Expose) {
      auto* window = qobject_cast<QWindow*>(watched);
      if (window && window->isExposed()) {
        shown_ = true;
        // The expose paints the window before it returns; the report comes
        // once the loop is back.
        QTimer::singleShot(0, this, [this] { Shown(); });
      }
    }
    return false;
  }

 private:
  void Shown() {
    std::printf("shown %lld %ld\n", MonotonicNs(), StatusKb("VmHWM"));
    std::fflush(stdout);
#ifdef LUMERA_PROBE_TOOL
    if (mode_ == "session") {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<lumera::TMainForm*>(w)) Session(*form);
    }
#endif
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

  QByteArray mode_;
  bool shown_ = false;
};

void InstallProbe() {
  const QByteArray mode = qgetenv("LUMERA_PROBE");
  if (mode.isEmpty()) return;
  auto* probe = new Probe(mode);
  probe->setParent(qApp);
  qApp->installEventFilter(probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
