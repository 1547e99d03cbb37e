// mesh_triangles.h: a body's display mesh as the preview draws it.
#pragma once
#include "writer-v5/api/visual_data.h"
#include "writer-v5/document/preview.h"

namespace quilmora::writer {

// Every triangle, strip and fan of every face, in the face's colour, with the body's normals where
// it has one for each vertex and the triangle's own elsewhere.
std::vector<ShadedTriangle> MeshTriangles(const BodyVisualData& body);
// The same, added to `out`.
void AppendMeshTriangles(const BodyVisualData& body, std::vector<ShadedTriangle>& out);
// At least the number of triangles that those give, for room to be made once.
std::size_t MostMeshTriangles(const BodyVisualData& body);

}  // namespace quilmora::writer
