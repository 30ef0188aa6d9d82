/*
 * Opens the USB box through a HidBackend, checks the report lengths its descriptor declares, and
 * runs a TDevInThread over the opened device. StartReader and Send do nothing until CheckOut has
 * succeeded. Close stops the reader before it releases the device that the reader uses. The texts
 * shown to the operator on failure are chosen from the errno of the failed open.
 */
#include "link/hid_link.h"

#include <cerrno>
#include <vector>

#include "link/dev_in_thread.h"
#include "link/frame.h"
#include "link/frame_handover.h"

namespace lumera {

namespace {

// Enough to empty the kernel's queue of a hidraw node.
constexpr int kMaxFlushedReports = 256;

}  // namespace

bool IsHidPermissionError(int error) {
  return error == EACCES || error == EPERM;
}

QString HidOpenProblem(const std::string& path, int error) {
  const QString node = QString::fromStdString(path);
  if (IsHidPermissionError(error))
    return QStringLiteral(
               "A box is connected at %1, but this user may not open it.\n\n"
               "Install the lumera-control package (or copy its udev rule "
               "70-lumera-box.rules to /etc/udev/rules.d/), then unplug the box and plug it "
               "in again.")
        .arg(node);
  if (error == EBUSY)
    return QStringLiteral(
               "A box is connected at %1, but another program is using it.\n\n"
               "Close that program, then press Connect again.")
        .arg(node);
  return {};
}

HidLink::HidLink() = default;

HidLink::~HidLink() {
  Close();
}

bool HidLink::CheckOut(HidBackend& backend, uint16_t vendorId, uint16_t productId, QString* error) {
  Close();
  std::string path;
  // The first enumerated device with matching ids wins, and any later match is ignored.
  for (const HidDeviceInfo& d : backend.Enumerate()) {
    if (d.vendorId == vendorId && d.productId == productId) {
      path = d.path;
      break;
    }
  }
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (path.empty()) return fail(QStringLiteral("The USB box is no longer connected."));
  std::unique_ptr<HidDevice> device = backend.Open(path);
  if (!device) {
    // Open returns only null, so OpenError opens the node again to learn the errno. Errors other
    // than permission or busy fall back to the generic text.
    const QString why = HidOpenProblem(path, backend.OpenError(path));
    return fail(
        !why.isEmpty()
            ? why
            : QStringLiteral("Can't open the USB box at %1.").arg(QString::fromStdString(path)));
  }
  const std::vector<uint8_t> descriptor = device->ReportDescriptor();
  const std::optional<HidReportLengths> lengths =
      ParseHidReportDescriptor(descriptor.data(), descriptor.size());
  // Zero lengths and lengths over kFrameBufferSize are rejected, so the reader's buffer and Send's
  // write of lengths_.output bytes from the frame buffer stay within that size.
  if (!lengths || lengths->input == 0 || lengths->output == 0 ||
      lengths->input > kFrameBufferSize || lengths->output > kFrameBufferSize)
    return fail(QStringLiteral("The USB box does not describe reports this tool can use."));
  device_ = std::move(device);
  lengths_ = *lengths;
  // Discards reports queued before checkout, so that the reader starts with replies to requests
  // sent from now on.
  Flush();
  return true;
}

void HidLink::Flush() {
  std::vector<uint8_t> scratch(lengths_.input);
  // A zero timeout makes each read return at once; the loop stops at the first empty or failed
  // read, or after 256 reports.
  for (int i = 0; i < kMaxFlushedReports; ++i)
    if (device_->Read(scratch.data(), scratch.size(), 0) <= 0) break;
}

void HidLink::StartReader(FrameHandover& handover) {
  if (!device_) return;
  reader_ = std::make_unique<TDevInThread>(*device_, lengths_.input, handover);
  // The hand-over is opened before the thread starts, so it is open by the time the first report
  // is delivered.
  handover.Open();
  reader_->Start();
}

void HidLink::Close() {
  if (reader_) {
    // Terminate joins the thread, so nothing reads device_ once it is reset below.
    reader_->Terminate();
    reader_.reset();
  }
  device_.reset();
  lengths_ = {};
}

bool HidLink::ReaderRunning() const {
  return reader_ && reader_->Running();
}

void HidLink::Send(const FrameBuffer& txBuffer) {
  if (!device_) return;
  device_->Write(txBuffer.data(), lengths_.output);
}

}  // namespace lumera
