// import_names.cpp: renames for the import of a V5 product.
#include "addin-v5/export/import_names.h"

#include <algorithm>

namespace quilmora::addin_v5::exporting {
namespace {

// The component files that the import writes itself, and so may name.
bool IsWrittenComponent(std::string_view path) {
  // The comparison is case-sensitive and looks at the end of the text only.
  return path.ends_with(".x_b") || path.ends_with(".cgr");
}

// A name is taken by a node or by the stem of a component file that the import writes:
// "parts/gear.x_b" takes "gear" even if no node is called that.
bool IsTaken(std::string_view name, const std::vector<ImportNode>& nodes) {
  for (const ImportNode& node : nodes) {
    if (node.name == name) return true;
    for (const std::string& path : node.componentPaths)
      if (IsWrittenComponent(path) && os::FromStoredPath(path).stem() == name) return true;
  }
  return false;
}

// Narrower than IsTaken, for renaming files: there the disk, not the list of component paths,
// tells whether a file name is in use.
bool IsNodeName(std::string_view name, const std::vector<ImportNode>& nodes) {
  return std::ranges::any_of(nodes, [&](const ImportNode& node) { return node.name == name; });
}

// The first "base-N" at or after `counter` that `isFree` accepts.
template <class IsFree>
std::string NextFree(const std::string& base, int& counter, const IsFree& isFree) {
  // The bare base is tried first and leaves the counter alone. With "gear" and "gear-1" taken and
  // the counter at 1, the result is "gear-2" and the counter ends at 3.
  std::string name = base;
  while (!isFree(name)) name = base + "-" + std::to_string(counter++);
  return name;
}

}  // namespace

std::string MakeUniqueNodeName(std::string_view name, int& counter,
                               const std::vector<ImportNode>& nodes) {
  return NextFree(std::string(name), counter,
                  [&](const std::string& candidate) { return !IsTaken(candidate, nodes); });
}

// Changes only the stem; folder and extension stay. The new name must be neither a node's name nor
// that of a file already in the same folder.
std::string MakeUniqueComponentPath(std::string_view stored, int& counter,
                                    const std::vector<ImportNode>& nodes) {
  const os::Path path = os::FromStoredPath(stored);
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  // If the disk cannot be queried, `exists` returns false and the candidate counts as free.
  std::error_code ignored;
  const std::string name = NextFree(stem, counter, [&](const std::string& candidate) {
    return !IsNodeName(candidate, nodes) &&
           !std::filesystem::exists(path.parent_path() / (candidate + extension), ignored);
  });
  return (path.parent_path() / (name + extension)).string();
}

// Maps the original node name or stored path to its replacement. Only texts with an at sign to
// replace get an entry, so one that is absent from the map keeps its name.
std::map<std::string, std::string> BuildImportRenameMap(const std::vector<ImportNode>& nodes) {
  std::map<std::string, std::string> map;
  for (const ImportNode& node : nodes) {
    if (map.contains(node.name)) continue;
    if (node.name.find('@') != node.name.npos) {
      std::string name = node.name;
      std::ranges::replace(name, '@', '_');
      int counter = 1;
      map[node.name] = MakeUniqueNodeName(name, counter, nodes);
    }
    for (const std::string& path : node.componentPaths) {
      if (map.contains(path) || !IsWrittenComponent(path)) continue;
      // Only the file's own name; an at sign in a folder is the user's business.
      const std::size_t nameStart = path.find_last_of("/\\") + 1;
      std::string renamed = path;
      const auto tail = renamed.begin() + static_cast<std::ptrdiff_t>(nameStart);
      if (std::find(tail, renamed.end(), '@') == renamed.end()) continue;
      std::replace(tail, renamed.end(), '@', '_');
      int counter = 1;
      map[path] = MakeUniqueComponentPath(renamed, counter, nodes);
    }
  }
  return map;
}

// Renames on disk and updates `paths` in place. Files that could not be renamed keep their old
// path there and are also returned, so the caller can tell which names still collide.
std::vector<os::Path> RenameCollidingFiles(
    std::vector<os::Path>& paths, const std::function<bool(std::string_view)>& isNameUsed) {
  std::vector<os::Path> unmoved;
  for (os::Path& path : paths) {
    const std::string stem = path.stem().string();
    if (!isNameUsed(stem)) continue;
    int counter = 1;
    std::string name;
    // The plain stem is known to be used, so numbering starts at once: "gear" becomes "gear-1", or
    // "gear-2" if that is used too.
    do name = stem + "-" + std::to_string(counter++);
    while (isNameUsed(name));
    const os::Path renamed = path.parent_path() / (name + path.extension().string());
    std::error_code error;
    std::filesystem::rename(path, renamed, error);
    if (error) {
      unmoved.push_back(path);
      continue;
    }
    // Updated only after the rename succeeded, so that the entry names the file as it is on disk.
    path = renamed;
  }
  return unmoved;
}

}  // namespace quilmora::addin_v5::exporting
