// recording.h: a prompt and a progress that remember what a run told them, and answer yes.
#pragma once
#include <string>
#include <vector>

#include "host/runs.h"

namespace quilmora::addin_v5::test {

class RecordingPrompt final : public host::Prompt {
 public:
  host::MessageAnswer Ask(std::string_view text, std::string_view, host::MessageIcon,
                          host::MessageButtons) override {
    told.emplace_back(text);
    return host::MessageAnswer::Ok;
  }
  std::vector<std::string> told;
};

class RecordingProgress final : public host::Progress {
 public:
  void Start(std::string_view, int) override {}
  void Step(std::string_view text, int, int) override { steps.emplace_back(text); }
  void Status(std::string_view) override {}
  bool Cancelled() const override { return false; }
  void Finish() override {}
  std::vector<std::string> steps;
};

}  // namespace quilmora::addin_v5::test
