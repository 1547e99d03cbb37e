// existing_documents.h: the V5 documents that the writer reads, for the products that refer to
// them. Each open document has an id; the same path, in any letter case, gives the same document
// until it is released.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "model-v5/container/open_options.h"
#include "model-v5/documents/library_state.h"
#include "model-v5/documents/probe.h"

namespace quilmora::v5 {
class CC5PartInside;
class CC5Product;
}  // namespace quilmora::v5

namespace quilmora::writer {

// Library states set here, beside those of the reader.
namespace existing_state {
inline constexpr int kProbeFailed = v5::library_state::kProbeFailed;
inline constexpr int kPartOpenFailed = v5::library_state::kOpenByNameFailed;
inline constexpr int kProductInaccessible = 2109;
}  // namespace existing_state

// The twelve words of the options that a part is opened with when the caller gives none.
// 0 annotations, 1 materials, 2 welds, 3 selection sets, 4 the mechanical product, 5 the display
// mesh, 6 its main layout, 7 scenes, 8 geometry, 9 the specification tree, 10 which entities the
// export keeps (-1 and 1 the shown, 0 the hidden, 2 all), 11 folding names to Latin-1.
class ReadOptions {
 public:
  static constexpr std::size_t kWords = 12;

  int Get(std::size_t word) const;
  // Words 4 and 8 to 11 have no setter; false for them.
  bool Set(std::size_t word, int value);
  // Word 8 is only ever 0 or 1; each returns its new value.
  int SetReadOption8() { return words_[8] = 1; }
  int ClearReadOption8() { return words_[8] = 0; }

  v5::C5OpenOptions ToOpenOptions() const;
  bool operator==(const ReadOptions&) const = default;

 private:
  std::array<int, kWords> words_{0, 0, 0, 0, 0, 0, 1, 0, 1, 0, -1, 0};
};

// A reader's document that the registry handed out.
class ExistingDocument {
 public:
  using Document =
      std::variant<std::unique_ptr<v5::CC5PartInside>, std::unique_ptr<v5::CC5Product>>;
  ExistingDocument(std::string path, Document document);
  ~ExistingDocument();

  const std::string& GetPath() const { return path_; }
  // Each is null for a document of the other kind.
  v5::CC5PartInside* GetPart() const;
  v5::CC5Product* GetProduct() const;

 private:
  std::string path_;
  Document document_;
};

// What a probe of an existing file found besides its type.
struct ExistingFileProbe {
  int release = v5::kUnknownRelease;
  int servicePack = -1;
  bool extensionMatches = true;
};

class ExistingDocuments {
 public:
  // The one that the writer's products use.
  static ExistingDocuments& Get();

  // Null when the file cannot be read as a part, a shape or a .cgr file. Without options, the
  // read-option defaults apply.
  std::shared_ptr<ExistingDocument> OpenPart(std::string_view path);
  std::shared_ptr<ExistingDocument> OpenPart(std::string_view path,
                                             const v5::C5OpenOptions& options);
  // Reads the product's tree; a part gives only its own product structure. Null when the file
  // is not there or its reading failed.
  std::shared_ptr<ExistingDocument> OpenProduct(std::string_view path);
  // Forgets the document, registered or not, and clears the caller's pointer. The current id is
  // the released document's while it goes, and then what it was before.
  void Release(std::shared_ptr<ExistingDocument>& document);

  // 0 for a document that is not registered.
  int FindDocumentId(const ExistingDocument* document) const;
  void SelectDocument(const ExistingDocument* document) { current_ = FindDocumentId(document); }
  // Whether the id is not 0.
  bool SetCurrentDocument(int id);
  int GetCurrentDocument() const { return current_; }

  ReadOptions& GetReadOptions() { return readOptions_; }

  // Told of each read of a file just before it starts, with the options it is read with; none
  // when empty.
  using ReadWatcher = std::function<void(std::string_view path, const v5::C5OpenOptions&)>;
  void WatchReads(ReadWatcher watcher) { watcher_ = std::move(watcher); }

 private:
  // A path open as a part is opened anew as a product, and the other way round.
  std::shared_ptr<ExistingDocument> Find(std::string_view path, bool product) const;
  std::shared_ptr<ExistingDocument> Register(std::string_view path,
                                             ExistingDocument::Document document);

  std::map<int, std::shared_ptr<ExistingDocument>> documents_;
  int lastId_ = 0;
  int current_ = 0;
  ReadOptions readOptions_;
  ReadWatcher watcher_;
};

// Releases a document from its registry when it goes out of scope, whatever ends the scope.
class ReleasedOnExit {
 public:
  ReleasedOnExit(ExistingDocuments& documents, std::shared_ptr<ExistingDocument>& document)
      : documents_(documents), document_(document) {}
  ReleasedOnExit(const ReleasedOnExit&) = delete;
  ReleasedOnExit& operator=(const ReleasedOnExit&) = delete;
  ~ReleasedOnExit() {
    if (document_) documents_.Release(document_);
  }

 private:
  ExistingDocuments& documents_;
  std::shared_ptr<ExistingDocument>& document_;
};

// The type of the V5 file at `path` (a v5::DocumentType); -2 for no path, -1 when probing it
// failed, with the library state set.
int OpenExistingDocument(const char* path, ExistingFileProbe& probe);

}  // namespace quilmora::writer
