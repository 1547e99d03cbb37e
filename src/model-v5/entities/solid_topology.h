// solid_topology.h: solids, their bodies and the skins that bound those.
#pragma once
#include "model-v5/entities/face.h"
#include "model-v5/entities/group.h"

namespace quilmora::v5 {

// Throughout, a member is null when its index is out of range or its record is of another kind.

// A connected set of faces: a shell of a body, or a sheet of a surface group.
class CC5Skin final : public CC5Aggregate {
 public:
  using CC5Aggregate::CC5Aggregate;

  int GetTypeCode() const override { return entity_type::kSkin; }
  int Export() override;

  std::unique_ptr<CC5Face> GetFace(int index);
  // The three planes of an axis system, whose faces Export does not walk.
  bool IsAxisSystemSkin();
  // Whether it is one unbounded plane, or the three of an axis system.
  bool HoldsOnlyDatumPlanes();
};

// One volume: its outer skin and those of its voids.
class CC5Body final : public CC5Aggregate {
 public:
  using CC5Aggregate::CC5Aggregate;

  int GetTypeCode() const override { return entity_type::kBody; }
  int Export() override;

  std::unique_ptr<CC5Skin> GetSkin(int index);
};

class CC5Solid final : public CC5Aggregate {
 public:
  using CC5Aggregate::CC5Aggregate;

  int GetTypeCode() const override { return entity_type::kSolid; }
  int Export() override;

  std::unique_ptr<CC5Body> GetBody(int index);
};

}  // namespace quilmora::v5
