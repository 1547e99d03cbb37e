// settings.h: the import options that are kept between runs, in the user's settings file.
#pragma once
#include <string>
#include <system_error>
#include <vector>

#include "addin-v5/import/options.h"
#include "os/ini_file.h"
#include "os/paths.h"

namespace quilmora::addin_v5 {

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

ImportSettings ReadImportSettings(const IniFile& file);
void WriteImportSettings(const ImportSettings& settings, IniFile& file);

}  // namespace quilmora::addin_v5
