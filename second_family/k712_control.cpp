/*
 * Builds the K712 panel, keeps copies of the box's panel settings, input block and output states,
 * and turns operator actions into box commands. StoreReply copies those fields out of the received
 * frame. The Show methods paint the widgets from the copies with RefreshGuard set, so MaySend
 * refuses anything a widget change might start. Each operator handler checks MaySend and puts its
 * widget back when refused; otherwise it writes the value into settings_ and sends with step 2054.
 * ApplyEnables works out which controls can be used from the power toggle, the firmware lock and
 * whether Customize is chosen.
 */
#include "second_family/k712_control.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "firmware/firmware_download.h"
#include "link/command_templates.h"
#include "second_family/k712_reply_handler.h"

namespace lumera {

namespace {

// Seventeen items. For a preset, the chosen index is the number EDI carries, and Apply sends the
// last index, 16, for Customize.
constexpr const char* kPresets[] = {
    "3840*2160p60", "3840*2160p30", "1920*1080p60", "1024*768p60",  "1280*720p60",  "1280*800p60",
    "1920*1200p60", "1920*2160p60", "2560*1440p60", "2560*1600p60", "3840*1080p60", "3840*2400p60",
    "3840*2400p30", "1024*768p120", "1280*720p120", "1280*800p120", "Customize",
};
// Green for an output whose stored state is nonzero, grey otherwise; the value is also kept as a
// property so ShapeColour can read it back.
constexpr uint32_t kShapeActive = 0x008000;
constexpr uint32_t kShapeIdle = 0x808080;
// Set on every panel send; MaySend refuses while any step is nonzero.
constexpr uint32_t kPanelCommandStep = 2054;
// The width moves in steps of 8, and the change handler rounds it down to them.
constexpr int kWidthStep = 8;
// Indexed by output number, so output 0 uses TX1.
const CommandTemplate* const kOutputTemplates[kK712Outputs] = {&Tpl::TX1, &Tpl::TX2, &Tpl::TX3,
                                                               &Tpl::TX4};

// Sets the object name and returns the same pointer, so a widget is made and named in one
// expression.
template <typename W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text, const QRect& at) {
  auto* l = Named(new QLabel(text, parent), name);
  l->setGeometry(at);
  return l;
}

}  // namespace

K712Control::K712Control(TMainForm& form) : form_(form) {
  // The panel is looked up by its object name among the form's children.
  auto* panel = form_.findChild<QWidget*>(QStringLiteral("K712Control"));
  Build(panel);
  handler_ = std::make_unique<K712ReplyHandler>(form_, *this);
  // The form's second-family replies are forwarded to the handler, which was given this control.
  form_.SetSecondFamilyReplyHandler([this] { handler_->HandleK712Reply(); });
  // A firmware download locks and unlocks the panel through SetLocked.
  form_.Firmware().AddLockedControls([this](bool locked) { SetLocked(locked); });
}

K712Control::~K712Control() = default;

void K712Control::Build(QWidget* panel) {
  // Exclusive, so checking one power button unchecks the other; PowerBtn2Click relies on this when
  // it checks button 1 again.
  powerGroup_ = new QButtonGroup(panel);
  powerGroup_->setExclusive(true);
  powerBtn1_ = Named(new QPushButton(QStringLiteral("Power On"), panel), "PowerBtn1");
  powerBtn2_ = Named(new QPushButton(QStringLiteral("Power Off"), panel), "PowerBtn2");
  for (QPushButton* b : {powerBtn1_, powerBtn2_}) {
    b->setCheckable(true);
    // Both buttons take the same place and only one is visible, so they read as a single toggle
    // showing the current power state.
    b->setGeometry(12, 14, 150, 34);
    b->setAccessibleName(b->text());
    powerGroup_->addButton(b);
  }
  powerBtn1_->setChecked(true);
  // The panel starts in the powered-on look until settings arrive.
  powerBtn2_->hide();
  QObject::connect(powerBtn1_, &QPushButton::clicked, panel, [this] { PowerBtn1Click(); });
  QObject::connect(powerBtn2_, &QPushButton::clicked, panel, [this] { PowerBtn2Click(); });

  BuildEdid(panel);
  BuildOutputs(panel);
  BuildReadouts(panel);
  // Every output shows idle until a reply says otherwise.
  for (unsigned n = 0; n < kK712Outputs; ++n) SetShape(n, false);
  ApplyEnables();
}

