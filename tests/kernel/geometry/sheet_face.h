// sheet_face.h: a face alone in a sheet body, for the tests to give loops.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

inline const Face* AddSheetFace(Store& store, SurfacePtr surface, bool sense) {
  const Body& body = MakeBody(store, PK_BODY_type_sheet);
  const Shell& shell = AddShell(store, body.regions.front());
  const Face& face = MakeFace(store, std::move(surface), sense);
  AttachFace(store, &face, &shell, &shell);
  return &face;
}

}  // namespace quilmora::kernel
