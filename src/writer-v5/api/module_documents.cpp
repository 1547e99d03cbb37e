// module_documents.cpp: creating and closing documents, and the settings of either kind.
#include <algorithm>
#include <ranges>

#include "common/text.h"
#include "os/files.h"
#include "writer-v5/api/module_call.h"
#include "writer-v5/cgr/cgr_file.h"
#include "writer-v5/part/part.h"
#include "writer-v5/product/product.h"

namespace quilmora::writer {
namespace {

// What the Initialize calls have said about the next document.
struct PendingDocumentSettings {
  // Empty until an Initialize call is accepted, and again once a document has taken the settings.
  std::optional<DocumentKind> kind;
  // 0 is V5R10, so a document created without an Initialize call gets that release.
  int release = 0;
  std::optional<ApiRecord> partDefaults;
  // Creating a document does not clear these. They hold until CloseV5File or
  // ForgetPendingDocument.
  bool partRefused = false, productRefused = false, cgrRefused = false;
  bool cgrBodyList = true;
  bool nextDocumentFlag = false;  // Taken by the next product, whatever comes before it.
} pending;

// A settings call of another kind than the one pending refuses every kind.
int Conflict(int result) {
  // The kind already pending is refused too. After InitializeCATPart, a call of InitializeCGR
  // returns kCgrConflict, and from then on neither a part, a product nor a .cgr document can be
  // created until CloseV5File.
  pending.partRefused = pending.productRefused = pending.cgrRefused = true;
  return result;
}

// Older releases know fewer kinds of analysis.
int CheckPartMaterial(const MaterialRecord& material, const DocumentRelease& release) {
  // A material without an analysis counts as isotropic, which is accepted for each release.
  const AnalysisKind kind = material.analysis ? material.analysis->kind : AnalysisKind::kIsotropic;
  const bool known = kind == AnalysisKind::kIsotropic ||
                     (kind == AnalysisKind::kOrthotropic2D ? release.HasOrthotropic2DAnalysis()
                                                           : release.HasEveryAnalysis());
  // The kind can be a number cast from outside the enumeration. With a release that has every
  // analysis such a value passes as known, so the range is tested as well.
  const auto number = static_cast<int>(kind);
  if (!known || number < 0 || number > static_cast<int>(AnalysisKind::kAnisotropic))
    return status::kBadMaterialAnalysis;
  return CheckMaterial(material, release);
}

// A refused material refuses only itself: the part stays pending without it.
int AcceptPartDefaults(const ApiRecord& defaults, int release) {
  // A bad release changes nothing that is pending, so the caller may try again with a good one.
  // The other refusals before the part is pending set partRefused and last until CloseV5File.
  if (!IsReleaseIndex(release)) return status::kBadRelease;
  if (pending.kind == DocumentKind::kPart) {
    pending.partRefused = true;
    return status::kBadPartDefaults;
  }
  if (pending.kind) return Conflict(status::kPartConflict);
  const BodyKind kind = defaults.bodyKind;
  const bool isNewKind = kind == BodyKind::kHybridBody || kind == BodyKind::kOrderedGeometricalSet;
  if (isNewKind && !DocumentReleaseOf(release).HasHybridBodies()) {
    pending.partRefused = true;
    return status::kBadPartDefaults;
  }
  pending.kind = DocumentKind::kPart;
  pending.release = release;
  pending.partDefaults = defaults;
  // The part is already pending when its material is checked. A negative result therefore does not
  // mean that the call had no effect: the part can be created without the material, while a second
  // InitializeCATPart to correct it would refuse the part.
  const int material = defaults.material
                           ? CheckPartMaterial(*defaults.material, DocumentReleaseOf(release))
                           : status::kOk;
  if (material < 0) pending.partDefaults->material.reset();
  return material;
}

int AcceptProductRelease(int release) {
  if (pending.kind == DocumentKind::kProduct) {
    pending.productRefused = true;
    return status::kProductAlreadyPending;
  }
  if (pending.kind) return Conflict(status::kProductConflict);
  // This shares its status with a real conflict but sets no refusal, so the call can be repeated
  // with a valid release.
  if (!IsReleaseIndex(release)) return status::kProductConflict;
  pending.kind = DocumentKind::kProduct;
  pending.release = release;
  return status::kOk;
}

// The tests run in the order of AcceptProductRelease: a kind already pending comes before the
// release. A bad release leaves the settings untouched.
int AcceptCgrRelease(int release, bool bodyList) {
  if (pending.kind == DocumentKind::kCgr) {
    pending.cgrRefused = true;
    return status::kCgrAlreadyPending;
  }
  if (pending.kind) return Conflict(status::kCgrConflict);
  if (!IsReleaseIndex(release)) return status::kBadRelease;
  pending.kind = DocumentKind::kCgr;
  pending.release = release;
  pending.cgrBodyList = bodyList;
  return status::kOk;
}

// CATIA opens no file whose name has other characters.
bool CheckAscii(std::string_view text) {
  // The parameter is unsigned because a plain char may be signed: the byte 0xC3 would then be
  // negative and pass as less than 0x80.
  return std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; });
}

