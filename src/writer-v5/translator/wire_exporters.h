// wire_exporters.h: free points and curves, each as a feature of the open part.
#pragma once
#include "writer-v5/translator/export_context.h"

namespace quilmora::writer {

void Export(ExportContext& context, const translation::CPsPoint& point);
void Export(ExportContext& context, const translation::CPsCurve& curve);

}  // namespace quilmora::writer
