// clouds.cpp: the members of a cloud body.
#include "model-v5/documents/clouds.h"

#include "model-v5/entities/part_entities.h"

namespace quilmora::v5 {

CC5CloudBody::CC5CloudBody(CC5Part& part, int record) : CC5Aggregate(part, record, nullptr) {
  SetShown(GetGeometry().IsSeeBody(GetId()));
}

std::unique_ptr<CC5Entity> CC5CloudBody::CreateMember(int index) {
  // A cloud of one link is that link alone, with no members.
  if (GetGeometry().GetLinkCount(GetRecord()) == 1) return nullptr;
  const int record = GetGeometry().GetLink(GetRecord(), index);
  switch (GetGeometry().GetType(record)) {
    case record_type::kCloudMesh:
      return Adopt(std::make_unique<CC5CloudMesh>(GetPart(), record, this));
    case record_type::kCloudPoints:
    case record_type::kCloudDoublePoints:
      return Adopt(std::make_unique<CC5CloudPointSet>(GetPart(), record, this));
    default:
      return nullptr;
  }
}

// Every mesh is exported; the point sets only when the cloud holds a mesh, which they stand under.
int CC5CloudBody::Export() {
  if (GetExportEntity() == nullptr) return kNotExported;
  const C5GeomContext& geometry = GetGeometry();
  const bool hasMesh = geometry.FindLinkOfType(GetRecord(), record_type::kCloudMesh) != kNoValue;
  return ExportMembers(GetMemberCount(), [&](int index) {
    const int record = geometry.GetLink(GetRecord(), index);
    const bool exported = geometry.GetType(record) == record_type::kCloudMesh || hasMesh;
    const std::unique_ptr<CC5Entity> member = exported ? CreateMember(index) : nullptr;
    return member != nullptr ? member->Export() : kExported;
  });
}

}  // namespace quilmora::v5
