#pragma once

#include "conversation/box_session.h"

namespace lumera {

// One exchange at a time: while the tool awaits a reply, a control that would
// send does nothing and shows the image's value again. A second request
// would be answered into the middle of the running chain.
inline bool ExchangeRunning(const BoxSession& s) {
  return s.ConversationStep != 0;
}

}  // namespace lumera
