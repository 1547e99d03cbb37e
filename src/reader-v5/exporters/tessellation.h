// tessellation.h: streams a display mesh to the host, triangle by triangle. No body is made.
#pragma once
#include "model-v5/cgr/cgr.h"
#include "reader-v5/exporters/translator.h"

namespace quilmora::reader {

class CCat5Tess {
 public:
  // The mesh may be null; the placement is in metres.
  CCat5Tess(const v5::CC5Cgr* mesh, std::string name, const Transform& placement)
      : mesh_(mesh), name_(std::move(name)), matrix_(ToMatrix(placement)) {}

  // Does nothing unless the host has set all three mesh callbacks.
  void StreamBodies(CExpPsTranslator& translator) const;

 private:
  const v5::CC5Cgr* mesh_;
  std::string name_;
  Matrix4 matrix_;
};

}  // namespace quilmora::reader
