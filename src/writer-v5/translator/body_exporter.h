// body_exporter.h: a solid or a sheet, as a body of the open part.
#pragma once
#include "writer-v5/translator/export_context.h"

namespace quilmora::writer {

// A body that cannot be written whole is written face by face, and reported.
void Export(ExportContext& context, const translation::CPsBrep& body);

}  // namespace quilmora::writer
