/*
 * Builds the Blend1 page and keeps its bars, read-outs and the image in step. Two table-driven
 * builders lay it out: the Edge and Shift groups go on the left, and the GAMMA and Color tab
 * groups go on the right. Each bar's row in kBars says where its value lives in the selected
 * window's BlendEdges or BlendGamma entry, how the value is shown and which command sends it. A
 * bar move passes through Commit into the image, and only the end of a scroll sends it. A Reset
 * stores its group's defaults and sends them one per reply, through steps that RegisterSteps adds
 * to the conversation engine. Every edit is refused while RefreshGuard is set or while
 * ConversationStep is nonzero.
 */
#include "blend/blend1_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "app/widget_name.h"
#include "blend/blend_rules.h"

namespace lumera {

namespace {

// How a bar's position becomes the stored value, its read-out and its command.
enum class Kind : uint8_t {
  kWidth,       // the width rule against the opposite edge; LEB, REB, TEB, BEB
  kShift,       // shown and sent as stored - 300; EFL, EFR, EFT, EFB
  kTransition,  // moves in tens, shown as value / 100 with one decimal
  kLevel,       // shown as it is
  kGammaOffset  // shown as value / 100 in its shortest form; EBL
};

// One row per bar, indexed by the TabBlend1::Bar value, so the rows must follow that enum's order.
// AddBar reads the layout and range fields, and Stored, Store, ReadoutText and CommandFor read the
// rest.
struct BarDef {
  const char* name;
  const char* readout;
  const char* label;
  const char* group;  // with the label, the accessible name
  Kind kind;
  uint8_t index;  // the side or the colour
  int minimum;
  int maximum;
  int start;
  int singleStep;
  int pageStep;
  bool inEdges;  // BlendEdges, else BlendGamma
  // True for a two-byte field in the entry; false for one byte, which Store caps at 0xFF.
  bool word;
  // Byte offset of the field inside the selected window's entry of BlendEdges or BlendGamma.
  std::size_t offset;
  GammaCommandFamily family;  // the command of a gamma or colour bar
  const char* caption;        // the read-out before the first load
  // Member handlers that ConnectBar ties to the bar; through the Change and Scroll methods they
  // reach BarChange and BarScroll.
  void (TabBlend1::*change)(int);
  void (TabBlend1::*scroll)(int);
};

using T = TabBlend1;
using G = GammaCommandFamily;
// One-letter aliases that keep each kBars row short; they mean nothing beyond the Kind they name.
constexpr Kind W = Kind::kWidth;
constexpr Kind S = Kind::kShift;
constexpr Kind X = Kind::kTransition;
constexpr Kind V = Kind::kLevel;
constexpr Kind O = Kind::kGammaOffset;
namespace E = BlendEdgeField;
namespace M = BlendGammaField;

// Qt's steps (1 and 10) everywhere but the transitions, which move in tens.
const BarDef kBars[T::kBarCount] = {
    {"SBEdgeLeft", "STEdgeLeftVal", "Left", "Edge", W, 0, 49, 1920, 50, 1, 10, true, true,
     E::Width[0].offset, G::kTransition, "0", &T::SBEdgeLeftChange, &T::SBEdgeLeftScroll},
    {"SBEdgeRight", "STEdgeRightVal", "Right", "Edge", W, 1, 49, 1920, 50, 1, 10, true, true,
     E::Width[1].offset, G::kTransition, "0", &T::SBEdgeRightChange, &T::SBEdgeRightScroll},
    {"SBEdgeTop", "STEdgeTopVal", "Top", "Edge", W, 2, 49, 1200, 50, 1, 10, true, true,
     E::Width[2].offset, G::kTransition, "0", &T::SBEdgeTopChange, &T::SBEdgeTopScroll},
    {"SBEdgeBottom", "STEdgeBottomVal", "Bottom", "Edge", W, 3, 49, 1200, 50, 1, 10, true, true,
     E::Width[3].offset, G::kTransition, "0", &T::SBEdgeBottomChange, &T::SBEdgeBottomScroll},
    {"SBEdgeLeftShift", "STEdgeLeftShiftVal", "Left", "Shift", S, 0, 200, 800, 300, 1, 10, true,
     true, E::Shift[0].offset, G::kTransition, "0", &T::SBEdgeLeftShiftChange,
     &T::SBEdgeLeftShiftScroll},
    {"SBEdgeRightShift", "STEdgeRightShiftVal", "Right", "Shift", S, 1, 200, 800, 300, 1, 10, true,
     true, E::Shift[1].offset, G::kTransition, "0", &T::SBEdgeRightShiftChange,
     &T::SBEdgeRightShiftScroll},
    {"SBEdgeTopShift", "STEdgeTopShiftVal", "Top", "Shift", S, 2, 200, 800, 300, 1, 10, true, true,
     E::Shift[2].offset, G::kTransition, "0", &T::SBEdgeTopShiftChange, &T::SBEdgeTopShiftScroll},
    {"SBEdgeBottomShift", "STEdgeBottomShiftVal", "Bottom", "Shift", S, 3, 200, 800, 300, 1, 10,
     true, true, E::Shift[3].offset, G::kTransition, "0", &T::SBEdgeBottomShiftChange,
     &T::SBEdgeBottomShiftScroll},
    {"SCGammaTransR", "STGammaTransRVal", "Red", "Transition", X, 0, 90, 300, 220, 10, 10, false,
     true, M::Transfer[0].offset, G::kTransition, "2.2", &T::SCGammaTransRChange,
     &T::SCGammaTransRScroll},
    {"SCGammaTransG", "STGammaTransGVal", "Green", "Transition", X, 1, 90, 300, 220, 10, 10, false,
     true, M::Transfer[1].offset, G::kTransition, "2.2", &T::SCGammaTransGChange,
     &T::SCGammaTransGScroll},
    {"SCGammaTransB", "STGammaTransBVal", "Blue", "Transition", X, 2, 90, 300, 220, 10, 10, false,
     true, M::Transfer[2].offset, G::kTransition, "2.2", &T::SCGammaTransBChange,
     &T::SCGammaTransBScroll},
    {"SCGammaGainR", "STGammaGainRVal", "Red", "Gamma gain", V, 0, 0, 100, 50, 1, 10, false, false,
     M::Gain[0].offset, G::kGain, "50", &T::SCGammaGainRChange, &T::SCGammaGainRScroll},
    {"SCGammaGainG", "STGammaGainGVal", "Green", "Gamma gain", V, 1, 0, 100, 50, 1, 10, false,
     false, M::Gain[1].offset, G::kGain, "50", &T::SCGammaGainGChange, &T::SCGammaGainGScroll},
    {"SCGammaGainB", "STGammaGainBVal", "Blue", "Gamma gain", V, 2, 0, 100, 50, 1, 10, false, false,
     M::Gain[2].offset, G::kGain, "50", &T::SCGammaGainBChange, &T::SCGammaGainBScroll},
    {"SCBias", "STBiasVal", "Offset", "Gamma", O, 0, 90, 250, 220, 1, 10, false, false,
     M::Offset.offset, G::kTransition, "2.20", &T::SCBiasChange, &T::SCBiasScroll},
    {"SBColorGainR", "STColorGainRVal", "Red", "Color gain", V, 0, 0, 100, 50, 1, 10, false, false,
     M::ColourGain[0].offset, G::kColourGain, "50", &T::SBColorGainRChange, &T::SBColorGainRScroll},
    {"SBColorGainG", "STColorGainGVal", "Green", "Color gain", V, 1, 0, 100, 50, 1, 10, false,
     false, M::ColourGain[1].offset, G::kColourGain, "50", &T::SBColorGainGChange,
     &T::SBColorGainGScroll},
    {"SBColorGainB", "STColorGainBVal", "Blue", "Color gain", V, 2, 0, 100, 50, 1, 10, false, false,
     M::ColourGain[2].offset, G::kColourGain, "50", &T::SBColorGainBChange, &T::SBColorGainBScroll},
    {"SBColorOffsetR", "STColorOffsetRVal", "Red", "Color offset", V, 0, 0, 100, 50, 1, 10, false,
     false, M::ColourOffset[0].offset, G::kColourOffset, "50", &T::SBColorOffsetRChange,
     &T::SBColorOffsetRScroll},
    {"SBColorOffsetG", "STColorOffsetGVal", "Green", "Color offset", V, 1, 0, 100, 50, 1, 10, false,
     false, M::ColourOffset[1].offset, G::kColourOffset, "50", &T::SBColorOffsetGChange,
     &T::SBColorOffsetGScroll},
    {"SBColorOffsetB", "STColorOffsetBVal", "Blue", "Color offset", V, 2, 0, 100, 50, 1, 10, false,
     false, M::ColourOffset[2].offset, G::kColourOffset, "50", &T::SBColorOffsetBChange,
     &T::SBColorOffsetBScroll},
};

// A Reset stores its group's defaults and sends them one command per reply,
// from the first step on; a group without steps is one command.
struct ResetDef {
  const char* name;
  const char* accessible;
  // The group's first bar; the group is count consecutive Bar values from here.
  T::Bar first;
  int count;
  // The default stored into every bar of the group, in stored units, not shown units.
  uint16_t value;
  // The step set when the first command goes out; 0 means a single command with no reply chain.
  uint32_t firstStep;
  void (TabBlend1::*click)();
};
// Step ranges follow from firstStep and count: edges 1044–1047, shifts 1048–1051, gamma gain
// 1052–1054, transition 1055–1057, colour gain 1058–1060 and colour offset 1061–1063. None of them
// overlap, so each reply maps to exactly one group.
const ResetDef kResets[T::kResetCount] = {
    {"BtnEdgeReset", "Reset edges", T::kEdgeLeft, 4, 0, 1044, &T::BtnEdgeResetClick},
    {"BtnShiftRst", "Reset shifts", T::kShiftLeft, 4, kShiftNeutral, 1048, &T::BtnShiftRstClick},
    {"BtnGammaTransReset", "Reset transition", T::kTransR, 3, 220, 1055,
     &T::BtnGammaTransResetClick},
    {"BtnGammaGainReset", "Reset gamma gain", T::kGammaGainR, 3, 50, 1052,
     &T::BtnGammaGainResetClick},
    {"BtnBtnGammaBiasReset", "Reset gamma offset", T::kBias, 1, 220, 0,
     &T::BtnBtnGammaBiasResetClick},
    {"BTNColorGainReset", "Reset color gain", T::kColourGainR, 3, 50, 1058,
     &T::BTNColorGainResetClick},
    {"BTNColorBiasReset", "Reset color offset", T::kColourOffsetR, 3, 50, 1061,
     &T::BTNColorBiasResetClick},
};

// First of three chained steps, 2017 to 2019, which TabBlend1Show hands to TabRefresh and which
// RegisterSteps fills.
constexpr uint32_t kBlend1ChainStep = 2017;

// Page geometry: two columns inside the 770 x 505 page area.
constexpr int kLeftX = 8;
constexpr int kLeftWidth = 376;
constexpr int kRightX = 396;
constexpr int kRightWidth = 366;
constexpr int kGroupHeight = 228;
// 4 + 228 + 8 = 240, so the second row of groups ends at 468, inside the 505-high page.
constexpr int kSecondRowY = 4 + kGroupHeight + 8;
constexpr int kRowHeight = 38;
constexpr int kLabelWidth = 52;
constexpr int kReadoutWidth = 40;
constexpr int kButtonWidth = 80;

// Widths and levels show the stored number itself; the other kinds go through the blend rules'
// formatting, so a shift stored as 300 shows as ShiftShown(300).
QString ReadoutText(const BarDef& row, uint16_t stored) {
  switch (row.kind) {
    case Kind::kShift:
      return QString::number(ShiftShown(stored));
    case Kind::kTransition:
      return QString::fromStdString(TransitionText(stored));
    case Kind::kGammaOffset:
      return QString::fromStdString(GammaOffsetText(stored));
    case Kind::kWidth:
    case Kind::kLevel:
      break;
  }
  return QString::number(stored);
}

// Widths and shifts carry their side, and the gamma offset carries no index. Transitions and
// levels fall through to the family-and-colour command, using row.family and the colour held in
// row.index.
BoxCommand CommandFor(const BarDef& row, uint16_t stored) {
  switch (row.kind) {
    case Kind::kWidth:
      return EdgeWidthCommand(static_cast<BlendSide>(row.index), stored);
    case Kind::kShift:
      return EdgeShiftCommand(static_cast<BlendSide>(row.index), stored);
    case Kind::kGammaOffset:
      return GammaOffsetCommand(stored);
    case Kind::kTransition:
    case Kind::kLevel:
      break;
  }
  return GammaColourCommand(row.family, static_cast<BlendColour>(row.index), stored);
}

}  // namespace

// The widgets must exist before the steps are registered, because the step handlers send through
// SendStored, which reads the bars' table rows.
TabBlend1::TabBlend1(TMainForm& form) : form_(form) {
  QWidget* page = form_.PageWidget(kPageBlend1);
  BuildEdgeGroups(page);
  BuildGammaGroups(page);
  RegisterSteps();
}

// Lays out one row of label, bar and read-out across the given width. For the left groups (width
// 376), the bar starts at 12 + 52 + 4 = 68 and is 376 − 68 − 4 − 40 − 10 = 254 wide. The read-out
// then sits at 326 and ends 10 short of the group's edge.
void TabBlend1::AddBar(QWidget* parent, Bar bar, int y, int width) {
  const BarDef& row = kBars[bar];
  const QString accessible =
      QString::fromLatin1(row.group) + QLatin1Char(' ') + QString::fromLatin1(row.label);
  auto* label = new QLabel(QString::fromLatin1(row.label), parent);
  // Drops the first two characters of the bar's name, so SBEdgeLeft gives LBEdgeLeft and
  // SCGammaTransR gives LBGammaTransR.
  label->setObjectName(QStringLiteral("LB") + QString::fromLatin1(row.name + 2));
  label->setGeometry(12, y, kLabelWidth, 20);
  const int barX = 12 + kLabelWidth + 4;
  const int barWidth = width - barX - 4 - kReadoutWidth - 10;
  auto* sb = Named(new TScrollBarEx(Qt::Horizontal, parent), row.name);
  sb->setGeometry(barX, y + 1, barWidth, 18);
  sb->setRange(row.minimum, row.maximum);
  sb->setSingleStep(row.singleStep);
  sb->setPageStep(row.pageStep);
  sb->setValue(row.start);
  sb->setAccessibleName(accessible);
  label->setBuddy(sb);
  auto* readout = Named(new QLabel(QString::fromLatin1(row.caption), parent), row.readout);
  readout->setGeometry(barX + barWidth + 4, y, kReadoutWidth, 20);
  readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  readout->setAccessibleName(accessible + QStringLiteral(" value"));
  bars_[bar] = sb;
  readouts_[bar] = readout;
  // Connections use context_ as their context object, just as the Reset buttons and the marker box
  // do.
  ConnectBar(sb, &context_, this, row.change, row.scroll);
}

// The lambda copies the member-function pointer from the table row, so each button calls its own
// click handler.
void TabBlend1::AddReset(QWidget* parent, Reset reset, int x, int y) {
  const ResetDef& row = kResets[reset];
  auto* button = Named(new QPushButton(QStringLiteral("Reset"), parent), row.name);
  button->setGeometry(x, y, kButtonWidth, 26);
  button->setAccessibleName(QString::fromLatin1(row.accessible));
  resets_[reset] = button;
  QObject::connect(button, &QPushButton::clicked, &context_,
                   [this, click = row.click] { (this->*click)(); });
}

void TabBlend1::BuildEdgeGroups(QWidget* page) {
  auto* edge = Named(new QGroupBox(QStringLiteral("Edge"), page), "GBEdge");
  edge->setGeometry(kLeftX, 4, kLeftWidth, kGroupHeight);
  for (int i = kEdgeLeft; i <= kEdgeBottom; ++i)
    AddBar(edge, static_cast<Bar>(i), 24 + kRowHeight * (i - kEdgeLeft), kLeftWidth);
  // Below the four rows: 24 + 38 × 4 + 8 = 184. The same y places the Shift group's Reset, and
  // both Resets sit at x = 376 − 12 − 80 = 284.
  const int controlsY = 24 + kRowHeight * 4 + 8;
  marker_ = Named(new QCheckBox(QStringLiteral("Show Marker"), edge), "BlendMarkerEn");
  marker_->setGeometry(12, controlsY + 2, 160, 22);
  marker_->setAccessibleName(QStringLiteral("Show Marker"));
  // clicked, unlike toggled, is the operator's: a load sets the box quietly.
  QObject::connect(marker_, &QCheckBox::clicked, &context_, [this] { BlendMarkerEnClick(); });
  AddReset(edge, kResetEdges, kLeftWidth - 12 - kButtonWidth, controlsY);

  auto* shift = Named(new QGroupBox(QStringLiteral("Shift"), page), "GBShift");
  shift->setGeometry(kLeftX, kSecondRowY, kLeftWidth, kGroupHeight);
  for (int i = kShiftLeft; i <= kShiftBottom; ++i)
    AddBar(shift, static_cast<Bar>(i), 24 + kRowHeight * (i - kShiftLeft), kLeftWidth);
  AddReset(shift, kResetShifts, kLeftWidth - 12 - kButtonWidth, controlsY);
}

QWidget* TabBlend1::AddTab(QTabWidget* pages, const char* name, const char* caption) {
  auto* tab = Named(new QWidget(), name);
  tab->setAccessibleName(QString::fromLatin1(caption).trimmed());
  pages->addTab(tab, QString::fromLatin1(caption));
  return tab;
}

void TabBlend1::BuildGammaGroups(QWidget* page) {
  // Each page of the two groups: three bars (or one) and its Reset below.
  const int pagesWidth = kRightWidth - 16;
  const int tabWidth = pagesWidth - 4;
  const int resetX = tabWidth - 12 - kButtonWidth;
  // Below three rows: 8 + 38 × 3 + 4 = 126. On the Offset tab, which has one bar, the Reset keeps
  // that same y, so all five Reset buttons line up.
  const int resetY = 8 + kRowHeight * 3 + 4;
  auto addColours = [&](QWidget* tab, int first, Reset reset) {
    for (int i = 0; i < 3; ++i)
      AddBar(tab, static_cast<Bar>(first + i), 8 + kRowHeight * i, tabWidth);
    AddReset(tab, reset, resetX, resetY);
  };

  auto* gamma = Named(new QGroupBox(QStringLiteral("GAMMA"), page), "GBGamma");
  gamma->setGeometry(kRightX, 4, kRightWidth, kGroupHeight);
  gammaPages_ = Named(new QTabWidget(gamma), "PCGamma");
  gammaPages_->setAccessibleName(QStringLiteral("GAMMA"));
  gammaPages_->setGeometry(8, 20, pagesWidth, kGroupHeight - 28);
  addColours(AddTab(gammaPages_, "TabGammaTrans", "Transition  "), kTransR, kResetTransitions);
  addColours(AddTab(gammaPages_, "TabGammaGain", "Gain"), kGammaGainR, kResetGammaGains);
  QWidget* offset = AddTab(gammaPages_, "TabGammaOffset", "Offset");
  AddBar(offset, kBias, 8, tabWidth);
  AddReset(offset, kResetGammaOffset, resetX, resetY);

  auto* color = Named(new QGroupBox(QStringLiteral("Color"), page), "GBBlendColor");
  color->setGeometry(kRightX, kSecondRowY, kRightWidth, kGroupHeight);
  colorPages_ = Named(new QTabWidget(color), "PCColor");
  colorPages_->setAccessibleName(QStringLiteral("Color"));
  colorPages_->setGeometry(8, 20, pagesWidth, kGroupHeight - 28);
  addColours(AddTab(colorPages_, "TabColorGain", "Gain"), kColourGainR, kResetColourGains);
  addColours(AddTab(colorPages_, "TabColorOffset", "Offset"), kColourOffsetR, kResetColourOffsets);
}

// For each Reset with steps, registers every step of its chain. For the edges, replies at 1044,
// 1045 and 1046 send the Top, Right-hand and Bottom bars in table order after Left, and the reply
// at 1047 ends the chain. Each handler moves the step forward before it sends, so the next reply
// finds the next handler.
void TabBlend1::RegisterSteps() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = form_.Session();
  for (const ResetDef& r : kResets) {
    if (r.firstStep == 0) continue;
    for (int i = 0; i < r.count; ++i) {
      const uint32_t step = r.firstStep + static_cast<uint32_t>(i);
      // The reply to the group's last command only clears the step, and that clearing is what lets
      // edits and Resets through again.
      if (i + 1 == r.count) {
        e.Register(step, [&s] { s.ConversationStep = 0; });
        continue;
      }
      const auto next = static_cast<Bar>(r.first + i + 1);
      e.Register(step, [this, &s, step, next] {
        s.ConversationStep = step + 1;
        SendStored(next);
      });
    }
  }
  // The Blend1 refresh chain: cursor off, blend control 1, then the marker flag, with each step
  // sent on the reply to the one before it.
  e.Register(kBlend1ChainStep, [this, &s] {
    s.ConversationStep = kBlend1ChainStep + 1;
    form_.Builders().SendCursorOff();
  });
  e.Register(kBlend1ChainStep + 1, [this, &s] {
    s.ConversationStep = kBlend1ChainStep + 2;
    form_.Builders().BlendControl(1);
  });
  e.Register(kBlend1ChainStep + 2, [this, &s] {
    s.ConversationStep = 0;
    // Uses the marker flag of the window selected when this reply arrives; SelectedWindow & 3
    // keeps the Tools index within 0..3.
    form_.Builders().BlendMarkerWrite(s.Tools[s.SelectedWindow & 3].MarkerFlag);
  });
}

