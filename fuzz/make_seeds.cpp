// Writes the seed corpora of the fuzz targets from what the simulated box
// answers: real replies of a full read, a re-read, the overlays-off chain and
// a firmware download, in each target's input format.
//
//   make_seeds CORPUS_DIR

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/frame.h"
#include "link/frame_codes.h"
#include "link/reply_assembler.h"
#include "persistence/setting_file.h"
#include "tools/boxsim/box_model.h"

using namespace lumera;
using Bytes = std::vector<uint8_t>;

namespace {

namespace C = FrameCode;

// Set by main from the command line before any seed is written.
std::filesystem::path root;

// One file per seed, in a folder named after its fuzz target.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const std::filesystem::path dir = root / target;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Request {
  uint32_t step;  // the step its reply runs
  uint32_t code;
  Bytes payload;  // from frame byte 8
};

// The box's reply to a request, cut to what the reply carries.
Bytes Answer(boxsim::BoxModel& box, const Request& r) {
  boxsim::WireFrame rq{};
  WriteU32(rq.data() + 4, r.code);
  for (std::size_t i = 0; i < r.payload.size(); ++i) rq[8 + i] = r.payload[i];
  boxsim::BoxResponse response;
  box.Answer(rq.data(), response);
  if (response.count == 0) return {};
  const boxsim::WireFrame& f = response.frames[0];
  const std::size_t n = ReplyLength(ReadU32(f.data() + 4), f.data(), f.size(), false);
  return Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n < f.size() ? n : f.size()));
}

// The reply-path input: the head, then each reply at its step.
Bytes ReplyPath(uint8_t mode, uint8_t model, uint8_t page, uint8_t choices,
                const std::vector<std::pair<uint32_t, Bytes>>& replies) {
  const uint32_t version = 221109;
  // Eight head bytes: link mode, model byte, the version's high, low and middle byte (221109 =
  // 0x035FB5 gives 03, B5, 5F), a zero, the page and the choices.
  Bytes in = {mode,
              model,
              static_cast<uint8_t>(version >> 16),
              static_cast<uint8_t>(version),
              static_cast<uint8_t>(version >> 8),
              0,
              page,
              choices};
  for (const auto& [step, reply] : replies) {
    // Each reply is the marker 2, then the step and the reply length as two bytes each, low byte
    // first, then the reply itself.
    in.push_back(2);  // the step follows as a number
    in.push_back(static_cast<uint8_t>(step));
    in.push_back(static_cast<uint8_t>(step >> 8));
    in.push_back(static_cast<uint8_t>(reply.size()));
    in.push_back(static_cast<uint8_t>(reply.size() >> 8));
    in.insert(in.end(), reply.begin(), reply.end());
  }
  return in;
}

// Little-endian pairs: {3, 85} gives 03 00 55 00.
Bytes U16s(std::initializer_list<uint16_t> values) {
  Bytes b;
  for (uint16_t v : values) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  return b;
}

std::vector<std::pair<uint32_t, Bytes>> Run(boxsim::BoxModel& box,
                                            const std::vector<Request>& requests) {
  std::vector<std::pair<uint32_t, Bytes>> out;
  // Requests go in list order to the one box passed in.
  for (const Request& r : requests) out.emplace_back(r.step, Answer(box, r));
  return out;
}

