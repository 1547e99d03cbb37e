// import_names.h: names from an imported V5 product made usable as file names of the host: no at
// signs, and no two nodes or component files of one name.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/application.h"
#include "os/paths.h"

namespace quilmora::addin_v5::exporting {

// A level of the imported product, and the files of its components.
struct ImportNode {
  std::string name;
  std::vector<std::string> componentPaths;
};

// Source text to new text, for node names and for component paths. Empty when nothing changes.
std::map<std::string, std::string> BuildImportRenameMap(const std::vector<ImportNode>& nodes);

// `name`, or "name-N" from `counter` on, until it equals no node name and no base name of a
// component file.
std::string MakeUniqueNodeName(std::string_view name, int& counter,
                               const std::vector<ImportNode>& nodes);
// `path`, or with "-N" before its extension, until no file has it and its base name equals no
// node name.
std::string MakeUniqueComponentPath(std::string_view path, int& counter,
                                    const std::vector<ImportNode>& nodes);

// Gives each file whose base name `isNameUsed` says is taken the first free "name-N", on disk and
// in the list. A file that cannot be moved keeps its name, and is returned.
std::vector<os::Path> RenameCollidingFiles(std::vector<os::Path>& paths,
                                           const std::function<bool(std::string_view)>& isNameUsed);

// Whether the host asks for a template when a document is made; the import builds its own.
inline void SetTemplatePromptPreference(host::SldWorks& sw, bool useDefaultTemplates) {
  sw.SetUserPreferenceToggle(host::PreferenceToggle::AlwaysUseDefaultTemplates,
                             useDefaultTemplates);
}

}  // namespace quilmora::addin_v5::exporting
