/*
 * Builds the Picture page in two columns and wires each control to a handler. The left column
 * holds table-driven adjustment and gain bars and a colour preset box; the right holds input, 3D
 * input, audio and scaling radios and six rotation buttons. RefreshPictureTab copies the selected
 * window's PictureSettings and WindowSetup entries from the session image into the controls and
 * decides which controls are enabled. ConfigureForModel adapts ranges and choices to the model
 * family. A bar move writes the image as it goes and sends at its end. While an exchange runs,
 * each handler puts the shown value back from the image, and under RefreshGuard most handlers
 * store or skip without sending.
 */
#include "pages/picture_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/main_form.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "app/widget_name.h"
#include "conversation/input_names.h"
#include "conversation/model_family.h"
#include "conversation/pauser.h"
#include "link/command_templates.h"
#include "pages/about_page.h"
#include "pages/exchange_guard.h"
#include "pages/picture_rules.h"
#include "pages/rotation_glyph.h"

namespace lumera {

namespace {

// One row per bar: the widget names, caption, range and starting position, the image field, the
// command template, and the member handlers that ConnectBar wires to the bar's change and scroll
// signals.
struct BarDef {
  const char* name;
  const char* readout;
  const char* label;
  int maximum;
  int initial;
  U8 field;
  const CommandTemplate* command;
  int factor;  // read-out and value sent = position x factor
  // Set for the red, green and blue gains, whose positions are percentages on FamilyM models.
  bool gain;
  void (PicturePage::*change)(int);
  void (PicturePage::*scroll)(int);
};

// Indexed by the Bar enum, so the rows must keep its order. Sharpness runs from 0 to 10 with
// factor 10, so position 7 shows and sends 70.
const BarDef kBars[PicturePage::kBarCount] = {
    {"SBBri", "STBri", "Brightness", 100, 50, PictureField::Brightness, &Tpl::BRI, 1, false,
     &PicturePage::SBBriChange, &PicturePage::SBBriScroll},
    {"SBCon", "STCon", "Contrast", 100, 75, PictureField::Contrast, &Tpl::CON, 1, false,
     &PicturePage::SBConChange, &PicturePage::SBConScroll},
    {"SBXha", "STXha", "Sharpness", 10, 10, PictureField::Sharpness, &Tpl::XHA, 10, false,
     &PicturePage::SBXhaChange, &PicturePage::SBXhaScroll},
    {"SBHUE", "STHUE", "HUE", 100, 50, PictureField::Hue, &Tpl::HUE, 1, false,
     &PicturePage::SBHUEChange, &PicturePage::SBHUEScroll},
    {"SBXat", "STXat", "Saturation", 100, 50, PictureField::Saturation, &Tpl::XAT, 1, false,
     &PicturePage::SBXatChange, &PicturePage::SBXatScroll},
    {"SBRGN", "STRGN", "Red", 255, 255, PictureField::RedGain, &Tpl::RGN, 1, true,
     &PicturePage::SBRGNChange, &PicturePage::SBRGNScroll},
    {"SBGGN", "STGGN", "Green", 255, 255, PictureField::GreenGain, &Tpl::GGN, 1, true,
     &PicturePage::SBGGNChange, &PicturePage::SBGGNScroll},
    {"SBBGN", "STBGN", "Blue", 255, 255, PictureField::BlueGain, &Tpl::BGN, 1, true,
     &PicturePage::SBBGNChange, &PicturePage::SBBGNScroll},
};

// Index of "Custom" in the colour box; a stored code above it shows no choice.
constexpr int kCustomColour = 3;
constexpr int kRotationIcon = 36;

// Page geometry: two columns inside the 770 x 505 page area.
constexpr int kLeftX = 8;
constexpr int kLeftWidth = 376;
constexpr int kRightX = 396;
constexpr int kRightWidth = 366;
constexpr int kRowHeight = 36;

}  // namespace

// The four parts fill the page widget; the input radios take their items from the model and window
// selected at this point.
PicturePage::PicturePage(TMainForm& form, AboutPage& about) : form_(form), about_(about) {
  QWidget* page = form_.PageWidget(kPagePicture);
  BuildAdjustments(page);
  BuildColour(page);
  BuildChoices(page);
  BuildRotation(page);
}

void PicturePage::AddBar(QWidget* parent, Bar bar, int y) {
  const BarDef& row = kBars[bar];
  auto* label = new QLabel(QString::fromLatin1(row.label), parent);
  // Every bar name starts with SB, so the label is LB plus the rest: SBBri gives LBBri.
  label->setObjectName(QStringLiteral("LB") + QString::fromLatin1(row.name + 2));
  label->setGeometry(12, y, 80, 18);
  auto* sb = Named(new TScrollBarEx(Qt::Horizontal, parent), row.name);
  sb->setGeometry(96, y, 224, 18);
  sb->setRange(0, row.maximum);
  // Ranges over 20 page by 10; sharpness, at 0 to 10, pages by 1.
  sb->setPageStep(row.maximum > 20 ? 10 : 1);
  sb->setValue(row.initial);
  sb->setAccessibleName(QString::fromLatin1(row.label));
  label->setBuddy(sb);
  // The read-out starts at initial x factor, the value a send would carry.
  auto* readout = Named(new QLabel(QString::number(row.initial * row.factor), parent), row.readout);
  readout->setGeometry(326, y, 36, 18);
  readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  readout->setAccessibleName(QString::fromLatin1(row.label) + QStringLiteral(" value"));
  bars_[bar] = sb;
  readouts_[bar] = readout;
  ConnectBar(sb, sb, this, row.change, row.scroll);
}

void PicturePage::BuildAdjustments(QWidget* page) {
  auto* group = Named(new QGroupBox(page), "GBPicture");
  group->setAccessibleName(QStringLiteral("Picture adjustments"));
  group->setGeometry(kLeftX, 4, kLeftWidth, 26 + kRowHeight * 5);
  // Five rows from y 18, 36 pixels apart; the box is 26 + 180 = 206 high and ends at y 210, just
  // above the colour box at 214.
  for (int i = kBri; i <= kXat; ++i) AddBar(group, static_cast<Bar>(i), 18 + kRowHeight * i);
}

void PicturePage::BuildColour(QWidget* page) {
  auto* group = Named(new QGroupBox(QStringLiteral("Color Setting"), page), "GBColor");
  group->setGeometry(kLeftX, 214, kLeftWidth, 40 + kRowHeight * 4);
  auto* label = Named(new QLabel(QStringLiteral("Color"), group), "LBColor");
  label->setGeometry(12, 26, 80, 20);
  cbColor_ = Named(new QComboBox(group), "CBColor");
  cbColor_->addItems({QStringLiteral("Reddish"), QStringLiteral("Nature"),
                      QStringLiteral("Blueish"), QStringLiteral("Custom")});
  cbColor_->setCurrentIndex(1);
  cbColor_->setGeometry(96, 24, 160, 24);
  cbColor_->setAccessibleName(QStringLiteral("Color"));
  label->setBuddy(cbColor_);
  // activated, unlike currentIndexChanged, is the operator's choice only: a
  // load sets the index without running the handler.
  QObject::connect(cbColor_, &QComboBox::activated, cbColor_,
                   [this](int index) { CBColorChange(index); });
  // The gains take three rows below the combo, at y 66, 102 and 138.
  for (int i = kRgn; i <= kBgn; ++i)
    AddBar(group, static_cast<Bar>(i), 66 + kRowHeight * (i - kRgn));
  // The box starts on Nature, not Custom, so the gains start disabled.
  SetGainsEnabled(false);
}

void PicturePage::BuildChoices(QWidget* page) {
  rgInput_ = Named(new TRadioGroup(QStringLiteral("Input"), page), "RGInput");
  rgInput_->setGeometry(kRightX, 4, kRightWidth, 52);
  {
    const BoxSession& s = form_.Session();
    const InputNames names = InputNamesFor(s.ModelByte, s.SelectedWindow);
    QStringList items;
    for (const std::string& item : names.inputItems) items << QString::fromStdString(item);
    rgInput_->SetColumns(names.inputColumns);
    rgInput_->SetItems(items);
    rgInput_->SetItemIndex(0);
  }
  QObject::connect(rgInput_, &TRadioGroup::Click, rgInput_, [this] { RGInputClick(); });

  rb3DInput_ = Named(new TRadioGroup(QStringLiteral("3D Input Format"), page), "RB3DInput");
  rb3DInput_->setGeometry(kRightX, 62, kRightWidth, 62);
  rb3DInput_->SetColumns(2);
  rb3DInput_->SetItems({QStringLiteral("Automatic"), QStringLiteral("Side by Side"),
                        QStringLiteral("Top-bottom"), QStringLiteral("Line Alternative")});
  rb3DInput_->SetItemIndex(0);
  QObject::connect(rb3DInput_, &TRadioGroup::Click, rb3DInput_, [this] { RB3DInputClick(); });

  rgAudio_ = Named(new TRadioGroup(QStringLiteral("Audio "), page), "RGAudio");
  rgAudio_->setGeometry(kRightX, 222, kRightWidth, 48);
  rgAudio_->setAccessibleName(QStringLiteral("Audio"));
  rgAudio_->SetColumns(3);
  rgAudio_->SetItems(
      {QStringLiteral("MAIN"), QStringLiteral("PIP/POP"), QStringLiteral("MUTE On")});
  QObject::connect(rgAudio_, &TRadioGroup::Click, rgAudio_, [this] { RGAudioClick(); });

  rgScaling_ = Named(new TRadioGroup(QStringLiteral("Scaling"), page), "RGScaling");
  rgScaling_->setGeometry(kRightX, 276, kRightWidth, 48);
  rgScaling_->SetColumns(3);
  rgScaling_->SetItems(
      {QStringLiteral("Full Screen"), QStringLiteral("Original AR"), QStringLiteral("1 To 1")});
  rgScaling_->SetItemIndex(0);
  QObject::connect(rgScaling_, &TRadioGroup::Click, rgScaling_, [this] { RGScalingClick(); });
}

void PicturePage::BuildRotation(QWidget* page) {
  gbRotation_ = Named(new QGroupBox(QStringLiteral("Rotation"), page), "GBRotation");
  gbRotation_->setGeometry(kRightX, 130, kRightWidth, 86);
  rotGroup_ = new QButtonGroup(gbRotation_);
  rotGroup_->setExclusive(true);
  // Six buttons 58 pixels apart: the last starts at 302 and ends at 352, inside the 366-pixel
  // group. The group is exclusive, so pressing one releases the rest.
  for (int i = 0; i < 6; ++i) {
    auto* b = new QToolButton(gbRotation_);
    b->setObjectName(QStringLiteral("BtnRot%1").arg(i));
    b->setProperty("Tag", i);
    b->setCheckable(true);
    b->setIcon(RotationIcon(i, kRotationIcon));
    b->setIconSize(QSize(kRotationIcon, kRotationIcon));
    b->setGeometry(12 + 58 * i, 24, 50, 50);
    b->setAccessibleName(QStringLiteral("Orientation %1").arg(OrientationName(i)));
    b->setToolTip(OrientationName(i));
    rotGroup_->addButton(b, i);
    rotButtons_[static_cast<std::size_t>(i)] = b;
    QObject::connect(b, &QToolButton::clicked, b, [this, i] { BtnRotClick(i); });
  }
  rotButtons_[0]->setChecked(true);
}

// Both entries are looked up on every call, so they follow the selected window.
uint8_t* PicturePage::Picture() {
  BoxSession& s = form_.Session();
  return s.Image.PictureSettings.Entry(s.SelectedWindow);
}

uint8_t* PicturePage::Setup() {
  BoxSession& s = form_.Session();
  return s.Image.WindowSetup.Entry(s.SelectedWindow);
}

bool PicturePage::GainsInPercent() const {
  return FamilyOf(form_.Session().ModelByte) == Family::M;
}

bool PicturePage::Loading() const {
  return form_.Session().Has(LinkFlag::RefreshGuard);
}

bool PicturePage::Busy() const {
  return ExchangeRunning(form_.Session());
}

void PicturePage::BarChange(Bar bar, int position) {
  const BarDef& row = kBars[bar];
  readouts_[bar]->setText(QString::number(position * row.factor));
  // A load only shows the image. Storing the shown position back would turn
  // every percentage gain the box reported into its rounded neighbour. A bar
  // moved while the box is busy is put back when the move ends.
  if (Loading() || Busy()) return;
  // The first change of a move records the window and its stored byte, and later changes keep that
  // origin. This lets BarScroll put back the value from before the move, in the window it came
  // from.
  MoveOrigin& origin = origins_[bar];
  if (!origin.active) origin = {true, form_.Session().SelectedWindow, Get(Picture(), row.field)};
  // On FamilyM a gain position is a percentage and is converted back to a byte; otherwise the
  // position is the byte, with negatives stored as 0.
  const bool percent = row.gain && GainsInPercent();
  Set(Picture(), row.field,
      percent ? PercentToGain(position) : static_cast<uint8_t>(position < 0 ? 0 : position));
}

void PicturePage::BarScroll(Bar bar, int code) {
  // Intermediate scroll codes only change the image; the box hears of a move when it ends.
  if (code != TScrollBarEx::kScrollEnd) return;
  const BarDef& row = kBars[bar];
  const MoveOrigin origin = origins_[bar];
  // The origin is taken and cleared at every move end, so the next move records a fresh one.
  origins_[bar] = {};
  if (Busy()) {
    if (origin.active)
      Set(form_.Session().Image.PictureSettings.Entry(origin.window), row.field, origin.value);
    ShowBar(bar);
    return;
  }
  // Sends the position times the factor, the same number the read-out shows.
  form_.Sender().SendBoxCommand(EncodedCommand(*row.command, bars_[bar]->value() * row.factor));
}

void PicturePage::ShowBar(Bar bar) {
  // The blocker keeps LoadBar's move from reaching BarChange, so the read-out is set by hand.
  const QSignalBlocker quiet(bars_[bar]);
  LoadBar(bar, Get(Picture(), kBars[bar].field));
  readouts_[bar]->setText(QString::number(bars_[bar]->value() * kBars[bar].factor));
}

// Each per-bar handler only binds its bar to BarChange and BarScroll, giving kBars its member
// pointers.
void PicturePage::SBBriChange(int p) {
  BarChange(kBri, p);
}
void PicturePage::SBBriScroll(int code) {
  BarScroll(kBri, code);
}
void PicturePage::SBConChange(int p) {
  BarChange(kCon, p);
}
void PicturePage::SBConScroll(int code) {
  BarScroll(kCon, code);
}
void PicturePage::SBXhaChange(int p) {
  BarChange(kXha, p);
}
void PicturePage::SBXhaScroll(int code) {
  BarScroll(kXha, code);
}
void PicturePage::SBHUEChange(int p) {
  BarChange(kHue, p);
}
void PicturePage::SBHUEScroll(int code) {
  BarScroll(kHue, code);
}
void PicturePage::SBXatChange(int p) {
  BarChange(kXat, p);
}
void PicturePage::SBXatScroll(int code) {
  BarScroll(kXat, code);
}
void PicturePage::SBRGNChange(int p) {
  BarChange(kRgn, p);
}
void PicturePage::SBRGNScroll(int code) {
  BarScroll(kRgn, code);
}
void PicturePage::SBGGNChange(int p) {
  BarChange(kGgn, p);
}
void PicturePage::SBGGNScroll(int code) {
  BarScroll(kGgn, code);
}
void PicturePage::SBBGNChange(int p) {
  BarChange(kBgn, p);
}
void PicturePage::SBBGNScroll(int code) {
  BarScroll(kBgn, code);
}

void PicturePage::SetGainsEnabled(bool enabled) {
  // Red, green and blue, in Bar order.
  for (int i = kRgn; i <= kBgn; ++i) bars_[static_cast<std::size_t>(i)]->setEnabled(enabled);
}

void PicturePage::CBColorChange(int index) {
  if (index < 0 || index > kCustomColour) return;
  if (Busy()) {
    const uint8_t stored = Get(Picture(), PictureField::ColourTemp);
    // The stored preset comes back; a code above 3 shows no choice.
    cbColor_->setCurrentIndex(stored <= kCustomColour ? stored : -1);
    return;
  }
  // Only "Custom" lets the gains move; the presets set their own gains in the
  // box and the tool never writes gains for them.
  SetGainsEnabled(index == kCustomColour);
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::CLR, index));
  Set(Picture(), PictureField::ColourTemp, static_cast<uint8_t>(index));
}

