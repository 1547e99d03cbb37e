// drafting_tables.h: the drafting standards' tables that a part with annotations keeps in its
// document's "Data" stream, beside the declarations of the annotation storage's containers.
#pragma once
#include <span>
#include <string>

#include "writer-v5/document/index_streams.h"
#include "writer-v5/document/release.h"

namespace quilmora::writer {

// The standards with the description of each of `usedFonts` (distinct whatever their case, in
// order), then the dimension settings, which name the last used font (or the first of the
// standard's own when none is used). Both rows ring with the drafting standard's container,
// whose tables they are.
DataTables DraftingStandardTables(const DocumentRelease& release,
                                  std::span<const std::string> usedFonts);

}  // namespace quilmora::writer
