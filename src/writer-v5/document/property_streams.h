// property_streams.h: the small streams that say what a storage is and which release wrote it.
#pragma once
#include <string>
#include <vector>

#include "writer-v5/document/guid.h"
#include "writer-v5/document/object_stream.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// A control character in front marks a stream as a property of its storage.
inline const std::string kStoragePropertyName = "\3CATStorageProperty";
inline const std::string kPropertySetsName = "\3CATPropertySets";

// `compact` picks the later of two encodings; storages changed over in different releases. `type`
// names what the container holds, mostly the container's own name again.
Bytes WriteContainerProperty(std::string_view container, std::string_view type, const Guid& id,
                             bool compact, std::uint8_t platform = ObjectStream::kUsualPlatform);
Bytes WriteDocumentProperty(DocumentKind kind, const Guid& id, const DocumentRelease& release);
Bytes WriteFileProperty(std::string_view fileName, const DocumentRelease& release);

// The property sets of a container: the upgrades that its content has been through.
Bytes WriteProjectFlags(const std::vector<std::string>& flags);
// The property sets of the document. `containers` are those that hold no links to update.
Bytes WriteSummary(DocumentKind kind, const DocumentRelease& release,
                   const std::vector<std::string_view>& containers);

}  // namespace quilmora::writer