void ReplyPathSeeds() {
  // Three model bytes, each with a fresh box configured with that byte.
  for (uint8_t model : {uint8_t{0x14}, uint8_t{0x24}, uint8_t{0x04}}) {
    boxsim::BoxConfig config;
    config.modelByte = model;
    boxsim::BoxModel box(config);
    std::vector<Request> head = {{990, C::Identify, {}},       {1000, C::ReadSystemInfo, {}},
                                 {1001, C::ReadInputInfo, {}}, {1002, C::ReadPicture, {}},
                                 {1003, C::ReadWall, {}},      {1004, C::ReadSubWindows, {}},
                                 {1005, C::ReadEdid, {}}};
    std::vector<Request> tail = {
        {1006, C::ReadBlendEdges, {}},          {1007, C::ReadBlendGamma, {}},
        {1008, C::ReadBlackLevel, {}},          {1009, C::ReadCornerPoints, {}},
        {1010, C::ReadMaskPoints, {}},          {1011, C::ReadWarpGrid, U16s({0, 0})},
        {1018, C::ReadWarpGrid, U16s({3, 85})}, {1019, C::ReadWarpExtras, {}},
        {1020, C::ReadRawGrid, {0, 0, 0, 0}},   {1023, C::ReadRawGrid, {3, 0, 0, 0}}};
    char name[32];
    std::snprintf(name, sizeof name, "full-read-%02x", model);
    Write("reply_path", name, ReplyPath(0, model, 0, 0, Run(box, head)));
    // Only models with a bit of 0x30 set get the tail: 0x14 and 0x24 do, 0x04 does not.
    if (model & 0x30) {
      std::snprintf(name, sizeof name, "full-read-tail-%02x", model);
      // The tail seed carries page 5 in its head.
      Write("reply_path", name, ReplyPath(0, model, 5, 0, Run(box, tail)));
    }
  }
  // The remaining reply-path seeds that ask a box share this one with the default configuration.
  boxsim::BoxModel box(boxsim::BoxConfig{});
  Write("reply_path", "status-reread",
        ReplyPath(0, 0x14, 0, 2,
                  Run(box, {{0, C::ReadStatus, {}},
                            {2038, C::ReadSystemInfo, {}},
                            {2039, C::ReadWall, {}},
                            {2040, C::ReadInputInfo, {}},
                            {2041, C::ReadSubWindows, {}},
                            {2042, C::ReadPicture, {}}})));
  Write("reply_path", "overlays-and-patterns-off",
        ReplyPath(0, 0x12, 8, 0,
                  Run(box, {{2020, C::PatternSelect, {0xA5, 0}},
                            {2021, C::WarpSelect, {0xA0, 1, 0xFF, 0xFF}},
                            {2025, C::SelectWindow, {0}},
                            {2026, C::PatternSelect, {0xA5, 0}},
                            {2027, C::WarpSelect, {0xA0, 1, 0xFF, 0xFF}},
                            {2028, C::RegisterWrite, {0}},
                            {2029, C::SelectWindow, {0}},
                            {2030, C::SendCommand, {}}})));
  Write("reply_path", "wall-reread",
        ReplyPath(0, 0x04, 1, 0,
                  Run(box, {{2032, C::SendCommand, {}},
                            {2033, C::ReadWall, {}},
                            {2034, C::ReadSubWindows, {}}})));
  // A download on the loader: no magic, each reply runs the next step.
  Bytes loaderAck(8, 0);
  // Eight zero bytes, then 0x34, 0x12: a little-endian 0x1234 at byte 8.
  Bytes loaderSum = {0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12};
  // Link mode 1, page 11, choices 5; the replies are written here rather than asked of the box,
  // and step 251 gets two of them.
  Write("reply_path", "loader-download",
        ReplyPath(1, 0x14, 11, 4 | 1,
                  {{250, loaderAck},
                   {251, loaderAck},
                   {251, loaderAck},
                   {252, loaderSum},
                   {201, loaderAck},
                   {202, loaderAck},
                   {203, loaderAck},
                   {204, loaderSum}}));
  // Link mode 2 with model byte 0x01; the identify reply only.
  Write("reply_path", "second-family-identify",
        ReplyPath(2, 0x01, 0, 0, Run(box, {{990, C::Identify, {}}})));
}

