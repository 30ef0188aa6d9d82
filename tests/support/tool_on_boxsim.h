#pragma once

#include <QByteArray>
#include <QRadioButton>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "support/boxsim_process.h"
#include "support/fake_message_boxes.h"
#include "support/recording_pauser.h"

namespace lumera::test {

// The real main window, its message boxes answered and its pauses recorded,
// with "IP Address" chosen and 127.0.0.1 typed in, its port pointed at a
// simulated box of its own.
class ToolOnBoxsim {
 public:
  ToolOnBoxsim() = default;
  ToolOnBoxsim(const ToolOnBoxsim&) = delete;
  ToolOnBoxsim& operator=(const ToolOnBoxsim&) = delete;
  ~ToolOnBoxsim() {
    form.reset();
    qunsetenv("LUMERA_TCP_PORT");
  }

  // Starts a simulator with these options and a new window for it.
  bool Start(const std::vector<std::string>& options, std::string* error) {
    form.reset();
    if (!StartBox(options, error)) return false;
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
    form->RBTCP()->click();
    return true;
  }
  // Replaces the simulator; the window stays and connects to the new one.
  bool StartBox(const std::vector<std::string>& options, std::string* error) {
    if (!sim.Start(options, error)) return false;
    qputenv("LUMERA_TCP_PORT", QByteArray::number(sim.Port()));
    return true;
  }
  BoxSession& Session() { return form->Session(); }

  BoxsimProcess sim;
  FakeMessageBoxes messages;
  RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
};

}  // namespace lumera::test
