/*
 * Builds the Output page's timing buttons, one stacked group box per model family, plus its HDCP,
 * deep colour and 3D output controls, and connects each control to a handler. ConfigureForModel
 * shows only the box for the current family. RefreshOutputTab copies the selected window's
 * WindowSetup entry from the session image into the controls. Each handler first checks for a
 * running exchange; if one is running, it redraws the controls from the image and does nothing
 * else. Otherwise it writes the choice into that entry and sends the matching box command. The
 * customised timing button belongs to the exclusive group only while the stored timing is the
 * custom one.
 */
#include "pages/output_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "app/main_form.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "conversation/model_family.h"
#include "conversation/pauser.h"
#include "link/command_templates.h"
#include "pages/cus_output_dialog.h"
#include "pages/exchange_guard.h"
#include "pages/timing_table.h"

namespace lumera {

namespace {

constexpr int kColumns = 4;
constexpr int kButtonWidth = 118;
constexpr int kButtonHeight = 30;
constexpr int kPitchX = 124;
constexpr int kPitchY = 36;
// Four columns at a 124-pixel pitch plus a 12-pixel margin: 12 + 4 x 124 = 508 pixels.
constexpr int kGroupWidth = 12 + kColumns * kPitchX;
// Room for five button rows: 24 + 5 x 36 + 6 = 210 pixels, enough for the largest table of 19
// buttons, which fills rows 0 to 4 of four.
constexpr int kGroupHeight = 24 + 5 * kPitchY + 6;
// Placed in ConversationStep after a 3D output change. From the send on, ExchangeRunning then
// reports a running exchange, so every guarded handler treats the box as busy.
constexpr uint32_t kWallRereadStep = 2032;
// How long, in milliseconds, the form's pauser waits after a 3D output change sent while
// connected.
constexpr uint32_t k3DOutputPauseMs = 5000;

// Model bytes whose tables give each group its buttons and captions.
constexpr uint8_t kModelG = 0x00;
constexpr uint8_t kModelU = 0x10;
constexpr uint8_t kModelM = 0x20;

// All three boxes get the same rectangle and lie on top of each other; ConfigureForModel decides
// which one is visible.
QGroupBox* TimingGroup(QWidget* page, const char* name, const char* label) {
  auto* g = new QGroupBox(page);
  g->setObjectName(QString::fromLatin1(name));
  g->setAccessibleName(QString::fromLatin1(label));
  g->setTitle(QString::fromLatin1(label));
  g->setGeometry(8, 8, kGroupWidth, kGroupHeight);
  return g;
}

}  // namespace

OutputPage::OutputPage(TMainForm& form) : form_(form), page_(form.PageWidget(kPageOutput)) {
  gbG_ = TimingGroup(page_, "GBOurputG", "Output Timing");
  gbU_ = TimingGroup(page_, "GBOurputUD", "Output Timing");
  gbM_ = TimingGroup(page_, "GBOurputM8", "Output Timing");
  // Only the first 17 FamilyG buttons join the exclusive group. The customised button in slot 17
  // stays a plain button until CustomJoinsGroup adds it.
  groupG_ = BuildGroup(gbG_, gOut_, kModelG, 17);
  groupU_ = BuildGroup(gbU_, uOut_, kModelU, uOut_.size());
  groupM_ = BuildGroup(gbM_, mOut_, kModelM, mOut_.size());
  // Until the model is known the tool shows the FamilyG layout.
  gbU_->hide();
  gbU_->setEnabled(false);
  gbM_->hide();
  gbM_->setEnabled(false);

  QToolButton* cus = GOutbtnCus();
  // The button is not checkable while it is outside the group, so clicking it opens the dialog
  // without leaving it pressed.
  cus->setCheckable(false);
  stCusRes_ = new QLabel(QStringLiteral("1920*1080"), gbG_);
  stCusRes_->setObjectName(QStringLiteral("STCusRes"));
  stCusRes_->setAccessibleName(QStringLiteral("Customised timing"));
  // The label sits beside the custom button. Slot 17 is at column 1, row 4, that is x = 136 and y
  // = 168, so the label starts at 260 and its two pitches end at 508, the group's right edge.
  stCusRes_->setGeometry(cus->x() + kPitchX, cus->y(), 2 * kPitchX, kButtonHeight);

  // The right column starts 10 pixels past the timing box: right = 8 + 508 + 10 = 526, and
  // rightWidth = 770 - 526 - 12 = 232.
  const int right = 8 + kGroupWidth + 10;
  const int rightWidth = 770 - right - 12;
  rgHdcp_ = new TRadioGroup(QStringLiteral("HDCP Output     "), page_);
  rgHdcp_->setObjectName(QStringLiteral("RGHDCPOutput"));
  rgHdcp_->setAccessibleName(QStringLiteral("HDCP Output"));
  rgHdcp_->SetItems(
      {QStringLiteral("InputOnly"), QStringLiteral("Enable"), QStringLiteral("Disable")});
  rgHdcp_->SetItemIndex(0);
  rgHdcp_->setGeometry(right, 8, rightWidth, 96);

  cbDeepColor_ = new QCheckBox(QStringLiteral("Deep Color"), page_);
  cbDeepColor_->setObjectName(QStringLiteral("CBDeepColor"));
  cbDeepColor_->setGeometry(right + 8, 114, rightWidth - 8, 22);

  rb3dOutput_ = new TRadioGroup(QStringLiteral("3D Output Format"), page_);
  rb3dOutput_->setObjectName(QStringLiteral("RB3DOutput"));
  rb3dOutput_->setAccessibleName(QStringLiteral("3D Output Format"));
  rb3dOutput_->SetItems({QStringLiteral("Left Frame"), QStringLiteral("Right Frame"),
                         QStringLiteral("SBS"), QStringLiteral("T/B"),
                         QStringLiteral("Sequential")});
  rb3dOutput_->SetItemIndex(0);
  rb3dOutput_->setGeometry(right, 146, rightWidth, 140);

  // Every handler is a lambda whose receiver is context_, a member of the page, so the connections
  // are cut when the page is destroyed.
  QObject* context = &context_;
  // The three family groups share one handler; the button's Tag, not its group, decides the
  // timing.
  QObject::connect(groupG_, &QButtonGroup::buttonClicked, context,
                   [this](QAbstractButton* b) { OutBtnClick(b); });
  QObject::connect(groupU_, &QButtonGroup::buttonClicked, context,
                   [this](QAbstractButton* b) { OutBtnClick(b); });
  QObject::connect(groupM_, &QButtonGroup::buttonClicked, context,
                   [this](QAbstractButton* b) { OutBtnClick(b); });
  // GOutbtnCus has its own handler, in or out of the group.
  QObject::connect(cus, &QToolButton::clicked, context, [this] { GOutbtnCusClick(); });
  QObject::connect(rgHdcp_, &TRadioGroup::Click, context, [this] { RGHDCPOutputClick(); });
  // clicked, unlike toggled, is the operator's choice only.
  QObject::connect(cbDeepColor_, &QCheckBox::clicked, context, [this] { CBDeepColorClick(); });
  QObject::connect(rb3dOutput_, &TRadioGroup::Click, context, [this] { RB3DOutputClick(); });
}

// Creates one checkable button per table slot from the model's timing rows, stopping at N or the
// row count, whichever is smaller. Buttons are laid out row by row in four columns; slot 6, for
// example, lands at column 2, row 1, which is x = 12 + 248 = 260 and y = 24 + 36 = 60. Only slots
// below grouped join the exclusive group, each with its slot as id.
template <std::size_t N>
QButtonGroup* OutputPage::BuildGroup(QGroupBox* box, std::array<QToolButton*, N>& table,
                                     uint8_t modelByte, std::size_t grouped) {
  auto* group = new QButtonGroup(box);
  group->setExclusive(true);
  const auto rows = TimingRowsFor(modelByte);
  for (std::size_t i = 0; i < N && i < rows.size(); ++i) {
    auto* b = new QToolButton(box);
    b->setObjectName(QString::fromLatin1(rows[i].button));
    b->setText(QString::fromLatin1(rows[i].caption));
    // OutBtnClick reads this Tag both to find the timing code and as the value of the OPM command.
    b->setProperty("Tag", rows[i].tag);
    b->setCheckable(true);
    const int col = static_cast<int>(i) % kColumns;
    const int row = static_cast<int>(i) / kColumns;
    b->setGeometry(12 + col * kPitchX, 24 + row * kPitchY, kButtonWidth, kButtonHeight);
    if (i < grouped) group->addButton(b, static_cast<int>(i));
    table[i] = b;
  }
  // The first slot starts pressed and is the group's choice until a refresh presses the stored
  // one.
  table[0]->setChecked(true);
  return group;
}

// The entry is looked up on every call, so each edit goes to whichever window is selected at that
// moment.
uint8_t* OutputPage::Setup() {
  BoxSession& s = form_.Session();
  return s.Image.WindowSetup.Entry(s.SelectedWindow);
}

bool OutputPage::CustomInGroup() const {
  return groupG_->buttons().contains(GOutbtnCus());
}

// Makes the button checkable before pressing it, and adds it with the custom tag as id only if it
// is absent, so it is never added twice. Pressing it inside the exclusive group releases the
// family button that was pressed before.
void OutputPage::CustomJoinsGroup() {
  QToolButton* cus = GOutbtnCus();
  cus->setCheckable(true);
  if (!CustomInGroup()) groupG_->addButton(cus, static_cast<int>(kCustomTag));
  cus->setChecked(true);
}

// The button is removed before it is unchecked, because Qt's exclusive group refuses to uncheck
// its checked button. Once it is out of the group and no longer checkable, it behaves as a plain
// button again.
void OutputPage::CustomLeavesGroup() {
  QToolButton* cus = GOutbtnCus();
  if (CustomInGroup()) groupG_->removeButton(cus);
  cus->setChecked(false);
  cus->setCheckable(false);
}

// Shows the selected window's stored custom width, height and rate, whatever timing is chosen at
// the moment.
void OutputPage::ShowCustomTiming() {
  const uint8_t* e = Setup();
  stCusRes_->setText(QString::fromStdString(CustomTimingText(Get(e, WindowSetupField::CusWidth),
                                                             Get(e, WindowSetupField::CusHeight),
                                                             Get(e, WindowSetupField::CusRate))));
}

// The refresh runs through the form's TabRefresh, whose second argument is true only for FamilyU
// models.
void OutputPage::Show() {
  form_.TabRefresh([this] { RefreshOutputTab(); },
                   FamilyOf(form_.Session().ModelByte) == Family::U);
}

// Shows and enables the timing box for the model's family and hides 3D output for FamilyM. For
// FamilyG, slot 16's caption depends on the model byte, and the custom dialog's width may reach
// 7680.
void OutputPage::ConfigureForModel() {
  const uint8_t model = form_.Session().ModelByte;
  const Family family = FamilyOf(model);
  auto showGroup = [](QWidget* w, bool on) {
    w->setEnabled(on);
    w->setVisible(on);
  };
  showGroup(gbU_, family == Family::U);
  showGroup(gbM_, family == Family::M);
  showGroup(gbG_, family == Family::G);
  showGroup(rb3dOutput_, family != Family::M);
  if (family == Family::G) {
    gOut_[16]->setText(QString::fromStdString(TimingCaption(model, 16)));
    if (TCusOutput* dialog = form_.CusOutput()) dialog->SBCusWidth()->setMaximum(7680);
  }
}

void OutputPage::RefreshOutputTab() {
  const uint8_t model = form_.Session().ModelByte;
  const uint8_t* e = Setup();
  // FindTimingButton turns the stored timing code into a slot of the family's table; for FamilyG,
  // the custom tag means the customised timing.
  const unsigned j = FindTimingButton(model, Get(e, WindowSetupField::TimingCode));
  switch (FamilyOf(model)) {
    case Family::U:
      uOut_[j]->setChecked(true);
      break;
    case Family::M:
      mOut_[j]->setChecked(true);
      break;
    case Family::G:
      if (j == kCustomTag) {
        CustomJoinsGroup();
      } else {
        // Pressing the family button first releases the custom one through exclusivity;
        // CustomLeavesGroup then takes it out of the group.
        gOut_[j]->setChecked(true);
        CustomLeavesGroup();
      }
      ShowCustomTiming();
      break;
  }
  // The stored bytes are used directly as radio indices.
  rb3dOutput_->SetItemIndex(Get(e, WindowSetupField::Output3D));
  rgHdcp_->SetItemIndex(Get(e, WindowSetupField::HdcpOutput));
  cbDeepColor_->setChecked(Get(e, WindowSetupField::DeepColour) != 0);
}

bool OutputPage::Busy() const {
  return ExchangeRunning(form_.Session());
}

// Sets RefreshGuard for the redraw so that any handler it reaches treats it as a load. The flag is
// cleared afterwards only if it was not set before, so a redraw inside another load leaves that
// load's guard in place.
void OutputPage::ShowAgain() {
  BoxSession& s = form_.Session();
  const bool guarded = s.Has(LinkFlag::RefreshGuard);
  s.Set(LinkFlag::RefreshGuard);
  RefreshOutputTab();
  if (!guarded) s.Clear(LinkFlag::RefreshGuard);
}

void OutputPage::OutBtnClick(QAbstractButton* button) {
  // The customised button can reach this handler while it is in the group; its own click handler
  // deals with it instead.
  if (button == GOutbtnCus()) return;
  if (Busy()) return ShowAgain();
  // A family timing replaces the customised one, so the custom button leaves the group before the
  // send.
  CustomLeavesGroup();
  const unsigned tag = button->property("Tag").toUInt();
  const std::optional<uint8_t> code = TimingCodeOfTag(form_.Session().ModelByte, tag);
  // A timing without a known code leaves the stored one; the status check
  // then finds the box's new code different and reads it back.
  if (code) Set(Setup(), WindowSetupField::TimingCode, *code);
  // The OPM command carries the button's tag even when no code was stored.
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::OPM, static_cast<int32_t>(tag)));
}

