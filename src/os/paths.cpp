// paths.cpp: Windows paths on a case-sensitive file system, and the program's folders.
#include "os/paths.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "common/text.h"
#include "os/own_files.h"

namespace quilmora::os {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ListNames(const Path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error))
    names.push_back(entry->path().filename().native());
  return names;
}

// Of several matches the first by name, so that the choice does not depend on the file system.
std::optional<Path> FindIgnoringCase(const Path& folder, const Path& name, FolderNames* listed) {
  std::optional<Path> found;
  const auto consider = [&](const std::string& entry) {
    if (!EqualsIgnoringCase(entry, name.native())) return;
    const Path candidate = folder / entry;
    if (!found || candidate < *found) found = candidate;
  };
  if (listed) {
    std::ranges::for_each(listed->In(folder), consider);
  } else {
    std::ranges::for_each(ListNames(folder), consider);
  }
  return found;
}

Path XdgFolder(const char* variable, const char* belowHome) {
  if (const char* value = std::getenv(variable); value != nullptr && *value == '/')
    return Path(value) / "quilmora";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : "/";
  }
  return Path(home) / belowHome / "quilmora";
}

// A path that names no link and passes through no "." or "..": what resolving it would give, but
// for links among the folders above, which lead to the same folder.
bool IsPlainPath(const Path& path) {
  struct stat status;
  if (!path.is_absolute() || lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode))
    return false;
  return std::ranges::none_of(path, [](const Path& name) { return name == "." || name == ".."; });
}

}  // namespace

bool Exists(const Path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

Path FromStoredPath(std::string_view stored) { return ReplaceAll(stored, "\\", "/"); }

std::string_view StoredFileName(std::string_view stored) {
  return stored.substr(stored.find_last_of("/\\") + 1);
}

const std::vector<std::string>& FolderNames::In(const Path& folder) {
  const auto [at, isNew] = names_.try_emplace(folder);
  if (isNew) at->second = ListNames(folder);
  return at->second;
}

std::optional<Path> FindExisting(std::string_view stored, FolderNames* listed) {
  if (stored.empty() || stored.find('\0') != stored.npos) return std::nullopt;
  if (Exists(stored)) return stored;
  const Path path = FromStoredPath(stored);
  const std::vector<Path> names(path.begin(), path.end());
  // The folders above an existing one exist too, under the same names: the search by case starts
  // below the deepest existing one, which is mostly near the end. A product looks for each part in
  // a dozen places, and going down from the root cost a look at every folder of each.
  std::vector<Path> above{Path()};
  for (const Path& name : names) above.push_back(above.back() / name);
  // A stored path in another system's form may exist once converted.
  if (Exists(above.back())) return above.back();
  std::size_t known = names.size() - 1;
  while (known > 0 && !Exists(above[known])) --known;
  // The next name below it is known to be missing as it is.
  std::optional<Path> found = FindIgnoringCase(above[known], names[known], listed);
  for (std::size_t i = known + 1; found && i < names.size(); ++i)
    found =
        Exists(*found / names[i]) ? *found / names[i] : FindIgnoringCase(*found, names[i], listed);
  return found;
}

bool IsSameFile(const Path& a, const Path& b) {
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  // Without an error at least one exists, and a path to a file that exists resolves to it: no
  // resolving can make them one. Resolving costs a readlink for each folder of each path.
  if (!error) return false;
  const auto resolved = [&error](const Path& path) {
    return fs::weakly_canonical(fs::absolute(path, error), error);
  };
  const Path first = resolved(a);
  return !first.empty() && first == resolved(b);
}

bool IsHostPartFile(const Path& path) {
  return EqualsIgnoringCase(path.extension().string(), ".SLDPRT");
}

bool IsHostAssemblyFile(const Path& path) {
  return EqualsIgnoringCase(path.extension().string(), ".SLDASM");
}

std::string SafeFileName(std::string_view name) {
  // Leaves room for an extension and a suffix within the 255 bytes that file systems allow.
  constexpr std::size_t kLongestName = 200;
  // Outputs travel to Windows, so its reserved characters go too.
  constexpr std::string_view kReserved = "/\\:*?\"<>|";
  std::string safe(Utf8Prefix(name, kLongestName));
  std::ranges::replace_if(
      safe, [&](unsigned char c) { return c < ' ' || kReserved.find(c) != kReserved.npos; }, '_');
  if (safe.find_first_not_of('.') == safe.npos) return "_" + safe;
  // Names that begin so are the program's own drafts, reservations and private folders, which a
  // later run would remove or wait for (own_files.h); any letter case, for Windows' sake.
  return OutsideOwnName(safe);
}

Path ModuleFolder() {
  static const Path folder = [] {
    Dl_info info;
    link_map* module = nullptr;
    dladdr1(reinterpret_cast<void*>(&ModuleFolder), &info, reinterpret_cast<void**>(&module),
            RTLD_DL_LINKMAP);
    // The loader gives the program itself no name; the kernel gives its path with every link
    // resolved. A library's path is resolved only where it could lead elsewhere: resolving costs a
    // readlink for each of its folders.
    std::error_code ignored;
    if (module == nullptr || module->l_name[0] == '\0')
      return fs::read_symlink("/proc/self/exe", ignored).parent_path();
    const Path library = module->l_name;
    return (IsPlainPath(library) ? library : fs::canonical(library, ignored)).parent_path();
  }();
  return folder;
}

Path InstallationFolder() {
  static const Path folder = [] {
    const Path besideProgram = ModuleFolder().parent_path() / "lib" / "quilmora";
    return Exists(besideProgram) ? besideProgram : ModuleFolder();
  }();
  return folder;
}

Path SettingsFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
Path UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace quilmora::os
