// cloud_handles.h: clouds of points and meshes of them. Each lies in the current body, or in a
// new geometrical set while a part body is current. They take no colour, layer or visibility.
#pragma once
#include "writer-v5/api/entity_handle.h"
#include "writer-v5/entities/clouds.h"

namespace quilmora::writer {

class CQNRCloudOfPoint : public CQNREntity {
 public:
  CQNRCloudOfPoint() : CQNREntity("CQNRCloudOfPoint") {}
  int CreateEntity(const CloudOfPointsData& cloud, EntityName name = {});
};

class CQNRCloudMesh : public CQNREntity {
 public:
  CQNRCloudMesh() : CQNREntity("CQNRCloudMesh") {}
  int CreateEntity(const CloudMeshData& mesh, EntityName name = {});
};

}  // namespace quilmora::writer
