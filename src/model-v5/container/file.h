// file.h: an opened V5 file: its streams, and the containers that hold the document.
#pragma once
#include "model-v5/container/directory.h"
#include "model-v5/container/index.h"
#include "os/files.h"

#include <memory>

namespace quilmora::v5 {

// A stream's bytes: a view of the file where they lie in one run of it, otherwise a copy. Either
// lives as long as this does, whatever becomes of the file.
class C5StreamBytes {
 public:
  C5StreamBytes() = default;
  explicit C5StreamBytes(Bytes copy);
  C5StreamBytes(std::shared_ptr<const os::MappedFile> file, ByteView view);
  C5StreamBytes(std::shared_ptr<const Bytes> bytes, ByteView view);

  ByteView View() const { return view_; }
  bool IsEmpty() const { return view_.empty(); }
  // `part` lies within View(), and is kept alive as this is.
  C5StreamBytes Part(ByteView part) const;
  // Lets the system take back the file's pages under `part` of View(); reading them again reads
  // the file again. Does nothing for a copy.
  void Release(ByteView part) const;

 private:
  std::shared_ptr<const void> keep_;
  const os::MappedFile* file_ = nullptr;
  ByteView view_;
};

struct C5ContainerEntry {
  std::string name;  // Such as "CATPrtCont"; a document may have several of one name.
  ContainerId id{};
  std::size_t indexRow = 0;
  std::optional<std::size_t> dataRow;  // Its stream in the directory, if it has one.
  ByteView inlineData;                 // Otherwise its bytes, within the file's "Data".
  std::size_t size = 0;
};

// Maps the file, or holds the bytes that it is given. Views and entries live until it is opened
// again or destroyed; moving it keeps them valid.
class C5File {
 public:
  C5File() = default;
  C5File(C5File&&) = default;
  C5File& operator=(C5File&&) = default;

  // Both return a file_status. After a failure, whatever was read before it stays available.
  [[nodiscard]] int Open(const os::Path& path);
  [[nodiscard]] int Open(Bytes bytes);
  // Why opening failed, in words for the user.
  const std::string& GetError() const { return error_; }
  // Damage that did not stop the opening, in words for the user.
  const std::vector<std::string>& GetProblems() const { return problems_; }

  const os::Path& GetPath() const { return path_; }
  ByteView GetBytes() const { return bytes_; }
  // Of the bookkeeping streams; each container states its own.
  ByteOrder GetByteOrder() const { return byteOrder_; }

  const std::vector<C5FileDirectoryRow>& GetStreams() const { return directory_.rows; }
  // The first of that name, not counting the control character or '_' before some names.
  const C5FileDirectoryRow* FindStream(std::string_view name) const;
  // The first `limit` bytes; empty if the stream is damaged or there is none.
  Bytes ReadStream(const C5FileDirectoryRow* row, std::size_t limit = SIZE_MAX) const;
  Bytes ReadStream(std::string_view name) const { return ReadStream(FindStream(name)); }
  // The whole stream, in place where it lies in one run; empty if it is damaged or there is none.
  C5StreamBytes ViewStream(const C5FileDirectoryRow* row) const;
  // The document's own "CATPropertySets", as its table "CATIA1" names it; or null.
  const C5FileDirectoryRow* FindPropertySets() const;

  const std::vector<C5IndexRow>& GetIndexRows() const { return indexRows_; }

  const std::vector<C5ContainerEntry>& GetContainers() const { return containers_; }
  // The first of that name that holds any bytes, or null.
  const C5ContainerEntry* FindContainer(std::string_view name) const;
  // As ReadStream.
  Bytes ReadContainer(const C5ContainerEntry* entry, std::size_t limit = SIZE_MAX) const;
  Bytes ReadContainer(std::string_view name) const { return ReadContainer(FindContainer(name)); }
  // As ViewStream.
  C5StreamBytes ViewContainer(const C5ContainerEntry* entry) const;
  // The whole file.
  C5StreamBytes ViewBytes() const;
  // The containers that this one's index row links to.
  std::vector<const C5ContainerEntry*> GetLinkedContainers(const C5ContainerEntry& entry) const;

 private:
  int Open(Bytes bytes, std::shared_ptr<const os::MappedFile> mapped);
  int Fail(int status, std::string error);
  bool LoadIndex();
  void BuildContainerList();
  void MapContainers();

  os::Path path_;
  std::string error_;
  std::vector<std::string> problems_;
  // One of these holds the bytes.
  std::shared_ptr<const os::MappedFile> mapped_;
  std::shared_ptr<const Bytes> owned_;
  ByteView bytes_;
  C5FileDirectory directory_;
  ByteOrder byteOrder_ = ByteOrder::kLittle;
  Bytes data_;
  std::vector<C5IndexRow> indexRows_;
  std::vector<C5ContainerEntry> containers_;
};

// The identifiers of a file's containers, read from its directory and bookkeeping streams alone,
// so that checking a large file costs little. Empty if it is no sound V5 document.
std::vector<ContainerId> C5FileReadContainerIds(const os::Path& path);

}  // namespace quilmora::v5
