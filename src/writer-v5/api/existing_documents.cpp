// existing_documents.cpp: opens existing documents with the reader's model, and keeps them by id.
#include "writer-v5/api/existing_documents.h"

#include "common/text.h"
#include "model-v5/container/file_access.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/product/product.h"
#include "os/paths.h"

namespace quilmora::writer {

// Opens existing parts and products through the reader's model and keeps them in one registry by
// id. An open first looks for a registered document of the same path and kind and selects it; only
// otherwise is the file read, with the option words turned into open options. Register then gives
// the document the next id and makes it current. Failures return null and are not registered, and
// several of them also set the library state. Changed options affect only files read afterwards.
// Id 0 stands for no document.
int ReadOptions::Get(std::size_t word) const {
  if (word >= kWords) return 0;
  // Word 8 is reported as 0 or 1 whatever number it holds; the other words are returned as stored.
  return word == 8 ? words_[8] != 0 : words_[word];
}

// Words 0 to 3 and 5 to 7 can be changed. For any other the call returns false and changes
// nothing, although ToOpenOptions still reads word 4 and words 8 to 11.
bool ReadOptions::Set(std::size_t word, int value) {
  if (word >= kWords || word == 4 || word >= 8) return false;
  words_[word] = value;
  return true;
}

v5::C5OpenOptions ReadOptions::ToOpenOptions() const {
  const auto on = [&](std::size_t word) { return words_[word] != 0; };
  v5::C5OpenOptions options;
  options.readAnnotations = on(0);
  options.readMaterials = on(1);
  options.readWelds = on(2);
  options.readSelectionSets = on(3);
  options.readMechanicalProduct = on(4);
  options.readVisu = on(5);
  options.mainCgrLayout = on(6);
  options.readScenes = on(7);
  options.readGeometry = on(8);
  options.readSpec = on(9);
  // Word 10 has three outcomes: 0 selects hidden entities, 2 selects all, and any other number,
  // such as 1 or 5, selects the shown ones.
  options.visibility = words_[10] == 0   ? v5::VisibilityFilter::kHidden
                       : words_[10] == 2 ? v5::VisibilityFilter::kAll
                                         : v5::VisibilityFilter::kShown;
  options.foldToLatin1 = on(11);
  return options;
}

ExistingDocument::ExistingDocument(std::string path, Document document)
    : path_(std::move(path)), document_(std::move(document)) {}

// Defined here because destroying the variant's unique_ptrs needs the complete part and product
// types, which this file includes.
ExistingDocument::~ExistingDocument() = default;

// The pointer is not owned by the caller and lives only as long as this document. It is null when
// the document is a product.
v5::CC5PartInside* ExistingDocument::GetPart() const {
  const auto* part = std::get_if<std::unique_ptr<v5::CC5PartInside>>(&document_);
  return part ? part->get() : nullptr;
}

v5::CC5Product* ExistingDocument::GetProduct() const {
  const auto* product = std::get_if<std::unique_ptr<v5::CC5Product>>(&document_);
  return product ? product->get() : nullptr;
}

ExistingDocuments& ExistingDocuments::Get() {
  static ExistingDocuments documents;
  return documents;
}

// The kind is part of the match, so a path can be registered once as a part and once as a product.
// The path is compared as text, ignoring case: two spellings of one location count as different
// documents.
std::shared_ptr<ExistingDocument> ExistingDocuments::Find(std::string_view path,
                                                          bool product) const {
  for (const auto& [id, document] : documents_)
    if (EqualsIgnoringCase(document->GetPath(), path) &&
        (document->GetProduct() != nullptr) == product)
      return document;
  return nullptr;
}

std::shared_ptr<ExistingDocument> ExistingDocuments::Register(std::string_view path,
                                                              ExistingDocument::Document document) {
  auto registered = std::make_shared<ExistingDocument>(std::string(path), std::move(document));
  // The counter only rises, so an id is not given out again after its document is released.
  documents_.emplace(++lastId_, registered);
  current_ = lastId_;
  return registered;
}

std::shared_ptr<ExistingDocument> ExistingDocuments::OpenPart(std::string_view path) {
  return OpenPart(path, readOptions_.ToOpenOptions());
}

std::shared_ptr<ExistingDocument> ExistingDocuments::OpenPart(std::string_view path,
                                                              const v5::C5OpenOptions& options) {
  // A known part comes back as it was first read; `options` has no effect on it, and the watcher
  // is not called.
  if (auto known = Find(path, false)) {
    SelectDocument(known.get());
    return known;
  }
  if (watcher_) watcher_(path, options);
  try {
    // The manager finishes a part or a shape: its display mesh, whose failure is tolerated.
    v5::Opened<v5::CC5PartInside> opened = v5::C5GetManager().OpenPart(path, options);
    if (opened.status == v5::manager_status::kException) {
      v5::C5SetLibraryState(existing_state::kPartOpenFailed);
      return nullptr;
    }
    // No document without an exception status: the library state is left as the manager had it.
    if (!opened.document) return nullptr;
    return Register(path, std::move(opened.document));
  } catch (const std::exception&) {
    v5::C5SetLibraryState(existing_state::kPartOpenFailed);
    return nullptr;
  }
}

std::shared_ptr<ExistingDocument> ExistingDocuments::OpenProduct(std::string_view path) {
  if (auto known = Find(path, true)) {
    SelectDocument(known.get());
    return known;
  }
  constexpr int kPresent = 0;
  const std::optional<os::Path> found = os::FindExisting(path);
  if (!found || v5::C5AccessFile(found->string(), kPresent) != 0) {
    v5::C5SetLibraryState(existing_state::kProductInaccessible);
    return nullptr;
  }
  // A failed product is not kept: the next open of its path reads it again.
  v5::C5SetLibraryState(v5::library_state::kClear);
  const v5::C5OpenOptions options = readOptions_.ToOpenOptions();
  if (watcher_) watcher_(path, options);
  std::unique_ptr<v5::CC5Product> product;
  try {
    product = std::make_unique<v5::CC5Product>(*found, options);
    v5::C5SetLibraryState(product->GetState());
  } catch (const std::exception&) {
    v5::C5SetLibraryState(v5::library_state::kProductFailed);
  }
  // The state was cleared before the read, so a failure seen here belongs to this product, whether
  // its constructor threw or it reported the failure itself. A product with any other state is
  // kept.
  if (!product || v5::C5GetLibraryState() == v5::library_state::kProductFailed) return nullptr;
  // Registered under the caller's path, not the one found on disk, so that the same request
  // matches in Find next time.
  return Register(path, std::move(product));
}

void ExistingDocuments::Release(std::shared_ptr<ExistingDocument>& document) {
  const int id = FindDocumentId(document.get());
  // An unregistered document only loses the caller's share.
  if (id == 0) {
    document.reset();
    return;
  }
  const int before = current_;
  // The document is made current while the registry's and the caller's shares are dropped, and the
  // earlier selection is then restored: with 3 current, releasing 2 runs with 2 current and ends
  // with 3.
  current_ = id;
  documents_.erase(id);
  document.reset();
  current_ = before;
}

int ExistingDocuments::FindDocumentId(const ExistingDocument* document) const {
  if (document == nullptr) return 0;
  for (const auto& [id, registered] : documents_)
    if (registered.get() == document) return id;
  return 0;
}

bool ExistingDocuments::SetCurrentDocument(int id) {
  // The id is stored without a look-up; the result only says whether it is other than 0.
  current_ = id;
  return id != 0;
}

int OpenExistingDocument(const char* path, ExistingFileProbe& probe) {
  if (path == nullptr) return static_cast<int>(v5::DocumentType::kMissing);
  try {
    const v5::C5ProbeResult found = v5::C5ProbeV5File(path);
    // `probe` is filled only when probing succeeds; a null path or an exception leaves the
    // caller's values as they were.
    probe = {found.release, found.servicePack, found.extensionMatches};
    return static_cast<int>(found.type);
  } catch (const std::exception&) {
    v5::C5SetLibraryState(existing_state::kProbeFailed);
    return static_cast<int>(v5::DocumentType::kUnreadable);
  }
}

}  // namespace quilmora::writer
