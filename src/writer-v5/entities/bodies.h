// bodies.h: sheet and solid bodies. Each CreateEntity adds the feature with the looks of its faces,
// names the body's cells, and returns the body's id or a status.
#pragma once
#include "writer-v5/entities/feature_entity.h"

namespace quilmora::writer {

struct CSheetBody : FeatureEntity {
  static int CreateEntity(CCatV5Part& part, std::span<const int> shells, const QNRBox& box,
                          std::string_view name);
};

struct CSolidBody : FeatureEntity {
  // The faces of a volume have no looks of their own.
  static int CreateEntity(CCatV5Part& part, std::span<const int> lumps, const QNRBox& box,
                          std::string_view name, bool asVolume);
};

// How many faces a body holds; its naming numbers them from 1, in the order they were made.
int CountFaces(const GeometryStream& geometry, int body);
// The id of face `face`, from 1, of a body; 0 when it has no such face.
int FaceCell(const GeometryStream& geometry, int body, int face);
// The id of edge `edge`, from 1 in the order the body's edges were made; 0 when it has no such
// edge.
int EdgeCell(const GeometryStream& geometry, int body, int edge);
// The numbers of the faces that hold edge `edge` of a body, its edges numbered from 1 in the order
// they were made: two for an edge between faces, one on a sheet's border, none for a number that
// names no edge.
std::vector<int> FacesOfEdge(const GeometryStream& geometry, int body, int edge);

}  // namespace quilmora::writer
