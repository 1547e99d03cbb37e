// index_streams.h: the streams that open every document and declare its containers.
#pragma once
#include <string_view>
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
};

struct NamedStream {
  std::string_view name;
  Bytes data;
};

// "Format", "GesToler", "Indexe", "Data", "Project", "ProjectHeader" and "TimeStamp".
std::vector<NamedStream> WriteIndexStreams(DocumentKind kind, const DocumentRelease& release,
                                           const ContainerDeclaration& root);

}  // namespace quilmora::writer