// Every test comes before the pending settings are taken. A creation refused for its path, say
// with kPathNotWritable, leaves the release and defaults in place for the next attempt.
int CreateDocument(const std::string& path, bool keepIdentity) {
  if (path.empty() || !CheckAscii(os::StoredFileName(path))) return status::kBadPath;
  // Without settings a .cgr document is one of V5R10 that lists its bodies.
  if (EndsWithIgnoringCase(path, ".cgr")) {
    // With no kind pending, value_or supplies the wanted kind and the test passes; a pending part
    // or product fails it.
    if (pending.cgrRefused || pending.kind.value_or(DocumentKind::kCgr) != DocumentKind::kCgr)
      return status::kCgrRefused;
    if (os::CheckWritable(path)) return status::kPathNotWritable;
    const int release = std::exchange(pending.release, 0);
    pending.kind.reset();
    return RegisterDocument(
        std::make_unique<CCatV5CGR>(path, release, std::exchange(pending.cgrBodyList, true)));
  }
  const std::optional<DocumentKind> kind = DocumentKindFromExtension(path);
  if (!kind) return status::kUnknownExtension;
  const bool isPart = kind == DocumentKind::kPart;
  // The pending kind must match the extension. After InitializeCATProduct a path for a part gives
  // kPartRefused, and the product's settings stay pending.
  if ((isPart ? pending.partRefused : pending.productRefused) ||
      pending.kind.value_or(*kind) != kind)
    return isPart ? status::kPartRefused : status::kProductRefused;
  // The identity is read now because the file at this path is replaced when the document is saved.
  const std::optional<Guid> identity = keepIdentity ? ReadTemplateDocument(path) : std::nullopt;
  if (keepIdentity && !identity) return status::kBadTemplateDocument;
  if (os::CheckWritable(path)) return status::kPathNotWritable;

  // The settings serve one document. A second part created without another InitializeCATPart gets
  // release 0 and no defaults. An exception after this point loses them.
  const int release = std::exchange(pending.release, 0);
  const std::optional<ApiRecord> defaults = std::exchange(pending.partDefaults, std::nullopt);
  pending.kind.reset();
  if (!isPart) {
    auto product = std::make_unique<CCatV5Product>(path, release, identity);
    // The flag is taken only here, so parts and .cgr documents created in between leave it for the
    // product.
    if (std::exchange(pending.nextDocumentFlag, false)) product->RecordSceneOverrides();
    return RegisterDocument(std::move(product));
  }
  auto part = std::make_unique<CCatV5Part>(path, release, defaults, identity);
  // The part begins with the journal of the session's document, which has the records made while
  // that document was current, such as that of InitializeCATPart. The session's document must be
  // registered, since the pointer is used untested.
  part->Journal() = FindDocumentById(kSessionDocumentId)->Journal();
  return RegisterDocument(std::move(part));
}

// A document that cannot be saved is closed all the same.
int CloseDocument(int id) {
  CCatiaV5File* document = FindDocumentById(id);
  if (document == nullptr) return status::kCloseFailed;
  // The result is kept before the removal, after which the document must not be used.
  const int result = document->Save();
  RemoveDocument(id);
  return result;
}

int CloseDocuments(int id) {
  // When the session's own document is the current one, the next line finds nothing to close and
  // gives kOk.
  if (id == kCurrentDocument) id = CurrentDocumentId();
  if (id != kAllDocuments) return id > kSessionDocumentId ? CloseDocument(id) : status::kOk;
  // Every document is closed; the first that could not be saved gives the answer.
  std::optional<int> failure;
  // The ids are listed beforehand because each CloseDocument removes an entry. With 2, 3 and 4
  // listed, 4 goes first; if 3 and 2 both fail to save, all three are closed and the status of 3
  // is returned.
  const std::vector<int> ids = OpenDocumentIds();
  for (const int open : ids | std::views::reverse)
    if (const int result = CloseDocument(open); result < 0 && !failure) failure = result;
  return failure.value_or(status::kOk);
}

}  // namespace

