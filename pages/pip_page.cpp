/*
 * Builds the PIP Setting page: eleven checkable layout buttons in an exclusive group, a hidden
 * combo box that picks the same layouts, and three bars for the inset's size and X and Y position.
 * The selected window's sub-window layout entry in the session image holds the state.
 * RefreshPipTab loads the controls from that entry and enables them by family and 3D setup. An
 * edit sends a box command and writes the entry, and a layout change also rebuilds the sub-window
 * tabs. While an exchange runs, edits are refused and the controls are reset from the image.
 */
#include "pages/pip_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "conversation/model_family.h"
#include "link/command_templates.h"
#include "pages/exchange_guard.h"
#include "pages/sub_win_page.h"

namespace lumera {

namespace {

// Indexed by PipMode, so index 0 is the code 0 layout; these texts serve as both caption and
// accessible name of each button.
constexpr const char* kCaptions[kPipModes] = {
    "Disable", "PIP",    "SBS",    "Top/Bottom", "SBS 2/1", "POP3",
    "POP4",    "3X SBS", "3X T/B", "4X Split",   "4X T/B",
};
// The second selector's own spelling.
constexpr const char* kDisplayItems[kPipModes] = {
    "Off",   "PiP",    "SBS",    "Top Bottom", "SBS 2/1", "POP 3",
    "POP 4", "3X SBS", "3X T/B", "4X Spliit",  "4X  T/B",
};

struct BarDef {
  const char* name;
  const char* readout;
  const char* label;
  const CommandTemplate* command;
};
// Rows follow the Bar enum order (kSize, kXPos, kYPos); command is the template sent with the
// bar's position when a move ends.
constexpr BarDef kBars[PipPage::kBarCount] = {
    {"SBPIPSize", "STPIPSize", "Size", &Tpl::PIZ},
    {"SBPIPXPos", "STPIPPosX", "X", &Tpl::PIH},
    {"SBPIPYPos", "STPIPPosY", "Y", &Tpl::PIV},
};

constexpr int kLayoutWaitMs = 12000;
// Eleven buttons in rows of six give two rows: codes 0 to 5, then 6 to 10.
constexpr int kButtonColumns = 6;

}  // namespace

PipPage::PipPage(TMainForm& form, SubWinPage& subWin) : form_(form), subWin_(subWin) {
  QWidget* page = form_.PageWidget(kPagePipSetting);
  BuildButtons(page);
  BuildBars(page);

  // The list selects a layout as the buttons do. Its panel lies beyond the
  // page's right edge and is never shown.
  auto* panel = new QWidget(page);
  panel->setObjectName(QStringLiteral("PnlPIPDisplay"));
  panel->setGeometry(TMainForm::kWidth + 8, 4, 160, 30);
  panel->hide();
  cbDisplay_ = new QComboBox(panel);
  cbDisplay_->setObjectName(QStringLiteral("CBPIPDisplay"));
  cbDisplay_->setAccessibleName(QStringLiteral("PIP layout"));
  for (const char* item : kDisplayItems) cbDisplay_->addItem(QString::fromLatin1(item));
  cbDisplay_->setCurrentIndex(0);
  cbDisplay_->setGeometry(0, 0, 150, 24);
  QObject::connect(cbDisplay_, &QComboBox::activated, &context_,
                   [this](int index) { CBPIPDisplayChange(index); });
}

void PipPage::BuildButtons(QWidget* page) {
  auto* box = new QGroupBox(QStringLiteral("PIP Mode"), page);
  box->setObjectName(QStringLiteral("GBPIPMode"));
  box->setGeometry(8, 4, 754, 128);
  group_ = new QButtonGroup(box);
  group_->setExclusive(true);
  for (int i = 0; i < kPipModes; ++i) {
    auto* b = new QToolButton(box);
    b->setObjectName(QStringLiteral("BtnPIP%1").arg(i));
    b->setText(QString::fromLatin1(kCaptions[i]));
    b->setAccessibleName(QString::fromLatin1(kCaptions[i]));
    b->setProperty("Tag", i);
    b->setCheckable(true);
    // For example, button 7 sits in column 1 of row 1, at x = 12 + 122 = 134 and y = 26 + 48 = 74.
    b->setGeometry(12 + 122 * (i % kButtonColumns), 26 + 48 * (i / kButtonColumns), 116, 40);
    group_->addButton(b, i);
    buttons_[static_cast<std::size_t>(i)] = b;
  }
  // Code 0 ("Disable") is the pressed button until a refresh loads the stored layout.
  buttons_[0]->setChecked(true);
  // idClicked is the operator's click only; a load presses buttons quietly.
  QObject::connect(group_, &QButtonGroup::idClicked, &context_,
                   [this](int id) { BtnPIP10Click(id); });
}

void PipPage::BuildBars(QWidget* page) {
  auto* size = new QGroupBox(QStringLiteral("Size"), page);
  size->setObjectName(QStringLiteral("GBPIPSize"));
  size->setGeometry(8, 140, 376, 60);
  auto* position = new QGroupBox(QStringLiteral("Position"), page);
  position->setObjectName(QStringLiteral("GBPIPPosition"));
  position->setGeometry(396, 140, 366, 96);
  for (int i = 0; i < kBarCount; ++i) {
    const BarDef& row = kBars[i];
    QGroupBox* parent = i == kSize ? size : position;
    // Size has its own box at y 28; X and Y share the Position box at y 28 and 64.
    const int y = i == kSize ? 28 : 28 + 36 * (i - kXPos);
    auto* label = new QLabel(QString::fromLatin1(row.label), parent);
    // Skipping the first two characters turns "SBPIPSize" into "LBPIPSize".
    label->setObjectName(QStringLiteral("LB") + QString::fromLatin1(row.name + 2));
    label->setGeometry(12, y, 40, 18);
    auto* sb = new TScrollBarEx(Qt::Horizontal, parent);
    sb->setObjectName(QString::fromLatin1(row.name));
    // Leaves 56 px for the label on the left and 56 px for the read-out on the right, so the 376
    // px Size box gets a 264 px bar.
    sb->setGeometry(56, y, parent->width() - 56 - 56, 18);
    sb->setRange(0, 100);
    sb->setPageStep(10);
    sb->setAccessibleName(i == kSize
                              ? QStringLiteral("Size")
                              : QStringLiteral("Position ") + QString::fromLatin1(row.label));
    label->setBuddy(sb);
    auto* readout = new QLabel(QStringLiteral("0"), parent);
    readout->setObjectName(QString::fromLatin1(row.readout));
    readout->setGeometry(parent->width() - 48, y, 36, 18);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readout->setAccessibleName(sb->accessibleName() + QStringLiteral(" value"));
    bars_[static_cast<std::size_t>(i)] = sb;
    readouts_[static_cast<std::size_t>(i)] = readout;
    const auto bar = static_cast<Bar>(i);
    QObject::connect(sb, &TScrollBarEx::Change, &context_,
                     [this, bar](int p) { BarChange(bar, p); });
    QObject::connect(sb, &TScrollBarEx::Scroll, &context_,
                     [this, bar](int code) { BarScroll(bar, code); });
  }
}

// Looks up SelectedWindow on every call, so reads and writes always go to the currently selected
// window's entry.
uint8_t* PipPage::Layout() {
  BoxSession& s = form_.Session();
  return s.Image.SubWindowLayout.Entry(s.SelectedWindow);
}

// An exclusive group will not uncheck its checked button, so exclusivity is lifted for a moment.
// Index -1 leaves the combo with no item. setChecked does not emit idClicked, so nothing is sent.
void PipPage::PressLayout(uint8_t pipMode) {
  if (pipMode < kPipModes) {
    buttons_[pipMode]->setChecked(true);
  } else if (QAbstractButton* pressed = group_->checkedButton()) {
    group_->setExclusive(false);
    pressed->setChecked(false);
    group_->setExclusive(true);
  }
  cbDisplay_->setCurrentIndex(pipMode < kPipModes ? pipMode : -1);
}

void PipPage::LoadBars() {
  const uint8_t* layout = Layout();
  const int values[kBarCount] = {Get(layout, SubWindowField::InsetSize),
                                 Get(layout, SubWindowField::InsetX),
                                 Get(layout, SubWindowField::InsetY)};
  for (std::size_t i = 0; i < kBarCount; ++i) {
    bars_[i]->setValue(values[i]);
    // The read-out shows the value the bar accepted rather than the raw stored byte.
    readouts_[i]->setText(QString::number(bars_[i]->value()));
  }
}

// Controls are loaded first and enabling is applied last. Enabling uses the 3D input and output of
// the window's setup entry.
void PipPage::RefreshPipTab() {
  BoxSession& s = form_.Session();
  const uint8_t* layout = Layout();
  const uint8_t* setup = s.Image.WindowSetup.Entry(s.SelectedWindow);
  form_.SetInputNames();
  PressLayout(Get(layout, SubWindowField::PipMode));
  LoadBars();
  subWin_.BuildSubWinTabs(false);
  const PipLayoutEnabling enabling =
      PipLayoutEnablingFor(FamilyOf(s.ModelByte), Get(setup, WindowSetupField::Input3D),
                           Get(setup, WindowSetupField::Output3D));
  for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setEnabled(enabling.buttons[i]);
  for (TScrollBarEx* sb : bars_) sb->setEnabled(enabling.insetBars);
}

void PipPage::Show() {
  const Family family = FamilyOf(form_.Session().ModelByte);
  form_.TabRefresh([this] { RefreshPipTab(); }, family == Family::U || family == Family::M);
}

void PipPage::ChangeLayout(int pipMode) {
  BoxSession& s = form_.Session();
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::PIO, pipMode));
  // The command goes out before the image is written; the stored byte then matches what the
  // buttons show.
  Set(Layout(), SubWindowField::PipMode, static_cast<uint8_t>(pipMode));
  // Both selectors show the layout chosen with either.
  PressLayout(static_cast<uint8_t>(pipMode));
  // RefreshGuard is set only around the sub-window rebuild and refresh, and cleared right after.
  s.Set(LinkFlag::RefreshGuard);
  subWin_.BuildSubWinTabs(true);
  subWin_.RefreshSubWinTab();
  s.Clear(LinkFlag::RefreshGuard);
}