void AssemblerSeeds() {
  boxsim::BoxModel box(boxsim::BoxConfig{});
  boxsim::WireFrame rq{};
  Bytes stream;
  // Whole frames of four replies, back to back, as one stream.
  for (uint32_t code : {C::Identify, C::ReadSystemInfo, C::ReadPicture, C::SendCommand}) {
    WriteU32(rq.data() + 4, code);
    boxsim::BoxResponse response;
    box.Answer(rq.data(), response);
    stream.insert(stream.end(), response.frames[0].begin(), response.frames[0].end());
  }
  // Reads of 200, 56, 255 + 2 x 100 and 22 bytes, over and over.
  Bytes padded = {0};
  std::size_t at = 0;
  // A cut of 255 or more is written as 255 and half the rest, so only even remainders fit: 455
  // becomes 255, 100; a 300 would become 255, 22 and send 299 bytes, leaving one for the next cut.
  const std::size_t cuts[] = {200, 56, 455, 22};
  for (std::size_t i = 0; at < stream.size(); ++i) {
    std::size_t n = cuts[i % 4];
    // The last cut takes only what is left of the stream.
    n = n < stream.size() - at ? n : stream.size() - at;
    if (n >= 255) {
      padded.push_back(255);
      padded.push_back(static_cast<uint8_t>((n - 255) / 2));
      n = 255 + (n - 255) / 2 * 2;
    } else {
      padded.push_back(static_cast<uint8_t>(n));
    }
    padded.insert(padded.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                  stream.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  Write("reply_assembler", "padded-replies-cut", padded);
  // The 30 is replaced below by the length of both replies, so one read carries the identify reply
  // and the SelectWindow reply.
  Bytes shortReplies = {0, 30};
  Bytes identify = Answer(box, {990, C::Identify, {}});
  Bytes ack = Answer(box, {0, C::SelectWindow, {}});
  shortReplies.insert(shortReplies.end(), identify.begin(), identify.end());
  shortReplies.insert(shortReplies.end(), ack.begin(), ack.end());
  shortReplies[1] = static_cast<uint8_t>(identify.size() + ack.size());
  Write("reply_assembler", "short-replies-in-one-read", shortReplies);
}

// Both descriptors go to the hid_descriptor target as they stand, with no prefix byte.
void DescriptorSeeds() {
  // 64-byte reports each way, no report ids.
  Write("hid_descriptor", "vendor-64",
        {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
         0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0});
  // Numbered reports, a push and a pop, a feature report and a long item.
  Write("hid_descriptor", "numbered-push-pop",
        {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95,
         0x3F, 0x81, 0x02, 0xA4, 0x85, 0x02, 0x96, 0x00, 0x02, 0x91, 0x02, 0xB4,
         0x95, 0x08, 0xB1, 0x02, 0xFE, 0x02, 0x00, 0xAA, 0xBB, 0xC0});
}

void FirmwareSeeds() {
  // A combined file: main image, boot loader, trailer with the loader's length.
  Bytes combined(40, 0x5A);
  // The trailer names a 12-byte boot loader, so the 56-byte file splits into 28 main bytes and 12
  // boot bytes.
  Bytes trailer = {'J', 'X', 'R', 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  combined.insert(combined.end(), trailer.begin(), trailer.end());
  combined.insert(combined.begin(), 0);  // link mode 0, name "image.bin"
  Write("firmware_file", "combined", combined);
  // Input byte 1 << 2 means link mode 0 and name index 1, "IMAGE.BIN". Then come the four-byte
  // boot header and 600 counting bytes, far below 0x18000, so the check returns BootOnly.
  Bytes boot = {1 << 2 | 0, 0x20, 0x54, 0x56, 0x4E};
  for (int i = 0; i < 600; ++i) boot.push_back(static_cast<uint8_t>(i));
  Write("firmware_file", "boot-only", boot);
  // Name index 5, "noext", refused for its extension.
  Write("firmware_file", "not-a-bin", {5 << 2, 1, 2, 3});
}

void SettingFileSeeds() {
  boxsim::BoxModel box(boxsim::BoxConfig{});
  Bytes file = SettingFile::Build(box.Image(), 0x14);
  // The input's first byte precedes the setting file itself.
  Bytes v5 = {0x14};
  v5.insert(v5.end(), file.begin(), file.end());
  Write("setting_file", "version5-from-a-four-window-box", v5);
  // An old file: version 3 (eight curve points, no raw grid), cut short.
  Bytes v3 = {0x24};
  v3.insert(v3.end(), file.begin(), file.begin() + 1500);
  // These offsets are file bytes 3 and 5, one past the prefix byte.
  v3[1 + 3] = 0x22;
  v3[1 + 5] = 3;
  Write("setting_file", "version3-cut-short", v3);
  Bytes header = {0x02, 'J', 'X', 'R', 0x02, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Write("setting_file", "version4-header-only", header);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 unless exactly one argument, the corpus folder, is given.
  if (argc != 2) return 2;
  root = argv[1];
  ReplyPathSeeds();
  AssemblerSeeds();
  DescriptorSeeds();
  FirmwareSeeds();
  SettingFileSeeds();
  return 0;
}
