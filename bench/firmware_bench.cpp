// Start-to-"Process Done!!" time of a 1 MiB multi-channel firmware download
// over loopback: the tool (main window offscreen, real TCP link and reader
// thread) against a minimal client that makes the same 4099 exchanges (board
// query, begin, 4096 blocks, end) with the same simulator in the same run.
// Prints both medians and their ratio; the target is <= 1.3.
//
//   firmware_bench [--runs N]
#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "app/qt_pauser.h"
#include "bench/bench_support.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"
#include "support/firmware_files.h"

namespace {

using namespace lumera::bench;
constexpr std::size_t kImageSize = 1024 * 1024;

std::vector<std::vector<uint8_t>> DownloadRequests(const std::vector<uint8_t>& image) {
  using namespace lumera::FrameCode;
  std::vector<std::vector<uint8_t>> out;
  out.push_back(Request(FwBoardQuery, 0));
  out.push_back(Request(FwBoardBegin, static_cast<uint32_t>(image.size())));
  for (std::size_t pos = 0; pos < image.size(); pos += 256) {
    std::vector<uint8_t> f = Request(FwBoardBlock, static_cast<uint32_t>(pos));
    std::memcpy(f.data() + 12, image.data() + pos, std::min<std::size_t>(256, image.size() - pos));
    out.push_back(std::move(f));
  }
  out.push_back(Request(FwBoardEnd, static_cast<uint32_t>(image.size())));
  return out;
}

// The tool connected and idle, the file chosen; the clock runs from the
// press of Start to the message that ends the download.
ToolRun RunTool(const QString& file) {
  PrintedMessageBoxes messages;
  lumera::QtPauser pauser;
  lumera::TMainForm form({}, messages, pauser);
  ChooseLoopback(form);
  if (!ConnectToIdle(form, 10000)) return {};
  RunEventsFor(300);
  lumera::FirmwareGroup& group = form.FirmwareFiles();
  group.SetFileChooser([file] { return file; });
  group.BtnLoadClick();
  if (form.Session().Has(lumera::LinkFlag::StatusOutstanding)) RunEventsFor(100);

  ToolRun run;
  QEventLoop loop;
  messages.waiting = &loop;
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  {
    ProfiledSection profiled;
    const double cpu0 = ProcessCpuMs();
    const auto start = Clock::now();
    group.ProgBtn()->click();
    if (form.Firmware().Downloading()) loop.exec();
    run.ms = MsBetween(start, messages.shownAt);
    run.cpuMs = ProcessCpuMs() - cpu0;
  }
  messages.waiting = nullptr;
  if (!messages.last.startsWith(QStringLiteral("Process Done!!"))) {
    std::fprintf(stderr, "tool run ended with \"%s\"\n", qPrintable(messages.last));
    return {};
  }
  RunEventsFor(50);  // the restart's disconnect
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = IntOption(argc, argv, "--runs", 7, 1);
  UseOffscreenAndBuiltSimulator();
  QApplication app(argc, argv);

  lumera::test::BoxsimProcess sim;
  if (!StartSimulator(sim, {"--model", "0x14"})) return 1;

  const std::vector<uint8_t> image = lumera::test::FirmwareBytes(kImageSize);
  lumera::test::FirmwareFiles files;
  const QString file = files.Write(QStringLiteral("board.bin"), image);
  const auto requests = DownloadRequests(image);
  const Comparison r = CompareWithClient(runs, sim.Port(), requests, CountConnect::No,
                                         [&] { return RunTool(file); });
  if (!r.complete) return 1;
  const double c = r.clientMs;
  const double t = r.toolMs;
  std::printf(
      "1 MiB multi-channel download, %zu exchanges over loopback, median of %d runs\n"
      "(load average %s)\n",
      requests.size(), runs, LoadAverage().c_str());
  PrintComparison(r);
  TableRow("Firmware download, 1 MiB to the board (4099 exchanges)", Fixed(t, " ms"),
           Fixed(c, " ms"), Fixed(t / c, ""), "ratio <= 1.3", Check(t / c <= 1.3));
  return 0;
}
