// file.cpp: opens a V5 file and ties each container to its bytes.
#include "model-v5/container/file.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>

#include "common/text.h"
#include "os/files.h"

namespace quilmora::v5 {
namespace {

bool HasName(std::string_view stored, std::string_view name) {
  if (stored == name) return true;
  // The cast matters where `char` is signed: a byte of 0x80 or more would otherwise be negative
  // and pass for a control character. So "_CATIA1" matches "CATIA1", but "XCATIA1" does not.
  const bool marked = !stored.empty() && (std::uint8_t(stored[0]) < ' ' || stored[0] == '_');
  return marked && stored.substr(1) == name;
}

// Of several streams with one of these names, the last is the document's own.
const C5FileDirectoryRow* FindLastStream(const C5FileDirectory& directory, std::string_view name) {
  const auto& rows = directory.rows;
  // The name must match exactly here, with no allowance for a marker. The pointer returned is into
  // `directory.rows` and is good only while those rows stay in place.
  const auto row = std::ranges::find(rows.rbegin(), rows.rend(), name, &C5FileDirectoryRow::name);
  return row == rows.rend() ? nullptr : &*row;
}

// A short identifier is padded with zeros, a long one is cut to size, and a missing one comes out
// as all zeros.
ContainerId IdentifierOf(const C5IndexRow& row) {
  const ByteView id = C5FileFindDataField(row, data_field::kIdentifier).value_or(ByteView());
  ContainerId result{};
  std::copy_n(id.begin(), std::min(id.size(), result.size()), result.begin());
  return result;
}

}  // namespace

C5StreamBytes::C5StreamBytes(Bytes copy) {
  auto kept = std::make_shared<const Bytes>(std::move(copy));
  // The view is taken from the shared buffer, not from the parameter, and before `kept` is moved
  // away. Copies of this object then share that one buffer.
  view_ = *kept;
  keep_ = std::move(kept);
}

// `keep_` has forgotten its type, so `file_` holds the same file as a plain pointer for Release.
// `file` is copied, not moved, into `keep_`: members are set in order, and a moved pointer would
// leave `file_` null.
C5StreamBytes::C5StreamBytes(std::shared_ptr<const os::MappedFile> file, ByteView view)
    : keep_(file), file_(file.get()), view_(view) {}

C5StreamBytes::C5StreamBytes(std::shared_ptr<const Bytes> bytes, ByteView view)
    : keep_(std::move(bytes)), view_(view) {}

C5StreamBytes C5StreamBytes::Part(ByteView part) const {
  // Copying the whole object shares its ownership, so the part may outlive the object it came
  // from.
  C5StreamBytes result = *this;
  result.view_ = part;
  return result;
}

void C5StreamBytes::Release(ByteView part) const {
  if (file_ != nullptr) file_->Release(part);
}

std::vector<ContainerId> C5FileReadContainerIds(const os::Path& path) {
  os::InputFile file;
  Bytes head;
  // Open and Read give a true value on failure, so the first one that fails ends the reading.
  if (file.Open(path) || file.Read(0, kFileHeadSize, head) || !C5FileHasIdentityMagic(head))
    return {};
  const auto read = [&file](C5FileExtent extent) {
    Bytes bytes;
    return file.Read(extent.offset, extent.length, bytes) ? Bytes() : bytes;
  };
  // The directory code brings its own buffer, with room for the extent. A short read is reported
  // by comparing sizes.
  const auto copy = [&read](C5FileExtent extent, std::uint8_t* into) {
    const Bytes bytes = read(extent);
    std::ranges::copy(bytes, into);
    return bytes.size() == extent.length;
  };
  C5FileDirectory directory;
  // Anything but kOk gives no identifiers, and that includes a scene graph, which C5File::Open
  // does accept.
  if (C5FileReadDirectory(head, file.GetSize(), read, directory) != file_status::kOk) return {};
  const auto stream = [&](std::string_view name) {
    Bytes bytes;
    const C5FileDirectoryRow* row = FindLastStream(directory, name);
    if (row == nullptr || !IsUsable(C5FileReadStream(file.GetSize(), copy, *row, bytes)))
      return Bytes();
    return bytes;
  };

  // The streams are held in variables because index rows may view bytes of "Data", which must
  // outlive the loop below.
  const Bytes gesToler = stream("GesToler"), indexe = stream("Indexe"), data = stream("Data");
  std::vector<ContainerId> ids;
  for (const C5IndexRow& row : C5FileLoadIndexStreams(gesToler, indexe, data))
    if (row.kind == kContainerRowKind) ids.push_back(IdentifierOf(row));
  return ids;
}

int C5File::Open(const os::Path& path) {
  auto mapped = std::make_shared<os::MappedFile>();
  const std::error_code error = mapped->Open(path);
  // After an error this call still runs, with no bytes, to clear whatever an earlier opening left.
  // Its "is empty" message is then replaced by the real cause.
  const int status = Open(Bytes(), error ? nullptr : std::move(mapped));
  // The path is set after the inner Open, which resets the whole object and would wipe it.
  path_ = path;
  return error ? Fail(file_status::kUnreadable, "cannot be read: " + error.message()) : status;
}

int C5File::Open(Bytes bytes) { return Open(std::move(bytes), nullptr); }

int C5File::Open(Bytes bytes, std::shared_ptr<const os::MappedFile> mapped) {
  *this = C5File();
  if (mapped != nullptr) {
    mapped_ = std::move(mapped);
    bytes_ = mapped_->GetBytes();
  } else {
    // The bytes live behind a shared pointer, so `bytes_` stays valid when this object is moved,
    // and views handed out can keep them alive.
    owned_ = std::make_shared<const Bytes>(std::move(bytes));
    bytes_ = *owned_;
  }
  const int status = C5FileReadDirectory(bytes_, directory_);
  // The plainest cause is reported first: an empty or foreign file would also fail as a damaged
  // directory, which would tell the user less.
  if (bytes_.empty()) return Fail(status, "is empty");
  // Failures are negative, and `min` makes sure that one is returned even if the directory seemed
  // readable.
  if (!C5FileHasMagic(bytes_))
    return Fail(std::min(status, file_status::kUnreadable), "is not a CATIA V5 document");
  if (status < 0) return Fail(status, "is cut short or damaged: its directory cannot be read");
  // A scene graph is returned as it is, without an index, so its list of containers stays empty.
  if (status == file_status::kSceneGraph) return status;

  if (!LoadIndex()) return Fail(file_status::kUnreadable, "is damaged: it has no index");
  // The order is fixed: the list is built from the index rows, and the mapping then ties the
  // finished list to streams.
  BuildContainerList();
  MapContainers();
  return file_status::kOk;
}

int C5File::Fail(int status, std::string error) {
  error_ = std::move(error);
  return status;
}

bool C5File::LoadIndex() {
  const auto last = [this](std::string_view name) { return FindLastStream(directory_, name); };
  const auto *gesTolerRow = last("GesToler"), *indexeRow = last("Indexe"), *dataRow = last("Data");
  if (gesTolerRow == nullptr || indexeRow == nullptr || dataRow == nullptr) return false;

  const Bytes gesToler = ReadStream(gesTolerRow);
  byteOrder_ = C5FileIndexByteOrder(gesToler);
  // "Data" is kept as a member because the containers' `inlineData` points into it.
  data_ = ReadStream(dataRow);
  indexRows_ = C5FileLoadIndexStreams(gesToler, ReadStream(indexeRow), data_);
  return true;
}

void C5File::BuildContainerList() {
  // Containers keep the order of the index rows, on which the binary search in GetLinkedContainers
  // depends.
  for (std::size_t i = 0; i < indexRows_.size(); ++i) {
    if (indexRows_[i].kind != kContainerRowKind) continue;
    const auto field = [&](int id) {
      return C5FileFindDataField(indexRows_[i], id).value_or(ByteView());
    };
    C5ContainerEntry& entry = containers_.emplace_back();
    entry.name = BeforeNul(AsText(field(data_field::kName)));
    entry.id = IdentifierOf(indexRows_[i]);
    entry.indexRow = i;
    entry.inlineData = field(data_field::kInlineData);
    // This size holds for inline containers; MapContainers replaces it where a stream is found.
    entry.size = entry.inlineData.size();
  }
}

// A container kept outside "Data" is a storage named by its identifier, with a "Cont_" stream.
void C5File::MapContainers() {
  constexpr std::string_view kDataPrefix = "Cont_";
  std::unordered_map<std::string, C5ContainerEntry*> byIdentifier;
  // Pointers to the entries are safe to take because the list no longer grows. If two containers
  // share an identifier, `try_emplace` keeps the first.
  for (C5ContainerEntry& entry : containers_)
    byIdentifier.try_emplace(C5FileFormatId(entry.id), &entry);

  for (std::size_t i = 0; i < directory_.rows.size(); ++i) {
    const C5FileDirectoryRow& row = directory_.rows[i];
    if (row.name.starts_with(kDataPrefix)) {
      const auto found = byIdentifier.find(row.name.substr(kDataPrefix.size()));
      if (found == byIdentifier.end()) continue;
      // From here on the stream takes precedence over any inline bytes. If several streams name
      // one container, the last one wins.
      found->second->dataRow = i;
      found->second->size = row.size;
      // What fits is read; the extent that runs past the size is not.
      if (C5FileStreamOverruns(row)) {
        const std::string& name = found->second->name;
        problems_.push_back(fmt::format("the stream of its container {} runs past its size",
                                        name.empty() ? row.name : name));
      }
    } else if (row.size > 0 && byIdentifier.contains(row.name) &&
               !C5FileReadNameTable(ReadStream(&row))) {
      // Nothing reads these tables; the container is found by its "Cont_" stream all the same.
      const std::string& name = byIdentifier[row.name]->name;
      problems_.push_back(fmt::format("the name table of its container {} is damaged",
                                      name.empty() ? row.name : name));
    }
  }
}

const C5FileDirectoryRow* C5File::FindStream(std::string_view name) const {
  // Directory order alone decides: a marked name that comes earlier is preferred to an exact one
  // that comes later.
  for (const C5FileDirectoryRow& row : directory_.rows)
    if (HasName(row.name, name)) return &row;
  return nullptr;
}

Bytes C5File::ReadStream(const C5FileDirectoryRow* row, std::size_t limit) const {
  // A copy of a large stream lets the file's pages go; a small one shares them with others.
  constexpr std::size_t kLargeStream = 1 << 20;
  Bytes stream;
  if (row == nullptr || !IsUsable(C5FileReadStream(bytes_, *row, stream, limit))) return {};
  // The size tested is that of the bytes read, so a short look at a huge stream, through a small
  // `limit`, releases nothing. Releasing affects speed only, as the pages are read again on
  // demand.
  if (mapped_ != nullptr && stream.size() >= kLargeStream)
    for (const auto [offset, length] : row->extents)
      mapped_->Release(bytes_.subspan(offset, length));
  return stream;
}

C5StreamBytes C5File::ViewStream(const C5FileDirectoryRow* row) const {
  if (row == nullptr) return {};
  const std::optional<C5FileExtent> run = C5FileStreamRun(bytes_.size(), *row);
  // A stream with no single run is copied together instead, so callers need not tell the two cases
  // apart.
  if (!run) return C5StreamBytes(ReadStream(row));
  const ByteView view = bytes_.subspan(run->offset, run->length);
  return mapped_ != nullptr ? C5StreamBytes(mapped_, view) : C5StreamBytes(owned_, view);
}

const C5FileDirectoryRow* C5File::FindPropertySets() const {
  const auto table = C5FileReadNameTable(ReadStream("CATIA1"));
  if (!table) return nullptr;
  for (const C5NameEntry& entry : *table) {
    // Numbers in the table start at 2 for the first row, so 5 means row 3. For 0 or 1 the unsigned
    // subtraction wraps to a huge value, which the bounds test below turns away.
    const std::size_t row = std::size_t{entry.number} - 2;
    if (HasName(entry.name, "CATPropertySets") && row < directory_.rows.size())
      return &directory_.rows[row];
  }
  return nullptr;
}

const C5ContainerEntry* C5File::FindContainer(std::string_view name) const {
  for (const C5ContainerEntry& entry : containers_)
    if (entry.name == name && entry.size > 0) return &entry;
  return nullptr;
}

Bytes C5File::ReadContainer(const C5ContainerEntry* entry, std::size_t limit) const {
  if (entry == nullptr) return {};
  if (entry->dataRow) return ReadStream(&directory_.rows[*entry->dataRow], limit);
  // `first` must not be asked for more than the view holds, hence the `min`; the default limit is
  // far larger than any container.
  const ByteView bytes = entry->inlineData.first(std::min(limit, entry->inlineData.size()));
  return {bytes.begin(), bytes.end()};
}

C5StreamBytes C5File::ViewContainer(const C5ContainerEntry* entry) const {
  // Inline bytes are copied because `data_` has no shared owner that could keep a view alive after
  // this file is gone. A null entry also ends here, as empty bytes.
  if (entry == nullptr || !entry->dataRow) return C5StreamBytes(ReadContainer(entry));
  return ViewStream(&directory_.rows[*entry->dataRow]);
}

C5StreamBytes C5File::ViewBytes() const {
  return mapped_ != nullptr ? C5StreamBytes(mapped_, bytes_) : C5StreamBytes(owned_, bytes_);
}

std::vector<const C5ContainerEntry*> C5File::GetLinkedContainers(
    const C5ContainerEntry& entry) const {
  const auto positionOf = [this](const C5ContainerEntry& container) {
    return indexRows_[container.indexRow].position;
  };
  std::vector<const C5ContainerEntry*> linked;
  for (const std::uint32_t link : indexRows_[entry.indexRow].list) {
    // Only the low 24 bits of a link are the position: 0x05000123 leads to 0x123.
    const std::size_t position = link & 0xFFFFFF;
    const auto found = std::ranges::lower_bound(containers_, position, {}, positionOf);
    // `lower_bound` gives the first container at or after the position, so equality must still be
    // checked. Links that lead to no container are dropped, and the rest keep the order of the
    // row's list.
    if (found != containers_.end() && positionOf(*found) == position) linked.push_back(&*found);
  }
  return linked;
}

}  // namespace quilmora::v5
