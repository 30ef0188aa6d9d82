#pragma once

#include <QObject>
#include <array>

#include "app/page.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

namespace lumera {

class TMainForm;
class TScrollBarEx;

// The "System" page: the ten profiles stored in the box, all reset, reboot,
// factory reset and the box id. The "Microcode" read-outs and the Ethernet
// group on the same page belong to the main window.
class SystemPage : public Page {
 public:
  static constexpr int kProfiles = 10;

  explicit SystemPage(TMainForm& form);

  // TabSystemShow: only while connected, the stored box id, then the
  // overlays-off exchange on the models with warp pages.
  void Show() override;
  // Profiles 6 to 10 exist on every family but FamilyM.
  void ConfigureForModel() override;

  void BtnLdPF1Click(QAbstractButton* sender);
  void BtnSvPF1Click(QAbstractButton* sender);
  void BtnAllResetClick();
  void BtnRebootClick();
  void FRstBtnClick();
  void SBBoxIDChange(int position);
  void SBBoxIDScroll(int code);

  QPushButton* LoadButton(int tag) const { return load_[static_cast<std::size_t>(tag)]; }
  QPushButton* SaveButton(int tag) const { return save_[static_cast<std::size_t>(tag)]; }
  QPushButton* BtnAllReset() const { return allReset_; }
  QPushButton* BtnReboot() const { return reboot_; }
  QPushButton* FRstBtn() const { return factoryReset_; }
  TScrollBarEx* SBBoxID() const { return sbBoxId_; }
  QLabel* STBoxID() const { return stBoxId_; }

 private:
  // One group of ten buttons sharing one click handler through the group.
  QButtonGroup* BuildProfileGroup(QWidget* page, const char* name, const char* title,
                                  const char* buttonPrefix, const char* accessible, int y,
                                  std::array<QPushButton*, kProfiles>& buttons);
  void BuildBoxId(QWidget* page);
  void BuildResets(QWidget* page);
  // The box-wide questions; true for OK or Yes.
  bool AskProfile(const char* text, const char* title);
  bool AskBoxWide(const char* text);
  // While a reply is awaited a control that would send does nothing.
  bool ReplyAwaited() const;
  // After a question: false when the box is still busy and the action must
  // not start.
  bool LinkIdleAfterQuestion();
  void ResetAllWindowDefaults();
  void ShowStoredBoxId();

  TMainForm& form_;
  // Connections end with the page, before the widgets go.
  QObject context_;
  std::array<QPushButton*, kProfiles> load_{};
  std::array<QPushButton*, kProfiles> save_{};
  QButtonGroup* loadGroup_ = nullptr;
  QButtonGroup* saveGroup_ = nullptr;
  QPushButton* allReset_ = nullptr;
  QPushButton* reboot_ = nullptr;
  QPushButton* factoryReset_ = nullptr;
  TScrollBarEx* sbBoxId_ = nullptr;
  QLabel* stBoxId_ = nullptr;
};

}  // namespace lumera
