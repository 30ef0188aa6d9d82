#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/page.h"
#include "support/fake_message_boxes.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera::test {

// A main window whose message boxes are answered, whose pauses are recorded
// and whose frames land in a recording link once it is connected.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
  }
  BoxSession& S() { return form->Session(); }
  // The per-model set-up of a box with this model byte.
  void Model(uint8_t modelByte) {
    S().ModelByte = modelByte;
    S().WindowCount = modelByte & 0x0F;
    form->ConfigureForModel();
  }
  void Connect() {
    S().Set(LinkFlag::Connected);
    form->Sender().SetTransport(&link);
  }
  // A page as it loads when shown; on the models with overlays the show also
  // starts the overlays-off exchange, which a test of edits drops.
  void Load(Page& page) {
    page.Show();
    link.frames.clear();
    S().ConversationStep = 0;
  }

  // The box's answer to the last request: the magic and the request's code.
  void Answer() {
    ASSERT_FALSE(link.frames.empty());
    uint8_t reply[512] = {};
    WriteU32(reply, ReplyMagic);
    WriteU32(reply + 4, link.Code(link.frames.size() - 1));
    form->DispatchReply(reply, sizeof reply, false);
  }

  FakeMessageBoxes messages;
  RecordingPauser pauser;
  RecordingTransport link;
  std::unique_ptr<TMainForm> form;
};

}  // namespace lumera::test
