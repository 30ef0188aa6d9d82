/*
 * Builds and drives the sub window page: a tab bar with one tab per sub window, and a panel with
 * input, ratio and rotation choices, a resolution read-out, five colour bars and an overlap
 * editor. All state lives in the form's session image for the selected window; Setup, Layout,
 * SubWindow and ColourEntry find those entries afresh on each call. Tab() picks the sub window
 * whose values the page shows, Chosen() the one stored in the window setup. Every operator handler
 * stores nothing and restores the widgets from the image while an exchange runs. Code that fills
 * widgets sets RefreshGuard first, so that Loading() makes the handlers show without sending.
 */
#include "pages/sub_win_page.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>

#include "app/main_form.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "conversation/input_names.h"
#include "conversation/model_family.h"
#include "link/command_templates.h"
#include "pages/exchange_guard.h"
#include "pages/overlap_editor.h"
#include "pages/overlap_rules.h"
#include "pages/pip_rules.h"

namespace lumera {

namespace {

// One colour bar: its object name, read-out name, label text, bar maximum, starting value and
// field in the sub window colour entry.
struct ColourDef {
  const char* name;
  const char* readout;
  const char* label;
  int maximum;
  int initial;
  U8 field;
};
// Rows follow the Colour enum, because the loops cast row index i to Colour and index kColours,
// colourBars_ and colourReadouts_ by that value.
constexpr ColourDef kColours[SubWinPage::kColourCount] = {
    {"SBPIPBri", "STPIPBri", "Brightness", 100, 50, SubColourField::Brightness},
    {"SBPIPCon", "STPIPCon", "Contrast", 100, 75, SubColourField::Contrast},
    {"SBPIPRed", "STPIPRed", "Red", 255, 255, SubColourField::Red},
    {"SBPIPGreen", "STPIPGreen", "Green", 255, 255, SubColourField::Green},
    {"SBPIPBlue", "STPIPBlue", "Blue", 255, 255, SubColourField::Blue},
};

// Resolution text shown when the input record reports no signal.
constexpr const char* kNoSignal = "- - - - - - - -";
// Length of the wait dialog shown after the operator picks a new input.
constexpr int kSourceWaitMs = 4000;

}  // namespace

// All connections use context_ as their receiver, so they end when the page's context_ member is
// destroyed.
SubWinPage::SubWinPage(TMainForm& form) : form_(form) {
  QWidget* page = form_.PageWidget(kPageSubWin);
  tcSubWin_ = new QTabBar(page);
  tcSubWin_->setObjectName(QStringLiteral("TCSubWin"));
  tcSubWin_->setAccessibleName(QStringLiteral("Sub window"));
  tcSubWin_->setDrawBase(false);
  tcSubWin_->setExpanding(false);
  tcSubWin_->addTab(QStringLiteral("Sub Win 1"));
  tcSubWin_->setGeometry(8, 6, 754, 24);
  // currentChanged fires for the operator's clicks and keys; every change
  // made in code is made with the bar's signals blocked.
  QObject::connect(tcSubWin_, &QTabBar::currentChanged, &context_,
                   [this](int index) { TCSubWinChange(index); });

  // The panel sits below the tab bar and holds every other control of the page.
  auto* panel = new QFrame(page);
  panel->setObjectName(QStringLiteral("PnlSubWin"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setGeometry(8, 29, 754, 470);
  BuildChoices(panel);
  BuildColour(panel);
  BuildOverlap(panel);
}

SubWinPage::~SubWinPage() = default;

// Item 1 of the input group is selected only after the form's SetInputNames call.
void SubWinPage::BuildChoices(QWidget* panel) {
  rgSrc_ = new TRadioGroup(QStringLiteral("Input"), panel);
  rgSrc_->setObjectName(QStringLiteral("RGPIPSrc"));
  rgSrc_->setGeometry(8, 8, 356, 52);
  form_.SetInputNames();
  rgSrc_->SetItemIndex(1);
  QObject::connect(rgSrc_, &TRadioGroup::Click, &context_, [this] { RGPIPSrcClick(); });

  // The item index is the ratio value stored in SubWindowField::Ratio and sent with the PIR
  // template.
  rgRatio_ = new TRadioGroup(QStringLiteral("Ratio"), panel);
  rgRatio_->setObjectName(QStringLiteral("RGPIPRatio"));
  rgRatio_->setGeometry(8, 66, 356, 48);
  rgRatio_->SetColumns(2);
  rgRatio_->SetItems({QStringLiteral("Full Screen"), QStringLiteral("Original AR")});
  rgRatio_->SetItemIndex(0);
  QObject::connect(rgRatio_, &TRadioGroup::Click, &context_, [this] { RGPIPRatioClick(); });

  rgOrientation_ = new TRadioGroup(QStringLiteral("Rotation"), panel);
  rgOrientation_->setObjectName(QStringLiteral("RGPIPOrientation"));
  rgOrientation_->setGeometry(8, 120, 356, 86);
  // Turns in the first column, mirrors in the second.
  rgOrientation_->SetColumns(2);
  // The item index (0-5) is the orientation value stored and sent with POR; items 1 and 2 are the
  // quarter turns that ConfigureForModel and RefreshSubWinTab switch on and off.
  rgOrientation_->SetItems({QStringLiteral("Normal"), QStringLiteral("90"), QStringLiteral("270"),
                            QStringLiteral("H Mirror"), QStringLiteral("V Mirror"),
                            QStringLiteral("HV Mirror")});
  // Stays disabled until RefreshSubWinTab enables it from enabling.orientation.
  rgOrientation_->setEnabled(false);
  QObject::connect(rgOrientation_, &TRadioGroup::Click, &context_,
                   [this] { RGPIPOrientationClick(); });

  auto* resGroup = new QGroupBox(QStringLiteral("Input Resolution"), panel);
  resGroup->setObjectName(QStringLiteral("GBPIPRes"));
  resGroup->setGeometry(8, 212, 356, 58);
  stRes_ = new QLabel(QString::fromLatin1(kNoSignal), resGroup);
  stRes_->setObjectName(QStringLiteral("STPIPRes"));
  stRes_->setAccessibleName(QStringLiteral("Sub window input resolution"));
  // The read-out uses the label's font, three points larger and bold.
  QFont big = stRes_->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  stRes_->setFont(big);
  stRes_->setGeometry(12, 22, 332, 28);
}

void SubWinPage::BuildColour(QWidget* panel) {
  gbColour_ = new QGroupBox(QStringLiteral("Color"), panel);
  gbColour_->setObjectName(QStringLiteral("GBPIPColor"));
  // Group height leaves 36 pixels per row: five rows give 26 + 180 = 206.
  gbColour_->setGeometry(372, 8, 370, 26 + 36 * kColourCount);
  for (int i = 0; i < kColourCount; ++i) {
    const ColourDef& row = kColours[i];
    const int y = 24 + 36 * i;
    auto* label = new QLabel(QString::fromLatin1(row.label), gbColour_);
    // Drops the first two characters of the bar name, so "SBPIPBri" becomes "LBPIPBri".
    label->setObjectName(QStringLiteral("LB") + QString::fromLatin1(row.name + 2));
    label->setGeometry(12, y, 80, 18);
    auto* sb = new TScrollBarEx(Qt::Horizontal, gbColour_);
    sb->setObjectName(QString::fromLatin1(row.name));
    // The Tag property holds the row index, which equals the Colour value.
    sb->setProperty("Tag", i);
    sb->setGeometry(96, y, 220, 18);
    sb->setRange(0, row.maximum);
    sb->setPageStep(10);
    sb->setValue(row.initial);
    sb->setAccessibleName(QString::fromLatin1(row.label));
    label->setBuddy(sb);
    auto* readout = new QLabel(QString::number(row.initial), gbColour_);
    readout->setObjectName(QString::fromLatin1(row.readout));
    readout->setGeometry(322, y, 36, 18);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    readout->setAccessibleName(QString::fromLatin1(row.label) + QStringLiteral(" value"));
    colourBars_[static_cast<std::size_t>(i)] = sb;
    colourReadouts_[static_cast<std::size_t>(i)] = readout;
    const auto colour = static_cast<Colour>(i);
    // Change only updates the read-out and the image; Scroll is where a finished move is sent.
    QObject::connect(sb, &TScrollBarEx::Change, &context_,
                     [this, colour](int p) { ColourChange(colour, p); });
    QObject::connect(sb, &TScrollBarEx::Scroll, &context_,
                     [this, colour](int code) { SBPIPBriScroll(colour, code); });
  }
}

void SubWinPage::BuildOverlap(QWidget* panel) {
  gbOverlap_ = new QGroupBox(QStringLiteral("Overlap"), panel);
  gbOverlap_->setObjectName(QStringLiteral("GBPIPOverlap"));
  gbOverlap_->setGeometry(8, 280, 734, 170);
  // Input records are indexed from 1 for sub windows (record k + 1); record 0 is read elsewhere
  // for the main input.
  OverlapEditor::Hooks hooks;
  // The box takes the overlaps for the sub window it was told of last; the
  // signal and size are that sub window's.
  hooks.signalPresent = [this] {
    const BoxSession& s = form_.Session();
    const uint8_t* record =
        s.Image.InputInfo.Entry(s.SelectedWindow) + InputField::Record(Chosen() + 1);
    return Get(record, InputField::SignalPresent) != 0;
  };
  hooks.positions = [this] { return SubWindow(Tab()) + SubWindowField::Overlap[0].offset; };
  // Picture, width and height come from the stored choice k, the four positions from the sub
  // window shown on the current tab.
  hooks.send = [this] {
    BoxSession& s = form_.Session();
    const unsigned k = Chosen();
    const uint8_t* record = s.Image.InputInfo.Entry(s.SelectedWindow) + InputField::Record(k + 1);
    const uint8_t* extra = s.Image.InputExtra.Entry(s.SelectedWindow) + InputField::Record(k + 1);
    const uint8_t* edited = SubWindow(Tab());
    OverlapWrite w;
    w.window = s.SelectedWindow;
    w.picture = static_cast<uint8_t>(k + 1);
    w.word14 = Get(record, InputField::Width);
    // The height is passed through SourceHeight together with the interlace flag and the chosen
    // sub window's orientation before it is sent.
    w.word16 = static_cast<uint16_t>(SourceHeight(Get(record, InputField::Height),
                                                  Get(extra, InputExtraField::Interlaced) != 0,
                                                  Get(SubWindow(k), SubWindowField::Orientation)));
    for (std::size_t i = 0; i < 4; ++i) w.positions[i] = Get(edited, SubWindowField::Overlap[i]);
    FillOverlapWrite(s.TxBuffer, w);
    form_.Sender().SendFrame();
  };
  // Each name list runs left, right, top, bottom, matching the order of SubWindowField::Overlap.
  overlap_ = std::make_unique<OverlapEditor>(
      form_, gbOverlap_,
      OverlapEditor::Names{{"SBPIPOverlapL", "SBPIPOverlapR", "SBPIPOverlapT", "SBPIPOverlapB"},
                           {"PIPOLE", "PIPORE", "PIPOTE", "PIPOBE"},
                           {"STPIPOverlapL", "STPIPOverlapR", "STPIPOverlapT", "STPIPOverlapB"},
                           {"BtnPShiftL", "BtnPShiftR", "BtnPShiftU", "BtnPShiftD"}},
      std::move(hooks));
}

// Entry of the window setup table for the window selected in the session.
uint8_t* SubWinPage::Setup() {
  BoxSession& s = form_.Session();
  return s.Image.WindowSetup.Entry(s.SelectedWindow);
}

uint8_t* SubWinPage::Layout() {
  BoxSession& s = form_.Session();
  return s.Image.SubWindowLayout.Entry(s.SelectedWindow);
}

// Sub window s inside the selected window's layout entry.
uint8_t* SubWinPage::SubWindow(unsigned s) {
  return Layout() + SubWindowField::Sub(s);
}

uint8_t* SubWinPage::ColourEntry(unsigned s) {
  BoxSession& session = form_.Session();
  return session.Image.SubWindowColour.Entry(session.SelectedWindow) + SubColourField::Sub(s);
}

// An empty bar (-1) or an index past the sub window table gives 0, so callers always get a usable
// sub window.
unsigned SubWinPage::Tab() const {
  const int index = tcSubWin_->currentIndex();
  return index > 0 && index < static_cast<int>(SubWindowField::kSubWindows)
             ? static_cast<unsigned>(index)
             : 0;
}

// A bar with no tabs counts as one tab for ChosenSubWindow.
unsigned SubWinPage::Chosen() {
  const int count = tcSubWin_->count();
  return ChosenSubWindow(Get(Setup(), WindowSetupField::SubWindow),
                         count > 0 ? static_cast<unsigned>(count) : 1);
}

// True while RefreshGuard is set, that is, while code rather than the operator is changing
// widgets.
bool SubWinPage::Loading() const {
  return form_.Session().Has(LinkFlag::RefreshGuard);
}

// The second argument to TabRefresh is true only for families U and M.
void SubWinPage::Show() {
  BoxSession& s = form_.Session();
  // The status re-read keeps the operator's tab.
  const bool statusRefresh = s.Has(LinkFlag::StatusPageRefresh);
  const Family family = FamilyOf(s.ModelByte);
  form_.TabRefresh(
      [this, statusRefresh] {
        if (!statusRefresh) BuildSubWinTabs(false);
        RefreshSubWinTab();
      },
      family == Family::U || family == Family::M);
}

// For family M the quarter turns, the colour group and the overlap arrows are all turned off;
// every other family gets them back.
void SubWinPage::ConfigureForModel() {
  const bool full = FamilyOf(form_.Session().ModelByte) != Family::M;
  rgOrientation_->SetItemEnabled(1, full);
  rgOrientation_->SetItemEnabled(2, full);
  gbColour_->setVisible(full);
  gbColour_->setEnabled(full);
  overlap_->ShowArrows(full);
}

// With layoutChanged the stored sub window is rewritten before the tabs are counted, so the
// current index set at the end already uses the new value.
void SubWinPage::BuildSubWinTabs(bool layoutChanged) {
  const uint8_t pipMode = Get(Layout(), SubWindowField::PipMode);
  const unsigned count = SubWinTabCount(pipMode);
  uint8_t* setup = Setup();
  if (layoutChanged)
    Set(setup, WindowSetupField::SubWindow,
        SubWindowAfterLayout(pipMode, Get(setup, WindowSetupField::SubWindow)));
  // Blocks currentChanged, so adding, removing and selecting tabs here never stores or sends SBW
  // through TCSubWinChange.
  const QSignalBlocker quiet(tcSubWin_);
  while (tcSubWin_->count() > static_cast<int>(count)) tcSubWin_->removeTab(tcSubWin_->count() - 1);
  while (tcSubWin_->count() < static_cast<int>(count))
    tcSubWin_->addTab(QStringLiteral("Sub Win %1").arg(tcSubWin_->count() + 1));
  tcSubWin_->setCurrentIndex(
      static_cast<int>(ChosenSubWindow(Get(setup, WindowSetupField::SubWindow), count)));
}

// Reads input record s + 1; without a signal the dashes are shown, otherwise the text from width,
// height, interlace flag and the orientation of sub window s.
void SubWinPage::ShowResolution(unsigned s) {
  const BoxSession& session = form_.Session();
  const uint8_t* record =
      session.Image.InputInfo.Entry(session.SelectedWindow) + InputField::Record(s + 1);
  if (Get(record, InputField::SignalPresent) == 0) {
    stRes_->setText(QString::fromLatin1(kNoSignal));
    return;
  }
  const uint8_t* extra =
      session.Image.InputExtra.Entry(session.SelectedWindow) + InputField::Record(s + 1);
  stRes_->setText(QString::fromStdString(
      ResolutionText(Get(record, InputField::Width), Get(record, InputField::Height),
                     Get(extra, InputExtraField::Interlaced) != 0,
                     Get(SubWindow(s), SubWindowField::Orientation))));
}

void SubWinPage::RefreshSubWinTab() {
  BoxSession& session = form_.Session();
  const unsigned s = Tab();
  const uint8_t* sub = SubWindow(s);
  const uint8_t pipMode = Get(Layout(), SubWindowField::PipMode);
  // The HDR flag is taken from record 0, the main input, whatever sub window is shown.
  const uint8_t hdr =
      Get(session.Image.InputInfo.Entry(session.SelectedWindow) + InputField::Record(0),
          InputField::Hdr);
  const SubWinEnabling enabling = SubWinEnablingFor(FamilyOf(session.ModelByte), pipMode, hdr);

  // Input names are refreshed before the input choice is set from the image.
  form_.SetInputNames();
  rgSrc_->setEnabled(enabling.choices);
  rgRatio_->setEnabled(enabling.choices);
  gbOverlap_->setEnabled(enabling.choices);
  rgOrientation_->setEnabled(enabling.orientation);
  rgOrientation_->SetItemIndex(Get(sub, SubWindowField::Orientation));
  rgSrc_->SetItemIndex(InputIndexOfCode(session.ModelByte, Get(sub, SubWindowField::Input)));
  overlap_->SetEditingEnabled(enabling.bars);
  rgRatio_->SetItemIndex(Get(sub, SubWindowField::Ratio));
  ShowResolution(s);
  overlap_->Load();

  const uint8_t* colour = ColourEntry(s);
  for (int i = 0; i < kColourCount; ++i) {
    TScrollBarEx* sb = colourBars_[static_cast<std::size_t>(i)];
    // The read-out is set from the bar's value and not from the stored byte, so it shows what the
    // bar holds after setValue has applied its range.
    sb->setValue(Get(colour, kColours[i].field));
    colourReadouts_[static_cast<std::size_t>(i)]->setText(QString::number(sb->value()));
    // Brightness follows enabling.bars; the other four bars follow enabling.colourDetail.
    sb->setEnabled(i == kBri ? enabling.bars : enabling.colourDetail);
  }
  // Without a value in quarterTurns, items 1 and 2 keep the state ConfigureForModel gave them.
  if (enabling.quarterTurns) {
    rgOrientation_->SetItemEnabled(1, *enabling.quarterTurns);
    rgOrientation_->SetItemEnabled(2, *enabling.quarterTurns);
  }
}

// With RefreshGuard set, the Click handlers fired by SetItemIndex return without storing or
// sending.
void SubWinPage::ShowChoicesAgain() {
  BoxSession& s = form_.Session();
  const uint8_t* sub = SubWindow(Tab());
  s.Set(LinkFlag::RefreshGuard);
  rgSrc_->SetItemIndex(InputIndexOfCode(s.ModelByte, Get(sub, SubWindowField::Input)));
  rgRatio_->SetItemIndex(Get(sub, SubWindowField::Ratio));
  rgOrientation_->SetItemIndex(Get(sub, SubWindowField::Orientation));
  s.Clear(LinkFlag::RefreshGuard);
}

void SubWinPage::TCSubWinChange(int index) {
  // -1 arrives when the bar loses its last tab.
  if (index < 0) return;
  BoxSession& s = form_.Session();
  // During an exchange the bar snaps back to the stored choice, with signals blocked so that this
  // handler is not entered again.
  if (ExchangeRunning(s)) {
    const QSignalBlocker quiet(tcSubWin_);
    tcSubWin_->setCurrentIndex(static_cast<int>(Chosen()));
    return;
  }
  // The tab index is stored and sent before the refresh, and the refresh runs under RefreshGuard
  // so its widget updates do not store or send.
  Set(Setup(), WindowSetupField::SubWindow, static_cast<uint8_t>(index));
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::SBW, index));
  s.Set(LinkFlag::RefreshGuard);
  RefreshSubWinTab();
  s.Clear(LinkFlag::RefreshGuard);
}

void SubWinPage::RGPIPSrcClick() {
  const int index = rgSrc_->ItemIndex();
  if (index < 0) return;
  BoxSession& s = form_.Session();
  uint8_t* sub = SubWindow(Tab());
  // Choosing the input already stored does nothing, which also makes re-selecting it from code a
  // no-op.
  if (InputIndexOfCode(s.ModelByte, Get(sub, SubWindowField::Input)) == index) return;
  if (!Loading() && ExchangeRunning(s)) {
    ShowChoicesAgain();
    return;
  }
  // The mapped input code is stored even while loading; only the wait dialog, the re-read request
  // and the PIT command are skipped. PIT is sent with the radio index, not the mapped code.
  Set(sub, SubWindowField::Input, MapInput(s.ModelByte, index));
  if (Loading()) return;
  form_.ShowWaitDialog(kSourceWaitMs);
  s.Set(LinkFlag::RereadRequested);
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::PIT, index));
  // A full interval passes before the poll that brings the re-read.
  if (s.Connected()) {
    form_.TmrStatus()->stop();
    form_.TmrStatus()->start();
  }
}

