// from_occt.h: Open CASCADE's shapes back into the kernel's terms. Faces on a surface that came
// from one of our faces get that face's own surface, so exact blends and offsets stay as they
// were; other geometry is made over into ours.
#pragma once
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <span>
#include <unordered_map>

#include "kernel/mesher/occt_shape.h"
#include "kernel/modelling/shape_data.h"

class Geom_Surface;

namespace quilmora::kernel {

class FromOcct {
 public:
  // Surfaces of the shapes' faces are known as those of their faces.
  void KnowSurfaces(const OcctShape& shape);

  // The faces of all the shapes.
  ShapeData Convert(std::span<const TopoDS_Shape> shapes, PK_BODY_type_t type);
  // The place in the data of an edge of the converted shape; -1 if it is not there.
  int EdgeIndex(const TopoDS_Shape& edge) const { return edges_.FindIndex(edge) - 1; }

 private:
  struct Known {
    const Face* face;
    double vScale;  // Open CASCADE's v over ours.
  };
  int VertexIndex(const TopoDS_Shape& vertex);
  int EdgeOf(const TopoDS_Shape& edge);
  void AddFace(const TopoDS_Shape& face);

  std::unordered_map<const Geom_Surface*, Known> known_;
  ShapeData data_;
  TopTools_IndexedMapOfShape vertices_, edges_;
};

}  // namespace quilmora::kernel
