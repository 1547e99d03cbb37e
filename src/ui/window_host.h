// window_host.h: what the host window needs of the host, and the C entry of the library that
// holds the window. Only the window links Qt, so the command loads it when a window is asked for.
#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

#include "host/dialogs.h"
#include "host/host.h"

namespace quilmora::ui {

// The window calls the host only through here, so that its library needs no copy of the
// host's own code to drive the command's application.
class WindowHost {
 public:
  virtual host::SldWorks& Application() = 0;
  virtual host::HResult RunCommand(std::string_view item) = 0;
  virtual long CommandState(const host::MenuItem& item) const = 0;
  virtual host::HResult OpenThroughFileType(const std::filesystem::path& path) = 0;
  virtual host::HResult SaveThroughFileType(const std::filesystem::path& path) = 0;
  virtual void SetDialogViews(host::DialogViews* views) = 0;
  // The windows' prompt while the window is open, so that the host's messages show as message
  // boxes; null again at the end.
  virtual void AttachPrompt(host::DialogPrompt* prompt) = 0;

 protected:
  ~WindowHost() = default;
};

// A WindowHost over an application of this process. Inline: only the side that owns the
// application compiles it.
class ApplicationWindowHost final : public WindowHost {
 public:
  explicit ApplicationWindowHost(host::Application& application,
                                 std::function<void(host::DialogPrompt*)> attach = {})
      : application_(application), attach_(std::move(attach)) {}

  host::SldWorks& Application() override { return application_; }
  host::HResult RunCommand(std::string_view item) override { return application_.RunCommand(item); }
  long CommandState(const host::MenuItem& item) const override {
    return application_.CommandState(item);
  }
  host::HResult OpenThroughFileType(const std::filesystem::path& path) override {
    return application_.OpenThroughFileType(path);
  }
  host::HResult SaveThroughFileType(const std::filesystem::path& path) override {
    return application_.SaveThroughFileType(path);
  }
  void SetDialogViews(host::DialogViews* views) override { application_.SetDialogViews(views); }
  void AttachPrompt(host::DialogPrompt* prompt) override {
    if (attach_) attach_(prompt);
  }

 private:
  host::Application& application_;
  std::function<void(host::DialogPrompt*)> attach_;
};

}  // namespace quilmora::ui

extern "C" {
// Opens the host window on `host` (a quilmora::ui::WindowHost) and runs until it is closed.
// The window's exit code, or -1 with the reason in `error` (`errorSize` bytes, terminated).
using HostWindowFunction = int(void* host, char* error, int errorSize);
}

namespace quilmora::ui {
inline constexpr const char* kHostWindowLibrary = "HostWindow";
inline constexpr const char* kHostWindowFunction = "QuilmoraRunHostWindow";
}  // namespace quilmora::ui
