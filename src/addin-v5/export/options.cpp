// options.cpp: the option text, the stored settings and the log's path.
#include "addin-v5/export/options.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "common/text.h"
#include "writer-v5/document/release.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Turns the export's choices into text and back: a six-character option string, the keys of one
// ini section, and the path of a log. LoadExportSettings and SaveExportSettings share their key
// names and their split by target, so a key changed in one must change in the other. Reading goes
// through small helpers that bring stored text into range, as the file can hold anything; saving
// writes the values unchecked.
constexpr std::string_view kSection = "LPQTranslation";

// A switch is stored as one character; "10" reads as "1", as the first character counts.
bool ReadSwitch(const os::IniFile& ini, std::string_view key, bool fallback) {
  // An empty value reads as off, even where the fallback is on.
  const std::string value = ini.Get(kSection, key, fallback ? "1" : "0");
  return !value.empty() && value.front() == '1';
}

// A choice stored as one digit; one outside [0, count) leaves it as it was.
void ReadChoice(const os::IniFile& ini, std::string_view key, int count, int& choice) {
  const std::string value = ini.Get(kSection, key, "");
  if (value.empty()) return;
  // Only the first character counts: with a count of 2, "12" chooses 1, while "7" gives 7 and "x"
  // gives 72, both out of range, so `choice` keeps its value.
  const int digit = value.front() - '0';
  if (digit >= 0 && digit < count) choice = digit;
}

// As the C library reads a number: leading digits, anything else 0.
int ReadNumber(const os::IniFile& ini, std::string_view key, std::size_t length) {
  // The cut comes before the parse: at length 1 "25" reads as 2, at length 2 "190" reads as 19.
  const std::string value = ini.Get(kSection, key, "").substr(0, length);
  int number = 0;
  // from_chars leaves `number` alone when it finds no number, so "x" or nothing gives 0. A minus
  // is accepted, so callers must clamp: "-1" at length 2 gives -1.
  std::from_chars(value.data(), value.data() + value.size(), number);
  return number;
}

void WriteSwitch(os::IniFile& ini, std::string_view key, bool on) {
  ini.Set(kSection, key, on ? "1" : "0");
}

}  // namespace

ExportSwitches ParseOptionText(std::string_view text) {
  const auto on = [&](std::size_t i) { return i < text.size() && text[i] == '1'; };
  // The order is that of the fields: "1101" turns on solids, sheets and points, and leaves
  // wireframe, colours and flatten off.
  return {on(0), on(1), on(2), on(3), on(4), on(5)};
}

std::string MakeOptionText(const ExportSwitches& s) {
  std::string text;
  // Must keep the order that ParseOptionText reads; default switches give "111110".
  for (const bool on : {s.solids, s.sheets, s.wireframe, s.points, s.colours, s.flatten})
    text += on ? '1' : '0';
  return text;
}

std::string ReleaseName(int releaseIndex) {
  if (!writer::IsReleaseIndex(releaseIndex)) return {};
  return fmt::format("Version5 Release{}", kFirstRelease + releaseIndex);
}

os::Path SettingsPath() { return os::SettingsFolder() / "Quilmora.ini"; }

