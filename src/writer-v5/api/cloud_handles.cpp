// cloud_handles.cpp: the trace lines, the writer and the journal record of each cloud handle.
#include "writer-v5/api/cloud_handles.h"

#include "writer-v5/api/handle_support.h"

namespace quilmora::writer {

// Creates point clouds and triangle meshes in a part, each through Create with one callback for
// the trace, one for the writer and one for the journal. The writer gets the full data, while the
// trace and the journal get only the counts and the name, so their size does not grow with the
// cloud.
int CQNRCloudOfPoint::CreateEntity(const CloudOfPointsData& cloud, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("NumberOfPoints", cloud.points.size()).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CCloudOfPoints::CreateEntity(part, cloud, CleanName(name).Text());
  };
  return Create(trace, create, [&] {
    return WriteXmlCloud(ClassName(), cloud.points.size(), {}, CleanName(name).ForJournal());
  });
}

int CQNRCloudMesh::CreateEntity(const CloudMeshData& mesh, EntityName name) {
  const auto trace = [&](const CallTrace& log) {
    log.Argument("NumberOfPoints", mesh.points.size());
    log.Argument("NumberOfTriangles", mesh.triangles.size()).Argument("EntityName", name);
  };
  const auto create = [&](CCatV5Part& part) {
    return CCloudMesh::CreateEntity(part, mesh, CleanName(name).Text());
  };
  return Create(trace, create, [&] {
    // The triangle count fills the place that a plain cloud leaves at its default.
    return WriteXmlCloud(ClassName(), mesh.points.size(), mesh.triangles.size(),
                         CleanName(name).ForJournal());
  });
}

}  // namespace quilmora::writer
