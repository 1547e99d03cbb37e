// document.cpp: the settings of a document, and the streams around its containers.
#include "writer-v5/document/document.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "common/guarded.h"
#include "common/parallel.h"
#include "common/text.h"
#include "os/files.h"
#include "writer-v5/document/property_streams.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {

// Looks only at how the text ends and opens no file: "a.catpart" is a part, while "a.CATPart.bak"
// gives nullopt.
std::optional<DocumentKind> DocumentKindFromExtension(std::string_view path) {
  if (EndsWithIgnoringCase(path, ".CATPart")) return DocumentKind::kPart;
  if (EndsWithIgnoringCase(path, ".CATProduct")) return DocumentKind::kProduct;
  return std::nullopt;
}

// Searches the raw bytes for the two names instead of parsing the container, and takes the first
// match. An unknown extension, a failed read, missing names or a file that ends too early all give
// nullopt, so a caller cannot tell these apart.
std::optional<Guid> ReadTemplateDocument(const std::string& path) {
  using namespace std::string_view_literals;
  // The container's names in the "Data" stream; its identifier is the next field.
  constexpr std::string_view kNames = "CATProdCont\0CATFeatCont"sv;
  // Counted from the start of the match: the names with the zero between them take 23 bytes, and
  // the identifier is bytes 32 to 47. The check below therefore needs 48 bytes from the match on
  // before the subspan is taken.
  constexpr std::size_t kIdOffset = 32, kIdSize = 16;
  Bytes file;
  if (!DocumentKindFromExtension(path) || os::ReadFile(path, file)) return std::nullopt;
  const std::size_t names = AsText(file).find(kNames);
  if (names == kNames.npos || file.size() - names < kIdOffset + kIdSize) return std::nullopt;
  return Guid::FromBytes(ByteView(file).subspan(names + kIdOffset, kIdSize));
}

namespace {

// One list for the whole process, reached through TheDrafts. The document's path is stored as
// DocumentKey gives it, so lookups must compare against a key and not a path as the caller wrote
// it.
struct Drafts {
  bool held = false;
  std::vector<std::pair<os::Path, os::Path>> saved;  // Each draft, and its document's path.
};

Drafts& TheDrafts() {
  static Drafts drafts;
  return drafts;
}

// Makes two spellings of one path compare equal: "x/../a.CATPart" and "a.CATPart" give the same
// key. It works on the text and the current folder, so the file need not exist yet, but symbolic
// links are not resolved.
os::Path DocumentKey(const os::Path& path) {
  return std::filesystem::absolute(path).lexically_normal();
}

// The file as it is written, under a private name until it is whole. The first failure stops the
// writing, and the draft is not kept.
class DraftSink : public ByteSink {
 public:
  // The error is stored as well as returned, so after a failed Open the later writes do nothing
  // and Keep reports that same error.
  std::error_code Open(const os::Path& path) { return error_ = file_.Open(path); }
  void Append(ByteView bytes) override {
    if (!error_) error_ = file_.Write(bytes);
  }
  void Overwrite(std::size_t offset, ByteView bytes) override {
    if (!error_) error_ = file_.WriteAt(offset, bytes);
  }
  std::error_code Keep() { return error_ ? error_ : file_.Keep(); }

 private:
  os::DraftFile file_;
  std::error_code error_;
};

}  // namespace

void HoldDocumentsAsDrafts(bool hold) { TheDrafts().held = hold; }

os::Path WhereDocumentLies(const os::Path& path) {
  const os::Path key = DocumentKey(path);
  for (const auto& [draft, document] : TheDrafts().saved)
    if (document == key) return draft;
  // Returned as the caller gave it, not as the key; Save relies on this to see that no draft is
  // held yet.
  return path;
}

// Empties the list but leaves `held` as it is, so documents saved afterwards still become drafts.
std::vector<std::pair<os::Path, os::Path>> TakeDrafts() {
  return std::exchange(TheDrafts().saved, {});
}

void AddDraft(const os::Path& draft, const os::Path& document) {
  TheDrafts().saved.emplace_back(draft, DocumentKey(document));
}

std::error_code CommitDrafts(std::vector<os::Path>& kept, os::Path& failed) {
  // Taken out of the list first, so whatever happens below, no draft stays registered and a second
  // call has nothing to do.
  std::vector<std::pair<os::Path, os::Path>> drafts = TakeDrafts();
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    const auto& [draft, path] = drafts[i];
    if (const std::error_code error = os::Rename(draft, path)) {
      failed = path;
      // What was not put in place goes.
      std::error_code ignored;
      // Starts at the failed draft itself. If the second of three cannot be renamed, the second
      // and third drafts are removed, while the first document stays in place and is listed in
      // `kept`.
      for (std::size_t j = i; j < drafts.size(); ++j)
        std::filesystem::remove(drafts[j].first, ignored);
      return error;
    }
    kept.push_back(path);
  }
  return {};
}

