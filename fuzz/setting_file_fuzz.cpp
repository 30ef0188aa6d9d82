// The setting file: any bytes read as a file of any version into the image of
// a box of any model, the windows it leaves uncovered, and the upload of what
// it loaded, piece by piece until the box has every window.
//
// Input: one byte for the connected box's model byte, then the file.

#include <array>
#include <cstddef>
#include <cstdint>

#include "conversation/box_session.h"
#include "conversation/conversation_engine.h"
#include "conversation/frame_sender.h"
#include "conversation/pauser.h"
#include "conversation/system_info.h"
#include "fuzz/fuzz_check.h"
#include "persistence/setting_file.h"
#include "persistence/settings_upload.h"

using namespace lumera;

namespace {

class NoPause : public Pauser {
 public:
  void Pause(uint32_t) override {}
  uint64_t NowMs() override { return 0; }
};

class CountingLink : public Transport {
 public:
  void Send(const FrameBuffer&) override { ++frames; }
  std::size_t frames = 0;
};

void CheckReadAsTheToolReadsIt(const SettingsImage& im) {
  for (uint8_t count : im.RawGridInfo.bytes) FUZZ_CHECK(count <= RawGridField::kMaxEntries);
  for (uint8_t mode : im.WarpMode.bytes) FUZZ_CHECK(mode != 0);
  for (unsigned w = 0; w < kWindows; ++w)
    FUZZ_CHECK(Get(im.PictureSettings.Entry(w), PictureField::Scaling) != 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t boxModel = data[0];
  const uint8_t* file = data + 1;
  const std::size_t fileSize = size - 1;

  const auto header = SettingFile::ReadHeader(file, fileSize);
  if (!header) return 0;
  static BoxSession s;
  s = BoxSession{};
  for (unsigned w = 0; w < kWindows; ++w) ResetWindowDefaults(s.Image, s.Tools, w);
  SettingFile::Load(file, fileSize, *header, boxModel, s.Image);
  CheckReadAsTheToolReadsIt(s.Image);

  // What was read is written back the same: a second load of the file the
  // tool saves from it changes nothing.
  const std::vector<uint8_t> saved = SettingFile::Build(s.Image, header->modelByte);
  FUZZ_CHECK(saved.size() == SettingFile::kSize);
  const auto savedHeader = SettingFile::ReadHeader(saved.data(), saved.size());
  FUZZ_CHECK(savedHeader && savedHeader->modelByte == header->modelByte &&
             savedHeader->version == SettingFile::kVersion);
  static SettingsImage again;
  again = s.Image;
  SettingFile::Load(saved.data(), saved.size(), *savedHeader, boxModel, again);
  FUZZ_CHECK(again == s.Image);

  SettingFile::ResetUncoveredWindows(s.Image, s.Tools, header->modelByte, boxModel);

  // The upload of it ends, one frame per reply, whatever the image holds.
  s.ModelByte = boxModel;
  s.WindowCount = UsableWindowCount(boxModel);
  s.Set(LinkFlag::Connected);
  CountingLink link;
  FrameSender sender(s);
  sender.SetTransport(&link);
  ConversationEngine engine(s);
  NoPause pauser;
  SettingsUpload upload(s, sender, engine, pauser, [] { return LinkType::Tcp; });
  upload.Start();
  std::size_t replies = 0;
  while (s.ConversationStep != SettingsUpload::kAwaitBoxStep) {
    FUZZ_CHECK(s.ConversationStep >= SettingsUpload::kFirstStep &&
               s.ConversationStep <= SettingsUpload::kDoneStep);
    FUZZ_CHECK(s.UploadWindow < kWindows);
    engine.RunStep();
    FUZZ_CHECK(++replies < 1000);
  }
  FUZZ_CHECK(link.frames == replies);
  return 0;
}
