// manager.cpp: serialises the opening of documents and keeps their exceptions in.
#include "model-v5/documents/manager.h"

#include "model-v5/container/file_access.h"

#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/material/material_document.h"
#include "model-v5/product/product.h"

namespace quilmora::v5 {
namespace {

// Fits as the `failed` handler of Caught and Guarded: the exception's text becomes the error,
// beside kException and a null document.
template <class Document>
Opened<Document> NotOpened(std::string error) {
  return {manager_status::kException, nullptr, std::move(error)};
}

// What `read` finds in the file; nothing when it is no V5 file.
template <class Read>
auto ReadFrom(std::string_view path, Read read) -> decltype(read(C5File())) {
  C5File file;
  const std::optional<os::Path> found = os::FindExisting(path);
  // A missing file or a negative result from Open gives a value-initialised result: an empty
  // Bytes, a nullopt or a default C5SummaryInfo, by what `read` returns.
  if (!found || file.Open(*found) < 0) return {};
  return read(file);
}

// A part, a shape or a .cgr file; a file of another type gives kAbsent.
Opened<CC5PartInside> OpenProbed(const C5File& file, const C5ProbeResult& probe,
                                 const C5OpenOptions& options) {
  using enum DocumentType;
  if (probe.type == kPart || probe.type == kShape || probe.type == kCgr)
    return {manager_status::kOk, std::make_unique<CC5PartInside>(file, probe, options)};

  // The clear has to come first, as Combine keeps the first fatal state. With 1002 still recorded,
  // setting 2107 alone would leave 1002.
  C5SetLibraryState(library_state::kClear);
  C5SetLibraryState(probe.type == kMissing ? library_state::kFileCheckFailed
                                           : library_state::kLoadFailed);
  return {probe.type == kMissing ? manager_status::kFileMissing : manager_status::kAbsent, nullptr,
          probe.error.empty() ? "it is not a part" : probe.error};
}

}  // namespace

// The return type is deduced from both returns, so `operation` and `failed` must give exactly the
// same type. That is why the handlers spell out `std::optional<ContainerId>()`, where a bare
// std::nullopt would not compile.
template <class Operation, class Failed>
auto CC5Manager::Caught(Operation operation, Failed failed) {
  try {
    return operation();
  } catch (const std::exception& error) {
    return failed(error.what());
  }
}

// The lock is still held while `failed` runs, so a handler that sets the library state does so
// before the next guarded operation starts. The mutex is recursive, so one operation may call
// another on the same thread.
template <class Operation, class Failed>
auto CC5Manager::Guarded(Operation operation, Failed failed) {
  const std::lock_guard lock(mutex_);
  return Caught(operation, failed);
}

C5ProbeResult CC5Manager::ProbeFile(std::string_view path) {
  return Guarded([&] { return C5ProbeV5File(path); },
                 [](std::string error) { return C5ProbeResult{.error = std::move(error)}; });
}

Bytes CC5Manager::GetPreview(std::string_view path) {
  return Guarded([&] { return ReadFrom(path, C5ReadPreview); }, [](auto) { return Bytes(); });
}

std::optional<ContainerId> CC5Manager::GetDocumentData(std::string_view path) {
  return Guarded([&] { return ReadFrom(path, C5ReadDocumentData); },
                 [](auto) { return std::optional<ContainerId>(); });
}

C5SummaryInfo CC5Manager::GetSummary(std::string_view path) {
  return Guarded([&] { return ReadFrom(path, C5ReadSummary); },
                 [](auto) { return C5SummaryInfo(); });
}

// A product's parts are probed and opened on several threads at once.
C5ProbeResult CC5Manager::ProbeFile(std::string_view path, C5File& file) {
  return Caught([&] { return C5ProbeV5File(path, file); },
                [](std::string error) { return C5ProbeResult{.error = std::move(error)}; });
}

Opened<CC5PartInside> CC5Manager::OpenPart(std::string_view path, const C5OpenOptions& options) {
  const auto open = [&] {
    C5File file;
    const C5ProbeResult probe = C5ProbeV5File(path, file);
    return OpenProbed(file, probe, options);
  };
  return Guarded(open, NotOpened<CC5PartInside>);
}

Opened<CC5PartInside> CC5Manager::OpenPart(const C5File& file, const C5ProbeResult& probe,
                                           const C5OpenOptions& options) {
  return Caught([&] { return OpenProbed(file, probe, options); }, NotOpened<CC5PartInside>);
}

std::shared_ptr<CC5PartInside> CC5Manager::OpenPartByName(std::string_view path) {
  // Held over the search, the opening and the insertion; otherwise two threads asking for one file
  // could both miss it and open it twice. OpenPart takes the same mutex again below.
  const std::lock_guard lock(mutex_);
  const std::optional<os::Path> found = os::FindExisting(path);
  if (!found) return nullptr;
  // The list holds weak references, so it keeps no part alive. Entries whose part has been let go
  // are dropped before the search.
  std::erase_if(partsByName_, [](const auto& part) { return part.expired(); });
  for (const std::weak_ptr<CC5PartInside>& known : partsByName_)
    if (auto part = known.lock(); part && os::IsSameFile(part->GetPath(), *found)) return part;

  Opened<CC5PartInside> opened = OpenPart(path);
  if (opened.status == manager_status::kException)
    C5SetLibraryState(library_state::kOpenByNameFailed);
  const std::shared_ptr<CC5PartInside> part = std::move(opened.document);
  // After a failed opening this adds an empty reference, which counts as expired: the next call
  // erases it and tries the file again.
  partsByName_.push_back(part);
  return part;
}

Opened<CC5Product> CC5Manager::OpenProduct(std::string_view path, const C5OpenOptions& options) {
  const auto open = [&]() -> Opened<CC5Product> {
    const std::optional<os::Path> found = os::FindExisting(path);
    if (!found) return {manager_status::kFileMissing, nullptr, "there is no such file"};
    C5SetLibraryState(library_state::kClear);
    auto product = std::make_unique<CC5Product>(*found, options);
    // Merged after the constructor has run: a fatal state recorded meanwhile outlasts another
    // fatal code, while a product state of kClear resets it to 0.
    C5SetLibraryState(product->GetState());
    return {manager_status::kOk, std::move(product)};
  };
  // Should the constructor have recorded a fatal state before it threw, say 2002, that stays and
  // 2100 is dropped.
  return Guarded(open, [](std::string error) {
    C5SetLibraryState(library_state::kProductFailed);
    return NotOpened<CC5Product>(std::move(error));
  });
}

namespace {

// The file that `path` names, when this process may read it; else why not.
std::optional<os::Path> FindReadable(std::string_view path, std::string& error) {
  constexpr int kRead = 4;
  const std::optional<os::Path> found = os::FindExisting(path);
  if (found && C5AccessFile(found->string(), kRead) == 0) return found;
  // Both cases reach the caller as kFileMissing, so this text alone tells them apart.
  error = found ? "cannot be read" : "there is no such file";
  return std::nullopt;
}

}  // namespace

Opened<CC5DrwDocumentInside> CC5Manager::OpenDrawing(std::string_view path,
                                                     std::optional<DocumentType> type) {
  const auto open = [&]() -> Opened<CC5DrwDocumentInside> {
    std::string error;
    const std::optional<os::Path> found = FindReadable(path, error);
    if (!found) return {manager_status::kFileMissing, nullptr, std::move(error)};
    if (!type) type = C5ProbeV5File(path).type;
    if (*type != DocumentType::kDrawing)
      return {manager_status::kOk, nullptr, "it is not a drawing"};
    // A file that is there but cannot be read as a drawing still makes one, which says why.
    C5File file;
    static_cast<void>(file.Open(*found));  // GetError says why it failed.
    // An older fatal state would keep out whatever the constructor records, hence the clear. A
    // file turned away above does not get this far.
    C5SetLibraryState(library_state::kClear);
    return {manager_status::kOk, std::make_unique<CC5DrwDocumentInside>(file)};
  };
  return Guarded(open, NotOpened<CC5DrwDocumentInside>);
}

Opened<CC5MaterialDocumentInside> CC5Manager::OpenMaterialDocument(
    std::string_view path, std::optional<DocumentType> type) {
  const auto open = [&]() -> Opened<CC5MaterialDocumentInside> {
    std::string error;
    const std::optional<os::Path> found = FindReadable(path, error);
    // Nothing was read, so the state stays as it was.
    if (!found) return {manager_status::kFileMissing, nullptr, std::move(error)};
    if (!type) type = C5ProbeV5File(path).type;
    C5File file;
    static_cast<void>(file.Open(*found));  // GetError says why it failed.
    // No type is turned away here, unlike in OpenDrawing: the document is made with whatever type
    // was given or probed.
    return {manager_status::kOk, std::make_unique<CC5MaterialDocumentInside>(file, *type)};
  };
  return Guarded(open, NotOpened<CC5MaterialDocumentInside>);
}

int CC5Manager::GetEntityAttribute(CC5Entity& entity, const CC5PartInside& part) {
  const std::lock_guard lock(mutex_);
  const CC5PartData* data = part.GetPartData();
  return data != nullptr ? data->GetScopeOwnerBody(entity.GetTopOwner().GetNamingId()) : -1;
}

CC5Manager& C5GetManager() {
  // Built on the first call, once even when threads race for it. All callers share its mutex,
  // default options and list of parts.
  static CC5Manager manager;
  return manager;
}

DocumentType C5ProbeFileType(std::string_view path) {
  try {
    return C5ProbeV5File(path).type;
  } catch (const std::exception&) {
    // Takes effect only over a state that is not fatal: after kCgrFailed 2101 is recorded, after
    // 1002 it is not.
    C5SetLibraryState(library_state::kProbeFailed);
    return DocumentType::kUnreadable;
  }
}

}  // namespace quilmora::v5
