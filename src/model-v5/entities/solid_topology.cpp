// solid_topology.cpp: the members and the walks of solids, bodies and skins.
#include "model-v5/entities/solid_topology.h"

#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {

std::unique_ptr<CC5Body> CC5Solid::GetBody(int index) {
  const int record = GetGeometry().GetLink(GetRecord(), index);
  if (record == kNoValue) return nullptr;
  return Adopt(std::make_unique<CC5Body>(GetPart(), record, this));
}

int CC5Solid::Export() {
  // Progress is counted by the skins within, not by the solid's bodies.
  return ExportMembers(
      GetMemberCount(),
      [&](int i) {
        ExportMember(GetBody(i), i);
        return kExported;
      },
      /*steps=*/false);
}

std::unique_ptr<CC5Skin> CC5Body::GetSkin(int index) {
  const int record = GetGeometry().GetLink(GetRecord(), index);
  if (record == kNoValue) return nullptr;
  return Adopt(std::make_unique<CC5Skin>(GetPart(), record, this));
}

int CC5Body::Export() {
  if (GetOwnerGroup() != nullptr) SetName(GetOwnerGroup()->GetName());
  return ExportMembers(GetMemberCount(), [&](int i) { return ExportMember(GetSkin(i), i); });
}

std::unique_ptr<CC5Face> CC5Skin::GetFace(int index) {
  return Adopt(
      C5CreateFaceEntity(GetPart(), GetGeometry().GetLink(GetRecord(), index), this, index));
}

bool CC5Skin::IsAxisSystemSkin() {
  constexpr int kPlaneCount = 3;
  constexpr double kUnbounded = 99999.99999;
  if (!IsOwnedBy(entity_type::kSurfaceGroup) || GetMemberCount() != kPlaneCount) return false;
  if (GetServices().GetFeatureKind(GetOwnerGroup()->GetId()) ==
      DocumentServices::FeatureKind::kAxisSystem)
    return true;
  // A face that cannot be made says nothing either way; but three of them are no planes.
  bool anyMade = false;
  for (int i = 0; i < kPlaneCount; ++i) {
    const std::unique_ptr<CC5Face> face = GetFace(i);
    if (!face) continue;
    anyMade = true;
    const std::optional<UvBox> box = face->GetParameterBox();
    if (!box || std::abs(box->u.high) < kUnbounded || std::abs(box->v.high) < kUnbounded)
      return false;
  }
  return anyMade;
}

bool CC5Skin::HoldsOnlyDatumPlanes() {
  if (GetMemberCount() != 1) return IsAxisSystemSkin();
  const std::unique_ptr<CC5Face> face = GetFace(0);
  return face && face->IsDatumPlane();
}

int CC5Skin::Export() {
  if (!IsAxisSystemSkin())
    return ExportMembers(GetMemberCount(), [&](int i) { return ExportMember(GetFace(i), i); });
  // The planes of an axis system are not walked: the exporter's own answer stands.
  CC5ExportEntity* exporter = GetExportEntity();
  if (exporter == nullptr) return kExported;
  const int result = exporter->Export();
  exporter->Complete();
  return result;
}

}  // namespace quilmora::v5
