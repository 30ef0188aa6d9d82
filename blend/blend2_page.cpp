/*
 * Builds the Blend 2 page from two tables, one row per group and one per bar, and routes every
 * signal through member-function pointers to the named handlers. The session's image and the
 * selected window's tool state are the shared state. A radio writes the chosen region or point
 * into the tool state and reloads its group's bars. A finished bar move stores into the image and
 * sends one write, and a Reset rewrites the image and then sends each bar of its group. While a
 * reply is awaited, moves snap back and Resets do nothing.
 */
#include "blend/blend2_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "app/widget_name.h"
#include "blend/blend2_rules.h"

namespace lumera {

namespace {

// One row per Group; firstBar and barCount name a run of consecutive Bar values, and items is the
// number of radios the group's outline gets.
struct GroupDef {
  const char* name;
  const char* caption;
  const char* radioPrefix;
  const char* reset;
  TabBlend2::Bar firstBar;
  int barCount;
  unsigned items;
};

// Rows must follow the Group enum order, because BuildGroup, BuildPositions and the handler tables
// all index by Group.
const GroupDef kGroups[TabBlend2::kGroupCount] = {
    {"GBOffset", "Offset", "RBOffset", "BtnOffsetReset", TabBlend2::kOffsetR, 3,
     Blend2::kOffsetRegions},
    {"GBCorner", "Corner", "RBCorner", "BtnCornerReset", TabBlend2::kCornerX, 2,
     Blend2::kOutlinePoints},
    {"GBMask", "Edge Mask", "RBMask", "BtnEMReset", TabBlend2::kMaskX, 2, Blend2::kOutlinePoints},
};

// One row per Bar; change and scroll are the public handlers that the bar's signals reach.
struct BarDef {
  const char* name;
  const char* readout;
  const char* label;
  TabBlend2::Group group;
  unsigned which;  // colour of a black level, axis of a point
  int maximum;
  int neutral;  // the start position, and what the read-out counts from
  int pageStep;
  void (TabBlend2::*change)(int);
  void (TabBlend2::*scroll)(int);
};

// Order must match the Bar enum and each group's firstBar run: offsets 0..2, corner 3..4, mask
// 5..6. Offsets have neutral 0, so their read-out equals the position.
const BarDef kBars[TabBlend2::kBarCount] = {
    {"SBOffsetR", "STOffsetRVal", "Red", TabBlend2::kOffset, Blend2::kRed, 255, 0, 10,
     &TabBlend2::SBOffsetRChange, &TabBlend2::SBOffsetRScroll},
    {"SBOffsetG", "STOffsetGVal", "Green", TabBlend2::kOffset, Blend2::kGreen, 255, 0, 10,
     &TabBlend2::SBOffsetGChange, &TabBlend2::SBOffsetGScroll},
    {"SBOffsetB", "STOffsetBVal", "Blue", TabBlend2::kOffset, Blend2::kBlue, 255, 0, 10,
     &TabBlend2::SBOffsetBChange, &TabBlend2::SBOffsetBScroll},
    {"SBCornerX", "STCornerXVal", "X", TabBlend2::kCorner, Blend2::kX, Blend2::kCorner.maxX,
     Blend2::kCorner.neutral.x, 100, &TabBlend2::SBCornerXChange, &TabBlend2::SBCornerXScroll},
    {"SBCornerY", "STCornerYVal", "Y", TabBlend2::kCorner, Blend2::kY, Blend2::kCorner.maxY,
     Blend2::kCorner.neutral.y, 100, &TabBlend2::SBCornerYChange, &TabBlend2::SBCornerYScroll},
    {"SBMaskX", "STMaskX", "X", TabBlend2::kMask, Blend2::kX, Blend2::kMask.maxX,
     Blend2::kMask.neutral.x, 100, &TabBlend2::SBMaskXChange, &TabBlend2::SBMaskXScroll},
    {"SBMaskY", "STMaskY", "Y", TabBlend2::kMask, Blend2::kY, Blend2::kMask.maxY,
     Blend2::kMask.neutral.y, 100, &TabBlend2::SBMaskYChange, &TabBlend2::SBMaskYScroll},
};

// Group geometry: three groups side by side in the 770-pixel page.
constexpr int kGroupWidth = 248;
constexpr int kGroupHeight = 300;
// The screen outline is centred in its group: (248 - 168) / 2 = 40 pixels from the left.
constexpr int kScreenWidth = 168;
constexpr int kScreenHeight = 104;
constexpr int kRadioSize = 18;
// Bars stack 34 pixels apart from 146, so the third offset bar sits at 214, above the Reset at
// 256.
constexpr int kFirstBarY = 146;
constexpr int kBarPitch = 34;
constexpr int kResetY = 256;

}  // namespace

// The three groups go in a row in Group order; each box has a fixed size, so the layout only
// places them.
TabBlend2::TabBlend2(TMainForm& form) : form_(form) {
  QWidget* page = form_.PageWidget(kPageBlend2);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(10);
  for (int g = 0; g < kGroupCount; ++g)
    row->addWidget(BuildGroup(page, static_cast<Group>(g)), 0, Qt::AlignTop);
  // On the variant that keeps only the edge mask, the hidden groups give up
  // their room and the mask moves to the left edge.
  row->addStretch(1);
}

QGroupBox* TabBlend2::BuildGroup(QWidget* page, Group group) {
  const GroupDef& def = kGroups[group];
  auto* box = Named(new QGroupBox(QString::fromLatin1(def.caption), page), def.name);
  box->setFixedSize(kGroupWidth, kGroupHeight);
  groups_[group] = box;
  BuildPositions(box, group);
  // A bar's y comes from its index within the group, not from its Bar value.
  for (int i = 0; i < def.barCount; ++i)
    AddBar(box, static_cast<Bar>(def.firstBar + i), kFirstBarY + kBarPitch * i);

  auto* reset = Named(new QPushButton(QStringLiteral("Reset"), box), def.reset);
  // Centred in the group: (248 - 88) / 2 = 80.
  reset->setGeometry((kGroupWidth - 88) / 2, kResetY, 88, 28);
  reset->setAccessibleName(QStringLiteral("Reset ") + QString::fromLatin1(def.caption));
  reset->setToolTip(QStringLiteral("Returns the chosen position to its default"));
  resets_[group] = reset;
  // Indexed by Group, so the order must stay Offset, Corner, Mask.
  static constexpr void (TabBlend2::*kResetHandlers[kGroupCount])() = {
      &TabBlend2::BtnOffsetResetClick, &TabBlend2::BtnCornerResetClick,
      &TabBlend2::BtnEMResetClick};
  QObject::connect(reset, &QPushButton::clicked, &context_,
                   [this, handler = kResetHandlers[group]] { (this->*handler)(); });
  return box;
}

// The radios sit where their region lies on a screen outline.
QWidget* TabBlend2::BuildPositions(QGroupBox* box, Group group) {
  const GroupDef& def = kGroups[group];
  auto* screen = new QFrame(box);
  screen->setObjectName(QString::fromLatin1(def.name) + QStringLiteral("Positions"));
  screen->setFrameShape(QFrame::Box);
  screen->setFrameShadow(QFrame::Sunken);
  screen->setGeometry((kGroupWidth - kScreenWidth) / 2, 26, kScreenWidth, kScreenHeight);
  // With the current sizes xs is 6, 75, 144 and ys is 6, 43, 80; a cell's column and row pick one
  // of each.
  const int xs[3] = {6, (kScreenWidth - kRadioSize) / 2, kScreenWidth - 6 - kRadioSize};
  const int ys[3] = {6, (kScreenHeight - kRadioSize) / 2, kScreenHeight - 6 - kRadioSize};

  auto* buttons = new QButtonGroup(box);
  buttons->setExclusive(true);
  radioGroups_[group] = buttons;
  static constexpr void (TabBlend2::*kClickHandlers[kGroupCount])(int) = {
      &TabBlend2::RBOffset8Click, &TabBlend2::RBCorner0Click, &TabBlend2::RBMask0Click};
  // Tags run from 0 to items - 1, and the radio arrays (9, 8 and 8 entries) must hold that many.
  for (unsigned tag = 0; tag < def.items; ++tag) {
    const bool offset = group == kOffset;
    const Blend2::GridCell cell = offset ? Blend2::OffsetCell(tag) : Blend2::PointCell(tag);
    const QString position = QString::fromLatin1(offset ? Blend2::kOffsetPositionName[tag]
                                                        : Blend2::kPointPositionName[tag]);
    auto* rb = Named(new QRadioButton(screen),
                     QString::fromLatin1(def.radioPrefix) + QString::number(tag));
    // The tag is kept both as a widget property and as the radio's id in the button group.
    rb->setProperty("Tag", tag);
    rb->setGeometry(xs[cell.column], ys[cell.row], kRadioSize, kRadioSize);
    rb->setAccessibleName(QString::fromLatin1(def.caption) + QLatin1Char(' ') + position);
    rb->setToolTip(position);
    buttons->addButton(rb, static_cast<int>(tag));
    if (group == kOffset) offsetRadios_[tag] = rb;
    if (group == kCorner) cornerRadios_[tag] = rb;
    if (group == kMask) maskRadios_[tag] = rb;
    // The first radio is checked before its toggled connection exists, so building the page loads
    // nothing.
    rb->setChecked(tag == 0);
    // A radio that becomes checked, by the operator or by a load, loads its
    // values into the bars.
    QObject::connect(rb, &QRadioButton::toggled, &context_,
                     [this, handler = kClickHandlers[group], tag](bool on) {
                       // Only the radio turning on calls the handler; the one turning off is
                       // ignored, so a change of selection loads once.
                       if (on) (this->*handler)(static_cast<int>(tag));
                     });
  }
  return screen;
}

void TabBlend2::AddBar(QGroupBox* box, Bar bar, int y) {
  const BarDef& row = kBars[bar];
  const QString caption = QString::fromLatin1(kGroups[row.group].caption);
  auto* label = Named(new QLabel(QString::fromLatin1(row.label), box),
                      QStringLiteral("LB") + QString::fromLatin1(row.name + 2));
  label->setGeometry(10, y, 44, 18);
  auto* sb = Named(new TScrollBarEx(Qt::Horizontal, box), row.name);
  sb->setGeometry(56, y, 136, 18);
  sb->setRange(0, row.maximum);
  sb->setPageStep(row.pageStep);
  // Set before the Change connection, so the read-out keeps its initial "0", which is neutral
  // minus neutral.
  sb->setValue(row.neutral);
  sb->setAccessibleName(caption + QLatin1Char(' ') + QString::fromLatin1(row.label));
  label->setBuddy(sb);
  auto* readout = Named(new QLabel(QStringLiteral("0"), box), row.readout);
  readout->setGeometry(196, y, 42, 18);
  readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  readout->setAccessibleName(sb->accessibleName() + QStringLiteral(" value"));
  bars_[bar] = sb;
  readouts_[bar] = readout;
  QObject::connect(sb, &TScrollBarEx::Change, &context_,
                   [this, change = row.change](int p) { (this->*change)(p); });
  QObject::connect(sb, &TScrollBarEx::Scroll, &context_,
                   [this, scroll = row.scroll](int code) { (this->*scroll)(code); });
}

WindowToolState& TabBlend2::Tools() const {
  BoxSession& s = form_.Session();
  // An index at or past kWindows falls back to the last window's tool state.
  return s.Tools[s.SelectedWindow < kWindows ? s.SelectedWindow : kWindows - 1];
}

bool TabBlend2::ExchangeRunning() const {
  const BoxSession& s = form_.Session();
  // A non-zero ConversationStep while connected means a chain of commands is waiting for a reply.
  return s.Connected() && s.ConversationStep != 0;
}

uint16_t TabBlend2::Stored(Bar bar) const {
  const BarDef& row = kBars[bar];
  BoxSession& s = form_.Session();
  const WindowToolState& t = Tools();
  // Each group reads its own table of the selected window's image entry, picked by the group's
  // selection and by the bar's colour or axis.
  switch (row.group) {
    case kOffset:
      return Blend2::BlackLevelOf(s.Image.BlackLevel.Entry(s.SelectedWindow), t.OffsetSelection,
                                  row.which);
    case kCorner:
      return Blend2::AxisOf(s.Image.CornerPoints.Entry(s.SelectedWindow), t.CornerSelection,
                            row.which);
    default:
      return Blend2::AxisOf(s.Image.MaskPoints.Entry(s.SelectedWindow), t.MaskSelection, row.which);
  }
}

void TabBlend2::Store(Bar bar, uint16_t value) {
  const BarDef& row = kBars[bar];
  BoxSession& s = form_.Session();
  const WindowToolState& t = Tools();
  switch (row.group) {
    case kOffset:
      // Offset bars range 0..255, so the narrowing to uint8_t keeps the value.
      Blend2::SetBlackLevel(s.Image.BlackLevel.Entry(s.SelectedWindow), t.OffsetSelection,
                            row.which, static_cast<uint8_t>(value));
      break;
    case kCorner:
      Blend2::SetAxis(s.Image.CornerPoints.Entry(s.SelectedWindow), t.CornerSelection, row.which,
                      value);
      break;
    default:
      Blend2::SetAxis(s.Image.MaskPoints.Entry(s.SelectedWindow), t.MaskSelection, row.which,
                      value);
      break;
  }
}

void TabBlend2::Send(Bar bar, uint16_t value) {
  const BarDef& row = kBars[bar];
  BoxSession& s = form_.Session();
  const WindowToolState& t = Tools();
  // Every group fills the session's shared TxBuffer, which SendFrame then sends.
  const uint8_t linkType = form_.Builders().LinkTypeByte();
  switch (row.group) {
    case kOffset:
      Blend2::FillBlackLevelWrite(s.TxBuffer, linkType, t.OffsetSelection, row.which,
                                  static_cast<uint8_t>(value));
      break;
    case kCorner:
      Blend2::FillCornerPointWrite(s.TxBuffer, linkType, t.CornerSelection, row.which, value);
      break;
    default:
      Blend2::FillMaskPointWrite(s.TxBuffer, linkType, t.MaskSelection, row.which, value);
      break;
  }
  form_.Sender().SendFrame();
}

// A value outside the bar's range shows at the nearer end; the image keeps
// it until the operator ends a move on that bar.
void TabBlend2::LoadBar(Bar bar) {
  bars_[bar]->setValue(Stored(bar));
}

void TabBlend2::LoadGroup(Group group) {
  const GroupDef& def = kGroups[group];
  for (int i = 0; i < def.barCount; ++i) LoadBar(static_cast<Bar>(def.firstBar + i));
}

void TabBlend2::BarChange(Bar bar, int position) {
  // Only the read-out changes during a move: it shows the distance from neutral, so an offset bar
  // at 37 reads 37 and a point bar at its neutral reads 0.
  readouts_[bar]->setText(QString::number(position - kBars[bar].neutral));
}

void TabBlend2::BarScroll(Bar bar, int code) {
  // Every scroll code except the end of a move is ignored, so a drag sends one write, not one per
  // step.
  if (code != TScrollBarEx::kScrollEnd) return;
  // While a reply is awaited, the bar snaps back to the stored value, dropping the move rather
  // than queuing it.
  if (ExchangeRunning()) {
    LoadBar(bar);
    return;
  }
  // Stored before it is sent, so Stored and LoadBar already return the value the box is told.
  const auto value = static_cast<uint16_t>(bars_[bar]->value());
  Store(bar, value);
  Send(bar, value);
}

void TabBlend2::SelectionClick(Group group, int tag) {
  // A tag outside the group's radios is dropped without touching the selection.
  if (tag < 0 || static_cast<unsigned>(tag) >= kGroups[group].items) return;
  WindowToolState& t = Tools();
  // Binds this group's tool-state byte by reference, so the assignment changes the window's
  // selection itself.
  uint8_t& selection = group == kOffset   ? t.OffsetSelection
                       : group == kCorner ? t.CornerSelection
                                          : t.MaskSelection;
  selection = static_cast<uint8_t>(tag);
  LoadGroup(group);
}

// The Reset of a group returns only the chosen region or point to its
// default, on the box too. The writes set no step: the box's answers to them
// are not waited for.
void TabBlend2::ResetClick(Group group) {
  // While a reply is awaited, a Reset changes neither the image nor the bars.
  if (ExchangeRunning()) return;
  BoxSession& s = form_.Session();
  const WindowToolState& t = Tools();
  switch (group) {
    case kOffset:
      // Red, green and blue of the selected region go to 0, which is also the offset bars'
      // neutral.
      for (unsigned c = Blend2::kRed; c <= Blend2::kBlue; ++c)
        Blend2::SetBlackLevel(s.Image.BlackLevel.Entry(s.SelectedWindow), t.OffsetSelection, c, 0);
      break;
    case kCorner:
      // The point returns to the outline's neutral pair, the positions the bars start at.
      SetPoint(s.Image.CornerPoints.Entry(s.SelectedWindow), Blend2::PointTag(t.CornerSelection),
               Blend2::kCorner.neutral);
      break;
    default:
      SetPoint(s.Image.MaskPoints.Entry(s.SelectedWindow), Blend2::PointTag(t.MaskSelection),
               Blend2::kMask.neutral);
      break;
  }
  // The bars are reloaded first, and each send reads the image again through Stored, so an offset
  // Reset sends three writes and a point Reset sends two.
  LoadGroup(group);
  const GroupDef& def = kGroups[group];
  for (int i = 0; i < def.barCount; ++i) {
    const auto bar = static_cast<Bar>(def.firstBar + i);
    Send(bar, Stored(bar));
  }
}

void TabBlend2::RefreshBlend2() {
  const WindowToolState& t = Tools();
  // Checking a radio that was off fires its handler, which reloads that group; an already checked
  // radio fires nothing, hence the load of every group below.
  maskRadios_[Blend2::PointTag(t.MaskSelection)]->setChecked(true);
  cornerRadios_[Blend2::PointTag(t.CornerSelection)]->setChecked(true);
  offsetRadios_[Blend2::OffsetTag(t.OffsetSelection)]->setChecked(true);
  for (int g = 0; g < kGroupCount; ++g) LoadGroup(static_cast<Group>(g));
}

void TabBlend2::Show() {
  form_.TabRefresh([this] { RefreshBlend2(); }, true);
}

// Each group's radios share one handler, which receives the tag bound when the radio was built.
void TabBlend2::RBOffset8Click(int tag) {
  SelectionClick(kOffset, tag);
}
void TabBlend2::RBCorner0Click(int tag) {
  SelectionClick(kCorner, tag);
}
void TabBlend2::RBMask0Click(int tag) {
  SelectionClick(kMask, tag);
}
// Each bar's pair of handlers forwards its Bar value; these are the slots reached through BarDef.
void TabBlend2::SBOffsetRChange(int p) {
  BarChange(kOffsetR, p);
}
void TabBlend2::SBOffsetRScroll(int code) {
  BarScroll(kOffsetR, code);
}
void TabBlend2::SBOffsetGChange(int p) {
  BarChange(kOffsetG, p);
}
void TabBlend2::SBOffsetGScroll(int code) {
  BarScroll(kOffsetG, code);
}
void TabBlend2::SBOffsetBChange(int p) {
  BarChange(kOffsetB, p);
}
void TabBlend2::SBOffsetBScroll(int code) {
  BarScroll(kOffsetB, code);
}
void TabBlend2::SBCornerXChange(int p) {
  BarChange(kCornerX, p);
}
void TabBlend2::SBCornerXScroll(int code) {
  BarScroll(kCornerX, code);
}
void TabBlend2::SBCornerYChange(int p) {
  BarChange(kCornerY, p);
}
void TabBlend2::SBCornerYScroll(int code) {
  BarScroll(kCornerY, code);
}
void TabBlend2::SBMaskXChange(int p) {
  BarChange(kMaskX, p);
}
void TabBlend2::SBMaskXScroll(int code) {
  BarScroll(kMaskX, code);
}
void TabBlend2::SBMaskYChange(int p) {
  BarChange(kMaskY, p);
}
void TabBlend2::SBMaskYScroll(int code) {
  BarScroll(kMaskY, code);
}
// The Reset buttons reach these through kResetHandlers in BuildGroup.
void TabBlend2::BtnOffsetResetClick() {
  ResetClick(kOffset);
}
void TabBlend2::BtnCornerResetClick() {
  ResetClick(kCorner);
}
void TabBlend2::BtnEMResetClick() {
  ResetClick(kMask);
}

}  // namespace lumera
