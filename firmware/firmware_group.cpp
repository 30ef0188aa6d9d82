/*
 * Builds the firmware group's controls at fixed positions, loads and checks the chosen file, and
 * draws the download's progress. A file enters through the "..." button (chooser, size test,
 * LoadImage, read-outs). Start's CheckFirmwareFile then reads it again, sets the bar range and
 * hands the images to FirmwareImages::Accept. Progress calls store position_ and percent_, and
 * only Present paints them; ShowBlockProgress defers painting with a single-shot timer so blocks
 * repaint at most every kBlockPaintMs.
 */
#include "firmware/firmware_group.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

#include "app/file_dialogs.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "firmware/firmware_blocks.h"

namespace lumera {

namespace {

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A caption at x 12, 78 wide, on row y.
QLabel* Caption(QWidget* parent, const char* name, const char* text, int y) {
  auto* label = Named(new QLabel(QString::fromLatin1(text), parent), name);
  label->setGeometry(12, y, 78, 20);
  return label;
}

// Placed right of its caption on the same row, named by the caption for screen readers, and
// selectable for copying.
QLabel* Readout(QWidget* parent, const char* name, QLabel* caption) {
  auto* label = Named(new QLabel(parent), name);
  label->setGeometry(94, caption->y(), 284, 20);
  label->setAccessibleName(caption->text());
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// Three spellings for the dialog; HasFirmwareExtension itself ignores case.
const char* const FirmwareGroup::kFileFilter = "BIN (*.BIN *.bin *.Bin)";

// Date in the locale's short form, time as 24-hour with seconds.
QString LocalDateTimeText(const QDateTime& when) {
  const QLocale locale;
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         when.time().toString(QStringLiteral("HH:mm:ss"));
}

FirmwareGroup::FirmwareGroup(TMainForm& form, QGroupBox* group) : form_(form), group_(group) {
  // Single-shot: one deferred paint covers every block that arrived meanwhile.
  presentLater_.setSingleShot(true);
  QObject::connect(&presentLater_, &QTimer::timeout, group_, [this] { Present(); });
  // The dialog opens where the last image was chosen.
  chooser_ = [this] {
    const QString dir =
        dialogFileName_.isEmpty() ? QString() : QFileInfo(dialogFileName_).absolutePath();
    // With no earlier file the folder is empty, leaving the choice to the dialog.
    return form_.Files().OpenFileName({QString::fromLatin1(kFileFilter), QString(), dir});
  };
  Build();
}

void FirmwareGroup::Build() {
  QWidget* g = group_;
  auto* name = Caption(g, "Label2", "Name", 26);
  fileLabel_ = Named(new QLineEdit(g), "FileLabel");
  fileLabel_->setGeometry(94, 24, 248, 24);
  fileLabel_->setReadOnly(true);
  fileLabel_->setAccessibleName(QStringLiteral("Name"));
  name->setBuddy(fileLabel_);
  btnLoad_ = Named(new QPushButton(QStringLiteral("..."), g), "BtnLoad");
  btnLoad_->setGeometry(348, 24, 30, 24);
  btnLoad_->setAccessibleName(QStringLiteral("Choose firmware file"));
  btnLoad_->setToolTip(QStringLiteral("Choose firmware file"));
  QObject::connect(btnLoad_, &QPushButton::clicked, g, [this] { BtnLoadClick(); });

  dateLabel_ = Readout(g, "DateLabel", Caption(g, "Label4", "Date", 58));
  sizeLabel_ = Readout(g, "SizeLabel", Caption(g, "Label1", "Size", 84));
  cksLabel_ = Readout(g, "CksLabel", Caption(g, "Label5", "Check Sum", 110));

  progressBar_ = Named(new QProgressBar(g), "ProgressBar1");
  progressBar_->setGeometry(12, 146, 300, 22);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  progressBar_->setAccessibleName(QStringLiteral("Progress"));
  pLabel_ = Named(new QLabel(QStringLiteral("100 %"), g), "PLabel");
  pLabel_->setGeometry(318, 146, 60, 22);
  pLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pLabel_->setAccessibleName(QStringLiteral("Progress percent"));
  // Equal texts make Present skip the label until the percentage changes.
  percent_ = shownPercent_ = "100 %";
  SetProgressColour(0);

  progBtn_ = Named(new QPushButton(QStringLiteral("Start"), g), "ProgBtn");
  progBtn_->setGeometry(139, 184, 112, 30);
  progBtn_->setEnabled(false);
  progBtn_->setAccessibleName(QStringLiteral("Start"));
}

void FirmwareGroup::BtnLoadClick() {
  // A cancelled dialog leaves everything as it was.
  const QString chosen = chooser_();
  if (chosen.isEmpty()) return;
  // Stored before the checks: a refused file still becomes the one Start checks and the next
  // dialog's folder, while the name field keeps the last file that loaded.
  dialogFileName_ = chosen;
  if (!FirmwareSizeFits(static_cast<uint64_t>(QFileInfo(chosen).size()))) {
    form_.Messages().Error(QStringLiteral("File Size error !!!"));
    return;
  }
  if (!LoadImage(chosen)) {
    form_.Messages().Error(QStringLiteral("Failed to load  File !!!"));
    return;
  }
  fileLabel_->setText(chosen);
  ShowFileInfo();
}

bool FirmwareGroup::LoadImage(const QString& path) {
  // Cleared first so that any failure leaves no image behind.
  images_.image.clear();
  images_.imagePos = 0;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size < 0 || !FirmwareSizeFits(static_cast<uint64_t>(size))) return false;
  images_.image.resize(static_cast<std::size_t>(size));
  qint64 got = 0;
  // read may return fewer bytes than asked; zero or -1 ends the loop, and the test below then
  // refuses the file.
  while (got < size) {
    const qint64 n = file.read(reinterpret_cast<char*>(images_.image.data()) + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  // A file that shrank or fails while being read is no image to send.
  if (got != size || !file.atEnd()) {
    images_.image.clear();
    return false;
  }
  return true;
}

void FirmwareGroup::ShowFileInfo() {
  const QFileInfo info(dialogFileName_);
  // Without a file, only the date and size are cleared.
  if (dialogFileName_.isEmpty() || !info.exists()) {
    dateLabel_->clear();
    sizeLabel_->clear();
    return;
  }
  dateLabel_->setText(LocalDateTimeText(info.lastModified()));
  sizeLabel_->setText(QString::number(info.size()));
  // The sum of the whole file as read; for a combined file, Accept later replaces ImageSum with
  // the main part's sum, while the label keeps this one.
  images_.ImageSum = ByteSum(images_.image);
  cksLabel_->setText(QString::fromStdString(CheckSumText(images_.ImageSum)));
}

std::optional<FirmwareKind> FirmwareGroup::CheckFirmwareFile(uint32_t linkMode) {
  MessageBoxes& messages = form_.Messages();
  const std::string path = dialogFileName_.toStdString();
  if (!HasFirmwareExtension(path)) {
    messages.Error(QStringLiteral("File Format error !!!"));
    return std::nullopt;
  }
  if (!FirmwareSizeFits(static_cast<uint64_t>(QFileInfo(dialogFileName_).size()))) {
    messages.Error(QStringLiteral("File Size error !!!"));
    return std::nullopt;
  }
  // Loaded again so that Start sends the file as it is now, not as it was when chosen.
  if (!LoadImage(dialogFileName_)) {
    messages.Error(QStringLiteral("Failed to load  File !!!"));
    return std::nullopt;
  }
  ShowFileInfo();
  // The range comes from the whole file, before a combined file is cut.
  SetProgressRange(static_cast<int64_t>(images_.image.size()));
  // Qualified, since this member hides the free function of the same name.
  const FirmwareCheck check = lumera::CheckFirmwareFile(path, images_.image, linkMode);
  if (!check.accepted) {
    messages.Error(QString::fromStdString(check.message));
    return std::nullopt;
  }
  images_.Accept(check);
  return check.kind;
}

void FirmwareGroup::SetProgressRange(int64_t size) {
  // E.g. 1000 bytes gives -100 to 1100, so position 0 already shows 100 of 1200 units filled; 0
  // bytes gives 0 to 0, set on the bar as 0 to 1.
  minimum_ = -(size / 10);
  maximum_ = size + size / 10;
  // An empty part would turn the bar into a busy indicator.
  progressBar_->setRange(static_cast<int>(minimum_),
                         static_cast<int>(maximum_ > minimum_ ? maximum_ : minimum_ + 1));
  SetProgressPosition(0);
}

void FirmwareGroup::SetProgressPosition(int64_t position) {
  position_ = position;
  Present();
}

void FirmwareGroup::ShowPercent() {
  percent_ = PercentText(position_, minimum_, maximum_);
  Present();
}

void FirmwareGroup::ShowPercentText(const char* text) {
  percent_ = text;
  Present();
}

void FirmwareGroup::ShowBlockProgress(int64_t position, bool oneDecimal) {
  position_ = position;
  percent_ = oneDecimal ? PercentTextOneDecimal(position_, minimum_, maximum_)
                        : PercentText(position_, minimum_, maximum_);
  // A timer never started counts as due, so the first block paints at once. E.g. 15 ms after a
  // paint, the timer is set for 25 ms, and later blocks only update the stored values.
  const qint64 since = presented_.isValid() ? presented_.elapsed() : kBlockPaintMs;
  if (since >= kBlockPaintMs)
    Present();
  else if (!presentLater_.isActive())
    presentLater_.start(static_cast<int>(kBlockPaintMs - since));
}

void FirmwareGroup::Present() {
  // Stopped so that no deferred paint follows this one; the clock restarts for the next throttle.
  presentLater_.stop();
  presented_.start();
  progressBar_->setValue(static_cast<int>(position_));
  if (percent_ == shownPercent_) return;
  shownPercent_ = percent_;
  pLabel_->setText(QString::fromStdString(percent_));
}

void FirmwareGroup::SetProgressColour(uint32_t index) {
  const uint32_t rgb = ProgressColour(index);
  QPalette pal = progressBar_->palette();
  pal.setColor(QPalette::Highlight, QColor::fromRgb(rgb));
  progressBar_->setPalette(pal);
  // Kept as a property so that ProgressColourOf can read the colour back without the palette.
  progressBar_->setProperty("ProgressColour", rgb);
}

uint32_t FirmwareGroup::ProgressColourOf(const QProgressBar* bar) {
  return bar->property("ProgressColour").toUInt();
}

}  // namespace lumera