void K712Control::BuildEdid(QWidget* panel) {
  auto* label =
      Label(panel, QStringLiteral("LBK712Edid"), QStringLiteral("EDID"), QRect(12, 62, 40, 22));
  cbEdid_ = Named(new QComboBox(panel), "CBK712Edid");
  cbEdid_->setGeometry(56, 60, 170, 26);
  for (const char* item : kPresets) cbEdid_->addItem(QString::fromLatin1(item));
  cbEdid_->setCurrentIndex(0);
  cbEdid_->setAccessibleName(QStringLiteral("EDID"));
  label->setBuddy(cbEdid_);
  QObject::connect(cbEdid_, &QComboBox::activated, panel, [this] { CBK712EdidChange(); });

  sbWidth_ = Named(new TScrollBarEx(Qt::Horizontal, panel), "SBK712EDIDW");
  sbWidth_->setGeometry(12, 96, 344, 18);
  // The width runs from 1024 to 4080 and the height below from 720 to 3840; only the width has a
  // single step of 8.
  sbWidth_->setRange(1024, 4080);
  sbWidth_->setSingleStep(kWidthStep);
  sbWidth_->setPageStep(32);
  sbWidth_->setValue(width_);
  sbWidth_->setAccessibleName(QStringLiteral("Width"));
  sbHeight_ = Named(new TScrollBarEx(Qt::Horizontal, panel), "SBK712EDIDH");
  sbHeight_->setGeometry(12, 120, 344, 18);
  sbHeight_->setRange(720, 3840);
  sbHeight_->setPageStep(32);
  sbHeight_->setValue(height_);
  sbHeight_->setAccessibleName(QStringLiteral("Height"));
  // Change follows the bar for the label; the end code of Scroll is what sends.
  QObject::connect(sbWidth_, &TScrollBarEx::Change, panel, [this](int p) { SBK712EDIDWChange(p); });
  QObject::connect(sbWidth_, &TScrollBarEx::Scroll, panel,
                   [this](int code) { SBK712EDIDWScroll(code); });
  QObject::connect(sbHeight_, &TScrollBarEx::Change, panel,
                   [this](int p) { SBK712EDIDHChange(p); });
  QObject::connect(sbHeight_, &TScrollBarEx::Scroll, panel,
                   [this](int code) { SBK712EDIDHScroll(code); });

  Label(panel, QStringLiteral("LBK712W"), QStringLiteral("Width"), QRect(12, 148, 40, 20));
  stWidth_ =
      Label(panel, QStringLiteral("STK712W"), QString::number(width_), QRect(54, 148, 40, 20));
  stWidth_->setAccessibleName(QStringLiteral("Width value"));
  Label(panel, QStringLiteral("LBK712X"), QStringLiteral("x"), QRect(98, 148, 12, 20));
  stHeight_ =
      Label(panel, QStringLiteral("STK712H"), QString::number(height_), QRect(112, 148, 40, 20));
  stHeight_->setAccessibleName(QStringLiteral("Height value"));
  Label(panel, QStringLiteral("LBK712H"), QStringLiteral("Height"), QRect(156, 148, 50, 20));
  btnApply_ = Named(new QPushButton(QStringLiteral("Apply"), panel), "BtnK712EdidSet");
  btnApply_->setGeometry(264, 144, 92, 28);
  btnApply_->setAccessibleName(QStringLiteral("Apply"));
  QObject::connect(btnApply_, &QPushButton::clicked, panel, [this] { BtnK712EdidSetClick(); });
}