void DiscardDraft(const os::Path& document) {
  std::vector<std::pair<os::Path, os::Path>>& saved = TheDrafts().saved;
  const os::Path key = DocumentKey(document);
  std::error_code ignored;
  // The comma expression yields true whatever `remove` reports, so a draft whose file is already
  // gone is still forgotten. The file is touched only where the key matches.
  std::erase_if(saved, [&](const auto& draft) {
    return draft.second == key && (std::filesystem::remove(draft.first, ignored), true);
  });
}

void DiscardDrafts() {
  std::error_code ignored;
  for (const auto& [draft, path] : TakeDrafts()) std::filesystem::remove(draft, ignored);
}

bool AreUsable(const FileProperties& properties) {
  return std::ranges::none_of(properties.addedProperties, &std::string::empty,
                              &AddedProperty::name);
}

// Only a property of string type that has a text can set a standard field; a later one of the same
// name overwrites the earlier. Both Description and DescriptionRef write the description.
void AddHostProperty(FileProperties& properties, AddedProperty property) {
  const std::pair<std::string_view, std::string*> standard[] = {
      {"PartNumber", &properties.partNumber},   {"Revision", &properties.revision},
      {"Definition", &properties.definition},   {"Nomenclature", &properties.nomenclature},
      {"Description", &properties.description}, {"DescriptionRef", &properties.description}};
  if (property.type == parameter_kind::kString && property.value.text) {
    const std::string& text = *property.value.text;
    for (const auto& [name, field] : standard)
      if (EqualsIgnoringCase(property.name, name)) {
        *field = text;
        return;
      }
    // A text other than Made or Bought, in any case, sets kUnknown, and the property is not added
    // under its own name either.
    if (EqualsIgnoringCase(property.name, "Source")) {
      properties.source = EqualsIgnoringCase(text, "Made")     ? ProductSource::kMade
                          : EqualsIgnoringCase(text, "Bought") ? ProductSource::kBought
                                                               : ProductSource::kUnknown;
      return;
    }
  }
  properties.addedProperties.push_back(std::move(property));
}

// Members are initialized in the order of their declaration, so `path_` must stay declared before
// `ids_`, which is made from the absolute path. A given identity replaces just the product
// container's identifier; the other identifiers remain the new ones.
CCatiaV5File::CCatiaV5File(DocumentKind kind, const std::string& path, int releaseIndex,
                           const std::optional<Guid>& identity)
    : kind_(kind),
      // Absolute, since the links of a product are followed from where it says it lay.
      path_(std::filesystem::absolute(path).string()),
      releaseIndex_(releaseIndex),
      ids_(MakeDocumentIds(path_, kind)) {
  if (identity) ids_.productContainer = *identity;
}

// Only the last extension goes: "a.b.CATPart" gives "a.b".
std::string CCatiaV5File::Name() const { return os::Path(path_).stem().string(); }

const FileProperties& CCatiaV5File::Properties() const {
  static const FileProperties kNone;
  return properties_ ? *properties_ : kNone;
}

int CCatiaV5File::SetFileProperties(const FileProperties& properties) {
  // A refused call changes nothing, so unusable properties can be corrected and set again.
  if (properties_ || !AreUsable(properties)) return status::kBadFileProperties;
  properties_ = properties;
  return status::kOk;
}

int CCatiaV5File::SetPreview(ByteView image) {
  if (!preview_.empty()) return status::kPreviewAlreadySet;
  // An empty `preview_` stands for no preview given, so an empty image cannot be stored as one.
  if (image.empty()) return status::kEmptyPreview;
  preview_.assign(image.begin(), image.end());
  return status::kOk;
}

// `current` counts from 1: with three values, 1 to 3 pass and 0 or 4 is refused, and an item
// without values never passes. One bad item refuses the whole list. An empty list is accepted and
// counts as set, so a second call then fails.
int CCatiaV5File::SetParameterDetails(std::span<const ParameterItem> parameters) {
  const auto unusable = [](const ParameterItem& item) {
    return item.name.empty() || item.current < 1 || item.current > item.values.size();
  };
  if (parameters_ || std::ranges::any_of(parameters, unusable)) return status::kBadParameters;
  parameters_.emplace(parameters.begin(), parameters.end());
  return status::kOk;
}

