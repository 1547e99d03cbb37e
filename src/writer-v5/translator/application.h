// application.h: the documents of one translation, and what the host adds to each.
#pragma once
#include <quilmora/kernel/types.h>

#include <stdexcept>

#include "translation/tree/visual_attributes.h"
#include "writer-v5/translator/host.h"

namespace quilmora::writer {

// The write API refused to create or to save a document.
struct DocumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A component's file exists, and the host did not let it be replaced.
struct ExistingFileError : DocumentError {
  using DocumentError::DocumentError;
};

// Holds the write session. One document is open at a time. Documents are saved as drafts, which
// Commit puts in place; unless the translation is committed they are removed again.
class ExpCat5Application {
 public:
  explicit ExpCat5Application(Host& host);
  ExpCat5Application(const ExpCat5Application&) = delete;
  ExpCat5Application& operator=(const ExpCat5Application&) = delete;
  ~ExpCat5Application();

  // Both throw DocumentError. The entity handles write into the open document.
  // `carried`: the properties that the transmit file gives the document, which the host's own
  // replace.
  void OpenDocument(const os::Path& path, bool asProduct, PK_PART_t partTag,
                    const std::string& mainBodyName = {},
                    const translation::DocumentProperties* carried = nullptr);
  void CloseDocument();
  void Commit();

 private:
  void FillProperties(PK_PART_t partTag, const translation::DocumentProperties* carried);
  void SetCarriedProperties(const translation::DocumentProperties& carried, PK_PART_t partTag);
  void ReadRefElements();
  void RunFilterContext();

  Host& host_;
  int documentId_ = 0;
  os::Path path_;
  bool isProduct_ = false;
};

// Adds a layer filter to the open document; only while the host's filter callback runs.
bool CreateFilter(const Host& host, std::string_view name, std::span<const int> layers,
                  bool visible);

}  // namespace quilmora::writer