void PicturePage::PressRotation(int orientation) {
  rotButtons_[static_cast<std::size_t>(orientation)]->setChecked(true);
}

void PicturePage::BtnRotClick(int tag) {
  if (tag < 0 || tag >= kOrientations) return;
  // While busy, the stored orientation is pressed again, or 0 for one the buttons lack. Under
  // RefreshGuard the press is stored but not sent.
  if (Busy() && !Loading()) {
    const uint8_t stored = Get(Picture(), PictureField::Orientation);
    PressRotation(stored < kOrientations ? stored : 0);
    return;
  }
  PressRotation(tag);
  Set(Picture(), PictureField::Orientation, static_cast<uint8_t>(tag));
  if (Loading()) return;
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::ORI, tag));
}

void PicturePage::RGScalingClick() {
  const int index = rgScaling_->ItemIndex();
  if (index < 0) return;
  if (Busy() && !Loading()) {
    // ScalingIndexOfCode maps the stored code onto the radios now present, whose count
    // ConfigureForModel sets to 2 or 3.
    rgScaling_->SetItemIndex(
        ScalingIndexOfCode(Get(Picture(), PictureField::Scaling), rgScaling_->Count()));
    return;
  }
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::XCL, index));
  // A load may show a code the radios cannot hold (5 on a two-item box, or
  // anything the box reports); showing it must not rewrite it.
  if (Loading()) return;
  Set(Picture(), PictureField::Scaling, ScalingCodeOfIndex(index));
}

