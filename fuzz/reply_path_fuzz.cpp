// The reply path of the real main window: DispatchReply of a TMainForm on the
// offscreen platform, fed frames of any content and length at any step of any
// chain, in link modes 0, 1 and 3, status replies among them. Every page,
// chain and handler a reply can reach runs on what the box sent.
//
// Input: a head (link mode, model byte, version, selected window, visible
// page, choices), then frames. Each frame has a control byte (how its step is
// chosen; whether it gets the magic, the code of the last request or the
// status code), the step, a length and its bytes.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/connection_controller.h"
#include "app/main_form.h"
#include "conversation/model_family.h"
#include "conversation/reply_watchdog.h"
#include "conversation/system_info.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"
#include "fuzz/fuzz_check.h"
#include "link/frame_codes.h"
#include "support/fake_message_boxes.h"
#include "support/recording_pauser.h"

using namespace lumera;

namespace {

struct Harness {
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<QApplication> app;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  std::vector<uint32_t> steps;
};

Harness* harness = nullptr;

void EndHarness() {
  if (!harness) return;
  harness->form.reset();
  harness->app.reset();
  delete harness;
  harness = nullptr;
}

// A combined firmware file: a main image, a boot loader and the trailer that
// says how long the loader is, so that every download chain has blocks.
void WriteFirmwareFile(const QString& path) {
  std::vector<uint8_t> bytes(0x18000 + 600, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  const uint32_t boot = 600;
  std::vector<uint8_t> trailer(16, 0);
  trailer[0] = 'J';
  trailer[1] = 'X';
  trailer[2] = 'R';
  WriteU32(trailer.data() + 4, boot);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : p_(data), n_(size) {}
  bool Empty() const { return at_ >= n_; }
  uint8_t U8() { return at_ < n_ ? p_[at_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  std::size_t Take(uint8_t* dst, std::size_t want) {
    const std::size_t n = want < n_ - at_ ? want : n_ - at_;
    for (std::size_t i = 0; i < n; ++i) dst[i] = p_[at_ + i];
    at_ += n;
    return n;
  }

 private:
  const uint8_t* p_;
  std::size_t n_;
  std::size_t at_ = 0;
};

void CheckInvariants(const BoxSession& s) {
  FUZZ_CHECK(s.SelectedWindow < kWindows);
  FUZZ_CHECK(s.WindowCount <= kWindows);
  FUZZ_CHECK(s.LinkMode <= LinkMode::SecondFamily);
  FUZZ_CHECK(!s.Has(LinkFlag::RefreshGuard));
  const FirmwareImages& fw = harness->form->FirmwareFiles().Images();
  FUZZ_CHECK(fw.imagePos <= fw.image.size());
  FUZZ_CHECK(fw.bootPos <= fw.boot.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  harness = new Harness;
  harness->dir = std::make_unique<QTemporaryDir>();
  // The USB lock of this process only.
  qputenv("LUMERA_LOCK_DIR", harness->dir->path().toLocal8Bit());
  harness->app = std::make_unique<QApplication>(*argc, *argv);
  harness->form =
      std::make_unique<TMainForm>(std::vector<std::string>{}, harness->messages, harness->pauser);
  TMainForm& form = *harness->form;
  form.Connection().SetDisconnectWaitMs(0);
  const QString firmware = harness->dir->filePath(QStringLiteral("combined.bin"));
  WriteFirmwareFile(firmware);
  form.FirmwareFiles().SetFileChooser([firmware] { return firmware; });
  form.FirmwareFiles().BtnLoadClick();
  for (uint32_t step = 0; step < 0x10000; ++step)
    if (form.Engine().HasStep(step)) harness->steps.push_back(step);
  std::atexit(EndHarness);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMainForm& form = *harness->form;
  BoxSession& s = form.Session();
  Input in(data, size);

  // Whatever the last input left running ends as a box that stopped
  // answering would end it.
  s.Set(LinkFlag::Connected);
  if (s.ConversationStep == 0) s.ConversationStep = 1;
  form.Watchdog()->Expire();
  form.CloseWaitDialog();
  s.LinkFlags = LinkFlag::Connected;
  s.UploadItem = 0;
  s.UploadWindow = 0;

  static constexpr uint32_t kModes[3] = {LinkMode::Normal, LinkMode::FirmwareLoader,
                                         LinkMode::SecondFamily};
  s.LinkMode = kModes[in.U8() % 3];
  s.ModelByte = in.U8();
  s.VersionNumber = static_cast<uint32_t>(in.U8()) << 16 | in.U16();
  s.WindowCount = UsableWindowCount(s.ModelByte);
  form.ResetAllWindows();
  s.SelectedWindow = in.U8() % kWindows;
  form.ConfigureForModel();
  s.ConversationStep = 0;
  const uint8_t page = in.U8();
  const uint8_t choices = in.U8();
  const bool withReportId = choices & 1;
  form.PCMain()->setCurrentIndex(page % kPageCount);
  if (choices & 2) form.ShowWaitDialog(4000);
  if (choices & 4 && s.LinkMode != LinkMode::SecondFamily) {
    s.ConversationStep = 0;
    s.Clear(LinkFlag::StatusOutstanding);
    form.FirmwareFiles().ProgBtn()->setEnabled(true);
    form.FirmwareFiles().ProgBtn()->click();
  }
  CheckInvariants(s);

  static FrameBuffer frame;
  while (!in.Empty()) {
    const uint8_t control = in.U8();
    switch (control & 3) {
      case 1:
        s.ConversationStep = harness->steps[in.U8() % harness->steps.size()];
        break;
      case 2:
        s.ConversationStep = in.U16();
        break;
      default:
        break;  // the step the last reply left
    }
    const std::size_t length = in.U16() % (kFrameBufferSize + 1);
    frame.fill(0);
    const std::size_t got = in.Take(frame.data(), length);
    const std::size_t head = withReportId ? 1 : 0;
    if (control & 4) WriteU32(frame.data() + head, ReplyMagic);
    if (control & 8) WriteU32(frame.data() + head + 4, s.AwaitedCode);
    if (control & 16) WriteU32(frame.data() + head + 4, FrameCode::ReadStatus);
    // The frame is as long as the input gave it (or its head, where the head
    // was set), so that a read past its end shows.
    const std::size_t sent = control & 0x1C && got < head + 8 ? head + 8 : got;
    std::vector<uint8_t> reply(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(sent));
    form.DispatchReply(reply.data(), reply.size(), withReportId);
    CheckInvariants(s);
  }
  QCoreApplication::processEvents();
  CheckInvariants(s);
  harness->messages.shown.clear();
  harness->pauser.pauses.clear();
  return 0;
}
