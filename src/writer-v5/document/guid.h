// guid.h: the 16-byte identifiers of documents, containers, catalogues and types.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/bytes.h"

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

// Every saved document has its own, and so do all its containers.
struct DocumentIds {
  Guid document;
  Guid productContainer;  // What other documents know this one by.
  Guid partContainer;
  Guid root;
  Guid compound;
  // The containers that only the document itself refers to, in the order they are made, then
  // those that a part holds only when it has named views, selection sets, materials or annotations
  // (the annotations' six last).
  std::array<Guid, 15> containers;
};

// From the clock and the random source. `path` is mixed in, so that documents drawn under a fixed
// clock differ from one output to another while each stays the same from run to run.
DocumentIds MakeDocumentIds(std::string_view path);

}  // namespace quilmora::writer