void PicturePage::RGInputClick() {
  const int index = rgInput_->ItemIndex();
  BoxSession& s = form_.Session();
  if (index < 0 || Loading()) return;
  const int stored = InputIndexOfCode(s.ModelByte, Get(Setup(), WindowSetupField::InputCode));
  // Reselecting the stored input does nothing, and a load never acts here.
  if (stored == index) return;
  if (Busy()) {
    rgInput_->SetItemIndex(stored);
    return;
  }
  // A switch opens a four-second wait dialog and flags a re-read. The stored code then becomes the
  // model's code for the index, and the index is sent.
  form_.ShowWaitDialog(4000);
  s.Set(LinkFlag::RereadRequested);
  Set(Setup(), WindowSetupField::InputCode, MapInput(s.ModelByte, index));
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::INP, index));
}

void PicturePage::RB3DInputClick() {
  const int index = rb3DInput_->ItemIndex();
  if (index < 0) return;
  BoxSession& s = form_.Session();
  if (Busy() && !Loading()) {
    rb3DInput_->SetItemIndex(Get(Setup(), WindowSetupField::Input3D));
    return;
  }
  // Under RefreshGuard the index is only stored.
  Set(Setup(), WindowSetupField::Input3D, static_cast<uint8_t>(index));
  if (Loading()) return;
  // The reply starts the wall re-read, which re-enables the window.
  s.ConversationStep = 2032;
  form_.Sender().SendBoxCommand(LastDigitCommand(Tpl::_3DI, index));
  if (!s.Connected()) return;
  form_.SetBusy(true);
  // With a connection, the form goes busy and pauses for 3 seconds. The step set above is the same
  // value the Output page sets for 3D output, and it keeps guarded handlers off meanwhile.
  form_.Pauses().Pause(3000);
}

