// corvantis_app.cpp: the library's process-wide state and the settings file's move.
#include "addin-v5/shell/corvantis_app.h"

#include <cstdlib>

#include "os/files.h"
#include "os/paths.h"

namespace quilmora::addin_v5 {

CorvantisApp& TheApp() {
  static CorvantisApp app = [] {
    CorvantisApp made;
    made.SetInstallFolder(os::InstallationFolder());
    return made;
  }();
  return app;
}

std::filesystem::path CorvantisApp::DrevantaPath() const {
  return os::LibraryPath("Drevanta", installFolder_);
}

bool CorvantisApp::LoadDrevanta() {
  if (!drevanta_) drevanta_ = os::Library(DrevantaPath());
  return static_cast<bool>(drevanta_);
}

void CorvantisApp::KeepSchema() {
  const char* value = std::getenv("P_SCHEMA");
  hadSchema_ = value != nullptr;
  schema_ = value ? value : "";
}

void CorvantisApp::ExportSchemaPath() const {
  if (hadSchema_) {
    setenv("P_SCHEMA", schema_.c_str(), 1);
  } else {
    unsetenv("P_SCHEMA");
  }
}

std::filesystem::path SettingsFilePath() { return os::SettingsFolder() / kSettingsFileName; }

std::filesystem::path OldSettingsFilePath() { return os::InstallationFolder() / kSettingsFileName; }

std::filesystem::path MoveSettingsFile(const std::filesystem::path& old,
                                       const std::filesystem::path& own) {
  std::error_code error;
  std::filesystem::create_directories(own.parent_path(), error);
  if (!std::filesystem::is_regular_file(old, error)) return own;
  const bool ownExists = std::filesystem::exists(own, error);
  // Written whole or not at all: a half copy would count as the user's own file next time.
  Bytes bytes;
  const bool copied = !ownExists && !os::ReadFile(old, bytes) && !os::WriteFile(own, bytes);
  // A failed copy keeps the old file, so no setting is lost.
  if (ownExists || copied) std::filesystem::remove(old, error);
  return own;
}

}  // namespace quilmora::addin_v5
