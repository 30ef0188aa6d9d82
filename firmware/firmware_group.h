#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "firmware/firmware_file.h"

class QDateTime;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumera {

class TMainForm;

// The firmware group (GBFirmware): the chosen file with its date, size and
// checksum, the progress bar with its percentage, and the Start button. It
// owns the loaded file; the download reads the images from here. The group
// sits on the "Firmware Update" page or, for the second family, in its panel.
class FirmwareGroup {
 public:
  // The operator's choice of a file; an empty text is a cancelled dialog.
  using FileChooser = std::function<QString()>;
  // What the file dialog lists.
  static const char* const kFileFilter;

  FirmwareGroup(TMainForm& form, QGroupBox* group);

  void BtnLoadClick();
  void ShowFileInfo();
  // The checks of Start: extension, size, a fresh load, the read-outs, the
  // progress range from the whole file, then the kind. Shows the message and
  // returns nothing when the file is refused; a combined file is cut into
  // its parts.
  std::optional<FirmwareKind> CheckFirmwareFile(uint32_t linkMode);

  FirmwareImages& Images() { return images_; }
  const QString& DialogFileName() const { return dialogFileName_; }
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  // The bar runs from minus a tenth of the size to the size plus a tenth,
  // so that it starts and ends visibly inside.
  void SetProgressRange(int64_t size);
  void SetProgressPosition(int64_t position);
  void ProgressToMaximum() { SetProgressPosition(maximum_); }
  void ProgressToMinimum() { SetProgressPosition(minimum_); }
  void ShowPercent();
  void ShowPercentText(const char* text);
  // The position after a block and its percentage (in tenths on the board).
  // Blocks come far faster than anyone can read: the bar and the label show
  // the latest of them at most every kBlockPaintMs.
  static constexpr int kBlockPaintMs = 40;
  void ShowBlockProgress(int64_t position, bool oneDecimal);
  // The latest block's progress is still to be shown.
  bool ProgressPending() const { return presentLater_.isActive(); }
  void SetProgressColour(uint32_t index);
  static uint32_t ProgressColourOf(const QProgressBar* bar);

  QGroupBox* Group() const { return group_; }
  QLineEdit* FileLabel() const { return fileLabel_; }
  QPushButton* BtnLoad() const { return btnLoad_; }
  QLabel* DateLabel() const { return dateLabel_; }
  QLabel* SizeLabel() const { return sizeLabel_; }
  QLabel* CksLabel() const { return cksLabel_; }
  QProgressBar* ProgressBar1() const { return progressBar_; }
  QLabel* PLabel() const { return pLabel_; }
  QPushButton* ProgBtn() const { return progBtn_; }

 private:
  void Build();
  // Reads the whole file into the main image; false (image empty) when it
  // cannot be read.
  bool LoadImage(const QString& path);
  // Puts the position and the percentage on the bar and the label.
  void Present();

  TMainForm& form_;
  QGroupBox* group_;
  FileChooser chooser_;
  QString dialogFileName_;
  FirmwareImages images_;
  int64_t minimum_ = 0;
  int64_t maximum_ = 100;
  int64_t position_ = 0;
  std::string percent_;
  std::string shownPercent_;
  QElapsedTimer presented_;
  QTimer presentLater_;

  QLineEdit* fileLabel_ = nullptr;
  QPushButton* btnLoad_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QLabel* sizeLabel_ = nullptr;
  QLabel* cksLabel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QLabel* pLabel_ = nullptr;
  QPushButton* progBtn_ = nullptr;
};

// The local date and time as the firmware page and its log show them.
QString LocalDateTimeText(const QDateTime& when);

}  // namespace lumera
