/*
 * Builds the System page's profile, box id and reset controls and turns their clicks into box
 * commands. The constructor lays the groups down the left column and routes every click through
 * context_, so the connections end with the page. Load, save, all reset and factory reset each
 * refuse while a reply is awaited, then ask the operator, then check that the link is idle, and
 * only then send. Load and all reset wait at the reload step with the wait dialog up and factory
 * reset waits at its own step, while save, reboot and the box id send without setting a step.
 */
#include "persistence/system_page.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/connection_controller.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "app/scroll_bar.h"
#include "app/widget_name.h"
#include "conversation/model_family.h"
#include "dialogs/wait_form.h"
#include "link/command_templates.h"

namespace lumera {

namespace {

// The step the session waits at after a load or an all reset; SettingsUpload::kAwaitBoxStep has
// the same value, so both end at the box's unasked report.
constexpr uint32_t kProfileReloadStep = 2011;
constexpr uint32_t kFactoryResetStep = 2037;
// Handed to ShowWaitDialog by a load and by an all reset.
constexpr int kReloadStatusIntervalMs = 4000;
// Added to the wait dialog's maximum on an all reset only.
constexpr int kAllResetExtraProgress = 10;
// Profiles 6 to 10 are the ones FamilyM lacks.
constexpr int kFirstFullOnlyProfile = 5;

// Page geometry: the left column beside "Ethernet Config" and "Microcode".
constexpr int kLeftX = 8;
// Shared by the profile groups and the box id group so that the left column lines up.
constexpr int kLeftWidth = 360;
constexpr int kProfileButtonWidth = 62;
constexpr int kProfileButtonHeight = 30;
constexpr int kProfilePitchX = 68;
constexpr int kProfilePitchY = 36;

}  // namespace

SystemPage::SystemPage(TMainForm& form) : form_(form) {
  QWidget* page = form_.PageWidget(kPageSystem);
  loadGroup_ = BuildProfileGroup(page, "TntGroupBox12", "Load Profile", "BtnLdPF", "Load profile",
                                 10, load_);
  saveGroup_ = BuildProfileGroup(page, "TntGroupBox13", "Save Profile", "BtnSvPF", "Save profile",
                                 114, save_);
  BuildBoxId(page);
  BuildResets(page);
  QObject::connect(loadGroup_, &QButtonGroup::buttonClicked, &context_,
                   [this](QAbstractButton* b) { BtnLdPF1Click(b); });
  QObject::connect(saveGroup_, &QButtonGroup::buttonClicked, &context_,
                   [this](QAbstractButton* b) { BtnSvPF1Click(b); });
}

QButtonGroup* SystemPage::BuildProfileGroup(QWidget* page, const char* name, const char* title,
                                            const char* buttonPrefix, const char* accessible, int y,
                                            std::array<QPushButton*, kProfiles>& buttons) {
  auto* group = Named(new QGroupBox(QString::fromLatin1(title), page), name);
  // Two button rows make the group 24 + 2*36 + 6 = 102 high: the load group at y 10 ends at 112,
  // and the save group at 114 ends at 216, just above the box id group at 218.
  group->setGeometry(kLeftX, y, kLeftWidth, 24 + 2 * kProfilePitchY + 6);
  auto* clicks = new QButtonGroup(group);
  // Not exclusive: the buttons stay plain push buttons, and the group only carries every click to
  // one handler.
  clicks->setExclusive(false);
  for (int tag = 0; tag < kProfiles; ++tag) {
    auto* b = new QPushButton(QString::number(tag + 1), group);
    b->setObjectName(QString::fromLatin1(buttonPrefix) + QString::number(tag + 1));
    // The click handlers read this back as the profile index, 0 to 9.
    b->setProperty("Tag", tag);
    b->setAccessibleName(QString::fromLatin1(accessible) + QLatin1Char(' ') +
                         QString::number(tag + 1));
    // Five buttons to a row: tag 7 sits in column 2 and row 1, at x = 12 + 2*68 = 148 and y = 22 +
    // 36 = 58.
    b->setGeometry(12 + (tag % 5) * kProfilePitchX, 22 + (tag / 5) * kProfilePitchY,
                   kProfileButtonWidth, kProfileButtonHeight);
    clicks->addButton(b, tag);
    buttons[static_cast<std::size_t>(tag)] = b;
  }
  return clicks;
}

void SystemPage::BuildBoxId(QWidget* page) {
  auto* group = Named(new QGroupBox(QStringLiteral("Box ID"), page), "TntGroupBox5");
  group->setGeometry(kLeftX, 218, kLeftWidth, 54);
  sbBoxId_ = Named(new TScrollBarEx(Qt::Horizontal, group), "SBBoxID");
  sbBoxId_->setGeometry(12, 24, 280, 18);
  // Ids 0 to 99; ShowStoredBoxId still puts a larger stored id in the label.
  sbBoxId_->setRange(0, 99);
  sbBoxId_->setPageStep(10);
  sbBoxId_->setAccessibleName(QStringLiteral("Box ID"));
  stBoxId_ = Named(new QLabel(QStringLiteral("0"), group), "STBoxID");
  stBoxId_->setGeometry(300, 24, 48, 18);
  stBoxId_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  stBoxId_->setAccessibleName(QStringLiteral("Box ID value"));
  // Change only updates the label during a drag; the id is sent by the Scroll handler when the
  // move ends.
  QObject::connect(sbBoxId_, &TScrollBarEx::Change, &context_, [this](int p) { SBBoxIDChange(p); });
  QObject::connect(sbBoxId_, &TScrollBarEx::Scroll, &context_,
                   [this](int code) { SBBoxIDScroll(code); });
}

void SystemPage::BuildResets(QWidget* page) {
  // One row per reset button: where its pointer is stored, its names, its place and the member to
  // call on a click.
  const struct {
    QPushButton** button;
    const char* name;
    const char* caption;
    int x;
    int width;
    void (SystemPage::*click)();
  } rows[] = {
      {&allReset_, "BtnAllReset", "All Reset", kLeftX, 110, &SystemPage::BtnAllResetClick},
      {&reboot_, "BtnReboot", "Reboot", kLeftX + 120, 110, &SystemPage::BtnRebootClick},
      {&factoryReset_, "FRstBtn", "Do Factory Reset", kLeftX + 240, 120, &SystemPage::FRstBtnClick},
  };
  for (const auto& row : rows) {
    auto* b = Named(new QPushButton(QString::fromLatin1(row.caption), page), row.name);
    b->setGeometry(row.x, 284, row.width, 30);
    b->setAccessibleName(b->text());
    // The member pointer is captured by value, because the rows table is gone once this function
    // returns.
    QObject::connect(b, &QPushButton::clicked, &context_,
                     [this, click = row.click] { (this->*click)(); });
    *row.button = b;
  }
}

bool SystemPage::AskProfile(const char* text, const char* title) {
  return form_.Messages().Show(QString::fromLatin1(text), QString::fromLatin1(title),
                               MessageIcon::Question, MessageButtons::OkCancel);
}

bool SystemPage::AskBoxWide(const char* text) {
  return form_.Messages().Show(QString::fromLatin1(text), QString(), MessageIcon::Information,
                               MessageButtons::YesNo);
}

// A reply counts as awaited only while connected; when the link is down, the step is ignored here.
bool SystemPage::ReplyAwaited() const {
  const BoxSession& s = form_.Session();
  return s.Connected() && s.ConversationStep != 0;
}

bool SystemPage::LinkIdleAfterQuestion() {
  // While the question was up the poll may have asked for the status, or its
  // answer started a re-read; a status reply that comes in the middle of a
  // reload could start a re-read over it.
  if (form_.Connection().WaitForIdleLink()) return true;
  // Nothing has been sent at this point, so the operator can simply repeat the action.
  form_.Messages().Warning(QStringLiteral("The box is still busy. Nothing was sent; try again."));
  return false;
}

void SystemPage::ResetAllWindowDefaults() {
  BoxSession& s = form_.Session();
  // Applies ResetWindowDefaults to each window's part of the session image and tools.
  for (unsigned w = 0; w < kWindows; ++w) ResetWindowDefaults(s.Image, s.Tools, w);
}

void SystemPage::BtnLdPF1Click(QAbstractButton* sender) {
  // A missing sender gives -1, which the range check below rejects like any tag outside 0 to 9.
  const int tag = sender ? sender->property("Tag").toInt() : -1;
  // Checked before the question, so a busy box never even brings up the dialog.
  if (tag < 0 || tag >= kProfiles || ReplyAwaited()) return;
  if (!AskProfile("Do you want to load profile ?", "Load Profile")) return;
  if (!LinkIdleAfterQuestion()) return;
  // The step comes first: a send that finds the link down sets it back to 0,
  // and the reply watchdog gives the reload its own time.
  form_.Session().ConversationStep = kProfileReloadStep;
  // The profile index is encoded into the PFA template, and the frame is tagged LoadProfile.
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::PFA, tag), FrameCode::LoadProfile);
  form_.ShowWaitDialog(kReloadStatusIntervalMs);
}

