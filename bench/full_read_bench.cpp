// Connect-to-idle time of a warp-capable four-window box over loopback: the
// tool (main window offscreen, real TCP link and reader thread, a fresh
// window for every run, as after a start) against a minimal client that makes
// the same exchanges with the same simulator in the same run: the 25 of the
// full read and the 3 with which the Picture page turns the box's overlays
// off. Prints both medians, their ratio (target <= 1.3) and the tool's CPU
// time per run.
//
//   full_read_bench [--runs N]
//
// BENCH_TRACE=1 prints the time of every step and every event that takes
// longer than half a millisecond (BENCH_TRACE=paint also every paint); under callgrind
// (valgrind --tool=callgrind --instr-atstart=no full_read_bench --runs 1)
// only the connect-to-idle part of the tool's runs is instrumented, and so it
// is under perf record -D -1 --control fifo:CTL,ACK with BENCH_PERF_CTL=CTL
// and BENCH_PERF_ACK=ACK.
#include <QApplication>
#include <cstring>

#include "app/qt_pauser.h"
#include "bench/bench_support.h"
#include "conversation/frame_builders.h"

namespace {

using namespace lumera::bench;
using lumera::FrameCode::Identify;

const bool trace = qEnvironmentVariableIsSet("BENCH_TRACE");
// BENCH_TRACE=paint also names every widget painted.
const bool paintTrace = qgetenv("BENCH_TRACE") == "paint";

// The requests of a full read of a FamilyU box and of the Picture page's
// overlays-off exchange, in order.
std::vector<std::vector<uint8_t>> ConnectRequests() {
  using namespace lumera::FrameCode;
  std::vector<std::vector<uint8_t>> out;
  for (uint32_t c :
       {Identify, ReadSystemInfo, ReadInputInfo, ReadPicture, ReadWall, ReadSubWindows, ReadEdid,
        ReadBlendEdges, ReadBlendGamma, ReadBlackLevel, ReadCornerPoints, ReadMaskPoints})
    out.push_back(Request(c));
  for (uint16_t h = 0; h < 8; ++h)
    out.push_back(RequestWords(ReadWarpGrid, h / 2, static_cast<uint16_t>((h % 2) * 85)));
  out.push_back(Request(ReadWarpExtras));
  for (uint32_t w = 0; w < 4; ++w) out.push_back(Request(ReadRawGrid, w));
  // Pattern off, cursor off, blend marker off.
  std::vector<uint8_t> pattern = Request(PatternSelect);
  pattern[8] = lumera::SubCode::Pattern;
  out.push_back(pattern);
  std::vector<uint8_t> cursor = Request(WarpSelect);
  cursor[8] = lumera::SubCode::WarpCursor;
  cursor[9] = lumera::LinkType::Tcp;
  lumera::WriteU16(cursor.data() + 10, 0xFFFF);
  out.push_back(cursor);
  std::vector<uint8_t> marker = Request(RegisterWrite);
  const uint8_t markerWrite[] = {0, 4, 1, 0, lumera::kBlendMarkerRegister, lumera::LinkType::Tcp};
  std::memcpy(marker.data() + 8, markerWrite, sizeof markerWrite);
  out.push_back(marker);
  return out;
}

ToolRun RunTool() {
  PrintedMessageBoxes messages;
  lumera::QtPauser pauser;
  lumera::TMainForm form({}, messages, pauser);
  ChooseLoopback(form);

  const auto start = Clock::now();
  auto onStep = [&start](uint32_t step) {
    if (trace) std::fprintf(stderr, "step %u at %.3f ms\n", step, MsBetween(start, Clock::now()));
  };
  bool idle = false;
  double cpu = 0;
  Clock::time_point end;
  {
    ProfiledSection profiled;
    const double cpu0 = ProcessCpuMs();
    idle = ConnectToIdle(form, 10000, onStep);
    end = Clock::now();
    cpu = ProcessCpuMs() - cpu0;
  }

  if (form.Session().Connected()) form.Connection().LinkBtnClick();
  if (!idle) return {};
  return {MsBetween(start, end), cpu};
}

// With BENCH_TRACE set, names every event that takes longer than half a
// millisecond to handle (and with BENCH_TRACE=paint every paint).
class TracingApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (!trace) return QApplication::notify(receiver, event);
    // Named before the event: some receivers delete themselves handling it.
    const int type = event->type();
    const char* className = receiver->metaObject()->className();
    const QString name = receiver->objectName();
    const auto start = Clock::now();
    const bool result = QApplication::notify(receiver, event);
    const double ms = MsBetween(start, Clock::now());
    if (ms > 0.5 || (paintTrace && type == QEvent::Paint))
      std::fprintf(stderr, "  event %d to %s %s: %.3f ms\n", type, className, qPrintable(name), ms);
    return result;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = IntOption(argc, argv, "--runs", 15, 1);
  UseOffscreenAndBuiltSimulator();
  TracingApplication app(argc, argv);

  lumera::test::BoxsimProcess sim;
  if (!StartSimulator(sim, {"--model", "0x14"})) return 1;

  const auto requests = ConnectRequests();
  const Comparison r =
      CompareWithClient(runs, sim.Port(), requests, CountConnect::Yes, [] { return RunTool(); });
  if (!r.complete) return 1;
  const double c = r.clientMs;
  const double t = r.toolMs;
  std::printf(
      "connect to idle: full read and the page's exchange, %zu exchanges over loopback,\n"
      "median of %d runs (load average %s)\n",
      requests.size(), runs, LoadAverage().c_str());
  PrintComparison(r);
  TableRow("Full read, connect to idle (28 exchanges)", Fixed(t, " ms"), Fixed(c, " ms"),
           Fixed(t / c, ""), "ratio <= 1.3", Check(t / c <= 1.3));
  return 0;
}
