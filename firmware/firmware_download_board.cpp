// The multi-channel board's path of the firmware download (steps 300-304).

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/main_form.h"
#include "app/message_boxes.h"
#include "conversation/pauser.h"
#include "firmware/firmware_blocks.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"

namespace lumera {

namespace {

// Six queries in all: the sixth empty reply raises the count to 6 and ends the download.
constexpr uint32_t kMaxBoardQueries = 6;
constexpr uint32_t kBoardQueryPauseMs = 300;

}  // namespace

// Step 301 makes the box's reply run BoardQueryReply through BoardStep; only the frame code is set
// here.
void FirmwareDownload::SendBoardQuery() {
  BoxSession& s = form_.Session();
  s.TxFrame().SetCode(FrameCode::FwBoardQuery);
  s.ConversationStep = 301;
  form_.Sender().SendFrame();
}

void FirmwareDownload::BoardStep(uint32_t step) {
  switch (step) {
    case 300: {
      boardQueryRetries_ = 0;
      SendBoardQuery();
      auto* debug = form_.findChild<QGroupBox*>(QStringLiteral("GBDebug"));
      // Off the loader and with the debug group enabled, the four channel labels read FF-FF-FF
      // until the query reply writes the codes.
      if (!Loader() && debug && debug->isEnabled()) {
        for (int n = 1; n <= 4; ++n)
          if (auto* ch = form_.findChild<QLabel*>(QStringLiteral("STCh%1").arg(n)))
            ch->setText(QStringLiteral("FF-FF-FF"));
      }
      break;
    }
    case 301:
      BoardQueryReply();
      break;
    case 302:
      BlockStep(FrameCode::FwBoardBlock, images_.image, images_.imagePos, true);
      break;
    case 303:
      // The image's full size goes in the end frame; its reply, carrying the channel sums, runs
      // step 304.
      SendSized(304, FrameCode::FwBoardEnd, images_.image.size());
      if (Loader()) {
        Log(QStringLiteral("CheckSum Start Time"));
        Log(LocalDateTimeText(QDateTime::currentDateTime()));
      }
      break;
    case 304:
      BoardEndReply();
      break;
    default:
      break;
  }
}

void FirmwareDownload::BoardQueryReply() {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  // Byte 8 of the reply is the channel status; zero means no channel was reported.
  const uint8_t channels = rx.U8(8);
  if (channels == 0) {
    // The board may still be starting: five more questions, 300 ms apart.
    ++boardQueryRetries_;
    if (boardQueryRetries_ < kMaxBoardQueries) {
      form_.Pauses().Pause(kBoardQueryPauseMs);
      SendBoardQuery();
      return;
    }
    // The bar drops to its minimum before Fail sets step 0 and enables Start.
    group_.ProgressToMinimum();
    Fail(QStringLiteral("Board not found!!"));
    return;
  }
  auto* debug = form_.findChild<QGroupBox*>(QStringLiteral("GBDebug"));
  if (!Loader() && debug && debug->isEnabled()) {
    for (int n = 1; n <= 4; ++n) {
      uint8_t record[3];
      // Each channel's three-byte record lies four bytes after the previous one: 12, 16, 20 and 24
      // for channels 1 to 4.
      rx.CopyOut(12 + 4 * static_cast<std::size_t>(n - 1), record, sizeof record);
      if (auto* ch = form_.findChild<QLabel*>(QStringLiteral("STCh%1").arg(n)))
        ch->setText(QString::fromStdString(ChannelCodeText(record)));
    }
    auto* checkOnly = form_.findChild<QCheckBox*>(QStringLiteral("CBCheck"));
    // Check-only, reachable only off the loader with debug enabled: the codes are shown and the
    // download ends before any block is sent, with the lock released.
    if (checkOnly && checkOnly->isChecked()) {
      s.ConversationStep = 0;
      EnableStart();
      Finished();
      return;
    }
  }
  BeginImage(302, FrameCode::FwBoardBegin, images_.image, images_.imagePos);
  // The status from the query picks the bar colour and is passed to the sum comparison at step
  // 304.
  channelStatus_ = channels;
  group_.SetProgressColour(channelStatus_);
  if (Loader()) Log(QString::asprintf("Channel Satatus:%x", channelStatus_));
}

void FirmwareDownload::BoardEndReply() {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  group_.ProgressToMaximum();
  group_.ShowPercentText("100 %");
  ChannelSums sums{};
  // One u32 per channel, four bytes apart, from byte 8.
  for (std::size_t n = 0; n < sums.size(); ++n) sums[n] = rx.U32(8 + 4 * n);
  if (Loader()) {
    for (std::size_t n = 0; n < sums.size(); ++n)
      Log(QString::asprintf("CheckSum %d:%08X", static_cast<int>(n + 1), sums[n]));
    Log(QStringLiteral("CheckSum Stop Time"));
    Log(LocalDateTimeText(QDateTime::currentDateTime()));
  }
  if (AllChannelSumsMatch(channelStatus_, sums, images_.ImageSum)) {
    if (Loader()) {
      ShowDone();
      Log(QString());
    } else {
      // Off the loader, a match marks the link as restarting before ShowDone and Restart.
      s.Set(LinkFlag::Restarting);
      ShowDone();
      Restart();
    }
  } else if (Loader()) {
    ShowError(QString::fromStdString(ChannelProcessErrorText(channelStatus_, sums)));
  } else {
    // Off the loader, only the low 16 bits of the first sum are shown, as a process error code.
    ShowError(QString::fromStdString(ProcessErrorText(static_cast<uint16_t>(sums[0]))));
  }
  // Every outcome ends the same way: Start enabled, step 0, lock released.
  EnableStart();
  if (Loader()) Log(QString::number(boardQueryRetries_));
  s.ConversationStep = 0;
  Finished();
}

}  // namespace lumera
