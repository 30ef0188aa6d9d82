/*
 * Builds the raw-grid WriteBlock frames of the setting-file upload. FillWriteBlock clears the
 * transmit buffer and lays out the header and data. WriteRawGrid then picks a window's slice of
 * 4-byte entries, stamps the piece start and count over that frame and sends it.
 */
#include "warp/raw_grid_frames.h"

#include <algorithm>

#include "link/frame_codes.h"

namespace lumera {

void FillWriteBlock(FrameBuffer& tx, uint8_t window, uint8_t block, uint8_t linkType,
                    const uint8_t* data, uint16_t size) {
  ClearBuffer(tx);
  FrameRef f(tx);
  f.SetCode(FrameCode::WriteBlock);
  f.SetU8(8, window);
  // Byte 9 counts the data plus 6: a 48-byte piece gives 54.
  f.SetU8(9, static_cast<uint8_t>(size + 6));
  f.SetU8(10, block);
  f.SetU8(11, linkType);
  f.SetU16(14, size);
  f.CopyIn(16, data, size);
}

void RawGridFrames::WriteRawGrid(unsigned window, unsigned first) {
  const bool last = first >= kRawGridLastPiece;
  // The entries the box keeps end at 100; nothing past them is read.
  const unsigned room = first < RawGridField::kMaxEntries ? RawGridField::kMaxEntries - first : 0;
  // With first 0 the piece holds 12 entries (48 bytes). With first 96 it is the last piece, room
  // is 4, and it holds 16 bytes. With first 100 or more, room is 0 and the length is 0.
  const auto length = static_cast<uint16_t>(4 * std::min(last ? 4u : kRawGridPieceEntries, room));
  const uint8_t count = std::min(session_.Image.RawGridInfo.Entry(window)[0],
                                 static_cast<uint8_t>(RawGridField::kMaxEntries));

  FillWriteBlock(
      session_.TxBuffer, static_cast<uint8_t>(window), kRawGridBlock,
      linkType_ ? linkType_() : LinkType::Usb,
      session_.Image.RawGrid.Entry(window) + 4 * std::min(first, RawGridField::kMaxEntries),
      length);
  FrameRef tx = session_.TxFrame();
  // These bytes are written after FillWriteBlock, because it clears the whole buffer.
  tx.SetU8(12, static_cast<uint8_t>(first));
  tx.SetU8(13, last ? count : 0);
  sender_.SendFrame();
}

}  // namespace lumera
