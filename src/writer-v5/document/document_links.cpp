// document_links.cpp: the fixed links of parts and products, and the stream that lists them.
#include "writer-v5/document/document_links.h"

#include <stdexcept>

#include "common/text.h"
#include "os/paths.h"
#include "writer-v5/document/object_stream.h"

namespace quilmora::writer {
namespace {

// Keeps a document's links in one growing vector and writes them as an object stream. A link's key
// is its position plus one, so links are only appended; removing or reordering one would change
// keys already handed out. A catalogue can stand there twice, with and without an identity, and
// Find tells the two apart. Require adds what is missing, KeyOf and AddUses expect the identified
// link to exist, and Write stores the document itself first, as key 0, before the others in key
// order.
DocumentLink Named(std::string_view file, std::uint32_t uses) {
  return {std::string(file), std::nullopt, uses};
}

DocumentLink Identified(const Catalog& catalog, std::uint32_t uses, std::uint16_t instances = 0) {
  return {std::string(catalog.file), catalog.id, uses, instances};
}

// The order here fixes the keys. A part starts with ten links, for instance kMechMod by name as 3
// and by identity as 5; a product starts with five, the last being kProductModel by identity.
std::vector<DocumentLink> FixedLinks(DocumentKind kind) {
  using namespace catalog;
  const std::uint32_t uses = kind == DocumentKind::kPart ? 2 : 1;
  std::vector links{Named(kLiterals.file, uses), Named(kProductModel.file, 1),
                    Named(kMechMod.file, uses), Named("AsmCst.feat", 1)};
  if (kind == DocumentKind::kPart) {
    links.insert(links.end(), {Identified(kMechMod, 14), Named(kHybridShape.file, 1),
                               Identified(kHybridShape, 12), Identified(kProductModel, 6, 1),
                               Identified(kLiterals, 6), Named("MaterialExt.feat", 2)});
  } else {
    links.push_back(Identified(kProductModel, 4, 1));
  }
  return links;
}

// The type by which a file is looked for: its extension, in the case that is expected.
std::string FileType(std::string_view path) {
  const std::string_view name = os::StoredFileName(path);
  const std::size_t dot = name.rfind('.');
  // A name without a dot gets the empty type, and one with several dots counts from the last.
  const std::string_view extension = dot == name.npos ? "" : name.substr(dot + 1);
  // "bolt.catpart" gives "CATPart", while an unlisted extension such as "FEAT" falls through to
  // lower case, "feat".
  for (const std::string_view known : {"CATPart", "CATProduct"})
    if (EqualsIgnoringCase(extension, known)) return std::string(known);
  return ToLower(extension);
}

// The length takes one byte, so the text may have at most 255.
void WriteShortText(ByteWriter& out, std::string_view text) {
  out.U8(static_cast<std::uint8_t>(text.size()));
  out.Text(text);
}

// The 16-bit count limits the content to 65535 bytes.
void WriteWordCounted(ByteWriter& out, ByteView bytes) {
  out.U16(static_cast<std::uint16_t>(bytes.size()));
  out.Raw(bytes);
}

// Builds from the inside out, because each layer is preceded by its size. For "AsmCst.feat" the
// file record takes 1 + 5 + 5 + 2 + 11 = 24 bytes and the "DocId" record around it 6 + 2 + 24 =
// 32.
Bytes Locator(const DocumentLink& link) {
  ByteWriter file;
  file.U8(1);
  WriteShortText(file, "File");
  WriteShortText(file, link.storage ? *link.storage : FileType(link.path));
  WriteWordCounted(file, AsBytes(link.path));
  ByteWriter documentId;
  WriteShortText(documentId, "DocId");
  WriteWordCounted(documentId, file.View());

  ByteWriter out;
  if (link.id) {
    out.Raw({0x11, 0x03});
    out.Raw(link.id->ToBytes());
  } else {
    out.Raw(kGenericLocator);
  }
  out.U32(0);
  WriteShortText(out, link.id ? "CATIA" : "GenericLocate");
  out.U32(static_cast<std::uint32_t>(documentId.Size()));
  out.Raw(documentId.View());
  return out.Release();
}

void WriteLink(ObjectStream& out, const DocumentLink& link) {
  out.Begin(ObjectStream::Holding::kPointer, "CATSymbolProperty");
  out.Int(2);
  out.OctetArray(Locator(link));
  out.Int(0);
  out.Int(0);
  out.Count(link.uses);
  out.Short(link.instances);
  out.Short(0);
  out.End();
}

}  // namespace

DocumentLinks::DocumentLinks(DocumentKind kind) : kind_(kind), links_(FixedLinks(kind)) {}

// The size after the push is the new link's key. Nothing looks for duplicates; callers that want
// one link per catalogue go through Require.
int DocumentLinks::Add(DocumentLink link) {
  links_.push_back(std::move(link));
  return static_cast<int>(links_.size());
}

void DocumentLinks::AddUses(const Catalog& catalog, std::uint32_t uses) {
  // KeyOf throws for a missing link, so the index never falls below 0. The uses go to the link by
  // identity, not the one by name.
  links_[static_cast<std::size_t>(KeyOf(catalog) - 1)].uses += uses;
}

// Compares the path exactly and only whether an identity is present, not which. Of several matches
// the first wins.
int DocumentLinks::Find(const Catalog& catalog, bool identified) const {
  for (std::size_t i = 0; i < links_.size(); ++i)
    if (links_[i].path == catalog.file && links_[i].id.has_value() == identified)
      return static_cast<int>(i) + 1;
  return 0;
}

// On a fresh part, Require(kAxisSystem) adds the name as 11 and the identity as 12 and records 11;
// a second call changes nothing.
void DocumentLinks::Require(const Catalog& catalog) {
  if (Find(catalog, false) == 0) addedCatalogs_.push_back(Add(Named(catalog.file, 1)));
  if (Find(catalog, true) == 0) Add(Identified(catalog, 2));
}

int DocumentLinks::AddAnnotationCatalogs() {
  using namespace catalog;
  for (const std::string_view file : {kDraft.file, kWireframe2d.file, kWireframe3dFile})
    Add(Named(file, 1));
  Add(Identified(kDraft, 2));
  return Add(Identified(kWireframe2d, 2));
}

int DocumentLinks::KeyOf(const Catalog& catalog) const {
  const int key = Find(catalog, true);
  if (key == 0) throw std::logic_error("no link to " + std::string(catalog.file));
  return key;
}

Bytes DocumentLinks::Write(std::string_view ownPath, const DocumentRelease& release) const {
  // The count leaves out the document's own link, which is written ahead of the loop.
  const auto count = static_cast<std::uint32_t>(links_.size());
  ObjectStream out;
  out.Begin(ObjectStream::Holding::kRoot, "CATDocumentProperty");
  out.Int(2);
  out.Int(count);
  WriteLink(out, Named(ownPath, 0));
  for (const DocumentLink& link : links_) WriteLink(out, link);
  const bool typedKeys = kind_ == DocumentKind::kPart && release.HasBlocks();
  for (std::uint32_t key = 1; key <= count; ++key) typedKeys ? out.Key(key) : out.Int(key);
  return out.Finish(ObjectStream::kDocumentMark);
}

}  // namespace quilmora::writer
