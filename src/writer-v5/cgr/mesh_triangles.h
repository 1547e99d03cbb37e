// mesh_triangles.h: a body's display mesh as the preview draws it.
#pragma once
#include "writer-v5/api/visual_data.h"
#include "writer-v5/document/preview.h"

namespace quilmora::writer {

// Every triangle, strip and fan of every face, in the face's colour, with the body's normals where
// it has one for each vertex and the triangle's own elsewhere.
std::vector<ShadedTriangle> MeshTriangles(const BodyVisualData& body);
// The same, handed to `take` a few at a time.
void GiveMeshTriangles(const BodyVisualData& body, const TriangleSink& take);
// The same triangles by their corners, listed in `scratch`, handed to `take` at once.
void GiveCornerMesh(const BodyVisualData& body, std::vector<CornerTriangle>& scratch,
                    const CornerMeshSink& take);

}  // namespace quilmora::writer
