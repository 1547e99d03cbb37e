// settings.cpp: the [QPLTranslation] keys of the import.
#include "addin-v5/import/settings.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"
#include "translation/setting_keys.h"

namespace quilmora::addin_v5 {
namespace {

constexpr std::string_view kSection = "QPLTranslation";

// The command lists and checks the keys that `--set` may give from this table.
constexpr bool KeysAgree() {
  for (int i = 0; i < OptionCharacters::kCount; ++i)
    if (translation::kImportSettingKeys[i].key != OptionCharacters::kKeys[i]) return false;
  return true;
}
static_assert(KeysAgree());

bool ReadFlag(const IniFile& file, std::string_view key, bool absent) {
  const std::optional<std::string> value = file.Get(kSection, key);
  return value ? value->starts_with('1') : absent;
}

std::optional<int> ReadNumber(const IniFile& file, std::string_view key) {
  const std::optional<std::string> value = file.Get(kSection, key);
  int number = 0;
  if (!value ||
      std::from_chars(value->data(), value->data() + value->size(), number).ec != std::errc{})
    return std::nullopt;
  return number;
}

PathChoice ReadChoice(const IniFile& file, std::string_view key, PathChoice absent) {
  const std::optional<int> value = ReadNumber(file, key);
  return value && *value >= 0 && *value <= 2 ? static_cast<PathChoice>(*value) : absent;
}

}  // namespace

OptionCharacters ImportSettings::ToOptionCharacters() const {
  using P = OptionCharacters;
  OptionCharacters options;
  options.Set(P::kSolid, solids);
  options.Set(P::kSheet, sheets);
  options.Set(P::kWires, wires);
  options.Set(P::kColor, colours);
  options.Set(P::kProcessHidden, processHidden);
  options.Set(P::kSewOption, sewFaces);
  options.Set(P::kValidateBody, sewFaces && validateBody);
  options.Set(P::kGdt, annotations);
  options.Set(P::kParameters, parameters);
  options.Set(P::kRefEntity, referenceEntities);
  return options;
}

ImportSettings BatchDefaults() {
  ImportSettings settings;
  settings.sheets = false;
  return settings;
}

ImportSettings ReadImportSettings(const IniFile& file) {
  ImportSettings settings;
  settings.solids = ReadFlag(file, "Solid", true);
  settings.sheets = ReadFlag(file, "Sheet", true);
  settings.wires = ReadFlag(file, "Wires", true);
  settings.sewFaces = ReadFlag(file, "Sew Option", true);
  settings.validateBody = settings.sewFaces && ReadFlag(file, "Validate Body", true);
  settings.annotations = ReadFlag(file, "GDT", false);
  settings.parameters = ReadFlag(file, "Parameters", false);
  settings.referenceEntities = ReadFlag(file, "RefEntity", false);
  settings.colours = ReadFlag(file, "Color", true);
  const std::optional<std::string> hidden = file.Get(kSection, "Process Hidden");
  settings.processHidden = hidden && !hidden->starts_with('0') && !hidden->empty();

  // Each name has a key of its own, so no count can be larger than the section.
  const auto count = std::min<std::size_t>(std::max(ReadNumber(file, "RepCount").value_or(0), 0),
                                           file.KeyCount(kSection));
  for (std::size_t i = 1; i <= count; ++i) {
    std::string name = file.Get(kSection, "RepName_" + std::to_string(i), "");
    if (!name.empty()) settings.representations.push_back(std::move(name));
  }
  const std::string latest = file.Get(kSection, "LatestRepName", "");
  if (!latest.empty()) {
    for (const std::string& name : settings.representations)
      if (ToLower(name).starts_with(ToLower(latest))) {
        settings.latestRepresentation = name;
        break;
      }
  }

  settings.outputPathChoice = ReadChoice(file, "OutputPathVal", settings.outputPathChoice);
  settings.logPathChoice = ReadChoice(file, "LogPathVal", settings.logPathChoice);
  settings.outputFolder = file.Get(kSection, "OutputDir", "");
  settings.logFolder = file.Get(kSection, "logdir", "");
  const std::string format = file.Get(kSection, "QPL_LOGFILE_FORMAT", ".html");
  settings.logFormat = EqualsIgnoringCase(format, ".log") ? format : ".html";
  return settings;
}

void WriteImportSettings(const ImportSettings& settings, IniFile& file) {
  const OptionCharacters options = settings.ToOptionCharacters();
  for (int i = 0; i < OptionCharacters::kCount; ++i) {
    const auto position = static_cast<OptionCharacters::Position>(i);
    file.Set(kSection, OptionCharacters::kKeys[i], options.IsSet(position) ? "1" : "0");
  }
  file.Set(kSection, "LatestRepName", settings.latestRepresentation);
  file.Set(kSection, "RepCount", std::to_string(settings.representations.size()));
  for (std::size_t i = 0; i < settings.representations.size(); ++i)
    file.Set(kSection, "RepName_" + std::to_string(i + 1), settings.representations[i]);
  file.Set(kSection, "OutputPathVal", std::to_string(static_cast<int>(settings.outputPathChoice)));
  file.Set(kSection, "LogPathVal", std::to_string(static_cast<int>(settings.logPathChoice)));
  if (!settings.outputFolder.empty())
    file.Set(kSection, "OutputDir", settings.outputFolder.native());
  if (!settings.logFolder.empty()) file.Set(kSection, "logdir", settings.logFolder.native());
  file.Set(kSection, "QPL_LOGFILE_FORMAT", settings.logFormat);
}

}  // namespace quilmora::addin_v5
