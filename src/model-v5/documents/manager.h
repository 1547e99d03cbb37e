// manager.h: the one door through which V5 documents are probed and opened.
#pragma once
#include <memory>
#include <mutex>

#include "model-v5/container/open_options.h"
#include "model-v5/documents/library_state.h"
#include "model-v5/documents/probe.h"

namespace quilmora::v5 {

class CC5DrwDocumentInside;
class CC5Entity;
class CC5MaterialDocumentInside;
class CC5PartInside;
class CC5Product;

namespace manager_status {
inline constexpr int kAbsent = 0;
inline constexpr int kOk = 1;
inline constexpr int kException = 12;
inline constexpr int kFileMissing = 23;
}  // namespace manager_status

// A document is handed out with kOk even when parts of it could not be read: ask it, or the
// library state, about those.
template <class Document>
struct Opened {
  int status = manager_status::kAbsent;
  std::unique_ptr<Document> document;
  std::string error;  // Why there is no document.
};

// Paths may use either separator. No operation throws. Probing a file into a C5File and opening a
// part from it read that file alone, so they run side by side; the rest runs one at a time.
class CC5Manager {
 public:
  C5ProbeResult ProbeFile(std::string_view path);
  // The same, keeping what was read in `file`, so that a part can be opened from it.
  C5ProbeResult ProbeFile(std::string_view path, C5File& file);
  // Each is empty when the file cannot be read or does not hold what is asked for.
  Bytes GetPreview(std::string_view path);
  std::optional<ContainerId> GetDocumentData(std::string_view path);
  C5SummaryInfo GetSummary(std::string_view path);

  // Opens a part, a shape or a .cgr file; a file of another type gives kAbsent.
  Opened<CC5PartInside> OpenPart(std::string_view path, const C5OpenOptions& options);
  Opened<CC5PartInside> OpenPart(std::string_view path) { return OpenPart(path, defaults_); }
  // The same, from a file that ProbeFile has read.
  Opened<CC5PartInside> OpenPart(const C5File& file, const C5ProbeResult& probe,
                                 const C5OpenOptions& options);
  // With the default options. While it is held, every request for its file gets the same part.
  std::shared_ptr<CC5PartInside> OpenPartByName(std::string_view path);
  Opened<CC5Product> OpenProduct(std::string_view path, const C5OpenOptions& options = {});
  // A type of nullopt is probed. A file of another type gives kOk and no document.
  Opened<CC5DrwDocumentInside> OpenDrawing(std::string_view path,
                                           std::optional<DocumentType> type = std::nullopt);
  Opened<CC5MaterialDocumentInside> OpenMaterialDocument(
      std::string_view path, std::optional<DocumentType> type = std::nullopt);
  // From now on the default options include the specification tree.
  void EnableDefaultSpecReading() { defaults_.readSpec = true; }

  // The id of the body or set that holds the entity; -1 when there is none.
  int GetEntityAttribute(CC5Entity& entity, const CC5PartInside& part);

 private:
  // Runs `operation` under the lock; after an exception the result is that of `failed`.
  template <class Operation, class Failed>
  auto Guarded(Operation operation, Failed failed);
  // The same without the lock, for what shares nothing with other documents.
  template <class Operation, class Failed>
  static auto Caught(Operation operation, Failed failed);

  std::recursive_mutex mutex_;
  C5OpenOptions defaults_;
  std::vector<std::weak_ptr<CC5PartInside>> partsByName_;
};

CC5Manager& C5GetManager();

// The type of the document at `path`; kUnreadable, with the library state set, when probing it
// failed.
DocumentType C5ProbeFileType(std::string_view path);

}  // namespace quilmora::v5