int CCatiaV5File::Save() {
  constexpr int kSaved = 1;
  const int result = Guarded(status::kSaveFailed, [this] {
    // Named before the preview is drawn: a product's preview reads its components from the
    // drafts, which must not grow beneath it.
    os::Path target = path_;
    if (Drafts& drafts = TheDrafts(); drafts.held) {
      // A document saved again while its draft is held goes to the same draft, so the list keeps
      // one entry for it, at its first position.
      target = WhereDocumentLies(path_);
      if (target == path_) {
        target = os::DraftNameBeside(path_);
        drafts.saved.emplace_back(target, DocumentKey(path_));
      }
    }
    // A large part's preview takes as long as the rest of its file, and reads only its meshes.
    // On one CPU FinishFile draws it.
    if (preview_.empty() && drawsPreview_ && ParallelWidth() > 1) {
      try {
        // The drawing runs while SaveDocument does, on the same object: what DrawPreviewPicture
        // reads must not be changed or freed until FinishPreview has returned.
        drawing_ = std::async(std::launch::async, [this] {
                     return EncodeJpeg(DrawPreviewPicture());
                   }).share();
      } catch (const std::system_error&) {  // No thread to be had: FinishFile draws it.
      }
    }
    // Local to the guarded call: if SaveDocument throws, Keep is never reached and the file does
    // not get its name.
    DraftSink draft;
    if (draft.Open(target)) return status::kSaveTablesFailed;
    SaveDocument(draft);
    return draft.Keep() ? status::kSaveTablesFailed : kSaved;
  });
  // Waits for the drawing where the file failed before it.
  drawing_ = {};
  journal_.CloseXmlJournal();
  return result;
}

void CCatiaV5File::SaveDocument(ByteSink&) { throw std::logic_error("the session has no file"); }

// Leaves `drawing_` valid whenever the preview is to be drawn, so calling it again only waits and
// does not draw twice. An exception from the drawing thread is not raised by the wait but by the
// `get` in FinishFile.
void CCatiaV5File::FinishPreview() {
  if (!preview_.empty() || !drawsPreview_) return;
  if (!drawing_.valid()) {
    std::promise<Bytes> drawn;
    drawn.set_value(EncodeJpeg(DrawPreviewPicture()));
    drawing_ = drawn.get_future().share();
  }
  drawing_.wait();
}

const directory_times::DocumentTimes& CCatiaV5File::Times() const {
  return kind_ == DocumentKind::kProduct ? directory_times::kProductTimes
                                         : directory_times::kPartTimes;
}

// The returned file refers to `out`, which must outlive it.
ContainerFile CCatiaV5File::BeginFile(ByteSink& out, const ContainerDeclaration& root,
                                      const DataTables& tables) const {
  const directory_times::DocumentTimes& times = Times();
  ContainerFile file(out, ids_.rootName, times.root);
  // Must be the first entry added: the returned number is dropped because kDocumentStorage assumes
  // it to be kRoot + 1.
  file.AddStorage(ContainerFile::kRoot, "CATIA1", times.document);
  for (NamedStream& stream : WriteIndexStreams(kind_, Release(), root, tables)) {
    const EntryTimes& written = stream.name == "Format"     ? times.format
                                : stream.name == "GesToler" ? times.tolerances
                                                            : times.indexStreams;
    file.AddStream(kDocumentStorage, std::string(stream.name), written, std::move(stream.data));
  }
  return file;
}

void CCatiaV5File::FinishFile(ContainerFile file, const ContainerFile::Options& options,
                              const Guid& id, const DocumentLinks& links,
                              const std::vector<std::string_view>& unlinkedContainers) {
  const DocumentRelease& release = Release();
  const directory_times::DocumentTimes& times = Times();
  file.AddStream(kDocumentStorage, kStoragePropertyName, times.storageProperty,
                 WriteDocumentProperty(kind_, id, release));
  // The octal escape ends at the C, which is no octal digit; a hexadecimal one would take in the C
  // and the A after it.
  file.AddStream(kDocumentStorage, "\3CATDocumentProperty", times.documentProperty,
                 links.Write(path_, release));
  file.AddStream(kDocumentStorage, kPropertySetsName, times.propertySets,
                 WriteSummary(kind_, release, unlinkedContainers));
  file.AddStream(ContainerFile::kRoot, kStoragePropertyName, times.rootProperty,
                 WriteFileProperty(os::Path(path_).filename().string(), release));
  if (HasPreview()) {
    ByteWriter preview;
    preview.U32(0);
    // A given image wins over a drawn one. Without one, HasPreview was true because drawing was
    // asked for, so FinishPreview is certain to leave a result to get.
    if (!preview_.empty()) {
      preview.Raw(preview_);
    } else {
      FinishPreview();
      preview.Raw(drawing_.get());
    }
    // The last entry, after the root's own property.
    file.AddStream(ContainerFile::kRoot, "CATPreview",
                   directory_times::Same(directory_times::kPreview), preview.Release());
  }
  std::move(file).Finish(options);
}

}  // namespace quilmora::writer