void PicturePage::RGAudioClick() {
  const int index = rgAudio_->ItemIndex();
  if (index < 0 || Loading()) return;
  uint8_t* setup = Setup();
  if (Busy()) {
    rgAudio_->SetItemIndex(AudioIndexOf(Get(setup, WindowSetupField::AudioMute),
                                        Get(setup, WindowSetupField::AudioSource)));
    return;
  }
  // MUTE On, index 2, sets only the mute and keeps the stored source; the other two choices clear
  // the mute and store their source.
  if (index == 2) {
    Set(setup, WindowSetupField::AudioMute, 1);
  } else {
    Set(setup, WindowSetupField::AudioMute, 0);
    Set(setup, WindowSetupField::AudioSource, static_cast<uint8_t>(index));
  }
  // The index goes out as the MUT value in all three cases.
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::MUT, index));
}

void PicturePage::LoadBar(Bar bar, uint8_t value) {
  TScrollBarEx* sb = bars_[bar];
  // FamilyM gains show as GainPercent of the 0-255 byte; every other bar shows the byte itself.
  const int position = kBars[bar].gain && GainsInPercent() ? GainPercent(value, 0, 255) : value;
  sb->setValue(position);
}

void PicturePage::RefreshPictureTab() {
  BoxSession& s = form_.Session();
  const uint8_t* picture = Picture();
  const uint8_t* setup = Setup();
  // Adjustments load first, then gains, from the same kBars fields that the handlers write.
  for (int i = kBri; i <= kXat; ++i) LoadBar(static_cast<Bar>(i), Get(picture, kBars[i].field));
  for (int i = kRgn; i <= kBgn; ++i) LoadBar(static_cast<Bar>(i), Get(picture, kBars[i].field));
  cbColor_->setCurrentIndex(Get(picture, PictureField::ColourTemp) <= kCustomColour
                                ? Get(picture, PictureField::ColourTemp)
                                : -1);

  // Enabling depends on the first input record's HDR and colour format, and on whether the colour
  // box shows Custom, so the box must be set first, as it is just above.
  const uint8_t* signal = s.Image.InputInfo.Entry(s.SelectedWindow) + InputField::Record(0);
  const PictureEnabling enabling =
      PictureEnablingFor(Get(signal, InputField::Hdr), Get(signal, InputField::ColourFormat),
                         cbColor_->currentIndex() == kCustomColour);
  bars_[kHue]->setEnabled(enabling.hueAndSaturation);
  bars_[kXat]->setEnabled(enabling.hueAndSaturation);
  SetGainsEnabled(enabling.gains);
  cbColor_->setEnabled(enabling.colourAndContrast);
  bars_[kCon]->setEnabled(enabling.colourAndContrast);

  rgScaling_->SetItemIndex(
      ScalingIndexOfCode(Get(picture, PictureField::Scaling), rgScaling_->Count()));

  // An orientation the buttons do not have shows as the first; the image
  // keeps it until the operator chooses one.
  const uint8_t orientation = Get(picture, PictureField::Orientation);
  const Family family = FamilyOf(s.ModelByte);
  // The family and the sub-window PIP mode decide which rotation buttons, and whether the About
  // page's rotation group, are enabled.
  const uint8_t pipMode =
      Get(s.Image.SubWindowLayout.Entry(s.SelectedWindow), SubWindowField::PipMode);
  const RotationView view =
      RotationViewFor(family, pipMode, orientation < kOrientations ? orientation : 0);
  for (std::size_t i = 0; i < rotButtons_.size(); ++i)
    if (view.buttonEnabled[i]) rotButtons_[i]->setEnabled(*view.buttonEnabled[i]);
  if (view.groupEnabled) about_.RBRotation()->setEnabled(*view.groupEnabled);
  about_.ShowOrientation(view.shown);
  PressRotation(view.shown);

  rgInput_->SetItemIndex(InputIndexOfCode(s.ModelByte, Get(setup, WindowSetupField::InputCode)));
  // FamilyM shows no 3D input or audio, so those controls are left as they are.
  if (family == Family::M) return;
  rb3DInput_->SetItemIndex(Get(setup, WindowSetupField::Input3D));
  rgAudio_->SetItemIndex(AudioIndexOf(Get(setup, WindowSetupField::AudioMute),
                                      Get(setup, WindowSetupField::AudioSource)));
}

