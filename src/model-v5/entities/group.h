// group.h: the top-level entities of a part: each is the result of one feature.
#pragma once
#include <array>
#include <map>
#include <span>
#include <vector>

#include "model-v5/entities/entity_base.h"

namespace quilmora::v5 {

// An entity whose members are the records that it links.
class CC5Aggregate : public CC5Entity {
 public:
  using CC5Entity::CC5Entity;

  int GetMemberCount() const;
};

class CC5Group : public CC5Aggregate {
 public:
  using CC5Aggregate::CC5Aggregate;

  // Names each member after the group's feature and walks it.
  int Export() override;
  bool IsShown() const override;
  // A hidden step of its feature tree, which no walk exports: not a final result.
  bool IsHistory() const;
  // A surface group of datum planes alone, which goes out as reference geometry, not a body.
  bool IsReferencePlane();

  // By the member's record: a CC5Solid, CC5Skin, CC5CompositeCurve, CC5Cloud or a kind of
  // CC5Point. Null when it is none of them or cannot be read.
  std::unique_ptr<CC5Entity> GetMember(int index);
  std::vector<std::unique_ptr<CC5Entity>> GetMembers();

  struct SpecialMember {
    int index, recordType;
  };
  // The members of a point group that are neither points nor clouds, with the type of the record
  // that stands where the point should; 0 for a member that cannot be found.
  std::vector<SpecialMember> GetSpecialMembers() const;
  // The boxes that the body record stores.
  std::span<const std::array<float, 6>> GetVectors() const;

  // See DocumentServices.
  int GetActivity() const;
  int GetVisibility() const;
  bool IsSketch() const;
  int IsSketchReferenced() const;

 private:
  std::unique_ptr<CC5Entity> CreateMember(int record);

  mutable std::optional<bool> isShown_;
  mutable std::optional<int> activity_;
};

using CC5PointGroup = WithTypeCode<CC5Group, entity_type::kPointGroup>;
using CC5CurveGroup = WithTypeCode<CC5Group, entity_type::kCurveGroup>;
using CC5SurfaceGroup = WithTypeCode<CC5Group, entity_type::kSurfaceGroup>;
using CC5SolidGroup = WithTypeCode<CC5Group, entity_type::kSolidGroup>;
using CC5CompoundGroup = WithTypeCode<CC5Group, entity_type::kCompoundGroup>;

// The place of each group among the part's bodies, by its record, counted from 1 and less its
// reference planes, as `info` lists them: the name of a body that has none. Asked before a walk
// that lets go of the groups it has walked.
std::map<int, int> C5BodyPlaces(CC5Part& part);

// The type code of a body record's group, by the types of its members; kNoValue for none.
int C5GeomGetTopRecordKind(const C5GeomContext& geometry, int record);
std::unique_ptr<CC5Group> C5CreateGroupEntity(CC5Part& part, int record);

}  // namespace quilmora::v5
