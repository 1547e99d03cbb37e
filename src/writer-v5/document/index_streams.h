// index_streams.h: the streams that open every document and declare its containers.
#pragma once
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "writer-v5/document/guid.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

struct ContainerDeclaration {
  std::string_view name;
  std::string_view base;  // The container class it derives from.
  Guid id;
  ByteView inlineData = {};  // For a container that has no stream of its own.
  std::vector<ContainerDeclaration> children = {};
  // An earlier sibling that lists it as its own child, while its row keeps this place among
  // the siblings and its ordinal counts on with theirs.
  std::string_view listedBy = {};
  // What its "Data" declaration counts, where that is not its listed children.
  std::optional<std::uint64_t> count = {};
};

// A row of "Data" that belongs to no container, indexed by a row of its own kind. The tables of a
// document link in a ring with the container that owns them.
struct DataTable {
  std::uint16_t kind;
  std::uint32_t ordinal;
  std::vector<std::pair<std::uint16_t, Bytes>> fields;  // By id; each a whole number of units.
};

struct DataTables {
  std::string_view owner;  // The container's name.
  std::vector<DataTable> tables;
};

struct NamedStream {
  std::string_view name;
  Bytes data;
};

// "Format", "GesToler", "Indexe", "Data", "Project", "ProjectHeader" and "TimeStamp".
std::vector<NamedStream> WriteIndexStreams(DocumentKind kind, const DocumentRelease& release,
                                           const ContainerDeclaration& root,
                                           const DataTables& tables = {});

}  // namespace quilmora::writer
