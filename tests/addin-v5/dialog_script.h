// dialog_script.h: a prompt and views that answer pickers and menus from queues, remember every
// message, and run a script on each dialog shown.
#pragma once
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "addin-v5/dialogs/v4_import.h"
#include "host/dialogs.h"
#include "recording.h"

namespace quilmora::addin_v5::test {

// An answer comes off the front of its queue for each call, so a test queues answers before the
// click that needs them. An empty queue stands for a cancelled picker: no files, or no value.
// Recorded arguments stay until a test clears them.
class ScriptedPrompt final : public host::DialogPrompt {
 public:
  // Keeps the text and drops the title, icon and buttons. The answer is Ok whatever buttons were
  // offered, so a dialog's other branches cannot be reached through this prompt.
  host::MessageAnswer Ask(std::string_view text, std::string_view, host::MessageIcon,
                          host::MessageButtons) override {
    told.emplace_back(text);
    return host::MessageAnswer::Ok;
  }
  std::vector<std::string> OpenFiles(std::string_view, std::string_view, std::string_view,
                                     bool) override {
    return Next(files, std::vector<std::string>{});
  }
  std::optional<std::string> SaveFile(std::string_view, std::string_view, std::string_view folder,
                                      std::string_view) override {
    // Recorded before the queue is looked at, so a cancelled Save As leaves its starting folder
    // here too.
    saveFolders.emplace_back(folder);
    return Next(saves, std::optional<std::string>{});
  }
  std::optional<std::string> ChooseFolder(std::string_view) override {
    return Next(folders, std::optional<std::string>{});
  }
  std::optional<int> Popup(int, const std::vector<host::MenuChoice>& choices) override {
    menus.push_back(choices);
    return Next(menuAnswers, std::optional<int>{});
  }
  bool OpenExternal(std::string_view target) override {
    opened.emplace_back(target);
    return canOpen;
  }

  // Counts whole-string matches over the prompt's life, so a test that reuses a message compares
  // counts or clears told first.
  int Told(std::string_view text) const {
    int count = 0;
    for (const std::string& message : told) count += message == text;
    return count;
  }

  std::deque<std::vector<std::string>> files;
  std::deque<std::optional<std::string>> saves, folders;
  std::deque<std::optional<int>> menuAnswers;
  std::vector<std::vector<host::MenuChoice>> menus;
  std::vector<std::string> told, opened, saveFolders;
  bool canOpen = true;  // Whether the desktop has a program for what is opened.

 private:
  // Both parameters deduce T, so the fallback must have exactly the element type of the queue;
  // that is why callers spell out the empty optional. The front is moved out before the pop
  // destroys it.
  template <typename T>
  static T Next(std::deque<T>& queue, T empty) {
    if (queue.empty()) return empty;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
  }
};

class ScriptedViews final : public host::DialogViews {
 public:
  // Nothing waits for input here: the script must end the dialog by its clicks. A dialog that is
  // still open afterwards counts as not accepted.
  bool Show(host::Dialog& dialog) override {
    ++shown;
    if (script) script(dialog);
    return dialog.Ended() && dialog.Accepted();
  }
  host::DialogPrompt& Prompt() override { return prompt; }
  host::Progress& ProgressWindow() override { return progress; }

  std::function<void(host::Dialog&)> script;
  ScriptedPrompt prompt;
  RecordingProgress progress;
  int shown = 0;
};

// A V4 reader of one model with the element types given; it records every translation.
class FakeV4Reader final : public dialogs::V4Reader {
 public:
  bool Available() const override { return loads; }
  int CheckFile(const os::Path&, int& kind, int& count) override {
    kind = fileKind;
    count = modelCount;
    return 1;
  }
  std::vector<std::string> ModelTitles(const os::Path&, int count) override {
    std::vector<std::string> titles;
    // Titles count from 1, as model numbers do, while list rows count from 0: row 1 is MODEL 2.
    for (int i = 1; i <= count; ++i) titles.push_back("MODEL " + std::to_string(i));
    return titles;
  }
  int SessionName(const os::Path&, int, std::string& name) override {
    name = sessionName;
    return sessionStatus;
  }
  void SetHostSchema(const std::string& folder) override { schemas.push_back(folder); }
  int ModelContent(const os::Path&, int model, std::array<bool, 256>& layers,
                   dialogs::V4ElementTypes& t, bool& featurePossible) override {
    modelsAsked.push_back(model);
    // Marks layers 0 and 3 and leaves the other entries as the caller passed them.
    layers[0] = layers[3] = true;
    t = types;
    featurePossible = true;
    return 0;
  }
  int Translate(const std::vector<std::string>& arguments, const os::Path&,
                const dialogs::V4RunOptions& options) override {
    runs.push_back(arguments);
    featureModes.push_back(options.featureMode);
    // Run n gets results[n - 1], and runs past the end repeat the last one: with {5, 7} the third
    // run gives 7. The push above makes the size at least 1, so the index cannot go below 0.
    return results.empty() ? 1 : results[std::min(runs.size(), results.size()) - 1];
  }

  int TranslateBatch(const std::vector<std::string>& arguments, const os::Path&,
                     const std::vector<dialogs::V4BatchFile>& files,
                     const dialogs::V4RunOptions& options) override {
    // Batches go into runs as well, so runs.size() counts both sorts of translation.
    runs.push_back(arguments);
    batches.push_back(files);
    batchOptions.push_back(options.batch);
    return 1;
  }

  bool loads = true;  // Whether its library loads.
  int fileKind = 1, modelCount = 1;
  std::string sessionName = "ASSEMBLY SESSION";
  int sessionStatus = 1;
  std::vector<std::string> schemas;
  std::vector<std::vector<dialogs::V4BatchFile>> batches;
  std::vector<bool> batchOptions;
  std::vector<int> modelsAsked;
  dialogs::V4ElementTypes types{};
  std::vector<int> results;
  std::vector<std::vector<std::string>> runs;
  std::vector<bool> featureModes;
};

}  // namespace quilmora::addin_v5::test