void PicturePage::Show() {
  form_.TabRefresh([this] { RefreshPictureTab(); },
                   FamilyOf(form_.Session().ModelByte) == Family::U);
}

void PicturePage::ConfigureForModel() {
  const Family family = FamilyOf(form_.Session().ModelByte);
  // FamilyM gains run from 0 to 100 percent; the others run from 0 to 255.
  const int gainMaximum = family == Family::M ? 100 : 255;
  for (int i = kRgn; i <= kBgn; ++i) {
    TScrollBarEx* sb = bars_[static_cast<std::size_t>(i)];
    // A narrower range moves the thumb; that is no edit and must not reach
    // the image.
    const QSignalBlocker quiet(sb);
    sb->setMaximum(gainMaximum);
    // The read-out follows the clamped value: a bar at 255 shows 100 after a switch to FamilyM.
    readouts_[static_cast<std::size_t>(i)]->setText(QString::number(sb->value()));
  }
  if (family == Family::M) {
    rgScaling_->SetColumns(2);
    rgScaling_->SetItems({QStringLiteral("Full Screen"), QStringLiteral("Original AR")});
  } else {
    rgScaling_->SetItems(
        {QStringLiteral("Full Screen"), QStringLiteral("Original AR"), QStringLiteral("1 To 1")});
    rgScaling_->SetColumns(3);
  }
  // 3D input and audio appear only outside FamilyM.
  const bool threeD = family != Family::M;
  for (TRadioGroup* group : {rb3DInput_, rgAudio_}) {
    group->setVisible(threeD);
    group->setEnabled(threeD);
  }
}

}  // namespace lumera
