// queries.h: what a host may ask about a document without translating it.
#pragma once
#include <vector>

#include "reader-v5/run/open_step.h"

namespace quilmora::reader {

// Writes the document's picture beside `outputPath`, as a .jpeg. False if it has none, or on error.
bool WritePreview(const std::string& documentPath, os::Path outputPath);

// "Version 5 Release 19, Service Pack 3".
std::string VersionText(const v5::C5ProbeResult& probe);

// The filters that the user made, as against those that every document has.
std::vector<v5::CC5StdLayersFilter> UserFilters(const v5::CC5PartInside& part);

// The layers of the part's bodies and sheets, ascending; -1 stands for none.
std::vector<int> UsedLayers(v5::CC5Part& part);

struct EntityCounts {
  int points = 0, lines = 0, curves = 0, faces = 0, solids = 0, solidGroups = 0, surfaceGroups = 0;
};

// `visibility`: 1 counts shown groups, 2 hidden ones, any other value both.
EntityCounts CountEntities(v5::CC5Part& part, int visibility);

}  // namespace quilmora::reader