bool TabBlend1::Loading() const {
  return form_.Session().Has(LinkFlag::RefreshGuard);
}

bool TabBlend1::AwaitingReply() const {
  return form_.Session().ConversationStep != 0;
}

// Reads the bar's field from the entry of the currently selected window, so the same bar shows
// another window's value once the selection changes.
uint16_t TabBlend1::Stored(Bar bar) const {
  const BarDef& row = kBars[bar];
  const BoxSession& s = form_.Session();
  const uint8_t* e = row.inEdges ? s.Image.BlendEdges.Entry(s.SelectedWindow)
                                 : s.Image.BlendGamma.Entry(s.SelectedWindow);
  return row.word ? Get(e, U16{row.offset}) : Get(e, U8{row.offset});
}

void TabBlend1::Store(Bar bar, uint16_t value) {
  const BarDef& row = kBars[bar];
  BoxSession& s = form_.Session();
  uint8_t* e = row.inEdges ? s.Image.BlendEdges.Entry(s.SelectedWindow)
                           : s.Image.BlendGamma.Entry(s.SelectedWindow);
  // Byte fields are capped rather than wrapped, so a value of 300 is stored as 255.
  if (row.word)
    Set(e, U16{row.offset}, value);
  else
    Set(e, U8{row.offset}, static_cast<uint8_t>(std::min<uint16_t>(value, 0xFF)));
}

