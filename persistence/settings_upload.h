#pragma once

#include <cstdint>
#include <functional>

#include "conversation/box_session.h"
#include "conversation/conversation_engine.h"
#include "conversation/frame_sender.h"
#include "conversation/pauser.h"
#include "warp/raw_grid_frames.h"

namespace lumera {

// Block numbers of the WriteBlock frames.
namespace UploadBlock {
inline constexpr uint8_t WarpGrid = 0xC0;
inline constexpr uint8_t WarpExtras = 0xC1;
inline constexpr uint8_t Blend = 0xC2;
inline constexpr uint8_t Picture = 0xC3;
inline constexpr uint8_t Wall = 0xC4;
inline constexpr uint8_t SubWindows = 0xC5;
inline constexpr uint8_t Edid = 0xC6;
inline constexpr uint8_t WindowSetup = 0xC7;
}  // namespace UploadBlock

// Writes the settings image into the box, block by block and window by
// window, one WriteBlock frame per reply (steps 2001-2010), and ends with a
// WriteBlocksDone for every window. Models without the warp and blend pages
// start at the picture block. After the last WriteBlocksDone the step is
// 2011 with nothing sent: the box reports, unasked, that the settings are in
// force, and the profile reload carries on from there.
class SettingsUpload {
 public:
  static constexpr uint32_t kFirstStep = 2001;
  static constexpr uint32_t kPictureStep = 2005;
  static constexpr uint32_t kDoneStep = 2010;
  static constexpr uint32_t kAwaitBoxStep = 2011;
  // Wait-dialog steps per window: the frames of a window of a warp model.
  static constexpr int kProgressPerWindow = 31;
  static constexpr uint32_t kPieceGapMs = 20;

  SettingsUpload(BoxSession& session, FrameSender& sender, ConversationEngine& engine,
                 Pauser& pauser, std::function<uint8_t()> linkType);

  // Runs when the last WriteBlocksDone has been answered and the chain waits
  // at step 2011 for the box's own frame.
  void SetAllSentHook(std::function<void()> hook) { allSent_ = std::move(hook); }

  // Counters to 0, the entry step, and the first piece for window 0.
  void Start();

 private:
  void Register(ConversationEngine& engine);
  // Advances the window counter; true when every window has had the block.
  bool WindowDone();
  // One step's reply: advance UploadItem by stride (0 for single-piece
  // blocks); past lastItem the window is done. Sends the block's next piece,
  // or when every window had it, the first piece of the next block.
  void Advance(uint32_t step, unsigned stride, unsigned lastItem);
  void SendFirstPieceOf(uint32_t step);
  void SendPiece(uint32_t step, unsigned window, unsigned item);
  void SendBlock(uint8_t block, unsigned window, uint8_t piece, uint8_t flag, const uint8_t* data,
                 std::size_t size);
  // A window's whole record of an image block.
  template <std::size_t S, std::size_t E>
  void SendRecord(uint8_t block, unsigned window, uint8_t piece, uint8_t flag,
                  const Block<S, E>& record) {
    SendBlock(block, window, piece, flag, record.Entry(window), E);
  }
  void SendWarpGridPiece(unsigned window, unsigned firstPoint);
  void SendBlocksDone(unsigned window);
  unsigned Windows() const;

  BoxSession& session_;
  FrameSender& sender_;
  Pauser& pauser_;
  std::function<uint8_t()> linkType_;
  RawGridFrames rawGrid_;
  std::function<void()> allSent_;
};

}  // namespace lumera
