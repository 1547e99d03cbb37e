// corvantis_app.h: the add-in library's process-wide state: where it is installed, the value of
// P_SCHEMA that the host had, the V4 add-in library while a hand-over runs, and the settings file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "os/library.h"

namespace quilmora::addin_v5 {

inline constexpr const char* kImportCaption = "Quilmora - CATIA To SOLIDWORKS module";
inline constexpr const char* kExportCaption = "Quilmora - SOLIDWORKS To CATIA module";
inline constexpr const char* kShellCaption =
    "Quilmora - CATIA To SOLIDWORKS Bi-Directional Translator";
inline constexpr const char* kSettingsFileName = "Quilmora.ini";

class CorvantisApp {
 public:
  // The folder of this library and of the translators it loads.
  const std::filesystem::path& InstallFolder() const { return installFolder_; }
  void SetInstallFolder(std::filesystem::path folder) { installFolder_ = std::move(folder); }

  // Loads the V4 add-in library by its absolute path; false when it does not load.
  bool LoadDrevanta();
  void FreeDrevanta() { drevanta_ = os::Library(); }
  const os::Library& Drevanta() const { return drevanta_; }
  std::filesystem::path DrevantaPath() const;

  // Remembers P_SCHEMA as the host has it, and puts it back after a translator changed it.
  void KeepSchema();
  const std::string& Schema() const { return schema_; }
  void ExportSchemaPath() const;

  // Set while an automation client, not a person, drives a translation.
  bool automationFlow = false;
  // Set while the user's logging is on: the translators' own events go to the trace then.
  bool traceEnabled = false;

 private:
  std::filesystem::path installFolder_;
  os::Library drevanta_;
  std::string schema_;
  bool hadSchema_ = false;
};

CorvantisApp& TheApp();

// The user's settings file, Quilmora.ini in the user's settings folder.
std::filesystem::path SettingsFilePath();
// Where an old installation kept the settings file, shared by every user.
std::filesystem::path OldSettingsFilePath();

// Moves the old settings file into the user's folder once. The old one goes only after the copy
// succeeded, or when the user's own already exists and wins. The user's path.
std::filesystem::path MoveSettingsFile(const std::filesystem::path& old,
                                       const std::filesystem::path& own);

}  // namespace quilmora::addin_v5