void PipPage::BtnPIP10Click(int tag) {
  if (tag < 0 || tag >= kPipModes) return;
  BoxSession& s = form_.Session();
  if (ExchangeRunning(s)) {
    // The click has already checked the new button, so the stored layout is pressed again to undo
    // it.
    PressLayout(Get(Layout(), SubWindowField::PipMode));
    return;
  }
  ChangeLayout(tag);
  // Only the button path asks for a re-read and shows the wait dialog; the combo path does
  // neither.
  s.Set(LinkFlag::RereadRequested);
  form_.ShowWaitDialog(kLayoutWaitMs);
}

void PipPage::CBPIPDisplayChange(int index) {
  if (index < 0 || index >= kPipModes) return;
  if (ExchangeRunning(form_.Session())) {
    PressLayout(Get(Layout(), SubWindowField::PipMode));
    return;
  }
  ChangeLayout(index);
}

void PipPage::BarChange(Bar bar, int position) {
  // Only the read-out follows the move; nothing is sent or stored until the move ends.
  readouts_[bar]->setText(QString::number(position));
}

void PipPage::BarScroll(Bar bar, int code) {
  if (code != TScrollBarEx::kScrollEnd) return;
  if (ExchangeRunning(form_.Session())) {
    // All three bars are reset from the image, which also undoes the finished move.
    LoadBars();
    return;
  }
  const int position = bars_[bar]->value();
  form_.Sender().SendBoxCommand(EncodedCommand(*kBars[bar].command, position));
  uint8_t* layout = Layout();
  // Positions are 0 to 100, so they fit both the byte for size and the 16-bit X and Y fields.
  if (bar == kSize)
    Set(layout, SubWindowField::InsetSize, static_cast<uint8_t>(position));
  else
    Set(layout, bar == kXPos ? SubWindowField::InsetX : SubWindowField::InsetY,
        static_cast<uint16_t>(position));
}

}  // namespace lumera
