#pragma once

#include <cstdint>
#include <functional>

#include "conversation/box_session.h"
#include "conversation/frame_sender.h"

namespace lumera {

// Block number of the raw grid in WriteBlock frames.
inline constexpr uint8_t kRawGridBlock = 0xC8;
// Raw-grid entries per WriteRawGrid frame, and the first entry of the last
// frame (which carries four entries and the window's entry count).
inline constexpr unsigned kRawGridPieceEntries = 12;
inline constexpr unsigned kRawGridLastPiece = 96;

// A WriteBlock frame in a cleared buffer: window, data length + 6, block
// number, LinkType, the data length and the data; the caller sets the piece
// bytes 12 and 13.
void FillWriteBlock(FrameBuffer& tx, uint8_t window, uint8_t block, uint8_t linkType,
                    const uint8_t* data, uint16_t size);

// The raw-grid frames of the setting-file upload. Each clears the whole
// transmit buffer, fills its frame and sends it.
class RawGridFrames {
 public:
  RawGridFrames(BoxSession& session, FrameSender& sender, std::function<uint8_t()> linkType)
      : session_(session), sender_(sender), linkType_(std::move(linkType)) {}

  // WriteBlock 0xC8 with the raw-grid entries of a window from entry
  // `first`: twelve entries, or the last four with the entry count when
  // first is 96 or more.
  void WriteRawGrid(unsigned window, unsigned first);

 private:
  BoxSession& session_;
  FrameSender& sender_;
  std::function<uint8_t()> linkType_;
};

}  // namespace lumera