void K712Control::BuildOutputs(QWidget* panel) {
  for (unsigned n = 0; n < kK712Outputs; ++n) {
    const int number = static_cast<int>(n) + 1;
    // Group names run from GroupBox4 to GroupBox7 for outputs 1 to 4.
    auto* group = Named(new QGroupBox(QStringLiteral("HDMI %1").arg(number), panel),
                        QStringLiteral("GroupBox%1").arg(number + 3));
    // Two by two: output index 2 (HDMI 3) lands at x 8, y 296.
    group->setGeometry(n % 2 == 0 ? 8 : 190, n < 2 ? 184 : 296, 176, 104);
    auto* shape = Named(new QFrame(group), QStringLiteral("TX%1Status").arg(number));
    shape->setGeometry(12, 26, 20, 20);
    shape->setFrameShape(QFrame::Box);
    shape->setAutoFillBackground(true);
    shape->setAccessibleName(QStringLiteral("HDMI %1 output").arg(number));
    shapes_[n] = shape;
    auto* enable = Named(new QCheckBox(QStringLiteral("Enable"), group),
                         QStringLiteral("CBTXEn%1").arg(number));
    enable->setGeometry(42, 26, 120, 20);
    enable->setAccessibleName(QStringLiteral("HDMI %1 enable").arg(number));
    QObject::connect(enable, &QCheckBox::clicked, panel, [this, n] { CBTXEnClick(n); });
    enables_[n] = enable;
    // Checkbox names pair up per output: output 1 gets CheckBox2 for scaling and CheckBox1 for
    // CEC.
    auto* scaling = Named(new QCheckBox(QStringLiteral("Scaling down"), group),
                          QStringLiteral("CheckBox%1").arg(2 * number));
    scaling->setGeometry(42, 52, 128, 20);
    scaling->setChecked(true);
    // Scaling down always shows as on and cannot be changed; the CEC box is built but stays
    // hidden.
    scaling->setEnabled(false);
    auto* cec = Named(new QCheckBox(QStringLiteral("CEC Function"), group),
                      QStringLiteral("CheckBox%1").arg(2 * number - 1));
    cec->setGeometry(42, 78, 128, 20);
    cec->setEnabled(false);
    cec->hide();
  }
}

void K712Control::BuildReadouts(QWidget* panel) {
  Label(panel, QStringLiteral("StaticText3"), QStringLiteral("Input Information"),
        QRect(12, 412, 130, 20));
  stRes_ =
      Label(panel, QStringLiteral("STRes712"), QStringLiteral("----"), QRect(150, 412, 206, 20));
  stRes_->setAccessibleName(QStringLiteral("Input resolution"));
  stHdcpColour_ =
      Label(panel, QStringLiteral("STHDCPColor"), QStringLiteral("----"), QRect(150, 436, 206, 20));
  stHdcpColour_->setAccessibleName(QStringLiteral("Input HDCP and colour"));
  Label(panel, QStringLiteral("StaticText1"), QStringLiteral("MODE"), QRect(12, 464, 130, 20));
  stEdidMode_ =
      Label(panel, QStringLiteral("STEDIDMode"), QStringLiteral("COPY"), QRect(150, 464, 206, 20));
  stEdidMode_->setAccessibleName(QStringLiteral("EDID mode"));
  stMcuVer_ = Label(panel, QStringLiteral("STMCUVer1"), QString(), QRect(380, 424, 390, 20));
  stMcuVer_->setAccessibleName(QStringLiteral("Microcode version"));
}

bool K712Control::PoweredOn() const {
  // The power state is read from which button is visible, and ShowPoweredOff and ShowPoweredOn
  // keep that in step with the settings.
  return !powerBtn1_->isHidden();
}

uint32_t K712Control::ShapeColour(const QFrame* shape) {
  return shape->property("ShapeColour").toUInt();
}

void K712Control::SetShape(unsigned output, bool active) {
  QFrame* shape = shapes_[output];
  const uint32_t rgb = active ? kShapeActive : kShapeIdle;
  QPalette pal = shape->palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(rgb));
  shape->setPalette(pal);
  shape->setProperty("ShapeColour", rgb);
}

void K712Control::StoreReply() {
  FrameRef rx = form_.Session().RxFrame();
  // Four 16-bit states, two bytes apart, starting at kK712OutputsAt.
  for (unsigned n = 0; n < kK712Outputs; ++n) outputs_[n] = rx.U16(kK712OutputsAt + 2 * n);
  rx.CopyOut(kK712SettingsAt, settings_.Data(), K712Settings::kSize);
  rx.CopyOut(kK712InputAt, input_.Data(), K712Input::kSize);
}

void K712Control::ShowStoredOutputs() {
  // Any nonzero state lights the shape.
  for (unsigned n = 0; n < kK712Outputs; ++n) SetShape(n, outputs_[n] != 0);
}

void K712Control::ShowK712Status() {
  ShowStoredOutputs();
  stRes_->setText(QString::fromStdString(K712ResolutionText(input_)));
  stHdcpColour_->setText(QString::fromStdString(K712HdcpColourText(input_)));
  stEdidMode_->setText(
      QString::fromStdString(K712EdidModeText(Get(input_.Data(), K712InputField::EdidMode))));
}

