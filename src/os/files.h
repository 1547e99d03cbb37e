// files.h: whole-file reads, writes that cannot damage an earlier file, and private folders.
#pragma once
#include <limits>
#include <span>
#include <system_error>

#include "common/bytes.h"
#include "os/paths.h"

namespace quilmora::os {

// Reads a regular file, or its first `limit` bytes. On failure `bytes` is empty.
[[nodiscard]] std::error_code ReadFile(const Path& path, Bytes& bytes,
                                       std::size_t limit = std::numeric_limits<std::size_t>::max());

// A regular file opened for reading a few parts of it, where reading it whole would cost more
// than the caller needs.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  [[nodiscard]] std::error_code Open(const Path& path);
  std::uint64_t GetSize() const { return size_; }
  // `length` bytes from `offset`, fewer only where the file ends. On failure `bytes` is empty.
  [[nodiscard]] std::error_code Read(std::uint64_t offset, std::size_t length, Bytes& bytes) const;

 private:
  friend class MappedFile;
  int file_ = -1;
  std::uint64_t size_ = 0;
};

// A regular file mapped for reading, whose pages the system reads in as they are touched and may
// take back once released. A file that another program shortens while it is mapped ends the
// process, as reading past its end would.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  [[nodiscard]] std::error_code Open(const Path& path);
  ByteView GetBytes() const { return {data_, size_}; }
  // Lets the system take back the pages that lie wholly within `part`, which must be a part of
  // GetBytes(); reading them again reads the file again. Does nothing for other bytes.
  void Release(ByteView part) const;

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Writes under a private name and renames, so `path` is either whole or as it was. A link of that
// name is replaced itself: what it points to is left as it was.
[[nodiscard]] std::error_code WriteFile(const Path& path, ByteView bytes);

// A file written a piece at a time under a private name, which takes the place of `path` only
// once it is kept: until then `path` is as it was, and a draft that is not kept leaves nothing.
class DraftFile {
 public:
  DraftFile() = default;
  DraftFile(const DraftFile&) = delete;
  DraftFile& operator=(const DraftFile&) = delete;
  ~DraftFile() { Discard(); }

  [[nodiscard]] std::error_code Open(const Path& path);
  [[nodiscard]] std::error_code Write(ByteView bytes);
  // Over what was written from `offset` on, as a header once the rest is known; the end stays.
  [[nodiscard]] std::error_code WriteAt(std::uint64_t offset, ByteView bytes);
  // Puts the draft in place of the file; the draft is closed either way. A link of that name is
  // replaced itself.
  [[nodiscard]] std::error_code Keep();
  void Discard();

 private:
  Path target_, draft_;
  int file_ = -1;
  bool named_ = false;  // The draft has a name in the folder, which must go if it is not kept.
};

// A private name in the folder of `path`, which nothing has; the first draft that a later process
// names in that folder removes it once this process has ended.
Path DraftNameBeside(const Path& path);

// Renames `from` to `to`, replacing what `to` names; a link is replaced itself.
[[nodiscard]] std::error_code Rename(const Path& from, const Path& to);

// Holds a new name in a folder while a run writes the file of that name, so that of several runs
// that want it, one gets it: beside it lies a hidden file that names the process, which a run
// after one that was killed removes. Nothing stands under the name itself until it is written.
class NameReservation {
 public:
  NameReservation() = default;
  NameReservation(const NameReservation&) = delete;
  NameReservation& operator=(const NameReservation&) = delete;
  ~NameReservation() { Release(); }

  // file_exists if `path` names something; device_or_resource_busy if another run holds it.
  [[nodiscard]] std::error_code Take(const Path& path);
  void Release();

 private:
  Path lock_;
};

// Creates `path` empty, only if nothing of that name exists, so that of several processes that
// want one name exactly one gets it; file_exists for the others. WriteFile may then replace it.
[[nodiscard]] std::error_code CreateNewFile(const Path& path);

// What would stop WriteFile, as far as can be told without touching anything.
[[nodiscard]] std::error_code CheckWritable(const Path& path);
// Whether the file is there and allows reading or writing, as asked, to this process.
[[nodiscard]] std::error_code CheckAccess(const Path& path, bool read, bool write);

// A file without a name in the system's temporary folder, which only this process reads and which
// goes when it is closed, however the process ends: room for what a run must keep a while but
// need not hold in memory.
class ScratchFile {
 public:
  ScratchFile() = default;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  [[nodiscard]] std::error_code Open();
  bool IsOpen() const { return file_ >= 0; }
  // Adds the bytes at the end, which is then `Size()` further on.
  [[nodiscard]] std::error_code Append(ByteView bytes);
  std::uint64_t Size() const { return size_; }
  // Fills `bytes` from `offset`; an error if the file ends before.
  [[nodiscard]] std::error_code Read(std::uint64_t offset, std::span<std::uint8_t> bytes) const;

 private:
  int file_ = -1;
  std::uint64_t size_ = 0;
};

// A new folder that only this user can enter, removed with all it holds.
class TemporaryFolder {
 public:
  // Inside `parent`, or the system's temporary folder; `hidden` where it lies among the user's
  // files. Throws std::system_error.
  explicit TemporaryFolder(const Path& parent = {}, bool hidden = false);
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const Path& GetPath() const { return path_; }
  Path operator/(const Path& name) const { return path_ / name; }

 private:
  Path path_;
};

}  // namespace quilmora::os