ExportSettings LoadExportSettings(const os::IniFile& ini, Target target,
                                  const os::Path& installationFolder) {
  ExportSettings settings;
  ExportSwitches& s = settings.switches;
  s.solids = ReadSwitch(ini, "Solid", true);
  s.sheets = ReadSwitch(ini, "Sheet", true);
  s.wireframe = ReadSwitch(ini, "Wireframe", true);
  s.points = ReadSwitch(ini, "Point", true);
  settings.referenceGeometry = ReadSwitch(ini, "Coordinate", false);
  s.colours = ReadSwitch(ini, "Colors", true);
  // The other target's fields keep their defaults here, and a save does not touch its keys, so
  // both targets' choices live side by side in one file.
  if (target == Target::kV4) {
    settings.v4Flatten = ReadSwitch(ini, "Flatten assembly", false);
    settings.transferSketches = ReadSwitch(ini, "Transfer sketches", false);
    ReadChoice(ini, "File format", 2, settings.fileKind);
    ReadChoice(ini, "Code page", 2, settings.codePage);
    ReadChoice(ini, "Platform", 3, settings.platform);
    ReadChoice(ini, "Vol2sol", 2, settings.bodyConversion);
    // Unlike ReadChoice, a digit too high goes to the nearest valid value: "7" gives 2.
    settings.dimension = std::clamp(ReadNumber(ini, "Dimension", 1), 0, 2);
  } else {
    settings.releaseIndex = std::clamp(ReadNumber(ini, "OutVersion", 2), 0, kReleaseCount - 1);
    settings.fileProperties = ReadSwitch(ini, "SWFileProperty", false);
  }
  const std::string format = ini.Get(kSection, "LPQ_LOGFILE_FORMAT", ".html");
  // Anything but ".log", in whatever case, becomes ".html".
  settings.logFormat = EqualsIgnoringCase(format, ".log") ? ".log" : ".html";
  const std::string folder = ini.Get(kSection, "logdir", "");
  if (!folder.empty() && !EqualsIgnoringCase(folder, installationFolder.string()))
    settings.logFolder = folder;
  // Without a stored mode the log goes where it is specified, as in a new dialog.
  int mode = static_cast<int>(LogPathMode::kSpecified);
  ReadChoice(ini, "LogPathVal", 3, mode);
  // `mode` is 0, 1 or 2 here, so the cast gives a named enumerator.
  settings.logPathMode = static_cast<LogPathMode>(mode);
  return settings;
}

void SaveExportSettings(os::IniFile& ini, const ExportSettings& settings, Target target,
                        const os::Path& logPath) {
  // `flatten` is not stored from the switches; V4 has its own field for it.
  const ExportSwitches& s = settings.switches;
  WriteSwitch(ini, "Solid", s.solids);
  WriteSwitch(ini, "Sheet", s.sheets);
  WriteSwitch(ini, "Wireframe", s.wireframe);
  WriteSwitch(ini, "Point", s.points);
  WriteSwitch(ini, "Coordinate", settings.referenceGeometry);
  WriteSwitch(ini, "Colors", s.colours);
  if (target == Target::kV4) {
    WriteSwitch(ini, "Flatten assembly", settings.v4Flatten);
    WriteSwitch(ini, "Transfer sketches", settings.transferSketches);
    ini.Set(kSection, "File format", std::to_string(settings.fileKind));
    ini.Set(kSection, "Code page", std::to_string(settings.codePage));
    ini.Set(kSection, "Platform", std::to_string(settings.platform));
    ini.Set(kSection, "Vol2sol", std::to_string(settings.bodyConversion));
    ini.Set(kSection, "Dimension", std::to_string(settings.dimension));
  } else {
    ini.Set(kSection, "OutVersion", std::to_string(settings.releaseIndex));
    WriteSwitch(ini, "SWFileProperty", settings.fileProperties);
  }
  // The format is taken from the log in use, not from `logFormat`. Without an extension the key
  // goes, and the next load falls back to ".html".
  const std::string extension = logPath.extension().string();
  if (extension.empty())
    ini.Remove(kSection, "LPQ_LOGFILE_FORMAT");
  else
    ini.Set(kSection, "LPQ_LOGFILE_FORMAT", extension);
  const int mode = static_cast<int>(settings.logPathMode);
  if (settings.logPathMode == LogPathMode::kSpecified)
    ini.Set(kSection, "logdir", logPath.parent_path().string());
  // In the other two modes "logdir" is left as stored, so the user's folder is still there on a
  // return to the specified mode.
  ini.Set(kSection, "LogPathVal", std::to_string(mode));
}

os::Path MakeLogPath(const os::Path& output, LogPathMode mode, const os::Path& documentFolder,
                     const os::Path& savedFolder, std::string_view format) {
  std::string name = output.filename().string();
  // The match heeds case, and other extensions stay: with ".log", "Gear.CATPart" gives "Gear.log",
  // but "Gear.step" gives "Gear.step.log".
  for (const std::string_view extension : {".CATPart", ".CATProduct", ".model", ".exp"})
    if (name.ends_with(extension)) name.resize(name.size() - extension.size());
  name += format;
  // A case that breaks ends at the output's own folder.
  switch (mode) {
    case LogPathMode::kInputFolder:
      if (!documentFolder.empty()) return documentFolder / name;
      break;
    case LogPathMode::kSavedFolder:
      if (!savedFolder.empty()) return savedFolder / name;
      break;
    case LogPathMode::kSpecified:
      break;
  }
  return output.parent_path() / name;
}

}  // namespace quilmora::addin_v5::exporting