void K712Control::ShowMcuVersion(uint32_t versionNumber) {
  stMcuVer_->setText(QStringLiteral("K712 M%1").arg(versionNumber));
}

void K712Control::ShowK712Settings() {
  const uint16_t powerOff = Get(settings_.Data(), K712SettingsField::PowerOff);
  // Two hex digits in upper case: a stored 0x1a is logged as POWER OFF STATUS:1A.
  form_.AppendLog(
      QStringLiteral("POWER OFF STATUS:%1").arg(powerOff, 2, 16, QLatin1Char('0')).toUpper());
  form_.AppendLog(powerOff != 0 ? QStringLiteral("BTN 1 CLICK") : QStringLiteral("BTN 2 CLICK"));
  ShowStoredSettings();
}

void K712Control::ShowStoredSettings() {
  BoxSession& s = form_.Session();
  // The guard's earlier state is kept, so a call made while the guard is already set does not
  // clear it on return.
  const bool guarded = s.Has(LinkFlag::RefreshGuard);
  s.Set(LinkFlag::RefreshGuard);
  const uint8_t* e = settings_.Data();
  if (Get(e, K712SettingsField::PowerOff) != 0)
    ShowPoweredOff();
  else
    ShowPoweredOn();
  ShowStoredOutputs();
  for (unsigned n = 0; n < kK712Outputs; ++n)
    enables_[n]->setChecked(Get(e, K712SettingsField::OutputEnable(n)) != 0);
  const uint16_t preset = Get(e, K712SettingsField::EdidPreset);
  // A preset the list does not have chooses nothing.
  edidIndex_ = preset < cbEdid_->count() ? preset : -1;
  // Index -1 leaves the list with no item; for example, preset 20 with 17 items.
  cbEdid_->setCurrentIndex(edidIndex_);
  sbWidth_->setValue(Get(e, K712SettingsField::EdidWidth));
  sbHeight_->setValue(Get(e, K712SettingsField::EdidHeight));
  // Runs after the list index is set, because the custom size controls follow the chosen item.
  ApplyEnables();
  ShowK712Status();
  if (!guarded) s.Clear(LinkFlag::RefreshGuard);
}

void K712Control::ApplyEnables() {
  // Needs both power on and no firmware lock.
  const bool on = PoweredOn() && !locked_;
  for (QCheckBox* enable : enables_) enable->setEnabled(on);
  cbEdid_->setEnabled(on);
  // The custom size also needs the Customize item.
  const bool custom = on && cbEdid_->currentIndex() == kCustomItem;
  sbWidth_->setEnabled(custom);
  sbHeight_->setEnabled(custom);
  btnApply_->setEnabled(custom);
}

void K712Control::SetLocked(bool locked) {
  locked_ = locked;
  powerBtn1_->setEnabled(!locked);
  powerBtn2_->setEnabled(!locked);
  // The GBNET2 group follows the lock too, when the form has one.
  if (auto* net = form_.findChild<QWidget*>(QStringLiteral("GBNET2"))) net->setEnabled(!locked);
  ApplyEnables();
}

void K712Control::ShowPoweredOff() {
  powerBtn1_->setChecked(true);  // keeps "Power Off" up
  powerBtn1_->hide();
  powerBtn2_->show();
  // When powered off, every output shows idle and both input read-outs show the no-signal text.
  for (unsigned n = 0; n < kK712Outputs; ++n) SetShape(n, false);
  stRes_->setText(QString::fromLatin1(kK712NoSignal));
  stHdcpColour_->setText(QString::fromLatin1(kK712NoSignal));
  ApplyEnables();
}

void K712Control::ShowPoweredOn() {
  powerBtn1_->setChecked(true);
  powerBtn1_->show();
  powerBtn2_->hide();
  ApplyEnables();
}

bool K712Control::MaySend() const {
  const BoxSession& s = form_.Session();
  // Refused while disconnected, while any reply is awaited, and while the panel is being painted
  // from the settings.
  return s.Connected() && s.ConversationStep == 0 && !s.Has(LinkFlag::RefreshGuard);
}

void K712Control::Send(const BoxCommand& command, U16 field, uint16_t value) {
  // The kept settings follow what the box was told, so that a control
  // refused later goes back to the box's state, not to an older one.
  Set(settings_.Data(), field, value);
  form_.Session().ConversationStep = kPanelCommandStep;
  form_.Sender().SendBoxCommand(command);
}

