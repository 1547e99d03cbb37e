// file.h: an opened V5 file: its streams, and the containers that hold the document.
#pragma once
#include "model-v5/container/directory.h"
#include "model-v5/container/index.h"
#include "os/paths.h"

namespace quilmora::v5 {

struct C5ContainerEntry {
  std::string name;  // Such as "CATPrtCont"; a document may have several of one name.
  ContainerId id{};
  std::size_t indexRow = 0;
  std::optional<std::size_t> dataRow;  // Its stream in the directory, if it has one.
  ByteView inlineData;                 // Otherwise its bytes, within the file's "Data".
  std::size_t size = 0;
};

// Holds the whole file in memory. Views and entries live until it is opened again or destroyed;
// moving it keeps them valid.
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
  // The document's own "CATPropertySets", as its table "CATIA1" names it; or null.
  const C5FileDirectoryRow* FindPropertySets() const;

  const std::vector<C5IndexRow>& GetIndexRows() const { return indexRows_; }

  const std::vector<C5ContainerEntry>& GetContainers() const { return containers_; }
  // The first of that name that holds any bytes, or null.
  const C5ContainerEntry* FindContainer(std::string_view name) const;
  // As ReadStream.
  Bytes ReadContainer(const C5ContainerEntry* entry, std::size_t limit = SIZE_MAX) const;
  Bytes ReadContainer(std::string_view name) const { return ReadContainer(FindContainer(name)); }
  // The containers that this one's index row links to.
  std::vector<const C5ContainerEntry*> GetLinkedContainers(const C5ContainerEntry& entry) const;

 private:
  int Fail(int status, std::string error);
  bool LoadIndex();
  void BuildContainerList();
  bool MapContainers();

  os::Path path_;
  std::string error_;
  Bytes bytes_;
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
