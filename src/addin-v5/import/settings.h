// settings.h: the import options that are kept between runs, in the user's settings file.
#pragma once
#include <string>
#include <system_error>
#include <vector>

#include "addin-v5/import/options.h"
#include "os/ini_file.h"
#include "os/paths.h"

namespace quilmora::corvantis {

using os::IniFile;

// Where an output or a log goes when no path is given.
enum class PathChoice { kBesideInput = 0, kSavedFolder = 1, kSpecified = 2 };

struct ImportSettings {
  bool solids = true;
  bool sheets = true;
  bool wires = true;
  bool sewFaces = true;
  bool validateBody = true;
  bool annotations = false;
  bool parameters = false;
  bool referenceEntities = false;
  bool colours = true;
  bool processHidden = false;
  // Saved representation names, and the one last chosen ("Default" when none).
  std::vector<std::string> representations;
  std::string latestRepresentation = "Default";
  PathChoice outputPathChoice = PathChoice::kSpecified;
  PathChoice logPathChoice = PathChoice::kSpecified;
  os::Path outputFolder;  // Empty: the per-user folder.
  os::Path logFolder;
  std::string logFormat = ".html";  // Or ".log", for a text log.

  OptionCharacters ToOptionCharacters() const;
};

// The options of a batch, which never come from the file.
ImportSettings BatchDefaults();

// The user's settings file, after moving one left at the place that older versions used.
os::Path ImportSettingsFile();
// Copies `from` to `to` unless `to` exists, and deletes `from` only once `to` holds it.
std::error_code MigrateSettingsFile(const os::Path& from, const os::Path& to);

ImportSettings ReadImportSettings(const IniFile& file);
void WriteImportSettings(const ImportSettings& settings, IniFile& file);

}  // namespace quilmora::corvantis
