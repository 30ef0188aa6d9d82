// The main window's side of the conversation: engine wiring, identification,
// the per-model set-up, status panels and window buttons.
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "app/main_form.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "conversation/conversation_chains.h"
#include "conversation/input_names.h"
#include "conversation/model_family.h"
#include "conversation/pauser.h"
#include "conversation/reply_watchdog.h"
#include "conversation/status_evaluation.h"
#include "conversation/system_info.h"
#include "dialogs/wait_form.h"
#include "pages/cus_output_dialog.h"
#include "persistence/network_config.h"

namespace lumera {

// The hooks hold this and look up tmrStatus_, waitForm_ and pauser_ only when they fire, so those
// need to exist by the first reply rather than now. Restarting tmrStatus_ in statusReplyHandled
// means the next poll is timed from the last reply, not from the last send. The watchdog's end
// hook runs any page show that waited for the box.
void TMainForm::WireEngine() {
  ConversationEngine::Hooks hooks;
  hooks.applyStatusReply = [this] { ApplyStatusReply(); };
  hooks.statusReplyHandled = [this] { tmrStatus_->start(); };
  hooks.waitDialogProgress = [this] { waitForm_->Advance(); };
  hooks.pause = [this](uint32_t ms) { pauser_.Pause(ms); };
  hooks.readoutsChanged = [this] { ShowStepReadouts(); };
  engine_.SetHooks(std::move(hooks));
  chains_ = std::make_unique<ConversationChains>(*this);
  watchdog_ = std::make_unique<ReplyWatchdog>(*this);
  watchdog_->AddEndHook([this] { RunDeferredPageShow(); });
}

// Both radio groups are looked up on their own pages and skipped if absent. The columns are set
// before the items. Only Family U raises the customised-width maximum to 4096; other families
// leave it at whatever it was.
void TMainForm::SetInputNames() {
  const InputNames names = InputNamesFor(session_.ModelByte, session_.SelectedWindow);
  auto apply = [](TRadioGroup* group, int columns, const std::vector<std::string>& items) {
    if (!group) return;
    QStringList list;
    for (const std::string& item : items) list << QString::fromStdString(item);
    group->SetColumns(columns);
    group->SetItems(list);
  };
  apply(Control(setup_.rgInput, QStringLiteral("RGInput"), kPagePicture), names.inputColumns,
        names.inputItems);
  apply(Control(setup_.rgPipSrc, QStringLiteral("RGPIPSrc"), kPageSubWin), names.pipColumns,
        names.pipItems);
  if (FamilyOf(session_.ModelByte) == Family::U && cusOutput_)
    cusOutput_->SBCusWidth()->setMaximum(4096);
}

// SetInputNames runs first, then each owned page's own set-up. Family G hides Warp Adjust and both
// Blend pages. Other families show Warp Adjust and Blend 2, and show Blend 1 unless the image
// marks the variant without it. In that case the captions become "Warp Adjust 1" and "Warp Adjust
// 2", and GBCorner and GBOffset are hidden. NoBlend1 is only ever set here, never cleared.
void TMainForm::ConfigureForModel() {
  SetInputNames();
  const Family family = FamilyOf(session_.ModelByte);
  auto showGroup = [](QWidget* w, bool on) {
    if (w) {
      w->setEnabled(on);
      w->setVisible(on);
    }
  };
  auto showPage = [this](int index, bool on) {
    // Each property is compared before it is set, so tabs that are already right are not touched
    // again.
    if (pcMain_->isTabEnabled(index) != on) pcMain_->setTabEnabled(index, on);
    if (pcMain_->isTabVisible(index) != on) pcMain_->setTabVisible(index, on);
  };
  if (family == Family::G) {
    for (int page : {kPageWarpAdjust, kPageBlend1, kPageBlend2}) showPage(page, false);
  } else {
    showPage(kPageWarpAdjust, true);
    showPage(kPageBlend2, true);
    const bool noBlend1 = IsVariantWithoutBlend1(session_.Image);
    showPage(kPageBlend1, !noBlend1);
    showGroup(Control(setup_.gbCorner, QStringLiteral("GBCorner"), kPageBlend2), !noBlend1);
    showGroup(Control(setup_.gbOffset, QStringLiteral("GBOffset"), kPageBlend2), !noBlend1);
    auto caption = [this](int index, const QString& text) {
      if (pcMain_->tabText(index) != text) pcMain_->setTabText(index, text);
    };
    caption(kPageWarpAdjust,
            noBlend1 ? QStringLiteral("Warp Adjust 1") : QStringLiteral("Warp Adjust"));
    caption(kPageBlend2, noBlend1 ? QStringLiteral("Warp Adjust 2") : QStringLiteral("Blend 2"));
    if (noBlend1) session_.Set(LinkFlag::NoBlend1);
  }
  for (const std::unique_ptr<Page>& page : ownedPages_) page->ConfigureForModel();
}

// The visibility of k712Control_ tells which layout is in place.
void TMainForm::LayoutForSecondFamily(bool secondFamily) {
  // Every accepted identification runs this; moving widgets that are already
  // in place would only cost a relayout.
  if (secondFamily == k712Control_->isVisibleTo(this)) return;
  QWidget* firmware = Control(setup_.gbFirmware, QStringLiteral("GBFirmware"));
  QWidget* net2 = Control(setup_.gbNet2, QStringLiteral("GBNET2"));
  // The second family takes the GBFirmware group into k712Control_, 2 px below GBNET2, and puts
  // that panel where gbLum_ was. If either group is missing, the panels still swap but the
  // firmware group stays where it is.
  if (secondFamily) {
    if (firmware && net2) {
      firmware->setParent(k712Control_);
      firmware->move(net2->x(), net2->y() + net2->height() + 2);
      firmware->show();
    }
    btnFrame_->hide();
    gbLum_->hide();
    k712Control_->move(gbLum_->pos());
    k712Control_->show();
  } else {
    // Back on the firmware page at (8, 6); FormResize then fits the window to whichever layout is
    // now showing.
    if (firmware) {
      firmware->setParent(PageWidget(kPageFirmware));
      firmware->move(8, 6);
      firmware->show();
    }
    btnFrame_->show();
    gbLum_->show();
    k712Control_->hide();
  }
  FormResize();
}

void TMainForm::ShowVersions() {
  const SettingsImage& im = session_.Image;
  // Both labels are searched for on the System page; a missing label is skipped.
  if (auto* l = Control(setup_.stMainVer, QStringLiteral("STMainVer"), kPageSystem))
    l->setText(QString::fromStdString(VersionTextOf(im)));
  if (auto* l = Control(setup_.stMcuVer, QStringLiteral("STMCUVer"), kPageSystem))
    l->setText(QString::fromStdString(McuVersionText(im, session_.VersionNumber)));
}

void TMainForm::ShowNetworkInfo() {
  EthernetConfig().ShowNetworkInfo();
}

void TMainForm::ShowK712NetworkInfo() {
  EthernetConfig2().ShowNetworkInfo();
}

// pcMain_ is hidden while its tabs change and shown again afterwards. The range runs from Picture
// through Information inclusive.
void TMainForm::HideSettingPages() {
  pcMain_->hide();
  for (int i = kPagePicture; i <= kPageInformation; ++i) pcMain_->setTabVisible(i, false);
  pcMain_->show();
}

// The Warp Adjust and Blend pages are left off this list; ConfigureForModel decides those.
void TMainForm::ShowSettingPages() {
  for (int i : {kPagePicture, kPageVideoWall, kPagePipSetting, kPageSubWin, kPageOutput, kPageEdid,
                kPageSystem, kPageInformation})
    if (!pcMain_->isTabVisible(i)) pcMain_->setTabVisible(i, true);
}

// The visible page's show runs before the buttons are applied.
void TMainForm::ApplyWindowCount() {
  RunVisiblePageShow();
  ApplyWindowButtons();
}

// Button 0 is never disabled. For a count of 2, button 1 is enabled, buttons 2 and 3 are disabled,
// and the frame ends 1 + 6 px below button 1. A count of 4 adds 8 px instead. A count outside 1-4
// leaves the buttons and the height as they were.
void TMainForm::ApplyWindowButtons() {
  const int count = session_.WindowCount;
  if (count >= 1 && count <= 4) {
    for (int i = 1; i < 4; ++i) WindowButton(i)->setEnabled(i < count);
    const QToolButton* last = WindowButton(count - 1);
    btnFrame_->resize(btnFrame_->width(), last->geometry().bottom() + 1 + (count == 4 ? 8 : 6));
  }
  // The & 3 keeps the index within the four buttons; a SelectedWindow of 5 checks button 1.
  WindowButton(session_.SelectedWindow & 3)->setChecked(true);
}

// All eight panels are recoloured on every status reply. When the box reports a change, a
// ReadSystemInfo request goes out as step 2038, and the wait dialog stays open. Otherwise a shown
// wait dialog is closed.
void TMainForm::ApplyStatusReply() {
  const StatusEvaluation status = EvaluateStatus(session_);
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    SetPanelColour(InputPanel(i), status.inputPresent[k] ? kPanelInputColour : kPanelIdleColour);
    SetPanelColour(OutputPanel(i), status.outputActive[k] ? kPanelOutputColour : kPanelIdleColour);
  }
  if (status.changed) {
    ClearBuffer(session_.TxBuffer);
    session_.TxFrame().SetCode(FrameCode::ReadSystemInfo);
    session_.ConversationStep = 2038;
    sender_.SendFrame();
  } else if (session_.Has(LinkFlag::WaitShown)) {
    CloseWaitDialog();
  }
}

}  // namespace lumera
