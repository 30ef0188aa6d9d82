// The simulated box over a real loopback socket, driven by a minimal client
// that speaks the tool's side of the protocol.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversation/settings_image.h"
#include "link/frame.h"
#include "link/frame_codes.h"
#include "support/boxsim_process.h"
#include "support/request_frame.h"

namespace lumera {
namespace {

using Frame = std::array<uint8_t, kTcpFrameSize>;

using test::Request;

// The tool's end of a TCP link, reduced to what the tests need. Every wait
// has a time-out.
class RawClient {
 public:
  // Closing on destruction drops the connection to the simulator even when a test ends early.
  ~RawClient() { Close(); }

  bool Connect(uint16_t port) {
    // The object is reused to reconnect after the box has closed the link, so any old descriptor
    // is closed first.
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns false when either the socket or the connect fails; after a failed connect, fd_ stays
    // set until the next Close.
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool SendBytes(const uint8_t* p, std::size_t n) {
    // MSG_NOSIGNAL turns a write to a link the box has closed into an error instead of SIGPIPE,
    // and a partial send counts as failure.
    return ::send(fd_, p, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
  }
  bool Send(const Request& rq) { return SendBytes(rq.bytes.data(), rq.bytes.size()); }

  // One receive: the byte count, 0 when the box closed, -1 on time-out.
  int ReadOnce(uint8_t* p, std::size_t n, int timeoutMs) {
    pollfd fd{fd_, POLLIN, 0};
    // Poll returns 0 on time-out and -1 on error, and both cases come back as -1.
    if (::poll(&fd, 1, timeoutMs) != 1) return -1;
    const ssize_t got = ::recv(fd_, p, n, 0);
    // A recv error is reported as 0, the same as an orderly close.
    return got < 0 ? 0 : static_cast<int>(got);
  }
  // Joins one whole reply frame.
  bool Receive(Frame& f, int timeoutMs = 3000) {
    std::size_t have = 0;
    // The time-out restarts for each part, so a frame that arrives in two parts may take up to
    // twice timeoutMs.
    while (have < f.size()) {
      const int n = ReadOnce(f.data() + have, f.size() - have, timeoutMs);
      // A time-out or close before the frame is full gives false and leaves the frame partly
      // filled.
      if (n <= 0) return false;
      have += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool ClosedByBox(int timeoutMs = 3000) {
    uint8_t sink[kTcpFrameSize];
    for (;;) {
      // Data the box still sends is drained until the close shows up as a zero-byte read.
      const int n = ReadOnce(sink, sizeof sink, timeoutMs);
      // A time-out means the link is still open.
      if (n < 0) return false;
      if (n == 0) return true;
    }
  }
  bool NothingWithin(int ms) {
    pollfd fd{fd_, POLLIN, 0};
    // Only a poll result of 0 (no readable data and no close) counts; an error or pending data
    // gives false.
    return ::poll(&fd, 1, ms) == 0;
  }

  // Sends a request and returns its reply, checked for the magic and code.
  Frame Ask(const Request& rq) {
    Frame f{};
    // These are EXPECT rather than ASSERT, so a failed exchange is recorded and the zeroed or
    // partial frame is still returned, letting callers go on checking.
    EXPECT_TRUE(Send(rq));
    EXPECT_TRUE(Receive(f)) << "no reply to " << std::hex << Code(rq.bytes);
    // Bytes 0-3 of a reply carry the magic, and bytes 4-7 echo the request code.
    EXPECT_EQ(ReadU32(f.data()), ReplyMagic);
    EXPECT_EQ(Code(f), Code(rq.bytes));
    return f;
  }
  static uint32_t Code(const Frame& f) { return ReadU32(f.data() + 4); }

 private:
  int fd_ = -1;
};

class BoxsimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM not set";
  }
  void Start(const std::vector<std::string>& options) {
    std::string error;
    ASSERT_TRUE(sim.Start(options, &error)) << error;
    // The client connects only once the simulator has given its port; each test passes its own
    // options.
    ASSERT_TRUE(client.Connect(sim.Port()));
  }
  test::BoxsimProcess sim;
  RawClient client;
};

// Checks count points starting at p; a count of 0 gives true.
bool AllPoints(const uint8_t* p, unsigned count, Point expected) {
  for (unsigned i = 0; i < count; ++i)
    if (!(GetPoint(p, i) == expected)) return false;
  return true;
}

// The connect sequence of the tool: identification, the system info and
// every settings block, the warp and blend blocks only for models that have
// those pages. Each reply is checked at the offsets the tool reads.
void FullRead(RawClient& c, uint8_t model) {
  namespace C = FrameCode;
  // The low nibble is the window count: 0x14 gives 4 windows and 0x03 gives 3.
  const unsigned windows = model & 0x0F;
  Frame f = c.Ask(Request(C::Identify));
  EXPECT_EQ(f[8], 1);
  // The bytes 0x77 0x88 at offsets 20-21 mark the second family, as the K712 test shows, and these
  // models must not report it.
  EXPECT_FALSE(f[20] == 0x77 && f[21] == 0x88);

  f = c.Ask(Request(C::ReadSystemInfo));
  EXPECT_EQ(f[8], 1);
  EXPECT_EQ(f[10], 0);
  EXPECT_EQ(f[11], model);
  // Three bytes from offset 12, high byte first, form the version number.
  EXPECT_EQ((f[12] << 16) | (f[13] << 8) | f[14], 221109);
  EXPECT_NE(f[16], 0);
  EXPECT_EQ(f[47], 0);
  for (unsigned w = 0; w < 4; ++w) {
    // Window records are 32 bytes each from offset 48; byte 4 is 1 only for windows below the
    // count, so model 0x03 leaves window 3 at 0.
    EXPECT_EQ(f[48 + 32 * w + 4], w < windows ? 1 : 0) << w;
    EXPECT_EQ(f[48 + 32 * w + 5], 30) << w;
    EXPECT_EQ(f[48 + 32 * w + 12], 32) << w;
  }
  const uint8_t address[4] = {127, 0, 0, 1};
  EXPECT_EQ(ReadU32(f.data() + 184), 0u) << "static address";
  EXPECT_EQ(std::memcmp(f.data() + 188, address, 4), 0);

  f = c.Ask(Request(C::ReadInputInfo));
  EXPECT_EQ(f[8], 1);
  EXPECT_EQ(ReadU16(f.data() + 8 + 4), 1920);
  EXPECT_EQ(ReadU16(f.data() + 8 + 6), 1080);
  EXPECT_EQ(ReadU32(f.data() + 136), 0x12345678u);
  EXPECT_EQ(f[140 + 7], 122);
  // 600 is in tenths of a hertz.
  EXPECT_EQ(ReadU16(f.data() + 140 + 2), 600) << "60.0 Hz";

  f = c.Ask(Request(C::ReadPicture));
  const uint8_t picture[11] = {50, 75, 5, 50, 50, 3, 255, 255, 255, 0, 0};
  // Picture records are 12 bytes per window, and only the first 11 are compared.
  for (unsigned w = 0; w < 4; ++w) EXPECT_EQ(std::memcmp(f.data() + 8 + 12 * w, picture, 11), 0);
  f = c.Ask(Request(C::ReadWall));
  for (unsigned w = 0; w < 4; ++w) EXPECT_EQ(ReadU16(f.data() + 8 + 16 * w + 10), 1800);
  f = c.Ask(Request(C::ReadSubWindows));
  EXPECT_EQ(f[8 + 1], 50);
  // Sub-window layouts are 54 bytes per window from offset 8, and colours are 24 bytes per window
  // from offset 224; both this check and the colour check look at window 3.
  EXPECT_EQ(ReadU16(f.data() + 8 + 54 * 3 + 6 + 24 + 10), 1800);
  const uint8_t colour[5] = {50, 75, 255, 255, 255};
  EXPECT_EQ(std::memcmp(f.data() + 224 + 24 * 3 + 16, colour, 5), 0);
  f = c.Ask(Request(C::ReadEdid));
  EXPECT_EQ(ReadU16(f.data() + 8 + 40 * 3 + 8 * 4 + 2), 1920);
  EXPECT_EQ(ReadU16(f.data() + 8 + 40 * 3 + 8 * 4 + 4), 1080);
  // Models with neither bit 0x10 nor bit 0x20 end here: 0x03 stops, while 0x14 goes on to the
  // blend and warp blocks.
  if ((model & 0x30) == 0) return;

  f = c.Ask(Request(C::ReadBlendEdges));
  EXPECT_EQ(ReadU16(f.data() + 8 + 16 * 3 + 14), 300);
  f = c.Ask(Request(C::ReadBlendGamma));
  EXPECT_EQ(ReadU16(f.data() + 8 + 16 * 3 + 4), 220);
  EXPECT_EQ(f[8 + 16 * 3 + 9], 220);
  f = c.Ask(Request(C::ReadBlackLevel));
  // The 120 bytes are four windows of 30 black-level bytes, all zero at start.
  for (std::size_t i = 0; i < 120; ++i) EXPECT_EQ(f[8 + i], 0);
  f = c.Ask(Request(C::ReadCornerPoints));
  EXPECT_TRUE(AllPoints(f.data() + 8, 32, {1200, 900}));
  f = c.Ask(Request(C::ReadMaskPoints));
  EXPECT_TRUE(AllPoints(f.data() + 8, 32, {900, 900}));
  for (uint16_t w = 0; w < 4; ++w) {
    for (uint16_t first : {0, 85}) {
      // The warp grid is read per window in two halves, starting at point 0 and at point 85, and
      // each reply holds 85 points from offset 12.
      f = c.Ask(Request(C::ReadWarpGrid).U16(8, w).U16(10, first));
      EXPECT_TRUE(AllPoints(f.data() + 12, 85, {600, 600})) << w << " " << first;
    }
  }
  f = c.Ask(Request(C::ReadWarpExtras));
  // Warp extras hold a mode byte per window, then 4 corner points per window from offset 12 and 12
  // curve points per window from offset 76.
  for (unsigned w = 0; w < 4; ++w) EXPECT_EQ(f[8 + w], 2) << "3x3";
  EXPECT_TRUE(AllPoints(f.data() + 12, 16, {600, 600}));
  EXPECT_TRUE(AllPoints(f.data() + 76, 48, {1200, 1200}));
  EXPECT_EQ(f[268], 0);
  for (uint32_t w = 0; w < 4; ++w) {
    // The raw grid is requested per window with a 32-bit index, and byte 8 of the reply is its
    // info byte.
    f = c.Ask(Request(C::ReadRawGrid).U32(8, w));
    EXPECT_EQ(f[8], 0);
  }
}

TEST_F(BoxsimTest, FullReadOfABoxWithWarpPages) {
  Start({"--model", "0x14"});
  FullRead(client, 0x14);
}

TEST_F(BoxsimTest, FullReadOfABoxWithoutWarpPages) {
  // Model 0x03 has three windows and no warp or blend blocks, so FullRead stops after EDID.
  Start({"--model", "0x03"});
  FullRead(client, 0x03);
}

// The upload of the setting-file loader, frame by frame, for a two-window
// FamilyU box; then the box reads back what was written.
TEST_F(BoxsimTest, TwoWindowUploadIsReadBackAndAnsweredByAFrameOfTheBox) {
  Start({"--model", "0x12"});
  SettingsImage im;
  std::array<WindowToolState, kWindows> tools{};
  // Every window starts from defaults, so windows 2 and 3 and all unscrambled bytes hold known
  // values.
  for (unsigned w = 0; w < kWindows; ++w) ResetWindowDefaults(im, tools, w);
  // A fixed seed makes the scrambled data the same on every run.
  std::mt19937 rng(7);
  auto scramble = [&](uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(rng());
  };
  for (unsigned w = 0; w < 2; ++w) {
    for (unsigned p = 0; p < 170; ++p)
      SetPoint(im.WarpGrid.Entry(w), p, {static_cast<uint16_t>(100 + p + w), 1100});
    im.WarpMode.bytes[w] = static_cast<uint8_t>(4 + w);
    scramble(im.WarpCorners.Entry(w), 16);
    scramble(im.WarpCurve.Entry(w), 48);
    scramble(im.RawGrid.Entry(w), 400);
    im.RawGridInfo.bytes[w] = static_cast<uint8_t>(40 + w);
    scramble(im.BlendEdges.Entry(w), 16);
    scramble(im.BlendGamma.Entry(w), 16);
    scramble(im.BlackLevel.Entry(w), 30);
    scramble(im.CornerPoints.Entry(w), 32);
    scramble(im.MaskPoints.Entry(w), 32);
    scramble(im.PictureSettings.Entry(w), 12);
    scramble(im.WallSettings.Entry(w), 16);
    scramble(im.SubWindowLayout.Entry(w), 54);
    scramble(im.SubWindowColour.Entry(w), 24);
    scramble(im.EdidSettings.Entry(w), 40);
    scramble(im.WindowSetup.Entry(w), 32);
  }

  std::vector<Request> frames;
  // Builds one WriteBlock frame: byte 8 is the window and byte 9 is n + 6, covering bytes 10-15
  // plus the data. Byte 10 is the block id and byte 11 is a fixed 2. Bytes 12-13 hold either a
  // 16-bit value or a value and a flag, bytes 14-15 hold n, and n data bytes follow from byte 16.
  auto piece = [&](unsigned w, uint8_t block, uint16_t value, uint8_t flag, const uint8_t* data,
                   uint16_t n, bool wordValue = false) {
    Request rq(FrameCode::WriteBlock);
    rq.U8(8, static_cast<uint8_t>(w)).U8(9, static_cast<uint8_t>(n + 6)).U8(10, block).U8(11, 2);
    if (wordValue) {
      rq.U16(12, value);
    } else {
      rq.U8(12, static_cast<uint8_t>(value)).U8(13, flag);
    }
    rq.U16(14, n).Data(16, data, n);
    frames.push_back(rq);
  };
  // Warp grid pieces start at points 0, 12, ..., 144 and carry 12 points (48 bytes) each, except
  // the last, which carries 9 (36 bytes). So points 0 to 152 are sent and points 153 to 169 are
  // not.
  for (unsigned w = 0; w < 2; ++w)
    for (uint16_t p = 0; p <= 144; p += 12)
      piece(w, 0xC0, p, 0, im.WarpGrid.Entry(w) + 4 * p, p == 144 ? 36 : 48, true);
  for (unsigned w = 0; w < 2; ++w) {
    piece(w, 0xC1, im.WarpMode.bytes[w], 0, im.WarpCorners.Entry(w), 16);
    piece(w, 0xC1, im.WarpMode.bytes[w], 0x80, im.WarpCurve.Entry(w), 48);
    // The curve piece is sent twice per window, and both copies count toward the 72 frames.
    piece(w, 0xC1, im.WarpMode.bytes[w], 0x80, im.WarpCurve.Entry(w), 48);
  }
  // Raw grid pieces start at entries 0, 12, ..., 96: eight of 48 bytes and a last one of 16, 400
  // bytes in all. Only the last piece carries the info byte as its flag.
  for (unsigned w = 0; w < 2; ++w)
    for (uint8_t e = 0; e <= 96; e += 12)
      piece(w, 0xC8, e, e >= 96 ? im.RawGridInfo.bytes[w] : 0, im.RawGrid.Entry(w) + 4 * e,
            e >= 96 ? 16 : 48);
  for (unsigned w = 0; w < 2; ++w) {
    uint8_t blend[32];
    // Edges and gamma travel together as 32 bytes under block 0xC2, value 0.
    std::memcpy(blend, im.BlendEdges.Entry(w), 16);
    std::memcpy(blend + 16, im.BlendGamma.Entry(w), 16);
    piece(w, 0xC2, 0, 0, blend, 32);
    piece(w, 0xC2, 1, 0, im.BlackLevel.Entry(w), 30);
    piece(w, 0xC2, 2, 0, im.CornerPoints.Entry(w), 32);
    piece(w, 0xC2, 3, 0, im.MaskPoints.Entry(w), 32);
  }
  for (unsigned w = 0; w < 2; ++w) piece(w, 0xC3, 0, 0, im.PictureSettings.Entry(w), 12);
  for (unsigned w = 0; w < 2; ++w) piece(w, 0xC4, 0, 0, im.WallSettings.Entry(w), 16);
  for (unsigned w = 0; w < 2; ++w) {
    piece(w, 0xC5, 0, 0, im.SubWindowLayout.Entry(w), 54);
    piece(w, 0xC5, 1, 0, im.SubWindowColour.Entry(w), 24);
  }
  for (unsigned w = 0; w < 2; ++w) piece(w, 0xC6, 0, 0, im.EdidSettings.Entry(w), 40);
  for (unsigned w = 0; w < 2; ++w) piece(w, 0xC7, 0, 0, im.WindowSetup.Entry(w), 32);
  // One done frame per window closes that window's upload.
  for (unsigned w = 0; w < 2; ++w)
    frames.push_back(
        Request(FrameCode::WriteBlocksDone).U8(8, static_cast<uint8_t>(w)).U8(9, 2).U8(10, 0xCF));
  // Per window there are 13 grid, 3 warp-extra, 9 raw-grid, 4 blend, 1 picture, 1 wall, 2
  // sub-window, 1 EDID, 1 setup and 1 done frame: 36 per window, 72 for two windows.
  ASSERT_EQ(frames.size(), 72u);

  for (const Request& rq : frames) client.Ask(rq);
  Frame extra{};
  // After the last answer the box sends one frame of its own, which carries the reply magic but is
  // not a ReadStatus reply.
  ASSERT_TRUE(client.Receive(extra)) << "the frame that lets the upload chain go on";
  EXPECT_EQ(ReadU32(extra.data()), ReplyMagic);
  EXPECT_NE(RawClient::Code(extra), FrameCode::ReadStatus);
  EXPECT_TRUE(client.NothingWithin(100)) << "exactly one extra frame";

  namespace C = FrameCode;
  for (uint16_t w = 0; w < 2; ++w) {
    const Frame a = client.Ask(Request(C::ReadWarpGrid).U16(8, w).U16(10, 0));
    const Frame b = client.Ask(Request(C::ReadWarpGrid).U16(8, w).U16(10, 85));
    EXPECT_EQ(std::memcmp(a.data() + 12, im.WarpGrid.Entry(w), 340), 0);
    // The second half starts at point 85, which is byte 340 of the entry; 153 - 85 = 68 uploaded
    // points follow, then the 17 that kept the default.
    EXPECT_EQ(std::memcmp(b.data() + 12, im.WarpGrid.Entry(w) + 340, 4 * (153 - 85)), 0);
    EXPECT_TRUE(AllPoints(b.data() + 12 + 4 * (153 - 85), 170 - 153, {600, 600}))
        << "the tenth row is not uploaded";
    const Frame raw = client.Ask(Request(C::ReadRawGrid).U32(8, w));
    EXPECT_EQ(raw[8], 40 + w);
    EXPECT_EQ(std::memcmp(raw.data() + 12, im.RawGrid.Entry(w), 400), 0);
  }
  const Frame extras = client.Ask(Request(C::ReadWarpExtras));
  // The mode bytes of windows 0 and 1 are the uploaded 4 and 5.
  EXPECT_EQ(extras[8], 4);
  EXPECT_EQ(extras[9], 5);
  // Data() covers the entries back to back, so 32 and 96 bytes are windows 0 and 1 of the corners
  // and the curve.
  EXPECT_EQ(std::memcmp(extras.data() + 12, im.WarpCorners.Data(), 32), 0);
  EXPECT_EQ(std::memcmp(extras.data() + 76, im.WarpCurve.Data(), 96), 0);

  struct Read {
    uint32_t code;
    std::size_t offset;
    const uint8_t* expected;
    std::size_t entry;
  };
  const Read reads[] = {
      {C::ReadBlendEdges, 8, im.BlendEdges.Data(), 16},
      {C::ReadBlendGamma, 8, im.BlendGamma.Data(), 16},
      {C::ReadBlackLevel, 8, im.BlackLevel.Data(), 30},
      {C::ReadCornerPoints, 8, im.CornerPoints.Data(), 32},
      {C::ReadMaskPoints, 8, im.MaskPoints.Data(), 32},
      {C::ReadPicture, 8, im.PictureSettings.Data(), 12},
      {C::ReadWall, 8, im.WallSettings.Data(), 16},
      {C::ReadSubWindows, 8, im.SubWindowLayout.Data(), 54},
      {C::ReadSubWindows, 224, im.SubWindowColour.Data(), 24},
      {C::ReadEdid, 8, im.EdidSettings.Data(), 40},
  };
  for (const Read& r : reads) {
    const Frame f = client.Ask(Request(r.code));
    // 2 * entry bytes cover the two uploaded windows.
    EXPECT_EQ(std::memcmp(f.data() + r.offset, r.expected, 2 * r.entry), 0) << std::hex << r.code;
  }
  const Frame system = client.Ask(Request(C::ReadSystemInfo));
  for (unsigned w = 0; w < 2; ++w) {
    const uint8_t* got = system.data() + 48 + 32 * w;
    const uint8_t* sent = im.WindowSetup.Entry(w);
    // Byte 4 of a window record is not taken from the upload, and bytes 18-21 are not compared.
    EXPECT_EQ(got[4], 1) << "output state is the box's own";
    EXPECT_EQ(std::memcmp(got, sent, 4), 0);
    EXPECT_EQ(std::memcmp(got + 5, sent + 5, 13), 0);
    EXPECT_EQ(std::memcmp(got + 22, sent + 22, 10), 0);
  }
}

TEST_F(BoxsimTest, MainFirmwareOfWholeBlocksIsSummedAndCommitted) {
  Start({});
  const uint32_t size = 0x18000;  // 384 blocks of 256
  std::vector<uint8_t> image(size);
  std::mt19937 rng(3);
  uint32_t sum = 0;
  for (uint8_t& b : image) {
    b = static_cast<uint8_t>(rng());
    // The sum is of all bytes in 32 bits; the End reply gives only its low 16 bits, while the
    // commit sends it whole.
    sum += b;
  }
  client.Ask(Request(FrameCode::FwMainBegin).U32(8, size));
  for (uint32_t off = 0; off < size; off += 256)
    client.Ask(Request(FrameCode::FwMainBlock).U32(8, off).Data(12, image.data() + off, 256));
  const Frame end = client.Ask(Request(FrameCode::FwMainEnd).U32(8, size));
  EXPECT_EQ(ReadU16(end.data() + 8), sum & 0xFFFF);
  const Frame commit = client.Ask(Request(FrameCode::FwMainCommit).U32(8, size).U32(12, sum));
  EXPECT_EQ(commit[8], 1);

  // This uses Send, not Ask, since Reboot gets no reply.
  ASSERT_TRUE(client.Send(Request(FrameCode::Reboot)));
  EXPECT_TRUE(client.ClosedByBox()) << "the box restarts without an answer";
  // Reconnects on the same port after the box has restarted.
  ASSERT_TRUE(client.Connect(sim.Port()));
  EXPECT_EQ(client.Ask(Request(FrameCode::Identify))[8], 1) << "and is back for a new link";
}

TEST_F(BoxsimTest, SecondFamilyIdentifiesAndReportsItsState) {
  Start({"--k712"});
  const Frame id = client.Ask(Request(FrameCode::Identify));
  EXPECT_EQ(id[8], 1);
  EXPECT_EQ(id[20], 0x77);
  EXPECT_EQ(id[21], 0x88);
  const Frame system = client.Ask(Request(FrameCode::ReadSystemInfo));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(system.data() + 16), 4), "K712");
  const Frame state = client.Ask(Request(FrameCode::ReadK712State));
  const Frame status = client.Ask(Request(FrameCode::ReadStatus));
  // The first 48 bytes of the K712 state reply and the status reply are identical.
  EXPECT_EQ(std::memcmp(state.data() + 8, status.data() + 8, 48), 0);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(ReadU16(status.data() + 8 + 2 * n), 1) << n;
  EXPECT_EQ(ReadU16(status.data() + 40), 0x80) << "copied EDID";
  EXPECT_EQ(ReadU16(status.data() + 42), 1) << "signal present";
}

// Each fault option, as the tool would meet it.
TEST_F(BoxsimTest, StopAfterLeavesLaterRequestsUnanswered) {
  Start({"--stop-after", "3"});
  // The three answered requests use up the limit, so the fourth must go unanswered.
  for (int i = 0; i < 3; ++i) client.Ask(Request(FrameCode::ReadStatus));
  ASSERT_TRUE(client.Send(Request(FrameCode::ReadStatus)));
  EXPECT_TRUE(client.NothingWithin(300));
}

TEST_F(BoxsimTest, CloseAfterDropsTheLinkAndCountsPerConnection) {
  Start({"--close-after", "2"});
  for (int round = 0; round < 2; ++round) {
    client.Ask(Request(FrameCode::Identify));
    client.Ask(Request(FrameCode::ReadSystemInfo));
    // After two replies the box closes; the second round gets two more replies on a new
    // connection, showing that the count restarts per connection.
    EXPECT_TRUE(client.ClosedByBox());
    ASSERT_TRUE(client.Connect(sim.Port()));
  }
}

TEST_F(BoxsimTest, BadMagicEveryNthReply) {
  Start({"--bad-magic-every", "2"});
  for (int i = 1; i <= 4; ++i) {
    // This uses Send and Receive, not Ask, because Ask would flag the bad magic.
    ASSERT_TRUE(client.Send(Request(FrameCode::ReadPicture)));
    Frame f{};
    ASSERT_TRUE(client.Receive(f));
    // Replies 1 and 3 have the magic and replies 2 and 4 do not, while the code is echoed in each.
    EXPECT_EQ(ReadU32(f.data()) == ReplyMagic, i % 2 == 1) << i;
    EXPECT_EQ(RawClient::Code(f), FrameCode::ReadPicture);
  }
}

TEST_F(BoxsimTest, DelayHoldsEveryReply) {
  Start({"--delay-ms", "300"});
  ASSERT_TRUE(client.Send(Request(FrameCode::Identify)));
  // Half the delay passes with nothing received, and Receive's 3000 ms time-out covers the rest.
  EXPECT_TRUE(client.NothingWithin(150));
  Frame f{};
  EXPECT_TRUE(client.Receive(f));
  EXPECT_EQ(f[8], 1);
}

TEST_F(BoxsimTest, SplitRepliesArriveInTwoParts) {
  Start({"--split", "--split-at", "100", "--split-gap-ms", "200"});
  ASSERT_TRUE(client.Send(Request(FrameCode::ReadSystemInfo)));
  Frame f{};
  // The first part is the 100 bytes set by --split-at, and the second is the other 412 bytes of
  // the frame.
  ASSERT_EQ(client.ReadOnce(f.data(), f.size(), 3000), 100);
  ASSERT_EQ(client.ReadOnce(f.data() + 100, f.size() - 100, 3000), 412);
  EXPECT_EQ(ReadU32(f.data()), ReplyMagic);
  // Byte 11 is the model, which is 0x14 when no --model is given.
  EXPECT_EQ(f[11], 0x14);
}

TEST_F(BoxsimTest, AnswerTwiceRepeatsEveryReply) {
  Start({"--answer-twice"});
  ASSERT_TRUE(client.Send(Request(FrameCode::ReadSystemInfo)));
  Frame first{};
  Frame second{};
  ASSERT_TRUE(client.Receive(first));
  ASSERT_TRUE(client.Receive(second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(RawClient::Code(first), FrameCode::ReadSystemInfo);
  // Exactly two copies arrive; nothing follows the second.
  EXPECT_TRUE(client.NothingWithin(100));
}

TEST_F(BoxsimTest, RequestsSplitByThePeerAreJoined) {
  Start({});
  const Request rq(FrameCode::Identify);
  // Seven bytes end inside the header, so the box holds them without answering.
  ASSERT_TRUE(client.SendBytes(rq.bytes.data(), 7));
  EXPECT_TRUE(client.NothingWithin(100));
  ASSERT_TRUE(client.SendBytes(rq.bytes.data() + 7, rq.bytes.size() - 7));
  Frame f{};
  ASSERT_TRUE(client.Receive(f));
  EXPECT_EQ(RawClient::Code(f), FrameCode::Identify);
}

TEST_F(BoxsimTest, ASecondClientWaitsForTheFirst) {
  Start({});
  client.Ask(Request(FrameCode::Identify));
  RawClient second;
  ASSERT_TRUE(second.Connect(sim.Port()));
  ASSERT_TRUE(second.Send(Request(FrameCode::Identify)));
  // The second connection is accepted but not served while the first is open.
  EXPECT_TRUE(second.NothingWithin(200));
  // Closing the first connection lets the box turn to the second, whose request was already sent.
  client.Close();
  Frame f{};
  EXPECT_TRUE(second.Receive(f));
  EXPECT_EQ(f[8], 1);
}

TEST_F(BoxsimTest, SignalAppearsAfterTheGivenTime) {
  Start({"--model", "0x12", "--signal-after", "1"});
  // Status byte 40 is 0 before the time set by --signal-after has passed.
  EXPECT_EQ(client.Ask(Request(FrameCode::ReadStatus))[8 + 32], 0);
  // NothingWithin serves here as a 1.1 s wait, longer than the one second set above.
  EXPECT_TRUE(client.NothingWithin(1100));
  const Frame f = client.Ask(Request(FrameCode::ReadStatus));
  EXPECT_EQ(f[8 + 32], 1);
  EXPECT_EQ(client.Ask(Request(FrameCode::ReadInputInfo))[8 + 32], 1);
}

TEST_F(BoxsimTest, LogHasOneReadableLinePerFrame) {
  char path[] = "/tmp/boxsim-log-XXXXXX";
  // mkstemp creates a unique file, which is closed at once so that only the simulator writes to
  // it.
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  Start({"--log", path});
  client.Ask(Request(FrameCode::ReadSystemInfo));
  Request command(FrameCode::SendCommand);
  command.Data(8, reinterpret_cast<const uint8_t*>("s00BRI+060\r\n"), 12);
  client.Ask(command);
  client.Close();
  // The simulator is stopped before the log is read so that the log is complete; 0 is the exit
  // status.
  EXPECT_EQ(sim.Stop(), 0);

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  ::unlink(path);
  const std::string log = text.str();
  // Request lines start with '>' and reply lines with '<', followed by the code in hex and its
  // name. Reply lines add leading payload bytes, and command lines add the command text.
  EXPECT_NE(log.find("> 6001 ReadSystemInfo"), std::string::npos) << log;
  EXPECT_NE(log.find("< 6001 ReadSystemInfo   01 00 00 14"), std::string::npos) << log;
  EXPECT_NE(log.find("> 6100 SendCommand      s00BRI+060"), std::string::npos) << log;
  EXPECT_NE(log.find("connected"), std::string::npos) << log;
}

TEST_F(BoxsimTest, EndsOnSigtermAndListsItsOptions) {
  Start({});
  // SIGTERM must close the client's link and end the process with status 0.
  ASSERT_TRUE(sim.Signal(SIGTERM));
  EXPECT_TRUE(client.ClosedByBox());
  EXPECT_EQ(sim.Stop(), 0);

  const std::string command = test::BoxsimProcess::Path() + " --help";
  // The help text comes from a separate run with --help, and each listed option must appear in it.
  std::FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string help;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) help += buffer;
  EXPECT_EQ(::pclose(p), 0);
  for (const char* option : {"--address",
                             "--port",
                             "--model",
                             "--version",
                             "--version-text",
                             "--l-variant",
                             "--k712",
                             "--signal-after",
                             "--timing-change-after",
                             "--log",
                             "--stop-after",
                             "--delay-ms",
                             "--bad-magic-every",
                             "--split",
                             "--answer-twice",
                             "--close-after",
                             "--board-channels",
                             "--empty-board-answers",
                             "--exit-on-stdin-eof",
                             "--upload-done-frame-ms"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace lumera
