// annotation_storage.h: the containers that sit beside a part's drafting objects in one storage.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/document/guid.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// The annotations' own geometry stream, which holds no records; `identifier` is the storage's.
Bytes AnnotationGeometryStream(const DocumentRelease& release, std::uint32_t time,
                               const Guid& identifier);

// The naming stream of the annotations' own geometry, which holds none: a version by release,
// then nothing named.
Bytes AnnotationTailStream(const DocumentRelease& release);

// The project flags of the drafting objects' container: one through V5R16, then two.
std::vector<std::string> DraftingFlags(const DocumentRelease& release);

// The drafting standard: its catalogue manager, then the table that maps `usedFonts`.
FeatureList DraftingStandard(std::span<const std::string> usedFonts);
// The annotation catalogue: its catalogue manager alone, whose links count back from
// `catalogLinkBase`, the key of the last of the links that the annotations add.
FeatureList AnnotationCatalogManager(int catalogLinkBase);

}  // namespace quilmora::writer
