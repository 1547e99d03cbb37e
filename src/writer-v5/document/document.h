// document.h: what parts and products have in common: identity, properties, and being saved.
#pragma once
#include <filesystem>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "writer-v5/document/container_file.h"
#include "writer-v5/document/directory_times.h"
#include "writer-v5/document/document_links.h"
#include "writer-v5/document/index_streams.h"
#include "writer-v5/document/name_dictionaries.h"
#include "writer-v5/document/preview.h"
#include "writer-v5/support/api_records.h"
#include "writer-v5/support/xml_journal.h"

namespace quilmora::writer {

// Empty unless the path ends in .CATPart or .CATProduct, in any case.
std::optional<DocumentKind> DocumentKindFromExtension(std::string_view path);

// The identity of an existing document, so that its replacement keeps the links to it intact.
std::optional<Guid> ReadTemplateDocument(const std::string& path);

// While a translation holds its documents as drafts, each is saved under a private name beside
// its own, and a product reads its components from there; the translation then puts them in
// place together, or removes them, so that a run stopped or killed midway leaves no part of a
// product under a final name.
void HoldDocumentsAsDrafts(bool hold);
// Where the document of `path` lies now: its draft, if one is held, or else `path`.
std::filesystem::path WhereDocumentLies(const std::filesystem::path& path);
// The drafts in the order in which they were saved, each with its document's path; they are
// forgotten.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> TakeDrafts();
// A draft of `document` that another writer saved at `draft`: products read it from there, and
// it goes in place with the drafts saved after it.
void AddDraft(const std::filesystem::path& draft, const std::filesystem::path& document);
// Puts every draft in place of its document, in the order in which they were saved, so that a
// product comes after its components; each document put in place is added to `kept`. Stops at
// the first that fails, and says which.
std::error_code CommitDrafts(std::vector<std::filesystem::path>& kept,
                             std::filesystem::path& failed);
// Removes every draft that is held.
void DiscardDrafts();
// Removes the draft of `document`, if one is held.
void DiscardDraft(const std::filesystem::path& document);

// Every added property needs a name.
bool AreUsable(const FileProperties& properties);
// Adds a property that a host gave by name: a text named as a standard property of a V5 document
// (PartNumber, Revision, Definition, Nomenclature, Description or Source) sets it, since a V5
// document holds no added property of that name; any other is added.
void AddHostProperty(FileProperties& properties, AddedProperty property);

// Nothing reaches the disk before Save. Operations return a status.
class CCatiaV5File {
 public:
  // The session's own object, which takes the calls made before there is a document.
  CCatiaV5File() = default;
  CCatiaV5File(const CCatiaV5File&) = delete;
  CCatiaV5File& operator=(const CCatiaV5File&) = delete;
  virtual ~CCatiaV5File() = default;

  DocumentKind Kind() const { return kind_; }
  int ReleaseIndex() const { return releaseIndex_; }
  const DocumentRelease& Release() const { return DocumentReleaseOf(releaseIndex_); }
  const std::string& Path() const { return path_; }
  const DocumentIds& Ids() const { return ids_; }
  XmlJournal& Journal() { return journal_; }

  // Each of these can be set once. A document has a preview only when it is given one, or asked to
  // draw what DisplayTriangles gives, shaded.
  int SetFileProperties(const FileProperties& properties);
  int SetPreview(ByteView image);
  void DrawPreview() { drawsPreview_ = true; }
  bool HasPreview() const { return !preview_.empty() || drawsPreview_; }
  // The user parameters of a part or a product: each needs a name and a value to start with.
  int SetParameterDetails(std::span<const ParameterItem> parameters);

  void EnableVisualization() { visualization_ = true; }
  bool IsVisualizationEnabled() const { return visualization_; }
  // The sphere that the display mesh states around everything it shows, where the caller gives
  // one; otherwise the mesh's own.
  void SetBoundingSphere(std::optional<BoundingSphere> sphere) { boundingSphere_ = sphere; }
  const std::optional<BoundingSphere>& GivenBoundingSphere() const { return boundingSphere_; }

  // Returns 1. After a failure an earlier file of the same name is as it was.
  int Save();

 protected:
  // The storage that holds all containers.
  static constexpr ContainerFile::Entry kDocumentStorage = ContainerFile::kRoot + 1;

  CCatiaV5File(DocumentKind kind, const std::string& path, int releaseIndex,
               const std::optional<Guid>& identity);

  // What the preview shows; a document without a mesh gives nothing.
  virtual TriangleSource DisplayTriangles() const {
    return [](const TriangleSink&) {};
  }
  // The preview's picture, of what DisplayTriangles gives.
  virtual Picture DrawPreviewPicture() const { return RenderShadedFrom(DisplayTriangles()); }
  // The file's name without folder and extension.
  std::string Name() const;
  const FileProperties& Properties() const;
  std::span<const ParameterItem> Parameters() const {
    return parameters_ ? std::span<const ParameterItem>(*parameters_)
                       : std::span<const ParameterItem>();
  }

  // The tables that number the texts of each container's stream.
  NameDictionaries& Names() { return names_; }

  // The times that the directory states for the entries of every document.
  const directory_times::DocumentTimes& Times() const;

  // Waits for a preview that is drawn, or draws it if no thread could.
  void FinishPreview();

  // A document's file is BeginFile, a storage for each container, and FinishFile.
  ContainerFile BeginFile(ByteSink& out, const ContainerDeclaration& root,
                          const DataTables& tables = {}) const;
  void FinishFile(ContainerFile file, const ContainerFile::Options& options, const Guid& id,
                  const DocumentLinks& links,
                  const std::vector<std::string_view>& unlinkedContainers);

 private:
  // The whole file. The document is spent: it is removed once saved.
  virtual void SaveDocument(ByteSink& out);

  DocumentKind kind_ = DocumentKind::kSession;
  std::string path_;
  int releaseIndex_ = 0;
  DocumentIds ids_;
  XmlJournal journal_;
  std::optional<FileProperties> properties_;
  std::optional<std::vector<ParameterItem>> parameters_;
  Bytes preview_;
  bool drawsPreview_ = false;
  // The preview drawn from DisplayTriangles while Save writes the rest; empty outside Save.
  std::shared_future<Bytes> drawing_;
  bool visualization_ = false;
  std::optional<BoundingSphere> boundingSphere_;
  NameDictionaries names_;
};

}  // namespace quilmora::writer