void TabBlend1::ShowStored(Bar bar) {
  const BarDef& row = kBars[bar];
  const uint16_t value = Stored(bar);
  {
    // Out-of-range values sit at the nearer end; the image keeps them.
    const QSignalBlocker quiet(bars_[bar]);
    bars_[bar]->setValue(std::clamp<int>(value, row.minimum, row.maximum));
  }
  // The read-out shows the stored value even when the bar had to be clamped.
  readouts_[bar]->setText(ReadoutText(row, value));
}

// Turns a bar position into the stored value, writes it to the image and updates the read-out; it
// does not send anything.
void TabBlend1::Commit(Bar bar, int position) {
  const BarDef& row = kBars[bar];
  // A negative position is treated as 0 before any rule is applied.
  int shown = std::max(position, 0);
  uint16_t stored = static_cast<uint16_t>(shown);
  if (row.kind == Kind::kWidth) {
    const BoxSession& s = form_.Session();
    const auto side = static_cast<BlendSide>(row.index);
    // The opposite edge's bar index comes from kEdgeLeft plus the opposite side, which depends on
    // the width rows being in side order from 0 to 3.
    const auto opposite = static_cast<Bar>(kEdgeLeft + static_cast<int>(OppositeSide(side)));
    const EdgeLimits limits =
        EdgeLimitsOf(s.ModelByte, s.Image.WindowSetup.Entry(s.SelectedWindow));
    const EdgeWidth width =
        EdgeWidthRule(shown, Stored(opposite), limits.For(side), row.minimum, row.maximum);
    shown = width.position;
    stored = width.stored;
  } else if (row.kind == Kind::kTransition) {
    // A transition snaps to its step of tens, and both the position and the stored value take the
    // snapped number.
    shown = SnapTransition(shown);
    stored = static_cast<uint16_t>(shown);
  }
  Store(bar, stored);
  if (bars_[bar]->value() != shown) {
    // The rule gives the same result at the position it sets.
    const QSignalBlocker quiet(bars_[bar]);
    bars_[bar]->setValue(shown);
  }
  readouts_[bar]->setText(ReadoutText(row, stored));
}

