// face_geometry.h: the surface of a face and the p-curves on it, in V5's parameters.
#pragma once
#include "writer-v5/translator/export_context.h"

namespace quilmora::writer {

struct WrittenFace {
  bool sense = true;  // The face's normal is that of the written surface.
  std::vector<std::vector<PCurveRange>> contours;  // As in CPsSurface.
};

// Empty, with the reason logged, if any of it is refused.
std::optional<WrittenFace> WriteFaceGeometry(ExportContext& context,
                                             const translation::CPsSurface& face);

}  // namespace quilmora::writer