// The custom size goes out on what the buffer holds: only the FrameCode and
// the command are written.
void K712Control::SendSize(const BoxCommand& command, U16 field, uint16_t value) {
  Set(settings_.Data(), field, value);
  BoxSession& s = form_.Session();
  FrameRef tx = s.TxFrame();
  tx.SetCode(FrameCode::SendCommand);
  // Copies kBoxCommandSize bytes of the encoded command over the buffer's command area.
  tx.CopyIn(kBoxCommandOffset, reinterpret_cast<const uint8_t*>(command.bytes.data()),
            kBoxCommandSize);
  s.ConversationStep = kPanelCommandStep;
  form_.Sender().SendFrame();
}

// A refused control shows again what it showed before the click.
void K712Control::PowerBtn1Click() {
  if (!MaySend()) return;
  // Button 1 shows "Power On"; a click turns the box off and stores PowerOff as 1. A refused click
  // leaves the panel as it was.
  Send(FixedCommand(Tpl::PWR0), K712SettingsField::PowerOff, 1);
  ShowPoweredOff();
}

void K712Control::PowerBtn2Click() {
  // The click has already checked button 2 in the exclusive group, so a refusal must check button
  // 1 again.
  if (!MaySend()) {
    powerBtn1_->setChecked(true);  // "Power Off" up again
    return;
  }
  Send(FixedCommand(Tpl::PWR1), K712SettingsField::PowerOff, 0);
  ShowPoweredOn();
}

void K712Control::CBTXEnClick(unsigned output) {
  if (output >= kK712Outputs) return;
  QCheckBox* enable = enables_[output];
  if (!MaySend()) {
    // The click has already toggled the box, so a refusal toggles it back.
    enable->setChecked(!enable->isChecked());
    return;
  }
  const uint16_t on = enable->isChecked() ? 1 : 0;
  Send(LastDigitCommand(*kOutputTemplates[output], on), K712SettingsField::OutputEnable(output),
       on);
}

void K712Control::CBK712EdidChange() {
  const int index = cbEdid_->currentIndex();
  if (index < 0) return;
  // Choosing Customize is allowed while busy, because it only opens the size controls and sends
  // nothing.
  if (index != kCustomItem && !MaySend()) {
    cbEdid_->setCurrentIndex(edidIndex_);
    return;
  }
  edidIndex_ = index;
  ApplyEnables();
  // Customize sends nothing itself; the size goes out on Apply or at the end of a bar move.
  if (index == kCustomItem) return;
  Send(EncodedCommand(Tpl::EDI, index), K712SettingsField::EdidPreset,
       static_cast<uint16_t>(index));
}

void K712Control::BtnK712EdidSetClick() {
  if (!MaySend()) return;
  // Sends the list's last index but stores kK712CustomPreset as the preset.
  Send(EncodedCommand(Tpl::EDI, cbEdid_->count() - 1), K712SettingsField::EdidPreset,
       kK712CustomPreset);
}

void K712Control::SBK712EDIDWChange(int position) {
  // Rounded down to a multiple of 8: position 1927 gives 1920.
  width_ = position / kWidthStep * kWidthStep;
  stWidth_->setText(QString::number(width_));
}

void K712Control::SBK712EDIDHChange(int position) {
  // The height is taken as it is, with no rounding.
  height_ = position;
  stHeight_->setText(QString::number(height_));
}

void K712Control::SBK712EDIDWScroll(int code) {
  // Sends width_, the rounded value, not the bar's raw position.
  if (code == TScrollBarEx::kScrollEnd)
    SizeMoveEnd(sbWidth_, Tpl::CEW, K712SettingsField::EdidWidth, width_);
}

void K712Control::SBK712EDIDHScroll(int code) {
  if (code == TScrollBarEx::kScrollEnd)
    SizeMoveEnd(sbHeight_, Tpl::CEV, K712SettingsField::EdidHeight, height_);
}

// A move that ends while the box is busy puts the bar back at the size the
// box holds; its change handler shows it.
void K712Control::SizeMoveEnd(TScrollBarEx* bar, const CommandTemplate& command, U16 field,
                              int size) {
  if (!MaySend()) {
    bar->setValue(Get(settings_.Data(), field));
    return;
  }
  // The size goes out through SendSize, which also stores it in settings_.
  SendSize(EncodedCommand(command, size), field, static_cast<uint16_t>(size));
}

}  // namespace lumera