// Sends PIR first and then stores the ratio of the shown sub window.
void SubWinPage::RGPIPRatioClick() {
  const int index = rgRatio_->ItemIndex();
  if (Loading() || index < 0) return;
  if (ExchangeRunning(form_.Session())) return ShowChoicesAgain();
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::PIR, index));
  Set(SubWindow(Tab()), SubWindowField::Ratio, static_cast<uint8_t>(index));
}

// Sends POR first and then stores the orientation of the shown sub window.
void SubWinPage::RGPIPOrientationClick() {
  const int index = rgOrientation_->ItemIndex();
  if (Loading() || index < 0) return;
  if (ExchangeRunning(form_.Session())) return ShowChoicesAgain();
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::POR, index));
  Set(SubWindow(Tab()), SubWindowField::Orientation, static_cast<uint8_t>(index));
  // A turned interlaced source counts both fields.
  ShowResolution(Tab());
}

// The read-out follows the bar even during a load or an exchange; only the image write is skipped
// then.
void SubWinPage::ColourChange(Colour colour, int position) {
  colourReadouts_[colour]->setText(QString::number(position));
  if (Loading() || ExchangeRunning(form_.Session())) return;
  Set(ColourEntry(Tab()), kColours[colour].field, static_cast<uint8_t>(position));
}

