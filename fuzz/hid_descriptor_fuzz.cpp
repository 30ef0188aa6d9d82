// The HID report-descriptor parser, on any bytes a device may return.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "link/hid_report_descriptor.h"

using namespace lumera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto lengths = ParseHidReportDescriptor(data, size);
  if (!lengths) return 0;
  // The parser refuses reports past 64 KiB (plus the report-id byte).
  for (std::size_t n : {lengths->input, lengths->output, lengths->feature})
    FUZZ_CHECK(n <= 65536 + 1);
  return 0;
}
