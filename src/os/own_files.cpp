// own_files.cpp: a list of the run's own files that a signal handler can walk, and the sweep of
// what ended runs left.
#include "os/own_files.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "common/text.h"

namespace quilmora::os {
namespace {

namespace fs = std::filesystem;

// One noted path. Entries are never freed, only reused, so that a handler that walks the list
// never meets freed memory; a change is bracketed by `version`, odd meanwhile, so that a handler
// can tell a path that changed under it.
struct Entry {
  std::atomic<Entry*> next = nullptr;
  std::atomic<unsigned> version = 0;
  std::atomic<int> kind = kFree;
  std::size_t capacity = 0;
  std::unique_ptr<char[]> path;

  static constexpr int kFree = -1;
};

struct OwnFiles {
  std::atomic<Entry*> head = nullptr;
  std::mutex changing;        // Between threads that note and forget; the handler takes none.
  std::size_t entries = 0;    // In the list, free ones too.
  std::size_t prunedAt = 64;  // The list's length at which noted files that are gone are freed.

  OwnFiles() = default;
  OwnFiles(const OwnFiles&) = delete;
  OwnFiles& operator=(const OwnFiles&) = delete;
  // A library that keeps a list of its own may be unloaded long before the process ends, and
  // must take its entries with it.
  ~OwnFiles();
};

}  // namespace
}  // namespace quilmora::os

// The program's list, which the libraries that it loads find and share, each of which holds a
// copy of this code: the program's handler of signals must see what they noted too. A library
// exports no such name, so in another program each keeps its own.
extern "C" __attribute__((visibility("default"))) void* quilmora_OwnFiles() {
  static quilmora::os::OwnFiles files;
  return &files;
}

namespace quilmora::os {
namespace {

// Set on the first use, so that a handler that runs before any finds nothing to do.
std::atomic<OwnFiles*> shared = nullptr;

// A handler that runs from here on finds nothing to do; one that is already walking the list
// may meet freed entries, a risk taken only once the list is going away.
OwnFiles::~OwnFiles() {
  OwnFiles* self = this;
  shared.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  for (Entry* entry = head.exchange(nullptr, std::memory_order_acq_rel); entry;)
    delete std::exchange(entry, entry->next.load());
  entries = 0;
}

OwnFiles& Shared() {
  static OwnFiles* const files = [] {
    using Find = void* (*)();
    const auto found = reinterpret_cast<Find>(dlsym(RTLD_DEFAULT, "quilmora_OwnFiles"));
    return static_cast<OwnFiles*>(found ? found() : quilmora_OwnFiles());
  }();
  shared.store(files, std::memory_order_release);
  return *files;
}

void Fill(Entry& entry, const std::string& path, int kind) {
  entry.version.fetch_add(1, std::memory_order_acq_rel);
  std::memcpy(entry.path.get(), path.c_str(), path.size() + 1);
  entry.kind.store(kind, std::memory_order_release);
  entry.version.fetch_add(1, std::memory_order_acq_rel);
}

void Free(Entry& entry) {
  entry.version.fetch_add(1, std::memory_order_acq_rel);
  entry.kind.store(Entry::kFree, std::memory_order_release);
  entry.version.fetch_add(1, std::memory_order_acq_rel);
}

// A file that was removed by other means need not stay noted; without this, a process that
// writes thousands of documents would note thousands of names.
void PruneGone(OwnFiles& files) {
  for (Entry* entry = files.head.load(); entry; entry = entry->next.load()) {
    struct stat status;
    if (entry->kind.load() != Entry::kFree && lstat(entry->path.get(), &status) != 0 &&
        errno == ENOENT)
      Free(*entry);
  }
  files.prunedAt = files.entries * 2;
}

bool IsOwnName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const std::string_view name = slash ? slash + 1 : path;
  // Private folders in the system's temporary folder are not hidden.
  return name.starts_with(kOwnPrefix) || name.starts_with(kOwnPrefix.substr(1));
}

// Removes what `name` (below `parent`) holds and then itself. Only system calls: it runs in
// signal handlers. Removing entries while reading a folder may make the reading skip some, so
// the folder is read again until nothing more goes.
void RemoveTree(int parent, const char* name, int depth) {
  constexpr int kDeepest = 16;
  const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    unlinkat(parent, name, 0);
    return;
  }
  for (int pass = 0; pass < 8; ++pass) {
    bool removed = false;
    lseek(folder, 0, SEEK_SET);
    alignas(8) char listing[4096];
    for (ssize_t size; (size = getdents64(folder, listing, sizeof listing)) > 0;) {
      for (ssize_t at = 0; at < size;) {
        const auto* found = reinterpret_cast<const dirent64*>(listing + at);
        at += found->d_reclen;
        const char* entry = found->d_name;
        if (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0) continue;
        if (unlinkat(folder, entry, 0) == 0) {
          removed = true;
        } else if ((errno == EISDIR || errno == EPERM) && depth < kDeepest) {
          RemoveTree(folder, entry, depth + 1);
          removed = true;
        }
      }
    }
    if (!removed) break;
  }
  close(folder);
  unlinkat(parent, name, AT_REMOVEDIR);
}

