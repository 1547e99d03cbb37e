// paths.h: finds the files that documents name, and the folders that the program uses.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::os {

using Path = std::filesystem::path;

// A path stored in a document may use either separator.
Path FromStoredPath(std::string_view stored);
// What follows the last separator of either kind.
std::string_view StoredFileName(std::string_view stored);

// The names in the folders that FindExisting listed, for a caller that looks in the same folders
// again and again, and takes them not to change meanwhile.
class FolderNames {
 public:
  const std::vector<std::string>& In(const Path& folder);

 private:
  std::map<Path, std::vector<std::string>> names_;
};

// The existing file or folder that `stored` names: each name exactly, else ignoring case.
std::optional<Path> FindExisting(std::string_view stored, FolderNames* listed = nullptr);
// Whether the path names something; a folder that cannot be read counts as naming nothing.
bool Exists(const Path& path);
// Whether two paths name one file, existing or not.
bool IsSameFile(const Path& a, const Path& b);

// Whether the extension of `path`, in any letter case, is that of a host's part (.SLDPRT) or of
// its assembly (.SLDASM).
bool IsHostPartFile(const Path& path);
bool IsHostAssemblyFile(const Path& path);
// Of the host's document types, an enum with `Part` and `Assembly`, the one the extension names.
template <class DocumentType>
std::optional<DocumentType> DocumentTypeOf(const Path& path) {
  if (IsHostPartFile(path)) return DocumentType::Part;
  if (IsHostAssemblyFile(path)) return DocumentType::Assembly;
  return std::nullopt;
}

// Makes a name from an input safe as one file name: it cannot leave its folder, nor take a name
// of the program's own.
std::string SafeFileName(std::string_view name);

// The folder of the shared library or program that this code is linked into.
Path ModuleFolder();
// The folder of the translator libraries and their resources, as seen from this module.
Path InstallationFolder();
// The user's folders for settings, and for logs and outputs, by XDG. They may not exist yet.
Path SettingsFolder();
Path UserDataFolder();

}  // namespace quilmora::os
