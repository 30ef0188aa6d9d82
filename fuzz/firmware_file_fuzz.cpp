// Firmware files: the kind the Start button's check decides, the cut of a
// combined file into its two images, their sums, and the framing of every
// block the download sends.
//
// Input: one byte for the link mode and the file name, then the file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "firmware/firmware_blocks.h"
#include "firmware/firmware_file.h"
#include "fuzz/fuzz_check.h"
#include "link/frame.h"
#include "link/frame_codes.h"

using namespace lumera;

namespace {

// Sends an image block by block as the download does and puts the blocks
// back together from the frames, as the box would.
void CheckBlocks(const std::vector<uint8_t>& image, uint32_t frameCode) {
  FrameBuffer tx{};
  std::vector<uint8_t> rebuilt;
  std::size_t pos = 0;
  std::size_t blocks = 0;
  bool done = image.empty();
  while (!done) {
    const std::size_t before = pos;
    done = FillImageBlock(tx, frameCode, image, pos);
    FrameRef f(tx);
    FUZZ_CHECK(f.Code() == frameCode);
    FUZZ_CHECK(f.U32(8) == before);
    const std::size_t n = pos - before;
    FUZZ_CHECK(n > 0 && n <= kFirmwareBlockSize);
    rebuilt.insert(rebuilt.end(), f.Data() + kFirmwareBlockOffset,
                   f.Data() + kFirmwareBlockOffset + n);
    FUZZ_CHECK(++blocks <= image.size() / kFirmwareBlockSize + 1);
  }
  FUZZ_CHECK(rebuilt == image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kNames[] = {"image.bin",     "IMAGE.BIN", "x.Bin", "image.bin.txt",
                                       "dir.bin/image", "noext",     ".BIN",  "a.b.BIN"};
  const uint32_t linkMode = data[0] & 3;
  const char* name = kNames[(data[0] >> 2) % std::size(kNames)];
  const std::span<const uint8_t> file(data + 1, size - 1);

  const FirmwareCheck check = CheckFirmwareFile(name, file, linkMode);
  if (!check.accepted) {
    FUZZ_CHECK(!check.message.empty());
    return 0;
  }
  FirmwareImages images;
  images.image.assign(file.begin(), file.end());
  images.Accept(check);
  if (check.kind == FirmwareKind::Combined) {
    FUZZ_CHECK(check.mainSize + check.bootSize + kFirmwareTrailerSize == file.size());
    FUZZ_CHECK(images.image.size() == check.mainSize);
    FUZZ_CHECK(images.boot.size() == check.bootSize);
    FUZZ_CHECK(std::memcmp(images.image.data(), file.data(), check.mainSize) == 0);
    FUZZ_CHECK(images.boot.empty() ||
               std::memcmp(images.boot.data(), file.data() + check.mainSize, check.bootSize) == 0);
    FUZZ_CHECK(images.BootImageSum == ByteSum(images.boot));
    CheckBlocks(images.boot, FrameCode::FwBootBlock);
  } else {
    FUZZ_CHECK(images.image.size() == file.size());
  }
  FUZZ_CHECK(images.ImageSum == ByteSum(images.image));
  CheckBlocks(images.image, FrameCode::FwMainBlock);
  CheckBlocks(images.image, FrameCode::FwBoardBlock);
  return 0;
}
