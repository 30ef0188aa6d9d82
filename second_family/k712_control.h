#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/page.h"
#include "link/box_command.h"
#include "second_family/k712_state.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace lumera {

class K712ReplyHandler;
class TMainForm;
class TScrollBarEx;

// The second family's panel (K712Control): the power toggle, the four HDMI
// outputs, the EDID choice with its custom size, the input read-outs and the
// microcode version, beside the Ethernet and firmware groups. It keeps the
// box's panel settings and input blocks, and owns the reply handler of link
// mode 3. A load only shows; every control that sends does so at the
// operator's action, and only while no reply is awaited.
class K712Control : public Page {
 public:
  static constexpr int kCustomItem = kK712CustomPreset;

  explicit K712Control(TMainForm& form);
  ~K712Control() override;

  // Stores the output states, the settings and the input of a state or
  // status reply (frame bytes 8-55).
  void StoreReply();
  // The shapes, the resolution, colour and EDID-mode read-outs.
  void ShowK712Status();
  // The whole panel from the stored settings after an identification,
  // with its lines in the log; sends nothing.
  void ShowK712Settings();
  // "K712 M221109".
  void ShowMcuVersion(uint32_t versionNumber);

  void PowerBtn1Click();
  void PowerBtn2Click();
  void CBTXEnClick(unsigned output);
  void CBK712EdidChange();
  void BtnK712EdidSetClick();
  void SBK712EDIDWChange(int position);
  void SBK712EDIDWScroll(int code);
  void SBK712EDIDHChange(int position);
  void SBK712EDIDHScroll(int code);

  const K712Settings& Settings() const { return settings_; }
  const K712Input& Input() const { return input_; }
  bool PoweredOn() const;
  static uint32_t ShapeColour(const QFrame* shape);

 private:
  void Build(QWidget* panel);
  void BuildEdid(QWidget* panel);
  void BuildOutputs(QWidget* panel);
  void BuildReadouts(QWidget* panel);

  // False while a reply is awaited, a load runs or the link is down.
  bool MaySend() const;
  // The controls from the stored settings, sending nothing.
  void ShowStoredSettings();
  // Both keep the value sent in the settings.
  void Send(const BoxCommand& command, U16 field, uint16_t value);
  void SendSize(const BoxCommand& command, U16 field, uint16_t value);
  void SizeMoveEnd(TScrollBarEx* bar, const CommandTemplate& command, U16 field, int size);
  // The panel in the powered-off or powered-on state, sending nothing.
  void ShowPoweredOff();
  void ShowPoweredOn();
  // Which controls may be used: the outputs and the EDID list while the
  // power is on, the custom size while "Customize" is chosen too, nothing
  // during a firmware download.
  void ApplyEnables();
  void SetLocked(bool locked);
  void SetShape(unsigned output, bool active);
  void ShowStoredOutputs();

  TMainForm& form_;
  std::unique_ptr<K712ReplyHandler> handler_;
  K712Settings settings_;
  K712Input input_;
  std::array<uint16_t, kK712Outputs> outputs_{};
  bool locked_ = false;
  int edidIndex_ = 0;  // the list's item before the operator's choice
  int width_ = 1920;
  int height_ = 1080;

  QButtonGroup* powerGroup_ = nullptr;
  QPushButton* powerBtn1_ = nullptr;
  QPushButton* powerBtn2_ = nullptr;
  QComboBox* cbEdid_ = nullptr;
  TScrollBarEx* sbWidth_ = nullptr;
  TScrollBarEx* sbHeight_ = nullptr;
  QLabel* stWidth_ = nullptr;
  QLabel* stHeight_ = nullptr;
  QPushButton* btnApply_ = nullptr;
  std::array<QFrame*, kK712Outputs> shapes_{};
  std::array<QCheckBox*, kK712Outputs> enables_{};
  QLabel* stRes_ = nullptr;
  QLabel* stHdcpColour_ = nullptr;
  QLabel* stEdidMode_ = nullptr;
  QLabel* stMcuVer_ = nullptr;
};

}  // namespace lumera
