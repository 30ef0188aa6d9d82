/*
 * Checks how a chosen firmware file is judged and split. CheckFirmwareFile looks at the extension,
 * the size, a four-byte header, a 16-byte trailer and the link mode. It either rejects the file
 * with a message or classes it as main, boot-only, multi-channel or combined, with sizes for its
 * parts. FirmwareImages::Accept takes such a check and, for a combined file, splits the held image
 * into main and boot parts. It also recomputes their byte sums and resets the send positions. The
 * helpers build files whose bytes are recognisable by offset, optionally with the header or a
 * trailer that gives a boot size.
 */
#include "firmware/firmware_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "link/link_state.h"

namespace lumera {
namespace {

// A file of n bytes whose bytes are recognisable by their offset.
std::vector<uint8_t> File(std::size_t n) {
  // Byte i is (i*13+5) mod 256, so any slice taken from the wrong offset shows.
  std::vector<uint8_t> f(n);
  for (std::size_t i = 0; i < n; ++i) f[i] = static_cast<uint8_t>((i * 13 + 5) & 0xFF);
  return f;
}
std::vector<uint8_t> WithHeader(std::size_t n) {
  std::vector<uint8_t> f = File(n);
  const uint8_t header[4] = {0x20, 0x54, 0x56, 0x4E};
  // std::min keeps the copy inside files shorter than four bytes, so WithHeader(3) gets only three
  // header bytes.
  std::memcpy(f.data(), header, std::min<std::size_t>(4, n));
  return f;
}
// n bytes ending in a trailer that announces a boot loader of bootSize bytes.
std::vector<uint8_t> WithTrailer(std::size_t n, uint32_t bootSize) {
  std::vector<uint8_t> f = File(n);
  // The trailer is the last 16 bytes, so n must be at least 16. 'J','X','R' fill bytes 0-2, byte 3
  // keeps the pattern, and bytes 4-7 hold bootSize low byte first: 1000 is written E8 03 00 00.
  uint8_t* t = f.data() + n - 16;
  t[0] = 'J';
  t[1] = 'X';
  t[2] = 'R';
  for (int i = 0; i < 4; ++i) t[4 + i] = static_cast<uint8_t>(bootSize >> (8 * i));
  return f;
}

TEST(FirmwareFileTest, ByteSumAndItsText) {
  // An empty span sums to 0.
  EXPECT_EQ(ByteSum({}), 0u);
  const uint8_t one[] = {0xFF};
  EXPECT_EQ(ByteSum(one), 0xFFu);
  // The expected value is computed in 64 bits and then cast, so it matches ByteSum whether or not
  // the sum passes 2^32.
  std::vector<uint8_t> big(0x1000000 + 3, 0xFF);  // wraps modulo 2^32 only past 16 MiB
  EXPECT_EQ(ByteSum(big), static_cast<uint32_t>(0xFFull * big.size()));
  // The text is eight uppercase hex digits in two groups of four: 123456 is 0x0001E240, shown as
  // "0001 E240".
  EXPECT_EQ(CheckSumText(123456), "0001 E240");
  EXPECT_EQ(CheckSumText(0xFFFFFFFF), "FFFF FFFF");
  EXPECT_EQ(CheckSumText(0), "0000 0000");
}

TEST(FirmwareFileTest, Extension) {
  const struct {
    const char* path;
    bool ok;
  } cases[] = {
      {"/tmp/FW.BIN", true},      {"/tmp/fw.bin", true},    {"/tmp/fw.Bin", true},
      {"/tmp/fw.bin.txt", false}, {"/tmp/fw", false},       {"", false},
      {"/tmp/a.bin/fw", false},   {"C:\\a.bin\\fw", false}, {"/tmp/fw.bins", false},
      {"/tmp/fw.bi", false},      {"/tmp/x.y.BIN", true},   {"/tmp/.bin", true},
  };
  // Only the last path component counts, with '/' or '\' as separators, and ".bin" is compared
  // without regard to case. A directory named a.bin does not qualify, and ".bin" alone does.
  for (const auto& c : cases) EXPECT_EQ(HasFirmwareExtension(c.path), c.ok) << c.path;
}

TEST(FirmwareFileTest, SizeFitsTheSizeFieldAndTheProgressRange) {
  EXPECT_TRUE(FirmwareSizeFits(0));
  // The size plus a tenth of it must stay within 2^31 - 1. 1952257861 + 195225786 is exactly
  // 2147483647, while one more byte takes the total to 2^31.
  EXPECT_TRUE(FirmwareSizeFits(1952257861));  // plus a tenth is 2^31 - 1
  EXPECT_FALSE(FirmwareSizeFits(1952257862));
  EXPECT_FALSE(FirmwareSizeFits(0x100000000ull));
  EXPECT_FALSE(FirmwareSizeFits(UINT64_MAX));
}

// The rules the cases pin down: the extension is checked first, whatever the size. At 0x60000
// bytes or more, a file is multi-channel in modes 0-2 and rejected in mode 3. Mode 2 rejects
// anything smaller before looking for a trailer. A trailer's boot size must fit in the bytes
// before the trailer. The trailer is checked before the 0x18000 main threshold. Below that
// threshold, a file needs the four-byte header to be boot-only.
TEST(FirmwareFileTest, Classification) {
  using K = FirmwareKind;
  const char* kOk = "";
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t mode;
    const char* path;
    const char* message;
    K kind;
    std::size_t mainSize;
    std::size_t bootSize;
  } cases[] = {
      {"wrong extension first", File(0x60000), 0, "/f/fw.txt", "File Format error !!!", K::Main, 0,
       0},
      {"no file chosen", File(0x60000), 0, "", "File Format error !!!", K::Main, 0, 0},
      {"0x60000 is multi-channel", File(0x60000), 0, "/f/a.bin", kOk, K::MultiChannel, 0x60000, 0},
      {"multi-channel in loader mode 1", File(0x60001), 1, "/f/a.bin", kOk, K::MultiChannel,
       0x60001, 0},
      {"multi-channel in loader mode 2", File(0x60000), 2, "/f/a.bin", kOk, K::MultiChannel,
       0x60000, 0},
      {"multi-channel in mode 3", File(0x60000), 3, "/f/a.bin", "File Size error !!!", K::Main, 0,
       0},
      {"trailer ignored at 0x60000", WithTrailer(0x60000, 16), 0, "/f/a.bin", kOk, K::MultiChannel,
       0x60000, 0},
      {"0x5FFFF is main", File(0x5FFFF), 0, "/f/a.bin", kOk, K::Main, 0x5FFFF, 0},
      {"mode 2 refuses before the trailer", WithTrailer(50000, 100), 2, "/f/a.bin",
       "File not correct!!!", K::Main, 0, 0},
      {"mode 2 refuses an empty file", File(0), 2, "/f/a.bin", "File not correct!!!", K::Main, 0,
       0},
      {"trailer wins below 0x18000", WithTrailer(50000, 1000), 0, "/f/a.bin", kOk, K::Combined,
       50000 - 16 - 1000, 1000},
      {"combined in mode 3", WithTrailer(0x20000, 0x8000), 3, "/f/a.bin", kOk, K::Combined,
       0x20000 - 16 - 0x8000, 0x8000},
      {"combined with an empty boot part", WithTrailer(0x20000, 0), 1, "/f/a.bin", kOk, K::Combined,
       0x20000 - 16, 0},
      {"boot part fills the file", WithTrailer(0x1000, 0x1000 - 16), 0, "/f/a.bin", kOk,
       K::Combined, 0, 0x1000 - 16},
      {"boot part one byte too long", WithTrailer(0x1000, 0x1000 - 15), 0, "/f/a.bin",
       "File Format error !!!", K::Main, 0, 0},
      {"boot length 0xFFFFFFFF", WithTrailer(0x20000, 0xFFFFFFFF), 0, "/f/a.bin",
       "File Format error !!!", K::Main, 0, 0},
      {"trailer alone", WithTrailer(16, 0), 0, "/f/a.bin", kOk, K::Combined, 0, 0},
      {"0x18000 without header is main", File(0x18000), 0, "/f/a.bin", kOk, K::Main, 0x18000, 0},
      {"0x17FFF needs the header", File(0x17FFF), 0, "/f/a.bin", "File Format error !!!", K::Main,
       0, 0},
      {"boot-only with header", WithHeader(0x17FFF), 0, "/f/a.BIN", kOk, K::BootOnly, 0x17FFF, 0},
      {"boot-only of four bytes", WithHeader(4), 1, "/f/a.bin", kOk, K::BootOnly, 4, 0},
      {"three header bytes", WithHeader(3), 0, "/f/a.bin", "File Format error !!!", K::Main, 0, 0},
      {"one byte", File(1), 0, "/f/a.bin", "File Format error !!!", K::Main, 0, 0},
      {"empty", File(0), 0, "/f/a.bin", "File Format error !!!", K::Main, 0, 0},
      {"15 bytes ending in JXR are no trailer",
       [] {
         // At 15 bytes the file is shorter than a trailer, so it is still classed by its header as
         // boot-only.
         std::vector<uint8_t> f = WithHeader(15);
         f[12] = 'J';
         return f;
       }(),
       0, "/f/a.bin", kOk, K::BootOnly, 15, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FirmwareCheck r = CheckFirmwareFile(c.path, c.bytes, c.mode);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.accepted, std::string(c.message).empty());
    // A rejected check is compared only by its message. Its kind and sizes are not checked.
    if (!r.accepted) continue;
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.mainSize, c.mainSize);
    EXPECT_EQ(r.bootSize, c.bootSize);
  }
}

