#pragma once

#include <cstdint>

namespace lumera {

class K712Control;
class TMainForm;

// The reply handler of link mode 3 (HandleK712Reply): the ISP hint for a
// frame without the magic, the status reply at any step, the wait dialog's
// pace, the firmware steps, identification and the read of the panel's
// state, and the end of a panel command.
class K712ReplyHandler {
 public:
  K712ReplyHandler(TMainForm& form, K712Control& panel) : form_(form), panel_(panel) {}

  void HandleK712Reply();

 private:
  void RunStep(uint32_t step);
  void Step1000SystemInfo();

  TMainForm& form_;
  K712Control& panel_;
};

}  // namespace lumera
