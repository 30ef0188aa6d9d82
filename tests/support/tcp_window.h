#pragma once

#include <QByteArray>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <string>
#include <vector>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "support/boxsim_process.h"

namespace lumera::test {

// The real window against lumera-boxsim over its own TCP link and reader:
// starts the simulator with the options, points the window at it on
// 127.0.0.1 and presses Connect. Nothing (and the reason) when the simulator
// does not start. The caller unsets LUMERA_TCP_PORT when done.
inline std::unique_ptr<TMainForm> ConnectedWindow(BoxsimProcess& sim,
                                                  const std::vector<std::string>& options,
                                                  MessageBoxes& messages, Pauser& pauser,
                                                  std::string* error) {
  if (!sim.Start(options, error)) return nullptr;
  qputenv("LUMERA_TCP_PORT", QByteArray::number(sim.Port()));
  auto form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
  form->IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
  form->RBTCP()->click();
  form->show();
  form->LinkBtn()->click();
  return form;
}

}  // namespace lumera::test