void SystemPage::BtnSvPF1Click(QAbstractButton* sender) {
  const int tag = sender ? sender->property("Tag").toInt() : -1;
  if (tag < 0 || tag >= kProfiles || ReplyAwaited()) return;
  if (!AskProfile("Do you want to save profile ?", "Save Profile")) return;
  if (!LinkIdleAfterQuestion()) return;
  // No step is set and no wait dialog is shown, so a save leaves no reply awaited.
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::PFV, tag));
}

void SystemPage::BtnAllResetClick() {
  BoxSession& s = form_.Session();
  if (!s.Connected() || ReplyAwaited()) return;
  if (!AskBoxWide("Do you want to do all reset?")) return;
  // Checked again because the link can drop while the question is open.
  if (!s.Connected() || !LinkIdleAfterQuestion()) return;
  s.ConversationStep = kProfileReloadStep;
  form_.Sender().SendBoxCommand(FixedCommand(Tpl::RXT1), FrameCode::ProfileCommand);
  // The local defaults are reset after the command goes out, while the reload step waits.
  ResetAllWindowDefaults();
  form_.ShowWaitDialog(kReloadStatusIntervalMs);
  form_.WaitForm()->RaiseMaximum(kAllResetExtraProgress);
}

void SystemPage::BtnRebootClick() {
  BoxSession& s = form_.Session();
  if (!s.Connected() || ReplyAwaited()) return;
  if (!AskBoxWide("Do you want to reboot system?")) return;
  // No reply comes: the box restarts, whatever else it was about to answer.
  if (!s.Connected()) return;
  // Sent without setting a step. The session is then marked Restarting, and a TCP link is asked to
  // disconnect.
  form_.Sender().SendRequest(FrameCode::Reboot);
  s.Set(LinkFlag::Restarting);
  if (form_.TcpChosen()) form_.RequestDisconnect();
}

