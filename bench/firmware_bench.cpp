// Start-to-"Process Done!!" time of a 1 MiB multi-channel firmware download
// over loopback: the tool (main window offscreen, real TCP link and reader
// thread) against a minimal client that makes the same 4099 exchanges (board
// query, begin, 4096 blocks, end) with the same simulator in the same run.
// Prints both medians and their ratio; the target is <= 1.3.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>
#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "app/qt_pauser.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"
#include "link/frame.h"
#include "link/frame_codes.h"
#include "support/boxsim_process.h"
#include "support/firmware_files.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;
constexpr std::size_t kImageSize = 1024 * 1024;

// Notes when the download's end is announced.
class TimedMessageBoxes : public lumera::MessageBoxes {
 public:
  void Info(const QString& t) override { Note(t); }
  void Error(const QString& t) override { Note(t); }
  void Warning(const QString& t) override { Note(t); }
  bool ConfirmOkCancel(const QString& t) override { return Note(t), true; }
  bool ConfirmYesNo(const QString& t) override { return Note(t), true; }

  Clock::time_point shownAt;
  QString last;
  QEventLoop* waiting = nullptr;

 private:
  void Note(const QString& t) {
    shownAt = Clock::now();
    last = t;
    if (waiting) waiting->quit();
  }
};

std::vector<std::vector<uint8_t>> DownloadRequests(const std::vector<uint8_t>& image) {
  using namespace lumera::FrameCode;
  std::vector<std::vector<uint8_t>> out;
  auto frame = [&out](uint32_t code, uint32_t arg) {
    std::vector<uint8_t> f(lumera::kTcpFrameSize, 0);
    lumera::WriteU32(f.data() + 4, code);
    lumera::WriteU32(f.data() + 8, arg);
    out.push_back(f);
    return &out.back();
  };
  frame(FwBoardQuery, 0);
  frame(FwBoardBegin, static_cast<uint32_t>(image.size()));
  for (std::size_t pos = 0; pos < image.size(); pos += 256) {
    std::vector<uint8_t>* f = frame(FwBoardBlock, static_cast<uint32_t>(pos));
    std::memcpy(f->data() + 12, image.data() + pos, std::min<std::size_t>(256, image.size() - pos));
  }
  frame(FwBoardEnd, static_cast<uint32_t>(image.size()));
  return out;
}

bool ReadAll(int fd, uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::recv(fd, p, n, 0);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

double MinimalClientMs(uint16_t port, const std::vector<std::vector<uint8_t>>& requests) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  uint8_t reply[lumera::kTcpFrameSize];
  const auto start = Clock::now();
  for (const auto& r : requests) {
    if (::send(fd, r.data(), r.size(), 0) != static_cast<ssize_t>(r.size()) ||
        !ReadAll(fd, reply, sizeof reply)) {
      ::close(fd);
      return -1;
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  ::close(fd);
  return ms;
}

// CPU time of this process (UI thread and reader together), to tell the
// tool's own work from waiting for the scheduler on a busy machine.
double ProcessCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}
std::vector<double> cpuMs;

void RunEvents(std::chrono::milliseconds d) {
  QEventLoop loop;
  QTimer::singleShot(d, &loop, &QEventLoop::quit);
  loop.exec();
}

// The tool connected and idle, the file chosen; the clock runs from the
// press of Start to the message that ends the download.
double ToolMs(const QString& file) {
  TimedMessageBoxes messages;
  lumera::QtPauser pauser;
  lumera::TMainForm form({}, messages, pauser);
  form.RBTCP()->setChecked(true);
  form.IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
  form.show();
  form.Connection().LinkBtnClick();
  const auto limit = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < limit &&
         (form.Session().VersionNumber == 0 || form.Session().ConversationStep != 0))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  RunEvents(std::chrono::milliseconds(300));
  lumera::FirmwareGroup& group = form.FirmwareFiles();
  group.SetFileChooser([file] { return file; });
  group.BtnLoadClick();
  if (form.Session().Has(lumera::LinkFlag::StatusOutstanding))
    RunEvents(std::chrono::milliseconds(100));

  const double cpu0 = ProcessCpuMs();
  QEventLoop loop;
  messages.waiting = &loop;
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  const auto start = Clock::now();
  group.ProgBtn()->click();
  if (form.Firmware().Downloading()) loop.exec();
  messages.waiting = nullptr;
  if (!messages.last.startsWith(QStringLiteral("Process Done!!"))) {
    std::fprintf(stderr, "tool run ended with \"%s\"\n", qPrintable(messages.last));
    return -1;
  }
  const double ms = std::chrono::duration<double, std::milli>(messages.shownAt - start).count();
  cpuMs.push_back(ProcessCpuMs() - cpu0);
  RunEvents(std::chrono::milliseconds(50));  // the restart's disconnect
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("LUMERA_BOXSIM")) qputenv("LUMERA_BOXSIM", LUMERA_BOXSIM_PATH);
  QApplication app(argc, argv);

  lumera::test::BoxsimProcess sim;
  std::string error;
  if (!sim.Start({"--model", "0x14"}, &error)) {
    std::fprintf(stderr, "cannot start the simulator: %s\n", error.c_str());
    return 1;
  }
  qputenv("LUMERA_TCP_PORT", QByteArray::number(sim.Port()));

  const std::vector<uint8_t> image = lumera::test::FirmwareBytes(kImageSize);
  lumera::test::FirmwareFiles files;
  const QString file = files.Write(QStringLiteral("board.bin"), image);
  const auto requests = DownloadRequests(image);
  std::vector<double> client, tool;
  for (int i = 0; i < kRuns; ++i) {
    client.push_back(MinimalClientMs(sim.Port(), requests));
    tool.push_back(ToolMs(file));
  }
  if (std::count(client.begin(), client.end(), -1.0) ||
      std::count(tool.begin(), tool.end(), -1.0)) {
    std::fprintf(stderr, "a run did not complete\n");
    return 1;
  }
  const double c = Median(client);
  const double t = Median(tool);
  std::printf("1 MiB multi-channel download, %zu exchanges over loopback, median of %d runs\n",
              requests.size(), kRuns);
  std::printf("  minimal client: %8.3f ms\n", c);
  std::printf("  tool:           %8.3f ms\n", t);
  std::printf("  ratio:          %8.2f (target <= 1.3)\n", t / c);
  std::printf("  tool CPU time:  %8.3f ms (UI thread and reader)\n", Median(cpuMs));
  return 0;
}
