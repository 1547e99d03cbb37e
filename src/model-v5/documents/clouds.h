// clouds.h: scanned or tessellated data in a part. It is walked, but has no geometry to export.
#pragma once
#include "model-v5/entities/group.h"

namespace quilmora::v5 {

class CC5CloudBody final : public CC5Aggregate {
 public:
  CC5CloudBody(CC5Part& part, int record);

  int GetTypeCode() const override { return entity_type::kCloudBody; }
  // Walks the meshes, and the point sets too if there is a mesh.
  int Export() override;

  // A mesh or a point set, or null.
  std::unique_ptr<CC5Entity> CreateMember(int index);
};

using CC5CloudMesh = WithTypeCode<CC5Entity, entity_type::kCloudMesh>;
using CC5CloudPointSet = WithTypeCode<CC5Entity, entity_type::kCloudPointSet>;

}  // namespace quilmora::v5
