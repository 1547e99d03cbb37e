// files.cpp: file access over POSIX descriptors, which report every error.
#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <utility>

#include "os/clock.h"
#include "os/own_files.h"

namespace quilmora::os {
namespace {

namespace fs = std::filesystem;

std::error_code LastError() { return {errno, std::generic_category()}; }

Path FolderOf(const Path& path) { return path.has_parent_path() ? path.parent_path() : "."; }

// Puts a draft's data on the disk before its name goes there. A journalling file system records
// the rename only after the blocks that the data went to, and flushes the disk's cache before it
// records anything, so a crash leaves the old file or the whole new one. Waiting for that flush as
// well (fdatasync) would only add that the new file outlives a crash at once, for 0.6 to 3 ms an
// output. Other file systems, network ones among them, still wait for it.
std::error_code WriteBack(int file) {
  struct statfs system;
  if (fstatfs(file, &system) != 0) return LastError();
  switch (system.f_type) {
    case EXT4_SUPER_MAGIC:  // ext3 too, and ext2, which has no journal and is checked after a crash
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
      if (sync_file_range(file, 0, 0,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) == 0)
        return {};
      return LastError();
    default:
      return fdatasync(file) == 0 ? std::error_code() : LastError();
  }
}

std::error_code RequireRegular(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return {};
  return make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory
                                                 : std::errc::operation_not_supported);
}

std::error_code WriteAll(int file, ByteView bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(file, bytes.data(), bytes.size());
    if (count < 0 && errno != EINTR) return LastError();
    if (count > 0) bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  return {};
}

std::error_code WriteAllAt(int file, ByteView bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t count = pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0 && errno != EINTR) return LastError();
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      offset += static_cast<std::uint64_t>(count);
    }
  }
  return {};
}

}  // namespace

std::error_code ReadFile(const Path& path, Bytes& bytes, std::size_t limit) {
  bytes.clear();
  InputFile file;
  if (const std::error_code error = file.Open(path)) return error;
  return file.Read(0, limit, bytes);
}

InputFile::~InputFile() {
  if (file_ >= 0) close(file_);
}

std::error_code InputFile::Open(const Path& path) {
  if (file_ >= 0) close(file_);
  // Without O_NONBLOCK, a document that links to a pipe would hang here.
  file_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file_ < 0) return LastError();
  struct stat status;
  if (fstat(file_, &status) != 0) return LastError();
  size_ = static_cast<std::uint64_t>(status.st_size);
  return RequireRegular(status);
}

std::error_code InputFile::Read(std::uint64_t offset, std::size_t length, Bytes& bytes) const {
  bytes.clear();
  if (file_ < 0) return make_error_code(std::errc::bad_file_descriptor);
  Bytes content(offset < size_ ? std::min<std::uint64_t>(length, size_ - offset) : 0);
  std::size_t size = 0;
  while (size < content.size()) {
    const ssize_t count = pread(file_, content.data() + size, content.size() - size,
                                static_cast<off_t>(offset + size));
    if (count == 0) break;
    if (count < 0 && errno != EINTR) return LastError();
    if (count > 0) size += static_cast<std::size_t>(count);
  }
  content.resize(size);
  bytes = std::move(content);
  return {};
}

MappedFile::~MappedFile() {
  if (size_ > 0) munmap(const_cast<std::uint8_t*>(data_), size_);
}

std::error_code MappedFile::Open(const Path& path) {
  if (size_ > 0) munmap(const_cast<std::uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  InputFile file;
  if (const std::error_code error = file.Open(path)) return error;
  if (file.GetSize() == 0) return {};
  if (file.GetSize() > std::numeric_limits<std::size_t>::max())
    return make_error_code(std::errc::file_too_large);
  const auto size = static_cast<std::size_t>(file.GetSize());
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.file_, 0);
  if (data == MAP_FAILED) return LastError();
  data_ = static_cast<const std::uint8_t*>(data);
  size_ = size;
  return {};
}

void MappedFile::Release(ByteView part) const {
  if (part.empty() || part.data() < data_ || part.data() + part.size() > data_ + size_) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<std::uintptr_t>(part.data()) + page - 1) / page * page;
  const auto to = reinterpret_cast<std::uintptr_t>(part.data() + part.size()) / page * page;
  if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

std::error_code CreateNewFile(const Path& path) {
  RemoveLeftoversOnce(FolderOf(path));
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file < 0) return LastError();
  close(file);
  return {};
}

Path DraftNameBeside(const Path& path) {
  const Path folder = FolderOf(path);
  RemoveLeftoversOnce(folder);
  // Drafts are named ".quilmora-PID-RANDOM", so that a later run can tell whose they are.
  Path draft = folder / fmt::format("{}{}-{:016x}", kOwnPrefix, OwnerProcess(), RandomWord());
  NoteOwnFile(draft, OwnKind::kFile);
  return draft;
}