// Unlike CloseV5File, this drops the flag for the next product too.
void ForgetPendingDocument() { pending = {}; }

int CCatV5Module::InitializeCATPart(const ApiRecord& defaults, int release) {
  return WithDocument([&](CCatiaV5File& document) {
    const CallTrace trace = TraceModuleCall("InitializeCATPart");
    trace.Argument("EntityName", EntityName(defaults.name))
        .Argument("Color", defaults.color)
        .Argument("Layer", defaults.layer)
        .Argument("Visibility", defaults.visibility)
        .Argument("BodyType", static_cast<int>(defaults.bodyKind))
        .Argument("Release", release);
    TraceLineStyles(trace, defaults);
    // The record is made before the settings are judged, so a refused call is in the journal as
    // well.
    document.Journal().Record(kUnset, [&] { return WriteXmlInitializeCATPart(defaults, release); });
    return trace.Return(AcceptPartDefaults(defaults, release));
  });
}

int CCatV5Module::InitializeCGR(int release, bool bodyList) {
  // The document is not used; WithDocument is here so that a call outside a session fails.
  return WithDocument([&](CCatiaV5File&) {
    const CallTrace trace = TraceModuleCall("InitializeCGR");
    trace.Argument("Release", release).Argument("BodyList", bodyList ? 1 : 0);
    return trace.Return(AcceptCgrRelease(release, bodyList));
  });
}

int CCatV5Module::SetNextDocumentFlag() {
  return WithDocument([](CCatiaV5File&) {
    // The exchange sets the flag and gives its former value: a second call is refused, but the
    // flag stays set.
    return std::exchange(pending.nextDocumentFlag, true) ? status::kRefused : status::kOk;
  });
}

int CCatV5Module::InitializeCATProduct(int release) {
  return WithDocument([&](CCatiaV5File&) {
    const CallTrace trace = TraceModuleCall("InitializeCATProduct");
    return trace.Argument("Release", release).Return(AcceptProductRelease(release));
  });
}

int CCatV5Module::CreateV5File(std::string_view path, bool keepIdentity) {
  return WithDocument(
      [&](CCatiaV5File&) {
        EndStartUpMode();
        const CallTrace trace = TraceModuleCall("CreateV5File");
        trace.Argument("FileName", EntityName(path));
        return trace.Return(CreateDocument(std::string(path), keepIdentity));
      },
      status::kCreateFailed);
}

// The journal has a status of its own, so its failure does not undo the document. When the
// creation failed, the document that was current before is still the one reached here, and the
// empty string keeps its path from being passed as that of the new file.
int CCatV5Module::CreateV5FileWithJournal(std::string_view path,
                                          std::optional<std::string_view> journalPath,
                                          int& journalResult, bool keepIdentity) {
  const int id = CreateV5File(path, keepIdentity);
  journalResult = WithDocument([&](CCatiaV5File& document) {
    return document.Journal().OpenXmlJournal(journalPath, id > 0 ? document.Path() : "");
  });
  return id;
}

int CCatV5Module::CloseV5File(int id) {
  // Guarded stands in for WithDocument because closing looks up its documents by id and needs no
  // current one.
  return Guarded(status::kCloseFailed, [id] {
    const CallTrace trace = TraceModuleCall("CloseV5File");
    trace.Argument("Id", id);
    // The next product still takes the flag that was set for it.
    pending = {.nextDocumentFlag = pending.nextDocumentFlag};
    const int result = CloseDocuments(id);
    // The session's document becomes the work part after each close, even when one document was
    // closed by id and others stay open. Select one of those before working on it further.
    CCatiaV5Session::SetWorkPart(kSessionDocumentId);
    return trace.Return(result);
  });
}

int CCatV5Module::EnableXmlJournal(std::optional<std::string_view> journalPath) {
  return WithDocument([&](CCatiaV5File& document) {
    if (document.Journal().IsOpen()) return status::kJournalAlreadyOpen;
    // A journal opened after the first entity would lack the entities already made. CurrentPart is
    // null for a product, which skips this test.
    if (CurrentPart() && CurrentPart()->Entities().HasEntities()) return status::kJournalTooLate;
    if (document.Kind() == DocumentKind::kSession) return status::kRefused;
    return document.Journal().OpenXmlJournal(journalPath, document.Path());
  });
}

