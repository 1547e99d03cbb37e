// document_links.h: the catalogues and documents that a document refers to, each under a key.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "writer-v5/document/feature_classes.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// Opens the locator of a file that is found by its name alone.
inline constexpr std::array<std::uint8_t, 2> kGenericLocator{0x01, 0x6F};

struct DocumentLink {
  std::string path;
  std::optional<Guid> id = {};  // Of the container that the file must hold.
  std::uint32_t uses = 1;
  std::uint16_t instances = 0;
  // How the file is looked for, when not by its extension.
  std::optional<std::string> storage = {};
};

// Keys count from 1; 0 is the document itself.
class DocumentLinks {
 public:
  // Starts with the links that every document of the kind has.
  explicit DocumentLinks(DocumentKind kind);

  int Add(DocumentLink link);
  void AddUses(const Catalog& catalog, std::uint32_t uses);
  // A catalogue takes two links: its name, for the catalogue manager, and its identity.
  void Require(const Catalog& catalog);
  int KeyOf(const Catalog& catalog) const;
  // The link by the catalogue's name, which a catalogue manager lists; 0 when there is none.
  int NameKeyOf(const Catalog& catalog) const { return Find(catalog, false); }
  // The five links that a part's annotations name, in the order that their catalogue manager
  // counts back from: the drafting, 2D and 3D wireframe catalogues by name, then the drafting and
  // 2D wireframe catalogues by identity. Answers the key of the last.
  int AddAnnotationCatalogs();
  // The named links that Require has added.
  const std::vector<int>& AddedCatalogs() const { return addedCatalogs_; }

  // The "CATDocumentProperty" stream.
  Bytes Write(std::string_view ownPath, const DocumentRelease& release) const;

 private:
  int Find(const Catalog& catalog, bool identified) const;

  DocumentKind kind_;
  std::vector<DocumentLink> links_;
  std::vector<int> addedCatalogs_;
};

}  // namespace quilmora::writer
