#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/frame.h"
#include "support/fake_hid_backend.h"
#include "tools/boxsim/box_model.h"

namespace lumera::test {

// The simulated box in this process: it answers requests as lumera-boxsim
// would, without a socket. As a firmware loader (link modes 1 and 2) its
// replies carry no magic. It can answer the writes of a fake HID device.
class ModelBox {
 public:
  explicit ModelBox(const boxsim::BoxConfig& config = {}) : model(config) { model.Connected(); }

  // The reply frames (512 bytes each, none when the box keeps silent) to one
  // request of at least 8 bytes, frame byte 0 first.
  std::vector<std::vector<uint8_t>> Answer(const uint8_t* request, std::size_t size) {
    boxsim::WireFrame rq{};
    std::copy_n(request, std::min(size, rq.size()), rq.begin());
    boxsim::BoxResponse response;
    model.Answer(rq.data(), response);
    ++answered;
    std::vector<std::vector<uint8_t>> out;
    for (std::size_t i = 0; i < response.count; ++i) {
      std::vector<uint8_t> f(response.frames[i].begin(), response.frames[i].end());
      if (loader) WriteU32(f.data(), 0);
      if (tweak) tweak(ReadU32(request + 4), f);
      out.push_back(std::move(f));
    }
    return out;
  }
  std::vector<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& request) {
    return Answer(request.data(), request.size());
  }

  // Answers every output report written to the fake device with an input
  // report of reportSize bytes (the report-id byte of a written report is
  // skipped); a request the box keeps silent on gets none.
  void AnswerHidWrites(FakeHidState& hid, std::size_t reportSize) {
    hid.answer = [this, reportSize](const std::vector<uint8_t>& written) {
      if (written.size() < 9) return std::vector<uint8_t>{};
      auto frames = Answer(written.data() + 1, written.size() - 1);
      if (frames.empty()) return std::vector<uint8_t>{};
      frames.front().resize(reportSize, 0);
      return frames.front();
    };
  }

  boxsim::BoxModel model;
  bool loader = false;
  int answered = 0;
  // Lets a test change a reply after it is built.
  std::function<void(uint32_t code, std::vector<uint8_t>& reply)> tweak;
};

}  // namespace lumera::test
