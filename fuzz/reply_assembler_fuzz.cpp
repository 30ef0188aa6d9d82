// The TCP reply joining: a stream of bytes from the box cut into reads of
// any length, as the reader feeds them.
//
// Input: one byte of choices (bit 0 second family, bit 1 no magic), then
// reads, each a length byte and that many bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "link/reply_assembler.h"

using namespace lumera;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  ReplyAssembler a;
  a.SetSecondFamily(data[0] & 1);
  a.SetMagic(!(data[0] & 2));
  std::vector<uint8_t> stream;
  std::size_t at = 1;
  while (at < size) {
    // Lengths up to 2 x 255 + 1, so that a read can hold two whole frames.
    std::size_t n = data[at++];
    if (n == 255 && at < size) n += data[at++] * 2u;
    n = n < size - at ? n : size - at;
    const uint8_t* read = data + at;
    stream.insert(stream.end(), read, read + n);
    std::size_t used = 0;
    while (used < n) {
      const std::size_t took = a.Append(read + used, n - used);
      FUZZ_CHECK(took <= n - used);
      FUZZ_CHECK(a.Size() <= kTcpFrameSize);
      used += took;
      if (a.Complete()) {
        FUZZ_CHECK(a.Size() >= 8);
        // A reply is a piece of the stream, where it says it begins.
        FUZZ_CHECK(a.Start() + a.Size() <= stream.size());
        FUZZ_CHECK(std::memcmp(stream.data() + a.Start(), a.Data(), a.Size()) == 0);
        a.Next();
        FUZZ_CHECK(a.Empty());
      } else {
        // Only a whole reply may stop a read from being taken in full.
        FUZZ_CHECK(took > 0);
      }
    }
    at += n;
  }
  // What the gap would send as it is.
  if (!a.Empty()) {
    FUZZ_CHECK(a.Start() + a.Size() <= stream.size());
    FUZZ_CHECK(std::memcmp(stream.data() + a.Start(), a.Data(), a.Size()) == 0);
  }
  return 0;
}
