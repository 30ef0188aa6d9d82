/*
 * Runs a fixed-size dialog for a custom output mode: width, height and refresh rate. SetFields
 * stores the box's values, and each show copies them into the bars and the rate list through
 * FormShow. A bar sends nothing while it moves; when the operator lets go, or picks a rate, the
 * new value is checked against the timing limit and against a running exchange. The control then
 * either goes back to the stored value, or stores the new value and sends its box command at once.
 * Apply and Cancel only close the dialog.
 */
#include "pages/cus_output_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "link/command_templates.h"
#include "pages/exchange_guard.h"
#include "pages/timing_table.h"

namespace lumera {

namespace {

// Client size in pixels; the groups, buttons and centring in ShowModalCentred are laid out from
// these.
constexpr int kClientWidth = 316;
constexpr int kClientHeight = 236;

// Every group spans the client width less 8 pixels on each side (300 wide) and is 56 high; only
// its top y varies.
QGroupBox* Group(QWidget* parent, const char* name, const char* caption, int y) {
  auto* g = new QGroupBox(QString::fromLatin1(caption), parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setGeometry(8, y, kClientWidth - 16, 56);
  return g;
}

// Brings a stored value into the bar's range before it is shown or checked, e.g. a stored width of
// 5000 on the 800–4096 width bar gives 4096, and 640 gives 800.
uint16_t Clamped(uint32_t value, const TScrollBarEx* bar) {
  const auto lo = static_cast<uint32_t>(bar->minimum());
  const auto hi = static_cast<uint32_t>(bar->maximum());
  return static_cast<uint16_t>(value < lo ? lo : value > hi ? hi : value);
}

}  // namespace

// Builds every control once. Values reach the bars only in FormShow, so the start texts "800" and
// "600" hold until the first show.
TCusOutput::TCusOutput(TMainForm& main)
    : QDialog(&main, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      main_(main) {
  setObjectName(QStringLiteral("CusOutput"));
  setWindowTitle(QStringLiteral("Customixe Output Setting"));
  setFixedSize(kClientWidth, kClientHeight);

  QGroupBox* width = Group(this, "GBCusWidth", "Width ", 8);
  sbWidth_ = new TScrollBarEx(Qt::Horizontal, width);
  sbWidth_->setObjectName(QStringLiteral("SBCusWidth"));
  sbWidth_->setAccessibleName(QStringLiteral("Width"));
  sbWidth_->setGeometry(10, 24, 214, 18);
  sbWidth_->setRange(800, 4096);
  sbWidth_->setSingleStep(8);
  sbWidth_->setPageStep(16);
  stWidth_ = new QLabel(QStringLiteral("800"), width);
  stWidth_->setObjectName(QStringLiteral("STCusOutW"));
  stWidth_->setAccessibleName(QStringLiteral("Width value"));
  stWidth_->setGeometry(234, 24, 56, 18);

  QGroupBox* height = Group(this, "GBCusHeight", "Height  ", 70);
  sbHeight_ = new TScrollBarEx(Qt::Horizontal, height);
  sbHeight_->setObjectName(QStringLiteral("SBCusHeight"));
  sbHeight_->setAccessibleName(QStringLiteral("Height"));
  sbHeight_->setGeometry(10, 24, 214, 18);
  sbHeight_->setRange(600, 3840);
  sbHeight_->setSingleStep(1);
  sbHeight_->setPageStep(1);
  stHeight_ = new QLabel(QStringLiteral("600"), height);
  stHeight_->setObjectName(QStringLiteral("STCusOutH"));
  stHeight_->setAccessibleName(QStringLiteral("Height value"));
  stHeight_->setGeometry(234, 24, 56, 18);

  QGroupBox* rate = Group(this, "GBCusRate", "Refresh Rate", 132);
  cbRate_ = new QComboBox(rate);
  cbRate_->setObjectName(QStringLiteral("CBRate"));
  cbRate_->setAccessibleName(QStringLiteral("Refresh Rate"));
  cbRate_->setGeometry(10, 22, 120, 24);
  for (uint8_t hz : kRateTable) cbRate_->addItem(QStringLiteral("%1 Hz").arg(hz));
  // Selects the entry rateIndex_ holds before any show; FormShow replaces it with the stored rate
  // when the list has that rate.
  cbRate_->setCurrentIndex(rateIndex_);

  btnApply_ = new QPushButton(QStringLiteral("Apply"), this);
  btnApply_->setObjectName(QStringLiteral("TntButton1"));
  btnApply_->setGeometry(kClientWidth / 2 - 110, 198, 100, 28);
  btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel_->setObjectName(QStringLiteral("BtnCusOut"));
  btnCancel_->setGeometry(kClientWidth / 2 + 10, 198, 100, 28);

  connect(sbWidth_, &TScrollBarEx::Change, this, &TCusOutput::SBCusWidthChange);
  connect(sbWidth_, &TScrollBarEx::Scroll, this, &TCusOutput::SBCusWidthScroll);
  connect(sbHeight_, &TScrollBarEx::Change, this, &TCusOutput::SBCusHeightChange);
  connect(sbHeight_, &TScrollBarEx::Scroll, this, &TCusOutput::SBCusHeightScroll);
  // A choice of the operator, even of the rate already shown: with a stored
  // rate the list does not have, the shown one is not yet the box's.
  connect(cbRate_, &QComboBox::activated, this, &TCusOutput::CBRateChange);
  // Apply only accepts: every accepted value was already sent when its bar move ended or its rate
  // was picked.
  connect(btnApply_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TCusOutput::SetFields(uint32_t width, uint32_t height, uint8_t rate) {
  cusWidth_ = width;
  cusHeight_ = height;
  cusRate_ = rate;
}

// Centres the dialog over the main form's frame. Without runner_ it runs its own modal loop. With
// runner_, the result is preset to Rejected and the dialog is shown, then runner_ gives the result
// and the dialog is hidden again.
int TCusOutput::ShowModalCentred() {
  const QRect m = main_.frameGeometry();
  move(m.left() + m.width() / 2 - width() / 2, m.top() + m.height() / 2 - height() / 2);
  if (!runner_) return exec();
  setResult(QDialog::Rejected);
  show();
  const int result = runner_(*this);
  hide();
  return result;
}

// FormShow runs before the base class shows the dialog, so the window appears with the stored
// values already in place.
void TCusOutput::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// setValue fires Change, so the read-outs follow. A width that is not a multiple of 8 is rounded
// down there on screen only; cusWidth_ keeps the stored value.
void TCusOutput::FormShow() {
  sbWidth_->setValue(Clamped(cusWidth_, sbWidth_));
  sbHeight_->setValue(Clamped(cusHeight_, sbHeight_));
  const int index = RateIndexOf(cusRate_);
  if (index >= 0) ShowRate(index);
  // Kept even when the stored rate is not in the list, so a rejected choice later has an entry to
  // fall back on.
  rateIndex_ = cbRate_->currentIndex();
}

// Keeps the width on multiples of 8, e.g. position 1005 becomes 1000. The label is only written
// once the position is already a multiple.
void TCusOutput::SBCusWidthChange(int position) {
  const int rounded = position - position % 8;
  if (rounded != position) {
    sbWidth_->setValue(rounded);  // runs this again with the rounded position
    return;
  }
  stWidth_->setText(QString::number(position));
}

// Only the end of a move is acted on; the positions in between only update the label.
void TCusOutput::SBCusWidthScroll(int code) {
  if (code != TScrollBarEx::kScrollEnd) return;
  const auto width = static_cast<uint16_t>(sbWidth_->value());
  // Over the limit, or the box busy with another exchange: the bar goes back.
  if (ExchangeRunning(main_.Session()) || TimingExceedsLimit(width, ShownHeight(), cusRate_)) {
    // ShownWidth is the stored width clamped to the bar, so the thumb and, through Change, the
    // label return to the last accepted width.
    sbWidth_->setValue(ShownWidth());
    return;
  }
  cusWidth_ = width;
  // The stored width changes only after the check passes, so later checks of height and rate use
  // accepted values.
  main_.Sender().SendBoxCommand(EncodedCommand(Tpl::CMW, width));
}

// Height has a step of 1 and is not rounded, unlike width.
void TCusOutput::SBCusHeightChange(int position) {
  stHeight_->setText(QString::number(position));
}

void TCusOutput::SBCusHeightScroll(int code) {
  if (code != TScrollBarEx::kScrollEnd) return;
  const auto height = static_cast<uint16_t>(sbHeight_->value());
  // Checks the new height against the shown width and the stored rate. On refusal the bar goes
  // back to the stored height.
  if (ExchangeRunning(main_.Session()) || TimingExceedsLimit(ShownWidth(), height, cusRate_)) {
    sbHeight_->setValue(ShownHeight());
    return;
  }
  cusHeight_ = height;
  main_.Sender().SendBoxCommand(EncodedCommand(Tpl::CMH, height));
}

void TCusOutput::CBRateChange(int index) {
  // Ignores indexes outside the rate table.
  if (index < 0 || index >= static_cast<int>(std::size(kRateTable))) return;
  const uint8_t rate = kRateTable[index];
  if (ExchangeRunning(main_.Session()) || TimingExceedsLimit(ShownWidth(), ShownHeight(), rate)) {
    // Back to the stored rate; a stored rate the list does not have leaves
    // the list where it was before this choice.
    const int stored = RateIndexOf(cusRate_);
    ShowRate(stored >= 0 ? stored : rateIndex_);
    return;
  }
  // The index and the rate change together only on success; both feed the fallback above.
  rateIndex_ = index;
  cusRate_ = rate;
  main_.Sender().SendBoxCommand(EncodedCommand(Tpl::CMR, rate));
}

uint16_t TCusOutput::ShownWidth() const {
  return Clamped(cusWidth_, sbWidth_);
}

uint16_t TCusOutput::ShownHeight() const {
  return Clamped(cusHeight_, sbHeight_);
}

// Sets the index directly; activated is not raised by this call, so CBRateChange does not run
// again.
void TCusOutput::ShowRate(int index) {
  cbRate_->setCurrentIndex(index);
  rateIndex_ = index;
}

}  // namespace lumera