std::error_code Rename(const Path& from, const Path& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return LastError();
  ForgetOwnFile(from);
  return {};
}

std::error_code CheckWritable(const Path& path) {
  if (!path.has_filename()) return make_error_code(std::errc::invalid_argument);
  // A link is replaced, so only the folder's permissions matter for it.
  if (struct stat status; lstat(path.c_str(), &status) == 0) {
    if (!S_ISLNK(status.st_mode)) {
      if (const std::error_code error = RequireRegular(status)) return error;
      if (access(path.c_str(), W_OK) != 0) return LastError();
    }
  } else if (errno != ENOENT) {
    return LastError();
  }
  return access(FolderOf(path).c_str(), W_OK | X_OK) == 0 ? std::error_code() : LastError();
}

std::error_code CheckAccess(const Path& path, bool read, bool write) {
  const int mode = (read ? R_OK : 0) | (write ? W_OK : 0);
  return access(path.c_str(), mode == 0 ? F_OK : mode) == 0 ? std::error_code() : LastError();
}

std::error_code WriteFile(const Path& path, ByteView bytes) {
  DraftFile draft;
  if (const std::error_code error = draft.Open(path)) return error;
  if (const std::error_code error = draft.Write(bytes)) return error;
  return draft.Keep();
}

std::error_code DraftFile::Open(const Path& path) {
  Discard();
  if (const std::error_code error = CheckWritable(path)) return error;
  target_ = path;
  const Path folder = FolderOf(target_);
  draft_ = DraftNameBeside(target_);
  // An unnamed file dies with a process that is killed while writing it, and so leaves nothing
  // behind; it is named only once it is whole. Some file systems cannot make one.
  named_ = false;
  file_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    file_ = open(draft_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    named_ = file_ >= 0;
  }
  if (file_ < 0) return LastError();
  // The new file is no more open to others than the one it replaces.
  if (struct stat old; lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    fchmod(file_, old.st_mode & 0777);
  return {};
}

std::error_code DraftFile::Write(ByteView bytes) {
  if (file_ < 0) return make_error_code(std::errc::bad_file_descriptor);
  return WriteAll(file_, bytes);
}

std::error_code DraftFile::WriteAt(std::uint64_t offset, ByteView bytes) {
  if (file_ < 0) return make_error_code(std::errc::bad_file_descriptor);
  return WriteAllAt(file_, bytes, offset);
}

std::error_code DraftFile::Keep() {
  if (file_ < 0) return make_error_code(std::errc::bad_file_descriptor);
  // Once the data are on disk, replacing the old file is quick: a process killed meanwhile rarely
  // leaves its named draft behind, and a crash cannot leave an empty file.
  std::error_code error = WriteBack(file_);
  if (!error && !named_) {
    const std::string self = fmt::format("/proc/self/fd/{}", file_);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, draft_.c_str(), AT_SYMLINK_FOLLOW) == 0)
      named_ = true;
    else
      error = LastError();
  }
  if (close(std::exchange(file_, -1)) != 0 && !error) error = LastError();
  if (!error) error = Rename(draft_, target_);
  if (!error) named_ = false;
  Discard();
  return error;
}

void DraftFile::Discard() {
  if (file_ >= 0) close(std::exchange(file_, -1));
  if (std::exchange(named_, false)) unlink(draft_.c_str());
  if (!draft_.empty()) ForgetOwnFile(std::exchange(draft_, {}));
}

namespace {

// Puts `owner` under the name `lock` in `folder`, only if nothing has that name. The file is
// filled before it is named: one made empty and filled afterwards would, in a process that ends
// in between (a file size limit kills one that does not ignore it), be left as nobody's
// reservation, which no sweep of its run could tell for its own.
std::error_code PlaceReservation(const Path& folder, const Path& lock, std::string_view owner) {
  int file = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (file >= 0) {
    std::error_code error = WriteAll(file, AsBytes(owner));
    const std::string self = fmt::format("/proc/self/fd/{}", file);
    // A link never replaces what has the name already.
    if (!error && linkat(AT_FDCWD, self.c_str(), AT_FDCWD, lock.c_str(), AT_SYMLINK_FOLLOW) != 0)
      error = LastError();
    close(file);
    return error;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR) return LastError();
  // A file system that cannot make one unnamed: a draft of this run's, linked once it is whole.
  const Path draft = DraftNameBeside(lock);
  file = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (file < 0) {
    const std::error_code failure = LastError();
    ForgetOwnFile(draft);
    return failure;
  }
  std::error_code error = WriteAll(file, AsBytes(owner));
  if (close(file) != 0 && !error) error = LastError();
  if (!error && link(draft.c_str(), lock.c_str()) != 0) error = LastError();
  unlink(draft.c_str());
  ForgetOwnFile(draft);
  return error;
}

}  // namespace

