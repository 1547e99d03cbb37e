// options.h: the export's choices as the runs receive them, and their texts.
#pragma once
#include <quilmora/ostrello.h>

#include <string>
#include <string_view>

#include "os/ini_file.h"

namespace quilmora::addin_v5::exporting {

// The writer's five switches, then whether an assembly becomes one part.
struct ExportSwitches {
  bool solids = true;
  bool sheets = true;
  bool wireframe = true;
  bool points = true;
  bool colours = true;
  bool flatten = false;

  bool AnyEntity() const { return solids || sheets || wireframe || points; }
  bool operator==(const ExportSwitches&) const = default;
};

// Six characters "0" or "1", in the order of the fields. A character that is not "1", or one
// beyond the end of a shorter text, is off.
ExportSwitches ParseOptionText(std::string_view text);
std::string MakeOptionText(const ExportSwitches& switches);

inline constexpr int kFirstRelease = WRITER_FIRST_RELEASE;
inline constexpr int kReleaseCount = WRITER_LAST_RELEASE - WRITER_FIRST_RELEASE + 1;
// "Version5 Release19" for index 9; empty for an index that names no release.
std::string ReleaseName(int releaseIndex);

enum class Target { kV5, kV4 };

// Where the log of a single export goes (see LogPathMode).
enum class LogPathMode { kInputFolder = 0, kSavedFolder = 1, kSpecified = 2 };

// What the user chose last time, kept in the section "LPQTranslation" of the settings file.
struct ExportSettings {
  ExportSwitches switches;
  bool referenceGeometry = false;
  // CATIA V4.
  bool v4Flatten = false;
  bool transferSketches = false;
  int fileKind = 0;        // 0 model file, 1 export file.
  int codePage = 0;        // Model file: 0 ISO 8859-1, 1 ASCII-DS.
  int platform = 0;        // Export file: 0 Unix-IBM850, 1 IBM mainframe, 2 Unix-ISO8859-1.
  int bodyConversion = 0;  // 0 volume, 1 solid.
  int dimension = 0;       // 0, 1, 2: a model of 10000, 5000 or 2000 mm.
  // CATIA V5.
  int releaseIndex = 0;
  bool fileProperties = false;
  // The log.
  std::string logFormat = ".html";
  std::string logFolder;  // Empty unless the user saved one of their own.
  LogPathMode logPathMode = LogPathMode::kSpecified;
};

// The per-user settings file, which the import shares.
os::Path SettingsPath();

// Reads what concerns `target`; what is missing keeps the defaults. `installationFolder` is what a
// stored log folder equal to it means: no folder of the user's own.
ExportSettings LoadExportSettings(const os::IniFile& ini, Target target,
                                  const os::Path& installationFolder);
// `logPath` is the log that the run uses; its folder is kept only in the specified mode.
void SaveExportSettings(os::IniFile& ini, const ExportSettings& settings, Target target,
                        const os::Path& logPath);

// The log of a single export: the output's name without its CATIA extension, in the folder that
// `mode` picks, with the settings' format. A folder that the mode needs and lacks is the output's.
os::Path MakeLogPath(const os::Path& output, LogPathMode mode, const os::Path& documentFolder,
                     const os::Path& savedFolder, std::string_view format);

}  // namespace quilmora::addin_v5::exporting
