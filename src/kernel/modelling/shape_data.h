// shape_data.h: a body as plain values, the form in which Open CASCADE's results come back to the
// kernel, and the building of a body from it.
#pragma once
#include "kernel/topology/build.h"

namespace quilmora::kernel {

struct ShapeData {
  struct Vertex {
    Vec3 position;
    double tolerance = 0;
  };
  struct Edge {
    Path path;                 // In space; nominal, since every edge comes back tolerant.
    int start = -1, end = -1;  // Vertices; both -1 on a ring.
    double tolerance = 0;
    const kernel::Edge* source = nullptr;  // The edge it is or was cut from, if any.
  };
  struct Fin {
    int edge = 0;
    bool positive = true;
    Path uv;  // An SP-curve on the face's surface, running with the fin.
  };
  struct Face {
    SurfacePtr surface;
    bool sense = true;
    std::vector<std::vector<Fin>> loops;
    const kernel::Face* source = nullptr;  // The face whose surface it lies on, if any.
  };

  PK_BODY_type_t type = PK_BODY_type_sheet;
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  std::vector<Face> faces;
};

struct BuiltBody {
  const Body* body = nullptr;
  std::vector<const Edge*> edges;  // By their place in the data.
  std::vector<const Face*> faces;
};

// Edges get the distance between their fins as their tolerance; faces the attributes of their
// source. A solid's shells must close.
BuiltBody BuildBody(Store& store, const ShapeData& data);

// Gives `target` all that `made` has, in place of its own, and deletes `made`, so that the
// target keeps its tag and its own attributes.
void ReplaceContents(Store& store, const Body* target, const Body* made);

}  // namespace quilmora::kernel
