// face_exporter.h: gives each face's sheet its attributes, and hands it to its skin.
#pragma once
#include "model-v5/entities/face.h"
#include "reader-v5/exporters/translator.h"
#include "reader-v5/geometry/face_trimming.h"

namespace quilmora::reader {

class ExpPsFace final : public Exporter<v5::CC5Face> {
 public:
  using Exporter::Exporter;
  // Declines the walk of the surface and the loops: Complete may need them more than once.
  int Export() override;
  int Complete() override;

 private:
  void RecordReferencePlane();
  void ExportEdgeWires();
  void SetAttributes(PK_FACE_t face);

  std::optional<FaceTraces> traces_;  // Read ahead by the skin.
};

}  // namespace quilmora::reader
