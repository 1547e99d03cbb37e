// group.cpp: the members of groups and what the document knows about them.
#include "model-v5/entities/group.h"

#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/solid_topology.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {

// Derives a group's kind from the types of its links, makes its members on request and walks them
// under the name of the group's feature. Visibility and activity come from the document services,
// are kept after the first request, and are handed on to each member. GetMember makes a new entity
// at each call, so state set on one does not show up on the next.
int C5GeomGetTopRecordKind(const C5GeomContext& geometry, int record) {
  const std::span<const int> members = geometry.GetLinks(record);
  if (members.empty()) return kNoValue;
  const int type = geometry.GetType(members.front());
  // One differing member is enough: two lumps and a shell make a compound group. This is decided
  // before the switch, so mixed types that the switch does not know also give a compound.
  if (std::ranges::any_of(members, [&](int member) { return geometry.GetType(member) != type; }))
    return entity_type::kCompoundGroup;
  switch (type) {
    case record_type::kVertexDomain:
      return entity_type::kPointGroup;
    case record_type::kWire:
      return entity_type::kCurveGroup;
    case record_type::kShell:
      return entity_type::kSurfaceGroup;
    case record_type::kLump:
      return entity_type::kSolidGroup;
    default:
      return kNoValue;
  }
}

int CC5Aggregate::GetMemberCount() const { return GetGeometry().GetLinkCount(GetRecord()); }

bool CC5Group::IsShown() const {
  if (!isShown_) {
    const C5GeomRecord* record = GetGeometry().GetRecord(GetRecord());
    // For an axis system this is false without asking the geometry.
    const bool isSeeBody =
        record != nullptr && !record->isAxisSystem && GetGeometry().IsSeeBody(GetId());
    isShown_ = GetServices().IsGroupShown(*this, isSeeBody);
  }
  return *isShown_;
}

bool CC5Group::IsHistory() const {
  return GetActivity() >= 0 && !IsShown() && GetVisibility() == 0;
}

bool CC5Group::IsReferencePlane() {
  // Only the first member is made and examined; one that is no skin fails the cast and gives
  // false.
  const std::unique_ptr<CC5Entity> member = GetMember(0);
  auto* skin = dynamic_cast<CC5Skin*>(member.get());
  return skin != nullptr && skin->HoldsOnlyDatumPlanes();
}

std::map<int, int> C5BodyPlaces(CC5Part& part) {
  std::map<int, int> places;
  for (int i = 0; i < part.GetGroupCount(); ++i) {
    const std::unique_ptr<CC5Group> group = part.GetGroup(i);
    // Places start at 1 and skipped groups use none up: a solid, a reference plane and a second
    // solid give places 1 and 2 to the solids. The size is read before the insertion, hence the
    // added one.
    if (group && !group->IsReferencePlane())
      places.emplace(group->GetRecord(), static_cast<int>(places.size()) + 1);
  }
  return places;
}

int CC5Group::GetActivity() const {
  if (!activity_) activity_ = GetServices().GetActivity(GetId());
  return *activity_;
}

int CC5Group::GetVisibility() const { return GetServices().GetGroupVisibility(GetId()); }
bool CC5Group::IsSketch() const { return GetServices().IsSketch(GetId()); }
int CC5Group::IsSketchReferenced() const { return GetServices().IsSketchReferenced(GetId()); }

std::span<const std::array<float, 6>> CC5Group::GetVectors() const {
  const auto* body = GetGeometry().Get<BodyRecord>(GetRecord());
  if (body == nullptr) return {};
  // A view of the record's own boxes, not a copy.
  return body->boxes;
}

std::unique_ptr<CC5Entity> CC5Group::CreateMember(int record) {
  switch (GetGeometry().GetType(record)) {
    case record_type::kLump:
      return std::make_unique<CC5Solid>(GetPart(), record, this);
    case record_type::kShell:
      return std::make_unique<CC5Skin>(GetPart(), record, this);
    case record_type::kWire:
      return std::make_unique<CC5CompositeCurve>(GetPart(), record, this);
    case record_type::kVertexDomain:
      // Several links make a cloud; otherwise the domain stands for the point of its first vertex.
      if (GetGeometry().GetLinkCount(record) > 1)
        return std::make_unique<CC5Cloud>(GetPart(), record, this);
      return C5CreateVertexPoint(GetPart(), GetGeometry().GetLink(record, 0), this);
    default:
      return nullptr;
  }
}

std::unique_ptr<CC5Entity> CC5Group::GetMember(int index) {
  auto member = Adopt(CreateMember(GetGeometry().GetLink(GetRecord(), index)));
  // Must follow Adopt, which has just copied the group's own state flag; the activity from the
  // services replaces it.
  if (member) member->SetStateFlag(GetActivity());
  return member;
}

std::vector<std::unique_ptr<CC5Entity>> CC5Group::GetMembers() {
  std::vector<std::unique_ptr<CC5Entity>> members;
  // Members that cannot be made stay in the list as null, so its indices match those of the links.
  for (int i = 0; i < GetMemberCount(); ++i) members.push_back(GetMember(i));
  return members;
}

std::vector<CC5Group::SpecialMember> CC5Group::GetSpecialMembers() const {
  std::vector<SpecialMember> special;
  if (GetTypeCode() != entity_type::kPointGroup) return special;
  const C5GeomContext& geometry = GetGeometry();
  for (int i = 0; i < GetMemberCount(); ++i) {
    const int member = geometry.GetLink(GetRecord(), i);
    if (member == kNoValue) {
      // A lost link is listed with type 0, under its own index.
      special.push_back({i, 0});
      continue;
    }
    // A cloud, or a member with no vertex.
    if (geometry.GetLinkCount(member) != 1) continue;
    const int type = geometry.GetType(FindVertexPoint(geometry, geometry.GetLink(member, 0)));
    // C5CreatePointEntity makes a point from kPointOnCurves too, so that type is not special
    // either.
    if (!entity_type::IsPoint(type) && type != record_type::kPointOnCurves)
      special.push_back({i, type});
  }
  return special;
}

int CC5Group::Export() {
  // Looked up once for all members. It also names skins and composite curves, for which
  // FindFeatureName finds nothing.
  const std::optional<std::string> name = GetServices().GetFeatureName(
      GetTopOwner().GetNamingId(), {.isSolidGroup = GetTypeCode() == entity_type::kSolidGroup});
  return ExportMembers(GetMemberCount(), [&](int i) {
    std::unique_ptr<CC5Entity> member = GetMember(i);
    if (member && name) member->SetName(*name);
    ExportMember(std::move(member), i);
    // ExportMembers keeps the last result, so passing on the member's own would let a lost last
    // member fail a group that has no exporter.
    return kExported;
  });
}

}  // namespace quilmora::v5