// Only the end of a move is acted on. During an exchange the bar is put back to the stored value
// under RefreshGuard, so ColourChange leaves the image alone.
void SubWinPage::SBPIPBriScroll(Colour colour, int code) {
  if (code != TScrollBarEx::kScrollEnd) return;
  BoxSession& s = form_.Session();
  TScrollBarEx* sb = colourBars_[colour];
  uint8_t* entry = ColourEntry(Tab());
  if (ExchangeRunning(s)) {
    s.Set(LinkFlag::RefreshGuard);
    sb->setValue(Get(entry, kColours[colour].field));
    s.Clear(LinkFlag::RefreshGuard);
    return;
  }
  const auto position = static_cast<uint8_t>(sb->value());
  Set(entry, kColours[colour].field, position);
  // The colour entry is the shown tab's, while the picture in the frame is the stored choice plus
  // one.
  FillSubColourWrite(s.TxBuffer, s.SelectedWindow, static_cast<uint8_t>(colour),
                     static_cast<uint8_t>(Chosen() + 1), position);
  form_.Sender().SendFrame();
}

// The overlap handlers forward to the shared OverlapEditor.
void SubWinPage::PIPOverlapAdjust(int tag, int code) {
  overlap_->Adjust(tag, code);
}
void SubWinPage::PIPShiftLR(int tag) {
  overlap_->ShiftLR(tag);
}
void SubWinPage::PIPShiftUD(int tag) {
  overlap_->ShiftUD(tag);
}

}  // namespace lumera
