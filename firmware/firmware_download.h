#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "firmware/firmware_file.h"

class QWidget;

namespace lumera {

class FirmwareGroup;
class TMainForm;

// Sending a firmware image to the box: the Start button, the step chains of
// the main image (201-205), the boot-loader image (230-233, or 254-257 on
// the loader), the combined file (250-253, then 202-205) and the
// multi-channel board (300-304), their ends, and the loader's reply handler.
// The engine and the second-family handler run the same steps.
//
// While a download runs, everything that would start another exchange (the
// page tabs, the window buttons, the setting-file buttons, a new file) is
// locked; every end releases the lock, a time-out and a lost link included.
class FirmwareDownload {
 public:
  FirmwareDownload(TMainForm& form, FirmwareGroup& group);

  void ProgBtnClick();
  // Link mode 1: every frame from the loader runs the current step.
  void HandleLoaderReply();
  // Runs the firmware action of the current step on the reply in RxFrame;
  // false when the step is no firmware step of this link mode.
  bool RunFirmwareStep();

  bool Downloading() const { return downloading_; }
  // A panel whose controls join the lock (the second family's).
  void AddLockedControls(std::function<void(bool locked)> lock) {
    lockParticipants_.push_back(std::move(lock));
  }

  uint32_t ChannelStatus() const { return channelStatus_; }
  uint32_t BoardQueryRetries() const { return boardQueryRetries_; }

 private:
  bool Busy() const;
  bool Loader() const;
  void Begin(uint32_t firstStep);
  void RunFirstStep();

  void MainStep(uint32_t step);
  bool BootStep(uint32_t phase, uint32_t first, const std::vector<uint8_t>& image,
                std::size_t& pos);
  void BootOnlyStep(uint32_t step, uint32_t first);
  void CombinedBootStep(uint32_t step);
  void BoardStep(uint32_t step);
  void BoardQueryReply();
  void BoardEndReply();

  // Sets the FrameCode and the u32 at byte 8 (and the image sum at 12) on
  // what the buffer holds, moves to the next step and sends.
  void SendSized(uint32_t nextStep, uint32_t frameCode, std::size_t size);
  void SendCommit(uint32_t nextStep);
  void SendBoardQuery();
  // Begin of an image: its size, the read position and the bar at 0.
  void BeginImage(uint32_t nextStep, uint32_t frameCode, const std::vector<uint8_t>& image,
                  std::size_t& pos);
  // One block of an image; the reply to the last one runs the next step.
  void BlockStep(uint32_t frameCode, const std::vector<uint8_t>& image, std::size_t& pos,
                 bool oneDecimal);

  void ShowDone();
  void ShowError(const QString& text);
  // A failure end: the message, step 0, Start enabled.
  void Fail(const QString& text);
  void Restart();
  void EnableStart();
  // The download is over, however it ended.
  void Finished();
  void SetLocked(bool locked);
  void Log(const QString& line);

  TMainForm& form_;
  FirmwareGroup& group_;
  FirmwareImages& images_;
  uint32_t channelStatus_ = 0;
  uint32_t boardQueryRetries_ = 0;
  uint32_t downloadStartTick_ = 0;
  bool downloading_ = false;
  bool locked_ = false;
  struct Held {
    QWidget* widget;
    bool enabled;
  };
  std::vector<Held> held_;
  std::vector<std::function<void(bool)>> lockParticipants_;
};

}  // namespace lumera
