/*
 * Sends whatever the session's transmit buffer holds through the current transport, after
 * recording the frame's code as the reply code awaited. SendRequest and SendBoxCommand rebuild the
 * buffer first. A down link clears the conversation step and tells the observer instead.
 */
#include "conversation/frame_sender.h"

namespace lumera {

void FrameSender::SendFrame() {
  if (!session_.Connected()) {
    session_.ConversationStep = 0;
    if (observer_) observer_->SendDroppedLinkDown();
    return;
  }
  // With RefreshGuard set, the frame is dropped without changing the step or telling the observer,
  // so the chain stays where it is.
  if (session_.Has(LinkFlag::RefreshGuard)) return;
  session_.AwaitedCode = session_.TxFrame().Code();
  if (transport_) transport_->Send(session_.TxBuffer);
  if (observer_) observer_->FrameSent(session_.ConversationStep);
}

void FrameSender::SendRequest(uint32_t frameCode) {
  ClearBuffer(session_.TxBuffer);
  session_.TxFrame().SetCode(frameCode);
  SendFrame();
}

void FrameSender::SendBoxCommand(const BoxCommand& command, uint32_t frameCode) {
  ClearBuffer(session_.TxBuffer);
  FrameRef tx = session_.TxFrame();
  tx.SetCode(frameCode);
  tx.CopyIn(kBoxCommandOffset, reinterpret_cast<const uint8_t*>(command.bytes.data()),
            kBoxCommandSize);
  SendFrame();
}

}  // namespace lumera
