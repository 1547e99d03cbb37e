// setting_keys.h: the keys of the add-ins' settings files that a run may be given as values, so
// that a command can list them and refuse one that no run reads.
#pragma once
#include <cstddef>
#include <string_view>

namespace quilmora::translation {

struct SettingKey {
  std::string_view key;
  std::string_view meaning;
};

// [QPLTranslation], read by the import. The first ten are its option characters, in their order.
inline constexpr SettingKey kImportSettingKeys[] = {
    {"Solid", "1 takes solids, 0 leaves them out"},
    {"Sheet", "1 takes sheets (a batch's own default is 0)"},
    {"Wires", "1 takes curves and points"},
    {"Color", "1 takes colours"},
    {"Process Hidden", "1 also takes what is hidden"},
    {"Sew Option", "1 sews the faces of a skin into one body"},
    {"Validate Body", "1 checks and repairs sewn bodies (needs Sew Option=1)"},
    {"GDT", "1 takes 3D annotations"},
    {"Parameters", "1 takes parameters and properties"},
    {"RefEntity", "1 takes reference planes, points and axis systems"},
    {"LatestRepName", "the representation to take, by the start of its name"},
    {"RepCount", "how many RepName_<n> keys follow"},
    {"RepName_<n>", "a representation's name, n from 1"},
    {"OutputPathVal", "0 beside the input, 1 the saved folder, 2 OutputDir"},
    {"OutputDir", "the output folder, for OutputPathVal=2"},
    {"LogPathVal", "0 beside the input, 1 the saved folder, 2 logdir"},
    {"logdir", "the log's folder"},
    {"QPL_LOGFILE_FORMAT", ".html or .log"},
};

// [LPQTranslation], read by the export.
inline constexpr SettingKey kExportSettingKeys[] = {
    {"Solid", "1 writes solids"},
    {"Sheet", "1 writes sheets"},
    {"Wireframe", "1 writes curves"},
    {"Point", "1 writes points"},
    {"Coordinate", "1 writes reference planes and axis systems"},
    {"Colors", "1 writes colours"},
    {"SWFileProperty", "1 writes the document's properties (V5)"},
    {"OutVersion", "the release index, 0 for V5R10; --release says it first"},
    {"Flatten assembly", "1 makes an assembly one V4 model"},
    {"Transfer sketches", "1 writes sketches to V4"},
    {"File format", "0 .model, 1 .exp (V4; the output's extension says it first)"},
    {"Code page", "a .model's text: 0 ISO 8859-1, 1 ASCII-DS"},
    {"Platform", "an .exp's: 0 Unix IBM850, 1 mainframe, 2 Unix ISO 8859-1"},
    {"Vol2sol", "V4 bodies: 0 as volumes, 1 as solids"},
    {"Dimension", "the V4 model's size: 0 10000, 1 5000, 2 2000 mm"},
    {"LogPathVal", "0 beside the input, 1 the saved folder, 2 logdir"},
    {"logdir", "the log's folder"},
    {"LPQ_LOGFILE_FORMAT", ".html or .log"},
};

// Whether `key` is one of `keys`, where "<n>" stands for a number from 1.
template <std::size_t N>
constexpr bool IsSettingKey(const SettingKey (&keys)[N], std::string_view key) {
  for (const SettingKey& known : keys) {
    const std::size_t hole = known.key.find("<n>");
    if (hole == std::string_view::npos) {
      if (key == known.key) return true;
      continue;
    }
    if (!key.starts_with(known.key.substr(0, hole)) || key.size() == hole) continue;
    const std::string_view digits = key.substr(hole);
    bool allDigits = digits.front() != '0';
    for (const char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
    if (allDigits) return true;
  }
  return false;
}

}  // namespace quilmora::translation