// Seconds since the epoch at which the system started, or nothing.
std::optional<double> BootTime() {
  static const std::optional<double> boot = []() -> std::optional<double> {
    std::ifstream stat("/proc/stat");
    for (std::string word; stat >> word;)
      if (word == "btime" && stat >> word) return std::stod(word);
    return std::nullopt;
  }();
  return boot;
}

// Whether the process `pid` has ended and waits only to be waited for.
bool IsZombie(long pid) {
  std::ifstream file(fmt::format("/proc/{}/stat", pid));
  std::string text;
  if (!std::getline(file, text)) return false;
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && text.compare(close, 3, ") Z") == 0;
}

// When the process `pid` began, in seconds since the epoch, or nothing if that cannot be read.
std::optional<double> StartOf(long pid) {
  std::ifstream file(fmt::format("/proc/{}/stat", pid));
  std::string text;
  if (!std::getline(file, text)) return std::nullopt;
  // Its name, in brackets, may hold blanks and brackets itself.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // The start is the 22nd field; the state after the name is the 3rd.
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int index = 3; index <= 22 && fields >> field; ++index)
    if (index == 22) {
      const std::optional<double> boot = BootTime();
      if (!boot) return std::nullopt;
      return *boot + std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
  return std::nullopt;
}

double ChangedAt(const struct stat& status) {
  return static_cast<double>(status.st_ctim.tv_sec) +
         static_cast<double>(status.st_ctim.tv_nsec) * 1e-9;
}

// A reservation holds its owner's number, written as soon as it is made.
std::optional<long> OwnerOf(int folder, const char* name) {
  const int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (file < 0) return std::nullopt;
  char text[32];
  const ssize_t size = read(file, text, sizeof text);
  close(file);
  long owner = 0;
  if (size <= 0 || size == sizeof text) return std::nullopt;
  const auto [end, failure] = std::from_chars(text, text + size, owner);
  if (failure != std::errc() || end != text + size || owner <= 0) return std::nullopt;
  return owner;
}

// The digits of this process's number, without allocating.
std::string_view OwnNumber(char (&digits)[24]) {
  std::size_t at = sizeof digits;
  for (auto value = static_cast<unsigned long>(OwnerProcess()); at == sizeof digits || value > 0;
       value /= 10)
    digits[--at] = static_cast<char>('0' + value % 10);
  return {digits + at, sizeof digits - at};
}

