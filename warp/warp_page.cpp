/*
 * Builds the Warp Adjust page's widgets in five groups, wires each control to its handler, and
 * registers the page's conversation steps with the form's engine. The adjust group and the raw
 * grid group take the same place on the page, and the raw grid group starts hidden. Every
 * connection uses context_ as its receiver, so none outlives the page. The accessors at the end
 * read through the form's session: the selected window picks the tool record, taken modulo
 * kWindows, whose cursor and step the page edits, and a nonzero conversation step means a reply is
 * awaited.
 */
#include "warp/warp_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <functional>
#include <iterator>
#include <tuple>
#include <utility>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "app/widget_name.h"
#include "dialogs/bit_btn_ez.h"
#include "link/command_templates.h"
#include "warp/warp_lattice_view.h"

namespace lumera {

namespace {

// Entry i names and captions the button with id i, so the order must follow the ModeButton enum
// and the handler table in BuildModeGroup.
struct ModeDef {
  const char* name;
  const char* caption;
};
constexpr ModeDef kModes[WarpPage::kModeButtons] = {
    {"BtnWP2x2", "2x2"},   {"BtnWP3x3", "3x3"},   {"BtnWP5x3", "5x3"},     {"BtnWP9x5", "9x5"},
    {"BtnWP17x9", "17x9"}, {"BtnWPWall", "WALL"}, {"BtnGrid", "Raw Grid"},
};

// The item's index is what CBPatternSel1Change receives.
constexpr const char* kPatternItems[WarpPage::kPatternCount] = {
    "Off", "White", "Red", "Green", "Yellow", "Cyan", "Transparent"};

// Page geometry: the mode row on top, the adjust (or raw grid) group on the
// left, cursor and pattern groups on the right.
constexpr int kLeftX = 8;
constexpr int kLeftWidth = 500;
// The right column starts 8 past the left one's edge: 8 + 500 + 8 = 516.
constexpr int kRightX = 516;
constexpr int kRightWidth = 246;
constexpr int kGroupsTop = 64;
constexpr int kGroupHeight = 432;

// Four arrow buttons in a cross whose top-left is (x, y); each has its
// place in a three-by-three grid of button cells.
struct ArrowDef {
  const char* name;
  TBitBtnEZ::Direction direction;
  const char* label;
  int cellColumn;
  int cellRow;
};
// Each button sits in a cell of TBitBtnEZ::kSize plus 4, so a button at cell column 2 is 2 *
// (kSize + 4) right of x; handlers[i] goes with arrows[i].
void AddArrowCross(QWidget* parent, int x, int y, const ArrowDef (&arrows)[4],
                   const std::array<std::function<void()>, 4>& handlers, QObject* context) {
  const int cell = TBitBtnEZ::kSize + 4;
  for (std::size_t i = 0; i < 4; ++i) {
    const ArrowDef& a = arrows[i];
    auto* b = Named(new TBitBtnEZ(a.direction, QString::fromLatin1(a.label), parent), a.name);
    b->move(x + a.cellColumn * cell, y + a.cellRow * cell);
    QObject::connect(b, &QPushButton::clicked, context, handlers[i]);
  }
}

}  // namespace

// Steps are registered last; their handlers use lattice_ and the labels built above.
WarpPage::WarpPage(TMainForm& form) : form_(form) {
  QWidget* page = form_.PageWidget(kPageWarpAdjust);
  BuildModeGroup(page);
  BuildAdjustGroup(page);
  BuildGridGroup(page);
  BuildCursorGroup(page);
  BuildPatternGroup(page);
  RegisterSteps();
}

void WarpPage::BuildModeGroup(QWidget* page) {
  auto* group = Named(new QGroupBox(QStringLiteral("Mode "), page), "GPWPMode");
  group->setAccessibleName(QStringLiteral("Mode"));
  // The mode row spans both columns: width 516 + 246 - 8 = 754.
  group->setGeometry(kLeftX, 4, kRightX + kRightWidth - kLeftX, 54);
  modeGroup_ = new QButtonGroup(group);
  modeGroup_->setExclusive(true);
  void (WarpPage::*handlers[kModeButtons])() = {
      &WarpPage::BtnWP2x2Click, &WarpPage::BtnWP3x3Click,  &WarpPage::BtnWP5x3Click,
      &WarpPage::BtnWP9x5Click, &WarpPage::BtnWP17x9Click, &WarpPage::BtnWPWallClick,
      &WarpPage::BtnGridClick};
  for (int i = 0; i < kModeButtons; ++i) {
    auto* b = Named(new QPushButton(QString::fromLatin1(kModes[i].caption), group), kModes[i].name);
    b->setCheckable(true);
    // Buttons sit 106 apart: the seventh, i = 6, starts at 646 and ends at 744, inside the
    // 754-wide group.
    b->setGeometry(10 + 106 * i, 18, 98, 28);
    b->setAccessibleName(QString::fromLatin1(kModes[i].caption));
    modeGroup_->addButton(b, i);
    modeButtons_[static_cast<std::size_t>(i)] = b;
    // Clicks only: the tab show sets buttons down without running a mode.
    QObject::connect(b, &QPushButton::clicked, &context_,
                     [this, h = handlers[i]] { (this->*h)(); });
  }
}

void WarpPage::BuildAdjustGroup(QWidget* page) {
  gbWarpAdjust_ = Named(new QGroupBox(page), "GBWarpAdjust");
  gbWarpAdjust_->setAccessibleName(QStringLiteral("Warp adjust"));
  gbWarpAdjust_->setGeometry(kLeftX, kGroupsTop, kLeftWidth, kGroupHeight);

  // Makes a caption and a sunken value label at height y; the caption is the value's buddy, and
  // the value label is returned.
  auto readout = [this](const char* label, const char* name, int y) {
    auto* l = new QLabel(QString::fromLatin1(label), gbWarpAdjust_);
    l->setGeometry(12, y, 28, 22);
    auto* v = Named(new QLabel(QStringLiteral("0"), gbWarpAdjust_), name);
    v->setGeometry(42, y, 70, 22);
    v->setFrameShape(QFrame::Panel);
    v->setFrameShadow(QFrame::Sunken);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setAccessibleName(QString::fromLatin1(label).trimmed());
    l->setBuddy(v);
    return v;
  };
  wplrVal_ = readout("  X ", "WPLRVal", 22);
  wpudVal_ = readout("  Y ", "WPUDVal", 52);

  rbPoint_ = Named(new QRadioButton(QStringLiteral("Point Adjust"), gbWarpAdjust_), "RBPoint");
  rbPoint_->setGeometry(12, 96, 130, 22);
  // Point Adjust starts checked; Move sends a line move only when it is not.
  rbPoint_->setChecked(true);
  rbHLine_ = Named(new QRadioButton(QStringLiteral("H Line Adjust"), gbWarpAdjust_), "RBHLine");
  rbHLine_->setGeometry(12, 122, 130, 22);
  rbVLine_ = Named(new QRadioButton(QStringLiteral("V Line Adjust"), gbWarpAdjust_), "RBVLine");
  rbVLine_->setGeometry(12, 148, 130, 22);

  lattice_ = Named(new WarpLatticeView(form_, gbWarpAdjust_), "WarpLattice");
  lattice_->setGeometry(150, 14, 338, 326);
  // The lattice asks the radio buttons for the adjust mode each time it needs it, and the toggled
  // connections below repaint it on every change.
  lattice_->SetAdjustMode([this] {
    if (rbHLine_->isChecked()) return AdjustMode::RowLine;
    if (rbVLine_->isChecked()) return AdjustMode::ColumnLine;
    return AdjustMode::Point;
  });
  // Presses and drag moves on the lattice go to LatticePointPressed and LatticeDragMove; a false
  // from the latter means the drag moves nothing.
  lattice_->SetPressHandler([this](WarpCursorPos place) { LatticePointPressed(place); });
  lattice_->SetDragHandler(
      [this](WarpAxis axis, int sign, bool fine) { return LatticeDragMove(axis, sign, fine); });
  // The same rule as Move: 1 for a fine drag, otherwise the window's AdjustStep.
  lattice_->SetDragStep([this](bool fine) {
    return fine ? 1 : int{Session().Tools[Window() % kWindows].AdjustStep};
  });
  for (QRadioButton* rb : {rbPoint_, rbHLine_, rbVLine_})
    QObject::connect(rb, &QRadioButton::toggled, &context_, [this] { lattice_->update(); });

  auto* reset = Named(new QPushButton(QStringLiteral("Reset"), gbWarpAdjust_), "BtnWPReset");
  reset->setGeometry(12, 196, 100, 28);
  reset->setAccessibleName(QStringLiteral("Reset warp"));
  QObject::connect(reset, &QPushButton::clicked, &context_, [this] { BtnWPResetClick(); });

  auto* move = Named(new QGroupBox(QStringLiteral("Move"), gbWarpAdjust_), "GBMove");
  move->setGeometry(12, 240, 130, 166);
  const ArrowDef moves[4] = {
      {"BtnMoveLeft", TBitBtnEZ::Direction::Left, "Move left", 0, 1},
      {"BtnMoveUp", TBitBtnEZ::Direction::Up, "Move up", 1, 0},
      {"BtnMoveRight", TBitBtnEZ::Direction::Right, "Move right", 2, 1},
      {"BtnMoveDown", TBitBtnEZ::Direction::Down, "Move down", 1, 2},
  };
  AddArrowCross(move, 6, 34, moves,
                {[this] { BtnMoveLeftClick(); }, [this] { BtnMoveUpClick(); },
                 [this] { BtnMoveRightClick(); }, [this] { BtnMoveDownClick(); }},
                &context_);

  auto* stepGroup = Named(new QGroupBox(QStringLiteral("Change step"), gbWarpAdjust_), "GBStep");
  stepGroup->setGeometry(150, 348, 338, 68);
  tbAdjustStep2_ = Named(new QSlider(Qt::Horizontal, stepGroup), "TBAdjustStep2");
  tbAdjustStep2_->setGeometry(12, 26, 264, 28);
  // Range 1 to 64, starting at 8; the connection is made after setValue, so the label is given its
  // 8 by hand and nothing is written to the tool.
  tbAdjustStep2_->setRange(1, 64);
  tbAdjustStep2_->setPageStep(4);
  tbAdjustStep2_->setValue(8);
  tbAdjustStep2_->setTickPosition(QSlider::TicksBelow);
  tbAdjustStep2_->setTickInterval(4);
  tbAdjustStep2_->setAccessibleName(QStringLiteral("Change step"));
  stAdjustValue2_ = Named(new QLabel(QStringLiteral("8"), stepGroup), "STAdjustValue2");
  stAdjustValue2_->setGeometry(284, 26, 42, 22);
  stAdjustValue2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  stAdjustValue2_->setAccessibleName(QStringLiteral("Change step value"));
  QObject::connect(tbAdjustStep2_, &QSlider::valueChanged, &context_,
                   [this](int p) { TBAdjustStep2Change(p); });
}

void WarpPage::BuildGridGroup(QWidget* page) {
  gbGrid_ = Named(new QGroupBox(page), "GBGrid");
  gbGrid_->setAccessibleName(QStringLiteral("Raw grid"));
  gbGrid_->setGeometry(kLeftX, kGroupsTop, kLeftWidth, kGroupHeight);
  // Builds a caption, a 0 to 100 bar with page step 0 starting at start, and its value label; the
  // bar's Change and Scroll go to the given member functions.
  auto bar = [this](const char* label, const char* name, const char* readout, int start, int y,
                    void (WarpPage::*change)(int), void (WarpPage::*scroll)(int)) {
    auto* l = new QLabel(QString::fromLatin1(label), gbGrid_);
    l->setGeometry(12, y, 28, 22);
    auto* sb = Named(new TScrollBarEx(Qt::Horizontal, gbGrid_), name);
    sb->setGeometry(44, y + 1, 360, 22);
    sb->setRange(0, 100);
    sb->setPageStep(0);
    sb->setValue(start);
    sb->setAccessibleName(QString::fromLatin1(label).trimmed());
    l->setBuddy(sb);
    auto* v = Named(new QLabel(QStringLiteral("0"), gbGrid_), readout);
    v->setGeometry(414, y, 60, 22);
    v->setFrameShape(QFrame::Panel);
    v->setFrameShadow(QFrame::Sunken);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setAccessibleName(QString::fromLatin1(label).trimmed() + QStringLiteral(" value"));
    QObject::connect(sb, &TScrollBarEx::Change, &context_,
                     [this, change](int p) { (this->*change)(p); });
    QObject::connect(sb, &TScrollBarEx::Scroll, &context_,
                     [this, scroll](int c) { (this->*scroll)(c); });
    return std::pair{sb, v};
  };
  // X starts at 50 and Y at 75, their rows 40 pixels apart.
  std::tie(sbGridX_, stGridXVal_) = bar("  X ", "SBGridX", "STGridXVal", 50, 30,
                                        &WarpPage::SBGridXChange, &WarpPage::SBGridXScroll);
  std::tie(sbGridY_, stGridYVal_) = bar("  Y ", "SBGridY", "STGridYVal", 75, 70,
                                        &WarpPage::SBGridYChange, &WarpPage::SBGridYScroll);
  stGridXYPos_ = Named(new QLabel(QStringLiteral("X:0 - Y:0"), gbGrid_), "STGridXYPos");
  stGridXYPos_->setGeometry(44, 116, 200, 22);
  stGridXYPos_->setAccessibleName(QStringLiteral("Cell"));
  auto* reset = Named(new QPushButton(QStringLiteral("Reset"), gbGrid_), "BtnGridRest");
  reset->setGeometry(44, 152, 100, 28);
  reset->setAccessibleName(QStringLiteral("Reset cell"));
  QObject::connect(reset, &QPushButton::clicked, &context_, [this] { BtnGridRestClick(); });
  // ShowWarpGroup also hides and disables this group whenever it shows the adjust group.
  gbGrid_->hide();
  gbGrid_->setEnabled(false);
}

void WarpPage::BuildCursorGroup(QWidget* page) {
  auto* group = Named(new QGroupBox(QStringLiteral("Adjust Point Select"), page), "GBCursor");
  group->setGeometry(kRightX, kGroupsTop, kRightWidth, 150);
  const ArrowDef cursors[4] = {
      {"BtnCurLeft", TBitBtnEZ::Direction::Left, "Select point left", 0, 1},
      {"BtnCurUp", TBitBtnEZ::Direction::Up, "Select point up", 1, 0},
      {"BtnCurRight", TBitBtnEZ::Direction::Right, "Select point right", 2, 1},
      {"BtnCurDown", TBitBtnEZ::Direction::Down, "Select point down", 1, 2},
  };
  // Centers the cross: three cells of kSize + 4 less the last gap make 3 * kSize + 8, and half of
  // what is left of 246 goes on the left.
  AddArrowCross(group, (kRightWidth - 3 * TBitBtnEZ::kSize - 8) / 2, 24, cursors,
                {[this] { BtnCurLeftClick(); }, [this] { BtnCurUpClick(); },
                 [this] { BtnCurRightClick(); }, [this] { BtnCurDownClick(); }},
                &context_);
}

void WarpPage::BuildPatternGroup(QWidget* page) {
  auto* group = Named(new QGroupBox(QStringLiteral("Pattern"), page), "GBPattern");
  // Below the cursor group: that one ends at 64 + 150 = 214, this one starts at 64 + 158 = 222.
  group->setGeometry(kRightX, kGroupsTop + 158, kRightWidth, 118);
  auto* colour = Named(new QLabel(QStringLiteral("Color"), group), "LBPatternColor");
  colour->setGeometry(12, 28, 50, 22);
  cbPatternSel1_ = Named(new QComboBox(group), "CBPatternSel1");
  for (const char* item : kPatternItems) cbPatternSel1_->addItem(QString::fromLatin1(item));
  cbPatternSel1_->setCurrentIndex(0);
  cbPatternSel1_->setGeometry(66, 26, 168, 26);
  cbPatternSel1_->setAccessibleName(QStringLiteral("Color"));
  colour->setBuddy(cbPatternSel1_);
  // The operator's choice only: a load sets the item without sending.
  QObject::connect(cbPatternSel1_, &QComboBox::activated, &context_,
                   [this](int index) { CBPatternSel1Change(index); });

  auto* grid = Named(new QLabel(QStringLiteral("Grid"), group), "LBGrid");
  grid->setGeometry(12, 70, 50, 22);
  tbGrid_ = Named(new QSlider(Qt::Horizontal, group), "TBGrid");
  tbGrid_->setGeometry(66, 68, 130, 28);
  // Range 8 to 120 in steps of 2, starting at 32; as with the step bar, the connection comes after
  // setValue, so the initial value goes through no handler.
  tbGrid_->setRange(8, 120);
  tbGrid_->setSingleStep(2);
  tbGrid_->setPageStep(4);
  tbGrid_->setValue(32);
  tbGrid_->setAccessibleName(QStringLiteral("Grid"));
  grid->setBuddy(tbGrid_);
  stGridVal_ = Named(new QLabel(QStringLiteral("32"), group), "STGridVal");
  stGridVal_->setGeometry(198, 70, 36, 22);
  stGridVal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  stGridVal_->setAccessibleName(QStringLiteral("Grid value"));
  QObject::connect(tbGrid_, &QSlider::valueChanged, &context_, [this](int p) { TBGridChange(p); });
}

BoxSession& WarpPage::Session() {
  return form_.Session();
}
// The selected window is read from the session on each call, so switching windows changes what
// every accessor below returns.
unsigned WarpPage::Window() {
  return form_.Session().SelectedWindow;
}
WarpState WarpPage::State() {
  return WarpStateOf(Session().Image, Window());
}
// Each window has its own cursor; the index wraps by kWindows.
WarpCursorPos& WarpPage::Cursor() {
  return Session().Tools[Window() % kWindows].WarpCursor;
}
// Any nonzero step means a request's answer is still due; the move, cursor and mode controls check
// this and return.
bool WarpPage::Awaiting() {
  return Session().ConversationStep != 0;
}

}  // namespace lumera
