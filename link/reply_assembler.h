#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "link/frame.h"

namespace lumera {

// The number of frame bytes a reply to this FrameCode carries: the head (magic
// and code, 8 bytes) plus the last payload byte any handler reads. `frame`
// holds the `received` bytes that are in so far; a reply whose length depends
// on its content (the input-info extension) is judged from them. The second
// family answers the status request with the shorter layout of its state
// reply. A code the tool never sends gives the whole TCP frame, so such a
// reply is only ever cut short by the gap.
std::size_t ReplyLength(uint32_t frameCode, const uint8_t* frame, std::size_t received,
                        bool secondFamily);

// Joins a TCP reply that arrives in pieces. Every read belongs to the reply
// being gathered; the reply is whole once its FrameCode is in and it holds
// the bytes that code's reply carries, or once it fills the 512-byte frame.
// A reply that is not whole goes out as it is when no more bytes come within
// a short gap; the reader keeps that clock.
//
// A box may pad its replies (to 512 bytes, or to any length). A reply goes
// out as soon as it holds what it carries, and what follows it is the rest
// of its frame until another reply begins: a reply of the normal box and of
// the second family always begins with the magic, and a frame never runs
// past 512 bytes. So the padding, however it is cut, is never taken for the
// start of the next reply. The firmware loader's replies carry no magic;
// they are joined without this.
class ReplyAssembler {
 public:
  // Long enough for a piece held back by a busy machine or by one TCP
  // retransmission (at least 200 ms on Linux): a reply cut off early would
  // reach its handler with zeros in place of the box's settings.
  static constexpr int kGapMs = 500;

  // Takes the bytes of one read and returns how many it used: kept, or
  // dropped as the rest of the frame before. Fewer than n when the reply
  // became whole first; the rest starts the next reply.
  std::size_t Append(const uint8_t* data, std::size_t n);
  bool Complete() const;
  bool Empty() const { return size_ == 0; }
  const uint8_t* Data() const { return frame_.data(); }
  std::size_t Size() const { return size_; }
  // Where the reply being gathered begins in the stream of this link.
  uint64_t Start() const { return start_; }
  // The reply went out (or was dropped): gathering starts over, and what is
  // left of its frame will be dropped as it comes.
  void Next();
  // A new link: the stream starts again.
  void Reset();

  void SetSecondFamily(bool secondFamily) { secondFamily_ = secondFamily; }
  // Whether the replies of the box at hand begin with the magic.
  void SetMagic(bool magic) { magic_ = magic; }

 private:
  std::size_t Needed() const;

  std::array<uint8_t, kTcpFrameSize> frame_{};
  std::size_t size_ = 0;
  std::size_t tail_ = 0;  // bytes of the frame that went out early, 0 when none follows
  uint64_t position_ = 0;
  uint64_t start_ = 0;
  bool secondFamily_ = false;
  bool magic_ = true;
};

}  // namespace lumera