TEST(FirmwareFileTest, ACombinedFileIsCutIntoItsParts) {
  const std::vector<uint8_t> file = WithTrailer(50000, 1000);
  FirmwareImages images;
  images.image = file;
  images.imagePos = 7;
  const FirmwareCheck check = CheckFirmwareFile("x.bin", file, LinkMode::Normal);
  ASSERT_TRUE(check.accepted);
  // For a combined check, the image keeps its first mainSize bytes and boot takes the next
  // bootSize bytes, without the trailer. Both positions return to 0, and each sum covers only its
  // own part, so ImageSum no longer matches the whole file.
  images.Accept(check);
  const std::size_t main = 50000 - 16 - 1000;
  EXPECT_EQ(images.image, std::vector<uint8_t>(file.begin(), file.begin() + main));
  EXPECT_EQ(images.boot, std::vector<uint8_t>(file.begin() + main, file.end() - 16));
  EXPECT_EQ(images.imagePos, 0u);
  EXPECT_EQ(images.bootPos, 0u);
  EXPECT_EQ(images.ImageSum, ByteSum(images.image));
  EXPECT_EQ(images.BootImageSum, ByteSum(images.boot));
  EXPECT_NE(images.ImageSum, ByteSum(file));

  // Other kinds keep the whole file and the boot loader of the last combined one.
  const std::vector<uint8_t> main2 = File(0x18000);
  images.image = main2;
  // A main check keeps the image whole and recomputes its sum, but leaves the 1000-byte boot part
  // from the earlier combined file in place.
  images.Accept(CheckFirmwareFile("x.bin", main2, LinkMode::Normal));
  EXPECT_EQ(images.image.size(), 0x18000u);
  EXPECT_EQ(images.ImageSum, ByteSum(main2));
  EXPECT_EQ(images.boot.size(), 1000u);

  // A check whose parts do not fit the image held cuts nothing.
  const std::vector<uint8_t> small = File(900);
  images.image = small;
  // The combined check needs 48984 + 1000 + 16 bytes. A 900-byte image is too short, so nothing is
  // cut, yet ImageSum is still recomputed over the 900 bytes.
  images.Accept(check);
  EXPECT_EQ(images.image, small);
  EXPECT_EQ(images.boot.size(), 1000u);
  EXPECT_EQ(images.ImageSum, ByteSum(small));
}

TEST(FirmwareFileTest, AnEmptyBootPartSumsToZero) {
  const std::vector<uint8_t> file = WithTrailer(0x20000, 0);
  FirmwareImages images;
  images.image = file;
  images.boot = {1, 2, 3};
  // An empty boot part replaces the old {1, 2, 3} with an empty vector summing to 0. The image
  // loses only its 16 trailer bytes.
  images.Accept(CheckFirmwareFile("x.bin", file, LinkMode::Normal));
  EXPECT_TRUE(images.boot.empty());
  EXPECT_EQ(images.BootImageSum, 0u);
  EXPECT_EQ(images.image.size(), 0x20000u - 16);
}

}  // namespace
}  // namespace lumera
