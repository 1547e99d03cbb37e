// body_exporter.h: a solid or a sheet, as a body of the open part.
#pragma once
#include "writer-v5/translator/export_context.h"

namespace quilmora::writer {

// A body that cannot be written whole is written face by face, and reported.
void Export(ExportContext& context, const translation::CPsBrep& body);

// Finds the kernel's share of writing the bodies into context.prepared, on several threads where
// the bodies fall into groups that share no geometry. Each body's share is what its writer would
// have found in turn: the kernel then evaluates each geometry in the same order.
void Prepare(ExportContext& context, std::span<const translation::CPsBrep* const> bodies);

}  // namespace quilmora::writer
