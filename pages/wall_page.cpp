/*
 * Builds and drives the video wall page: four bars for horizontal and vertical zoom and pan, an
 * input resolution read-out, a reset button and an overlap editor, all tied to the selected
 * window's wall entry. Each zoom bar's position is the maximum of its pan bar. Change handlers
 * update read-outs and store positions unless loading or an exchange is running; the end of a
 * scroll stores again and sends the bar's command. RefreshWallTab loads the bars with signals
 * blocked and then runs the change logic itself.
 */
#include "pages/wall_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "conversation/model_family.h"
#include "conversation/pauser.h"
#include "link/command_templates.h"
#include "pages/exchange_guard.h"
#include "pages/overlap_editor.h"
#include "pages/overlap_rules.h"

namespace lumera {

namespace {

// One bar: object names, label, wall field, command template and the page handlers that ConnectBar
// wires to it.
struct BarDef {
  const char* name;
  const char* readout;
  const char* label;
  U8 field;
  const CommandTemplate* command;
  void (WallPage::*change)(int);
  void (WallPage::*scroll)(int);
};

// Rows follow the Bar enum with both zooms before both pans; PanOf and the i < kHpn range check
// depend on that order.
const BarDef kBars[WallPage::kBarCount] = {
    {"SBHzm", "STHzm", "H Zoom", WallField::HZoom, &Tpl::HZM, &WallPage::SBHzmChange,
     &WallPage::SBHzmScroll},
    {"SBVzm", "STVzm", "V Zoom", WallField::VZoom, &Tpl::VZM, &WallPage::SBVzmChange,
     &WallPage::SBVzmScroll},
    {"SBHpn", "STHpn", "H PAN", WallField::HPan, &Tpl::HPN, &WallPage::SBHpnChange,
     &WallPage::SBHpnScroll},
    {"SBVpn", "STVpn", "V PAN", WallField::VPan, &Tpl::VPN, &WallPage::SBVpnChange,
     &WallPage::SBVpnScroll},
};

// Zoom positions run 0-14; the read-outs show position + 1, so 1-15.
constexpr int kZoomMaximum = 14;
constexpr uint32_t kWallRereadStep = 2032;
constexpr uint32_t kResetPauseMs = 5000;
constexpr const char* kNoSignal = "- - - - - - - -";

// Horizontal zoom maps to horizontal pan and every other bar to vertical pan; callers pass only
// zoom bars.
WallPage::Bar PanOf(WallPage::Bar zoom) {
  return zoom == WallPage::kHzm ? WallPage::kHpn : WallPage::kVpn;
}

}  // namespace

WallPage::WallPage(TMainForm& form) : form_(form) {
  QWidget* page = form_.PageWidget(kPageVideoWall);
  BuildZoom(page);

  auto* resGroup = new QGroupBox(QStringLiteral("Input Resolution"), page);
  resGroup->setObjectName(QStringLiteral("GBRes"));
  resGroup->setGeometry(396, 4, 366, 64);
  stRes_ = new QLabel(QString::fromLatin1(kNoSignal), resGroup);
  stRes_->setObjectName(QStringLiteral("STRes"));
  stRes_->setAccessibleName(QStringLiteral("Input Resolution"));
  QFont big = stRes_->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  stRes_->setFont(big);
  stRes_->setGeometry(12, 24, 342, 28);

  btnReset_ = new QPushButton(QStringLiteral("Reset "), page);
  btnReset_->setObjectName(QStringLiteral("BtnReset"));
  btnReset_->setAccessibleName(QStringLiteral("Reset video wall"));
  btnReset_->setGeometry(396, 80, 120, 30);
  QObject::connect(btnReset_, &QPushButton::clicked, &context_, [this] { BtnResetClick(); });

  auto* overlapGroup = new QGroupBox(QStringLiteral("Overlap "), page);
  overlapGroup->setObjectName(QStringLiteral("GBOverlap"));
  overlapGroup->setAccessibleName(QStringLiteral("Overlap"));
  overlapGroup->setGeometry(8, 186, 754, 170);
  OverlapEditor::Hooks hooks;
  // The wall uses input record 0, the main input of the window.
  hooks.signalPresent = [this] {
    const BoxSession& s = form_.Session();
    return Get(s.Image.InputInfo.Entry(s.SelectedWindow), InputField::SignalPresent) != 0;
  };
  hooks.positions = [this] { return Wall() + WallField::Overlap[0].offset; };
  // Picture 0 is the main picture; the two extra words come straight from the wall entry.
  hooks.send = [this] {
    BoxSession& s = form_.Session();
    const uint8_t* wall = Wall();
    OverlapWrite w;
    w.window = s.SelectedWindow;
    w.picture = 0;
    w.word14 = Get(wall, WallField::Extra[0]);
    w.word16 = Get(wall, WallField::Extra[1]);
    for (std::size_t i = 0; i < 4; ++i) w.positions[i] = Get(wall, WallField::Overlap[i]);
    FillOverlapWrite(s.TxBuffer, w);
    form_.Sender().SendFrame();
  };
  overlap_ = std::make_unique<OverlapEditor>(
      form_, overlapGroup,
      OverlapEditor::Names{{"SBOle", "SBOre", "SBOte", "SBObe"},
                           {"EditOle", "EditOre", "EditOte", "EditObe"},
                           {"STOle", "STOre", "STOte", "STObe"},
                           {"BtnShiftL", "BtnShiftR", "BtnShiftU", "BtnShiftD"}},
      std::move(hooks));
}

WallPage::~WallPage() = default;

void WallPage::BuildZoom(QWidget* page) {
  auto* group = new QGroupBox(page);
  group->setObjectName(QStringLiteral("GBWall"));
  group->setAccessibleName(QStringLiteral("Zoom and pan"));
  // Four rows of 36 pixels: 26 + 144 = 170.
  group->setGeometry(8, 4, 376, 26 + 36 * kBarCount);
  for (int i = 0; i < kBarCount; ++i) {
    const BarDef& row = kBars[i];
    const int y = 18 + 36 * i;
    auto* label = new QLabel(QString::fromLatin1(row.label), group);
    label->setObjectName(QStringLiteral("LB") + QString::fromLatin1(row.name + 2));
    label->setGeometry(12, y, 80, 18);
    auto* sb = new TScrollBarEx(Qt::Horizontal, group);
    sb->setObjectName(QString::fromLatin1(row.name));
    sb->setGeometry(96, y, 224, 18);
    // Zoom 0-14; a pan runs to its zoom, and the form starts both at 1.
    sb->setRange(0, i < kHpn ? kZoomMaximum : 1);
    sb->setPageStep(1);
    sb->setValue(1);
    sb->setAccessibleName(QString::fromLatin1(row.label));
    label->setBuddy(sb);
    // "2" is the starting value 1 shown as position + 1.
    auto* readout = new QLabel(QStringLiteral("2"), group);
    readout->setObjectName(QString::fromLatin1(row.readout));
    readout->setGeometry(326, y, 36, 18);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readout->setAccessibleName(QString::fromLatin1(row.label) + QStringLiteral(" value"));
    bars_[static_cast<std::size_t>(i)] = sb;
    readouts_[static_cast<std::size_t>(i)] = readout;
    ConnectBar(sb, &context_, this, row.change, row.scroll);
  }
}

uint8_t* WallPage::Wall() {
  BoxSession& s = form_.Session();
  return s.Image.WallSettings.Entry(s.SelectedWindow);
}

bool WallPage::Loading() const {
  return form_.Session().Has(LinkFlag::RefreshGuard);
}

// Raising a zoom to 3 lets its pan run 0-3; dropping it to 2 pulls a pan at 3 back to 2, firing
// the pan's Change.
void WallPage::ZoomChange(Bar zoom, int position) {
  readouts_[zoom]->setText(QString::number(position + 1));
  // A lower maximum pulls the pan back; its own Change handler keeps that.
  bars_[PanOf(zoom)]->setMaximum(position);
  // A load only shows: the zoom of the window just loaded must not drag the
  // pan of the window shown before into this window's entry.
  if (Loading() || ExchangeRunning(form_.Session())) return;
  Set(Wall(), kBars[zoom].field, static_cast<uint8_t>(position));
}

void WallPage::PanChange(Bar pan, int position) {
  readouts_[pan]->setText(QString::number(position + 1));
  if (Loading() || ExchangeRunning(form_.Session())) return;
  Set(Wall(), kBars[pan].field, static_cast<uint8_t>(position));
}

// Only the end of a move counts. During an exchange the whole tab is reloaded from the image under
// RefreshGuard.
void WallPage::BarScroll(Bar bar, int code) {
  if (code != TScrollBarEx::kScrollEnd) return;
  BoxSession& s = form_.Session();
  if (ExchangeRunning(s)) {
    s.Set(LinkFlag::RefreshGuard);
    RefreshWallTab();
    s.Clear(LinkFlag::RefreshGuard);
    return;
  }
  // Kept again here: a reply that ended an exchange in the middle of the
  // move left the first positions unstored.
  const int position = bars_[bar]->value();
  uint8_t* wall = Wall();
  Set(wall, kBars[bar].field, static_cast<uint8_t>(position));
  // After a zoom change, a stored pan above the new zoom takes the pan bar's clamped value: stored
  // pan 5 with zoom moved to 3 stores 3.
  if (bar == kHzm || bar == kVzm) {
    const Bar pan = PanOf(bar);
    if (Get(wall, kBars[pan].field) > position)
      Set(wall, kBars[pan].field, static_cast<uint8_t>(bars_[pan]->value()));
  }
  // The command carries the moved bar's own position.
  form_.Sender().SendBoxCommand(EncodedCommand(*kBars[bar].command, position));
}

// Each bar's handlers forward to the shared zoom, pan and scroll logic with the bar's enum value.
void WallPage::SBHzmChange(int p) {
  ZoomChange(kHzm, p);
}
void WallPage::SBHzmScroll(int code) {
  BarScroll(kHzm, code);
}
void WallPage::SBVzmChange(int p) {
  ZoomChange(kVzm, p);
}
void WallPage::SBVzmScroll(int code) {
  BarScroll(kVzm, code);
}
void WallPage::SBHpnChange(int p) {
  PanChange(kHpn, p);
}
void WallPage::SBHpnScroll(int code) {
  BarScroll(kHpn, code);
}
void WallPage::SBVpnChange(int p) {
  PanChange(kVpn, p);
}
void WallPage::SBVpnScroll(int code) {
  BarScroll(kVpn, code);
}

// The overlap handlers forward to the shared OverlapEditor.
void WallPage::OverLapAdjust(int tag, int code) {
  overlap_->Adjust(tag, code);
}
void WallPage::MainShiftLR(int tag) {
  overlap_->ShiftLR(tag);
}
void WallPage::MainShiftUD(int tag) {
  overlap_->ShiftUD(tag);
}

// The orientation comes from the window's picture settings, not from a sub window.
void WallPage::ShowResolution() {
  const BoxSession& s = form_.Session();
  const uint8_t* record = s.Image.InputInfo.Entry(s.SelectedWindow) + InputField::Record(0);
  if (Get(record, InputField::SignalPresent) == 0) {
    stRes_->setText(QString::fromLatin1(kNoSignal));
    return;
  }
  const uint8_t* extra = s.Image.InputExtra.Entry(s.SelectedWindow) + InputField::Record(0);
  stRes_->setText(QString::fromStdString(ResolutionText(
      Get(record, InputField::Width), Get(record, InputField::Height),
      Get(extra, InputExtraField::Interlaced) != 0,
      Get(s.Image.PictureSettings.Entry(s.SelectedWindow), PictureField::Orientation))));
}

// Zooms come before pans in the loop, so each pan's maximum is already this window's zoom when the
// pan's value is set and clamped.
void WallPage::RefreshWallTab() {
  const uint8_t* wall = Wall();
  for (int i = 0; i < kBarCount; ++i) {
    TScrollBarEx* sb = bars_[static_cast<std::size_t>(i)];
    {
      const QSignalBlocker quiet(sb);
      sb->setValue(Get(wall, kBars[i].field));
    }
    // Once for every bar, so that a position that did not move still sets
    // the read-out and the pan's maximum of this window.
    const auto bar = static_cast<Bar>(i);
    if (bar == kHzm || bar == kVzm)
      ZoomChange(bar, sb->value());
    else
      PanChange(bar, sb->value());
  }
  ShowResolution();
  overlap_->Load();
}

void WallPage::Show() {
  const Family family = FamilyOf(form_.Session().ModelByte);
  form_.TabRefresh([this] { RefreshWallTab(); }, family == Family::U || family == Family::M);
}

// Ignored while an exchange runs. The step is set before RXT2 is sent; busy state and the pause
// follow only when connected.
void WallPage::BtnResetClick() {
  BoxSession& s = form_.Session();
  if (ExchangeRunning(s)) return;
  // The reply starts the wall re-read, which reloads the page and gives the
  // window back.
  s.ConversationStep = kWallRereadStep;
  form_.Sender().SendBoxCommand(FixedCommand(Tpl::RXT2));
  if (!s.Connected()) return;
  form_.SetBusy(true);
  form_.Pauses().Pause(kResetPauseMs);
}

}  // namespace lumera
