// copy_mesh.h: the display meshes of bodies that place one kernel body, made from one mesh of it.
#pragma once
#include <memory>

#include "writer-v5/translator/display_mesh.h"

namespace quilmora::writer {

// Whether the body is shown by its original's mesh, moved, since more than one body places it.
inline bool IsShownByOriginal(const translation::CPsBrep& body) {
  return body.original && body.original->placements > 1;
}

// Meshes each original once for all the bodies that it shows, however many threads ask at once,
// and lets its mesh go once the last of them has taken it.
class CopyMeshes {
 public:
  CopyMeshes();
  ~CopyMeshes();

  // `size`: the length of the body's box diagonal in millimetres, if found already.
  DisplayMesher MeshOf(const translation::CPsBrep& body, std::optional<double> size = {});

 private:
  struct Originals;

  std::unique_ptr<Originals> originals_;
};

}  // namespace quilmora::writer
