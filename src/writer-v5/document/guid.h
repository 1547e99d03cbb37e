// guid.h: the 16-byte identifiers of documents, containers, catalogues and types.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

struct Guid {
  std::uint32_t host = 0;
  std::uint32_t process = 0;
  std::uint32_t time = 0;
  std::uint32_t serial = 0;

  // Throws unless there are 16 bytes.
  static Guid FromBytes(ByteView bytes);
  // The words in order, each most significant byte first.
  std::array<std::uint8_t, 16> ToBytes() const;
  // The name of a container's storage, such as "f04075b5_52c_4163d933_286".
  std::string StorageName() const;
  // The name of a document's root storage: a point, then the words' bytes, least significant
  // first.
  std::string RootName() const;

  constexpr bool operator==(const Guid&) const = default;
};

// A saved document draws its own identity and those of its two specification containers; every
// other container, and a part's or product's root storage, is named the same in every document of
// its kind, as the format fixes them.
struct DocumentIds {
  Guid document;
  Guid productContainer;  // What other documents know this one by.
  Guid partContainer;
  // Drawn: a .cgr's root, and the part's display mesh's, are named from it.
  Guid root;
  // The name of a part's or product's root storage.
  std::string rootName;
  Guid compound;
  // A part's containers that only the document itself refers to, in the order they are made,
  // then those that it holds only when it has selection sets, named views, materials or
  // annotations (the annotations' six last, in their storage's order). A product's first is its
  // materials'.
  std::array<Guid, 15> containers;
};

// From the clock and the random source. `path` is mixed in, so that documents drawn under a fixed
// clock differ from one output to another while each stays the same from run to run.
DocumentIds MakeDocumentIds(std::string_view path, DocumentKind kind);

}  // namespace quilmora::writer