// Removes from `path` the drafts and private folders whose names carry this process's number and
// the reservations that hold it. Only system calls, as RemoveTree.
void RemoveOwnLeftovers(const char* path) {
  char digits[24];
  const std::string_view own = OwnNumber(digits);
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  alignas(8) char listing[4096];
  for (int pass = 0; pass < 8; ++pass) {
    bool removed = false;
    lseek(folder, 0, SEEK_SET);
    for (ssize_t size; (size = getdents64(folder, listing, sizeof listing)) > 0;) {
      for (ssize_t at = 0; at < size;) {
        const auto* found = reinterpret_cast<const dirent64*>(listing + at);
        at += found->d_reclen;
        const std::string_view name = found->d_name;
        if (!name.starts_with(kOwnPrefix)) continue;
        const std::string_view rest = name.substr(kOwnPrefix.size());
        if (rest.starts_with(own) && rest.size() > own.size() && rest[own.size()] == '-') {
          if (unlinkat(folder, found->d_name, 0) != 0 && (errno == EISDIR || errno == EPERM))
            RemoveTree(folder, found->d_name, 1);
          removed = true;
        } else if (rest.starts_with("reserved-")) {
          const int file =
              openat(folder, found->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
          if (file < 0) continue;
          char owner[24];
          const ssize_t length = read(file, owner, sizeof owner);
          close(file);
          if (length == static_cast<ssize_t>(own.size()) &&
              std::string_view(owner, own.size()) == own) {
            unlinkat(folder, found->d_name, 0);
            removed = true;
          }
        }
      }
    }
    if (!removed) break;
  }
  close(folder);
}

}  // namespace

void NoteOwnFile(const Path& path, OwnKind kind) {
  OwnFiles& files = Shared();
  const std::scoped_lock hold(files.changing);
  const std::string text = path.native();
  if (files.entries >= files.prunedAt) PruneGone(files);
  for (Entry* entry = files.head.load(); entry; entry = entry->next.load())
    if (entry->kind.load() == Entry::kFree && entry->capacity > text.size())
      return Fill(*entry, text, static_cast<int>(kind));
  auto entry = std::make_unique<Entry>();
  entry->capacity = std::max<std::size_t>(text.size() + 1, 128);
  entry->path = std::make_unique<char[]>(entry->capacity);
  Fill(*entry, text, static_cast<int>(kind));
  entry->next.store(files.head.load());
  files.head.store(entry.release(), std::memory_order_release);
  ++files.entries;
}

void ForgetOwnFile(const Path& path) {
  OwnFiles& files = Shared();
  const std::scoped_lock hold(files.changing);
  for (Entry* entry = files.head.load(); entry; entry = entry->next.load())
    if (entry->kind.load() != Entry::kFree && entry->path.get() == path.native()) Free(*entry);
}

void RemoveOwnFiles(bool madeFolders) {
  OwnFiles* files = shared.load(std::memory_order_acquire);
  if (!files) return;
  const auto each = [files](auto&& act) {
    for (Entry* entry = files->head.load(std::memory_order_acquire); entry;
         entry = entry->next.load(std::memory_order_acquire)) {
      const unsigned version = entry->version.load(std::memory_order_acquire);
      const int kind = entry->kind.load(std::memory_order_acquire);
      if (version % 2 != 0 || kind == Entry::kFree) continue;
      char path[4096];
      const std::size_t size = std::min(entry->capacity, sizeof path);
      std::memcpy(path, entry->path.get(), size);
      path[size - 1] = '\0';
      std::atomic_thread_fence(std::memory_order_acquire);
      if (entry->version.load(std::memory_order_relaxed) == version)
        act(static_cast<OwnKind>(kind), path);
    }
  };
  each([](OwnKind kind, const char* path) {
    if (kind == OwnKind::kFile && IsOwnName(path)) unlink(path);
    if (kind == OwnKind::kFolder && IsOwnName(path)) RemoveTree(AT_FDCWD, path, 0);
    if (kind == OwnKind::kOutputFolder) RemoveOwnLeftovers(path);
  });
  // A folder inside another goes first; the list's order need not be the making's.
  for (int pass = 0; madeFolders && pass < 8; ++pass) {
    bool removed = false;
    each([&](OwnKind kind, const char* path) {
      if (kind == OwnKind::kMadeFolder && rmdir(path) == 0) removed = true;
    });
    if (!removed) break;
  }
}

namespace {

std::error_code MakeEach(const Path& folder) {
  std::error_code error;
  if (folder.empty() || fs::is_directory(folder, error)) return {};
  if (const Path above = folder.parent_path(); above != folder)
    if (const std::error_code failed = MakeEach(above)) return failed;
  if (mkdir(folder.c_str(), 0777) == 0) {
    NoteOwnFile(folder, OwnKind::kMadeFolder);
    return {};
  }
  if (errno == EEXIST && fs::is_directory(folder, error)) return {};
  return {errno, std::generic_category()};
}

}  // namespace