void TabBlend1::SendStored(Bar bar) {
  form_.Sender().SendBoxCommand(CommandFor(kBars[bar], Stored(bar)));
}

void TabBlend1::BarChange(Bar bar, int position) {
  // A load shows the image and never edits it. While a reply is awaited a
  // move is not taken; its end puts the bar back.
  if (Loading() || AwaitingReply()) return;
  Commit(bar, position);
}

void TabBlend1::BarScroll(Bar bar, int code) {
  if (code != TScrollBarEx::kScrollEnd || Loading()) return;
  if (AwaitingReply()) {
    ShowStored(bar);
    return;
  }
  // The bar's value goes through the rule once more, so that a bar only
  // touched never sends a width the box or a file held beyond the limit.
  Commit(bar, bars_[bar]->value());
  SendStored(bar);
}

// Stores the defaults and shows them first, then sends only the first bar's command; the
// registered steps send the rest as replies come in.
void TabBlend1::ResetClick(Reset reset) {
  if (AwaitingReply()) return;
  const ResetDef& r = kResets[reset];
  for (int i = 0; i < r.count; ++i) Store(static_cast<Bar>(r.first + i), r.value);
  for (int i = 0; i < r.count; ++i) ShowStored(static_cast<Bar>(r.first + i));
  // The gamma offset Reset has firstStep 0, so it sends one command and leaves the step at 0.
  if (r.firstStep != 0) form_.Session().ConversationStep = r.firstStep;
  SendStored(r.first);
}

// The flag is per window, indexed as in the refresh chain. While a reply is awaited the click is
// undone, so the box and the check box stay alike.
void TabBlend1::BlendMarkerEnClick() {
  BoxSession& s = form_.Session();
  uint8_t& flag = s.Tools[s.SelectedWindow & 3].MarkerFlag;
  if (AwaitingReply()) {
    marker_->setChecked(flag != 0);
    return;
  }
  flag = marker_->isChecked() ? 1 : 0;
  form_.Builders().BlendMarkerWrite(flag);
}

void TabBlend1::RefreshBlend1() {
  for (int i = 0; i < kBarCount; ++i) ShowStored(static_cast<Bar>(i));
}

// The lambda shows every bar and the marker from the image. It goes to TabRefresh together with
// the Blend1 chain's first step.
void TabBlend1::TabBlend1Show() {
  form_.TabRefresh(
      [this] {
        RefreshBlend1();
        const BoxSession& s = form_.Session();
        marker_->setChecked(s.Tools[s.SelectedWindow & 3].MarkerFlag != 0);
      },
      true, kBlend1ChainStep);
}

}  // namespace lumera