std::error_code NameReservation::Take(const Path& path) {
  Release();
  const Path folder = FolderOf(path);
  RemoveLeftoversOnce(folder);
  const Path lock = folder / fmt::format("{}reserved-{}", kOwnPrefix, path.filename().native());
  const std::string owner = std::to_string(OwnerProcess());
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Noted before it is made, so that a signal in between leaves nothing either.
    NoteOwnFile(lock, OwnKind::kFile);
    const std::error_code failure = PlaceReservation(folder, lock, owner);
    if (!failure) {
      lock_ = lock;
      // Taken: the name is new only if nothing has it yet.
      if (struct stat status; lstat(path.c_str(), &status) == 0)
        return Release(), make_error_code(std::errc::file_exists);
      return {};
    }
    ForgetOwnFile(lock);
    if (failure != std::errc::file_exists) return failure;
    // A process that ended while it held the name leaves its reservation, which is no longer one.
    Bytes text;
    long owner = 0;
    struct stat status;
    if (lstat(lock.c_str(), &status) != 0 || ReadFile(lock, text))
      return make_error_code(std::errc::device_or_resource_busy);
    const char* begin = reinterpret_cast<const char*>(text.data());
    std::from_chars(begin, begin + text.size(), owner);
    if (!HasEnded(owner, static_cast<double>(status.st_ctim.tv_sec) +
                             static_cast<double>(status.st_ctim.tv_nsec) * 1e-9))
      return make_error_code(std::errc::device_or_resource_busy);
    unlink(lock.c_str());
  }
  return make_error_code(std::errc::device_or_resource_busy);
}

void NameReservation::Release() {
  if (lock_.empty()) return;
  unlink(lock_.c_str());
  ForgetOwnFile(std::exchange(lock_, {}));
}

namespace {

// Private folders are named "quilmora-PID-RANDOM", so that a later run can tell whose they are.
constexpr std::string_view kFolderPrefix = "quilmora-";

// A run that was killed leaves its private folder, with copies of the user's parts in it. The next
// run removes those of this user whose process has ended; hidden ones, among the user's files,
// go as the other leftovers there do.
void RemoveDeadFolders(const Path& parent) {
  std::error_code error;
  for (fs::directory_iterator entry(parent, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename();
    if (!name.starts_with(kFolderPrefix)) continue;
    long owner = 0;
    const char* digits = name.data() + kFolderPrefix.size();
    const auto [next, failure] = std::from_chars(digits, name.data() + name.size(), owner);
    struct stat status;
    if (failure != std::errc() || *next != '-' || owner <= 0 ||
        lstat(entry->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid())
      continue;
    std::error_code ignored;
    if (HasEnded(owner, static_cast<double>(status.st_ctim.tv_sec)))
      fs::remove_all(entry->path(), ignored);
  }
}

}  // namespace

TemporaryFolder::TemporaryFolder(const Path& parent, bool hidden) {
  const Path folder = parent.empty() ? fs::temp_directory_path() : parent;
  if (hidden)
    RemoveLeftoversOnce(folder);
  else
    RemoveDeadFolders(folder);
  std::string name =
      folder / fmt::format("{}{}{}-XXXXXX", hidden ? "." : "", kFolderPrefix, OwnerProcess());
  if (mkdtemp(name.data()) == nullptr) throw std::system_error(LastError(), name);
  path_ = fs::absolute(name);
  NoteOwnFile(path_, OwnKind::kFolder);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  ForgetOwnFile(path_);
}

ScratchFile::~ScratchFile() {
  if (file_ >= 0) close(file_);
}

std::error_code ScratchFile::Open() {
  std::error_code error;
  const Path folder = std::filesystem::temp_directory_path(error);
  if (error) return error;
  file_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (file_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
    // A file system that cannot make one unnamed: a private name, gone as soon as it is open.
    std::string name = (folder / "quilmora-XXXXXX").native();
    file_ = mkostemp(name.data(), O_CLOEXEC);
    if (file_ >= 0) unlink(name.c_str());
  }
  if (file_ < 0) return LastError();
  size_ = 0;
  return {};
}

std::error_code ScratchFile::Append(ByteView bytes) {
  if (file_ < 0) return make_error_code(std::errc::bad_file_descriptor);
  // At the end that was counted, so that what a failure wrote in part is written over.
  if (const std::error_code error = WriteAllAt(file_, bytes, size_)) return error;
  size_ += bytes.size();
  return {};
}

std::error_code ScratchFile::Read(std::uint64_t offset, std::span<std::uint8_t> bytes) const {
  if (file_ < 0) return make_error_code(std::errc::bad_file_descriptor);
  while (!bytes.empty()) {
    const ssize_t count = pread(file_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count == 0) return make_error_code(std::errc::io_error);
    if (count < 0 && errno != EINTR) return LastError();
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      offset += static_cast<std::uint64_t>(count);
    }
  }
  return {};
}

}  // namespace quilmora::os