// Opens the custom dialog on the selected window's stored width, height and rate. When the dialog
// closes, its three values are written to that window and to the label, whether or not it was
// accepted. Only an accepted dialog, with the box idle, selects the customised timing, stores the
// custom code and sends OPM with the custom tag.
void OutputPage::GOutbtnCusClick() {
  TCusOutput* dialog = form_.CusOutput();
  if (!dialog) return;
  if (Busy()) return ShowAgain();
  // The window the values came from is the one they go back to, whatever a
  // reply handled meanwhile did to the selection.
  BoxSession& s = form_.Session();
  uint8_t* e = s.Image.WindowSetup.Entry(s.SelectedWindow);
  dialog->SetFields(Get(e, WindowSetupField::CusWidth), Get(e, WindowSetupField::CusHeight),
                    Get(e, WindowSetupField::CusRate));
  const bool apply = dialog->ShowModalCentred() == QDialog::Accepted;

  // Width and height are stored as 16-bit words; the label masks them the same way, so it reads
  // what was stored.
  Set(e, WindowSetupField::CusWidth, static_cast<uint16_t>(dialog->CusWidth()));
  Set(e, WindowSetupField::CusHeight, static_cast<uint16_t>(dialog->CusHeight()));
  Set(e, WindowSetupField::CusRate, dialog->CusRate());
  stCusRes_->setText(QString::fromStdString(CustomTimingText(
      dialog->CusWidth() & 0xFFFF, dialog->CusHeight() & 0xFFFF, dialog->CusRate())));
  if (!apply) return;
  // The dialog may have been closed while a reply was awaited.
  if (Busy()) return ShowAgain();
  CustomJoinsGroup();
  Set(e, WindowSetupField::TimingCode, kCustomTimingCode);
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::OPM, kCustomTag));
}