std::error_code MakeFolders(const Path& folder) {
  if (const std::error_code error = MakeEach(folder)) return error;
  NoteOutputFolder(folder);
  return {};
}

void NoteOutputFolder(const Path& folder) {
  const Path path = folder.empty() ? Path(".") : folder;
  {
    OwnFiles& files = Shared();
    const std::scoped_lock hold(files.changing);
    for (Entry* entry = files.head.load(); entry; entry = entry->next.load())
      if (entry->kind.load() == static_cast<int>(OwnKind::kOutputFolder) &&
          entry->path.get() == path.native())
        return;
  }
  NoteOwnFile(path, OwnKind::kOutputFolder);
}

long OwnerProcess() {
  // Taken once it is known; not while it is not, since a fork may yet set it.
  static std::atomic<long> run = 0;
  if (const long known = run.load(std::memory_order_relaxed); known > 0) return known;
  if (const char* text = std::getenv(kRunProcessVariable)) {
    long number = 0;
    const auto [end, failure] = std::from_chars(text, text + std::strlen(text), number);
    if (failure == std::errc() && *end == '\0' && number > 0) {
      run = number;
      return number;
    }
  }
  return getpid();
}

bool HasEnded(long pid, double changed) {
  if (pid <= 0 || pid == getpid() || pid == OwnerProcess()) return false;
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  // A process that has ended but that no parent has waited for yet, as a batch's worker that
  // ended with its parent, whose new parent may never wait for it.
  if (IsZombie(pid)) return true;
  // The start is known to a hundredth of a second after a boot time in whole seconds.
  const std::optional<double> started = StartOf(pid);
  return started && *started > changed + 1;
}

void RemoveLeftoversOnce(const Path& folder) {
  static std::mutex lock;
  // Destroyed with the library that holds it, which a host may load and close many times.
  static std::set<Path> swept;
  if (const std::scoped_lock hold(lock); !swept.insert(folder).second) return;
  NoteOutputFolder(folder);
  // The names are taken as the system lists them: an output folder may hold thousands of files,
  // and a path made for each costs thousands of instructions a file.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  if (!listing) return;
  const int at = dirfd(listing.get());
  // A reservation whose owner cannot be read is taken for one that its owner had not yet filled
  // for this long.
  constexpr double kUnfilledSeconds = 60;
  constexpr std::string_view kReserved = "reserved-";
  const double now = static_cast<double>(time(nullptr));
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kOwnPrefix)) continue;
    struct stat status;
    if (fstatat(at, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::string_view rest = name.substr(kOwnPrefix.size());
    if (rest.starts_with(kReserved)) {
      if (!S_ISREG(status.st_mode)) continue;
      const std::optional<long> owner = OwnerOf(at, entry->d_name);
      // What holds more than a number is nobody's reservation: it is left alone.
      if (owner ? HasEnded(*owner, ChangedAt(status))
                : status.st_size == 0 && now - ChangedAt(status) > kUnfilledSeconds)
        unlinkat(at, entry->d_name, 0);
      continue;
    }
    long owner = 0;
    const auto [next, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), owner);
    if (failure != std::errc() || next == rest.data() + rest.size() || *next != '-' ||
        !HasEnded(owner, ChangedAt(status)))
      continue;
    if (S_ISREG(status.st_mode)) {
      unlinkat(at, entry->d_name, 0);
    } else if (S_ISDIR(status.st_mode) && status.st_uid == geteuid()) {
      std::error_code ignored;
      fs::remove_all(folder / entry->d_name, ignored);
    }
  }
}

bool BeginsAsOwnName(std::string_view name) {
  return EqualsIgnoringCase(name.substr(0, std::min(name.size(), kOwnPrefix.size())), kOwnPrefix);
}

std::string OutsideOwnName(std::string_view name) {
  return BeginsAsOwnName(name) ? "_" + std::string(name) : std::string(name);
}

}  // namespace quilmora::os