int CCatV5Module::SetCgrScene(const CgrRepCollection& root) {
  return WithDocument([&](CCatiaV5File& document) {
    const CallTrace trace = TraceModuleCall("SetCgrScene");
    // The cast gives null for a document of any other type, and the refusal is still traced.
    auto* cgr = dynamic_cast<CCatV5CGR*>(&document);
    return trace.Return(cgr ? cgr->SetScene(root) : status::kRefused);
  });
}

int CCatV5Module::EnableVisualization() {
  return WithDocument([](CCatiaV5File& document) {
    const CallTrace trace = TraceModuleCall("EnableVisualization");
    document.EnableVisualization();
    return trace.Return(
        document.Journal().Record(status::kOk, [] { return WriteXmlEnableVisualization(true); }));
  });
}

int CCatV5Module::SetBoundingSphere(const BoundingSphere& sphere) {
  return WithDocument([&](CCatiaV5File& document) {
    const CallTrace trace = TraceModuleCall("SetBoundingSphere");
    trace.Argument("BoundingSphere", Vec3{sphere.x, sphere.y, sphere.z}, double{sphere.radius});
    // A radius of 0 means no sphere; a positive one is the sphere that the display mesh states.
    const bool valid = document.IsVisualizationEnabled() && sphere.radius >= 0;
    // Visualization must be enabled first. A radius of 5 sets the sphere, 0 removes it, and -1 or
    // a NaN gives kBadBoundingSphere and leaves the earlier sphere as it was.
    if (valid) document.SetBoundingSphere(sphere.radius > 0 ? std::optional(sphere) : std::nullopt);
    const int result = valid ? status::kOk : status::kBadBoundingSphere;
    return trace.Return(
        document.Journal().Record(result, [&] { return WriteXmlBoundingSphere(sphere); }));
  });
}

int CCatV5Module::SetFileProperties(const FileProperties& properties) {
  return WithDocument([&](CCatiaV5File& document) {
    const CallTrace trace = TraceModuleCall("SetFileProperties");
    const int result = document.SetFileProperties(properties);
    // On success the journal is handed 1, while the caller gets kOk; a failure goes to both
    // unchanged.
    document.Journal().Record(result == status::kOk ? 1 : result,
                              [&] { return WriteXmlFileProperties(properties); });
    return trace.Return(result);
  });
}

int CCatV5Module::SetPreview(ByteView image) {
  return WithDocument([&](CCatiaV5File& document) {
    const int result = document.SetPreview(image);
    XmlJournal& journal = document.Journal();
    // The copy of the image is made only for an accepted preview with an open journal. It lies
    // beside the journal under the same name: for log.xml it is log.PREVIEW.
    if (result != status::kOk || !journal.IsOpen()) return result;
    // Like the journal's own, this file's errors do not concern the call.
    std::ignore = os::WriteFile(os::Path(journal.GetPath()).replace_extension(".PREVIEW"), image);
    // The record has only its name; the image itself is in the file written above.
    journal.WriteXmlEntity(kUnset, {"SETPREVIEW", {}});
    return result;
  });
}

int CCatV5Module::DrawPreview() {
  return WithDocument([](CCatiaV5File& document) {
    // The session's document and .cgr documents are refused. kOk says only that the kind was
    // right, as no result of the drawing is read.
    if (document.Kind() != DocumentKind::kPart && document.Kind() != DocumentKind::kProduct)
      return status::kRefused;
    document.DrawPreview();
    return status::kOk;
  });
}

int CCatV5Module::ConvertPath(std::u16string_view path, std::string& utf8) {
  // Cleared first, so that after a refusal the caller does not find an earlier text.
  utf8.clear();
  const auto unfit = [](char16_t unit) {
    // Surrogates mark characters beyond the basic plane, so a path with an emoji, stored as two
    // such units, is refused even when the pair is well formed. 0xFFFE and 0xFFFF are not
    // characters.
    return (unit >= 0xD800 && unit <= 0xDFFF) || unit >= 0xFFFE;
  };
  if (std::ranges::any_of(path, unfit)) return status::kBadWideText;
  // The conversion allocates memory, so an exception becomes kBadWideText. The length counts bytes
  // and not characters: a lone U+00E9 gives 2, and an empty path gives 0.
  return Guarded(status::kBadWideText,
                 [&] { return static_cast<int>((utf8 = ToUtf8(path)).size()); });
}

int CCatV5Module::ValidateUtf8(std::string_view text) {
  // This needs no session and leaves neither trace lines nor a journal record.
  return IsBasicPlaneUtf8(text) ? status::kOk : status::kBadUtf8;
}

}  // namespace quilmora::writer
