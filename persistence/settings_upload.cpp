/*
 * Writes the settings image into the connected box as a chain of WriteBlock frames, one
 * conversation step per kind of block. Start sends the first piece and sets ConversationStep. The
 * handler registered with the engine for each step calls Advance, which moves UploadItem through
 * the pieces of a window, then UploadWindow through the windows, then on to step + 1. The session
 * fields keep this position between replies. After the blocks, kDoneStep sends one WriteBlocksDone
 * per window, then sets kAwaitBoxStep and calls the all-sent hook.
 */
#include "persistence/settings_upload.h"

#include <algorithm>
#include <array>

#include "conversation/model_family.h"
#include "link/frame_codes.h"

namespace lumera {

namespace {

// Twelve 4-byte warp points go in each grid frame.
constexpr unsigned kGridPiecePoints = 12;
constexpr uint8_t kCurveFlag = 0x80;
constexpr uint8_t kBlocksDoneCode = 0xCF;

// How each step walks through its block: UploadItem's stride and the last
// item value that still names a piece (strides of 0 are single-piece blocks).
struct StepWalk {
  uint32_t step;
  unsigned stride;
  unsigned lastItem;
};
// Example with 2001: items 0, 12, …, 144 are sent, and 156 passes kPoints, which ends the window.
// In 2002, items 1 and 2 both send the curve. 2004 sends four pieces and 2007 sends two.
constexpr std::array<StepWalk, 9> kWalks = {{
    {2001, kGridPiecePoints, WarpField::kPoints},
    {2002, 1, 2},
    {2003, kRawGridPieceEntries, RawGridField::kMaxEntries},
    {2004, 1, 3},
    {2005, 0, 0},
    {2006, 0, 0},
    {2007, 1, 1},
    {2008, 0, 0},
    {2009, 0, 0},
}};

}  // namespace

SettingsUpload::SettingsUpload(BoxSession& session, FrameSender& sender, ConversationEngine& engine,
                               Pauser& pauser, std::function<uint8_t()> linkType)
    : session_(session),
      sender_(sender),
      pauser_(pauser),
      linkType_(std::move(linkType)),
      rawGrid_(session, sender, linkType_) {
  Register(engine);
}

unsigned SettingsUpload::Windows() const {
  // A WindowCount of 0 still uploads window 0, and counts above kWindows are capped.
  return std::clamp<unsigned>(session_.WindowCount, 1, kWindows);
}

void SettingsUpload::Register(ConversationEngine& engine) {
  for (const StepWalk& walk : kWalks)
    engine.Register(walk.step, [this, walk] { Advance(walk.step, walk.stride, walk.lastItem); });
  engine.Register(kDoneStep, [this] {
    BoxSession& s = session_;
    // Each handled WriteBlocksDone moves to the next window, after a pause.
    ++s.UploadWindow;
    if (s.UploadWindow < Windows()) {
      pauser_.Pause(kPieceGapMs);
      SendBlocksDone(s.UploadWindow);
      return;
    }
    s.UploadWindow = 0;
    // The step is set before the hook runs, so the hook already sees the upload waiting for the
    // box.
    s.ConversationStep = kAwaitBoxStep;
    if (allSent_) allSent_();
  });
}

void SettingsUpload::Start() {
  BoxSession& s = session_;
  s.UploadWindow = 0;
  s.UploadItem = 0;
  // Models without warp pages start at the picture block, and the chain goes on from there.
  const uint32_t entry = HasWarpPages(s.ModelByte) ? kFirstStep : kPictureStep;
  s.ConversationStep = entry;
  SendPiece(entry, 0, 0);
}

bool SettingsUpload::WindowDone() {
  BoxSession& s = session_;
  ++s.UploadWindow;
  // The last window wraps to 0, ready for the next block.
  if (s.UploadWindow < Windows()) return false;
  s.UploadWindow = 0;
  return true;
}

void SettingsUpload::Advance(uint32_t step, unsigned stride, unsigned lastItem) {
  BoxSession& s = session_;
  bool finished = false;
  if (stride == 0) {
    finished = WindowDone();
  } else {
    s.UploadItem += stride;
    // The item moves past lastItem only after the last piece has been sent.
    if (s.UploadItem > lastItem) {
      s.UploadItem = 0;
      finished = WindowDone();
    }
  }
  if (!finished) {
    SendPiece(step, s.UploadWindow, s.UploadItem);
    // Only warp-grid pieces are followed by a pause.
    if (step == kFirstStep) pauser_.Pause(kPieceGapMs);
    return;
  }
  s.UploadItem = 0;
  s.ConversationStep = step + 1;
  // The step is set before the first piece of the next block goes out.
  SendFirstPieceOf(step + 1);
}

void SettingsUpload::SendFirstPieceOf(uint32_t step) {
  if (step == kDoneStep) {
    SendBlocksDone(0);
    return;
  }
  SendPiece(step, 0, 0);
}

void SettingsUpload::SendPiece(uint32_t step, unsigned w, unsigned item) {
  SettingsImage& im = session_.Image;
  // For 2007 the item itself is the piece byte: 0 for the layout, 1 for the colour.
  const auto piece = static_cast<uint8_t>(item);
  switch (step) {
    case 2001:
      SendWarpGridPiece(w, item);
      break;
    case 2002:
      if (item == 0) {
        SendRecord(UploadBlock::WarpExtras, w, im.WarpMode.Entry(w)[0], 0, im.WarpCorners);
      } else {
        // The box takes the curve record twice.
        SendRecord(UploadBlock::WarpExtras, w, im.WarpMode.Entry(w)[0], kCurveFlag, im.WarpCurve);
      }
      break;
    case 2003:
      rawGrid_.WriteRawGrid(w, item);
      break;
    case 2004: {
      if (item == 0) {
        // Edges and gamma travel together.
        constexpr std::size_t edges = decltype(SettingsImage::BlendEdges)::kEntrySize;
        constexpr std::size_t gamma = decltype(SettingsImage::BlendGamma)::kEntrySize;
        std::array<uint8_t, edges + gamma> both{};
        std::copy_n(im.BlendEdges.Entry(w), edges, both.begin());
        std::copy_n(im.BlendGamma.Entry(w), gamma, both.begin() + edges);
        SendBlock(UploadBlock::Blend, w, 0, 0, both.data(), both.size());
      } else if (item == 1) {
        SendRecord(UploadBlock::Blend, w, 1, 0, im.BlackLevel);
      } else if (item == 2) {
        SendRecord(UploadBlock::Blend, w, 2, 0, im.CornerPoints);
      } else {
        SendRecord(UploadBlock::Blend, w, 3, 0, im.MaskPoints);
      }
      break;
    }
    case 2005:
      SendRecord(UploadBlock::Picture, w, 0, 0, im.PictureSettings);
      break;
    case 2006:
      SendRecord(UploadBlock::Wall, w, 0, 0, im.WallSettings);
      break;
    case 2007:
      if (item == 0) {
        SendRecord(UploadBlock::SubWindows, w, piece, 0, im.SubWindowLayout);
      } else {
        SendRecord(UploadBlock::SubWindows, w, piece, 0, im.SubWindowColour);
      }
      break;
    case 2008:
      SendRecord(UploadBlock::Edid, w, 0, 0, im.EdidSettings);
      break;
    case 2009:
      SendRecord(UploadBlock::WindowSetup, w, 0, 0, im.WindowSetup);
      break;
    default:
      break;
  }
}

void SettingsUpload::SendBlock(uint8_t block, unsigned window, uint8_t piece, uint8_t flag,
                               const uint8_t* data, std::size_t size) {
  FillWriteBlock(session_.TxBuffer, static_cast<uint8_t>(window), block, linkType_(), data,
                 static_cast<uint16_t>(size));
  FrameRef tx = session_.TxFrame();
  // Bytes 12 and 13 carry the piece and flag on top of what FillWriteBlock wrote.
  tx.SetU8(12, piece);
  tx.SetU8(13, flag);
  sender_.SendFrame();
}

// Twelve points from firstPoint; the last piece ends with point 152, the
// last of the 17 x 9 grid.
void SettingsUpload::SendWarpGridPiece(unsigned window, unsigned firstPoint) {
  const unsigned first = std::min(firstPoint, WarpField::kPoints - 1);
  // With first at 144, points is min(12, 153 − 144) = 9, so the last frame carries points 144 to
  // 152.
  const unsigned points = std::min(kGridPiecePoints, WarpField::kPoints - first);
  FillWriteBlock(session_.TxBuffer, static_cast<uint8_t>(window), UploadBlock::WarpGrid,
                 linkType_(), session_.Image.WarpGrid.Entry(window) + 4 * first,
                 static_cast<uint16_t>(4 * points));
  // The grid frame puts the first point as a 16-bit word where other blocks have the piece and
  // flag bytes.
  session_.TxFrame().SetU16(12, static_cast<uint16_t>(first));
  sender_.SendFrame();
}

void SettingsUpload::SendBlocksDone(unsigned window) {
  ClearBuffer(session_.TxBuffer);
  FrameRef tx = session_.TxFrame();
  tx.SetCode(FrameCode::WriteBlocksDone);
  tx.SetU8(8, static_cast<uint8_t>(window));
  tx.SetU8(9, 2);
  tx.SetU8(10, kBlocksDoneCode);
  // Byte 11 carries the link type, the same as in every WriteBlock.
  tx.SetU8(11, linkType_());
  sender_.SendFrame();
}

}  // namespace lumera