void OutputPage::RGHDCPOutputClick() {
  const int index = rgHdcp_->ItemIndex();
  if (index < 0) return;  // a stored index the list does not have: no choice shown
  // The handler holds off while busy, except under RefreshGuard, where the shown index is written
  // to the image and sent.
  if (Busy() && !form_.Session().Has(LinkFlag::RefreshGuard)) return ShowAgain();
  Set(Setup(), WindowSetupField::HdcpOutput, static_cast<uint8_t>(index));
  form_.Sender().SendBoxCommand(LastDigitCommand(Tpl::HDO, index));
}

void OutputPage::CBDeepColorClick() {
  if (Busy()) return ShowAgain();
  const bool on = cbDeepColor_->isChecked();
  // Stored as 1 or 0 and sent as the command's last digit.
  Set(Setup(), WindowSetupField::DeepColour, on ? 1 : 0);
  form_.Sender().SendBoxCommand(LastDigitCommand(Tpl::DCM, on ? 1 : 0));
}

void OutputPage::RB3DOutputClick() {
  const int index = rb3dOutput_->ItemIndex();
  if (index < 0) return;
  BoxSession& s = form_.Session();
  // Under RefreshGuard the index is stored but nothing is sent.
  if (Busy() && !s.Has(LinkFlag::RefreshGuard)) return ShowAgain();
  Set(Setup(), WindowSetupField::Output3D, static_cast<uint8_t>(index));
  if (s.Has(LinkFlag::RefreshGuard)) return;
  // Set before the send so that, from here on, every guarded handler sees an exchange running.
  s.ConversationStep = kWallRereadStep;
  form_.Sender().SendBoxCommand(LastDigitCommand(Tpl::_3DO, index));
  if (!s.Connected()) return;
  // Only with a connection does the form go busy and pause for 5 seconds.
  form_.SetBusy(true);
  form_.Pauses().Pause(k3DOutputPauseMs);
}

}  // namespace lumera
