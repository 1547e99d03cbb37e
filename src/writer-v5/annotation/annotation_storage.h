// annotation_storage.h: the containers that sit beside a part's drafting objects in one storage.
#pragma once
#include <string>
#include <vector>

#include "common/bytes.h"
#include "writer-v5/document/feature.h"
#include "writer-v5/document/guid.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// The naming stream of the annotations' own geometry, which holds none: a version by release,
// then nothing named.
Bytes AnnotationTailStream(const DocumentRelease& release);

// The project flags of the drafting objects' container, as real files hold them.
std::vector<std::string> DraftingFlags(const DocumentRelease& release);

// The managers that open the drafting-standard container and the annotation catalogue
// container, each a catalogue manager alone, identified by the number that `storage` (the
// drafting objects' own) gives it.
FeatureList DraftingStandardManager(const Guid& storage);
FeatureList AnnotationCatalogManager(const Guid& storage);

}  // namespace quilmora::writer