void SystemPage::FRstBtnClick() {
  BoxSession& s = form_.Session();
  if (!s.Connected() || ReplyAwaited()) return;
  if (!AskBoxWide("Do you want to do Factory reset?")) return;
  if (!s.Connected() || !LinkIdleAfterQuestion()) return;
  // Unlike an all reset, the defaults are reset before the step is set and the command is sent.
  ResetAllWindowDefaults();
  s.ConversationStep = kFactoryResetStep;
  form_.Sender().SendBoxCommand(FixedCommand(Tpl::VKY), FrameCode::FactoryReset);
}

void SystemPage::SBBoxIDChange(int position) {
  stBoxId_->setText(QString::number(position));
}

void SystemPage::SBBoxIDScroll(int code) {
  // Only the end of a move sends; positions along the way only reach the label.
  if (code != TScrollBarEx::kScrollEnd) return;
  if (ReplyAwaited()) {
    // While busy, the bar and the label go back to the id the image holds, so the screen never
    // shows an id that was not sent.
    ShowStoredBoxId();
    return;
  }
  const int id = sbBoxId_->value();
  BoxSession& s = form_.Session();
  // The id is written to window 0's setup entry first, so the image matches what the box is told.
  Set(s.Image.WindowSetup.Entry(0), WindowSetupField::BoxId, static_cast<uint8_t>(id));
  form_.Sender().SendBoxCommand(EncodedCommand(Tpl::BID, id));
}

void SystemPage::ShowStoredBoxId() {
  // Read from window 0's entry, the same one SBBoxIDScroll writes.
  const uint8_t id = Get(form_.Session().Image.WindowSetup.Entry(0), WindowSetupField::BoxId);
  sbBoxId_->setValue(id);
  // An id beyond the bar's reach is shown as the box holds it.
  stBoxId_->setText(QString::number(id));
}

void SystemPage::Show() {
  const BoxSession& s = form_.Session();
  if (!s.Connected()) return;
  // Nothing is shown while disconnected. TabRefresh gets the id display and whether the model has
  // warp pages.
  form_.TabRefresh([this] { ShowStoredBoxId(); }, HasWarpPages(s.ModelByte));
}

void SystemPage::ConfigureForModel() {
  // Every family but M gets all ten profiles; on M, tags 5 to 9 (profiles 6 to 10) are disabled in
  // both groups.
  const bool all = FamilyOf(form_.Session().ModelByte) != Family::M;
  for (int tag = kFirstFullOnlyProfile; tag < kProfiles; ++tag) {
    load_[static_cast<std::size_t>(tag)]->setEnabled(all);
    save_[static_cast<std::size_t>(tag)]->setEnabled(all);
  }
}

}  // namespace lumera
