// entity_base.cpp: the walk that all entities share, and their names.
#include "model-v5/entities/entity_base.h"

#include "common/scope_exit.h"
#include "model-v5/entities/part_entities.h"

namespace quilmora::v5 {

// Answers questions about an entity by combining two sources: the geometry context, which gives
// ids and links by record index, and the document services, which give colours, layers and feature
// names. Names are looked up by the naming id of the topmost owner, so a member answers with the
// name of the feature behind its group. A walk runs the exporter's first pass, then the members,
// then the second pass. ExportMembers adds one level of progress to that, and ExportMember walks
// one new member or reports its link as lost.
const C5GeomContext& CC5Entity::GetGeometry() const { return part_.GetContext(); }
DocumentServices& CC5Entity::GetServices() const { return part_.GetServices(); }
int CC5Entity::GetId() const { return GetGeometry().GetId(record_); }

int CC5Entity::GetNamingId() const {
  if (GetTypeCode() != entity_type::kAxis) return GetId();
  return GetGeometry().GetId(GetGeometry().FindLinkOfType(record_, record_type::kBody));
}

CC5Entity& CC5Entity::GetTopOwner() { return owner_ != nullptr ? owner_->GetTopOwner() : *this; }

bool CC5Entity::IsWithin(int typeCode) const {
  return GetTypeCode() == typeCode || (owner_ != nullptr && owner_->IsWithin(typeCode));
}

CC5ExportEntity* CC5Entity::GetExportEntity() {
  // A refusal is not remembered, so the creator is asked again at the next call. The back pointer
  // is set only after CreateExporter returns, so an exporter's constructor still sees a null
  // entity.
  if (!exporter_ && part_.GetExportEntityCreator() != nullptr) {
    exporter_ = part_.GetExportEntityCreator()->CreateExporter(GetTypeCode());
    if (exporter_) exporter_->entity_ = this;
  }
  return exporter_.get();
}

int CC5Entity::Export() {
  return ExportAround([] { return kExported; });
}

int CC5Entity::ExportAround(const std::function<int()>& walk) {
  CC5ExportEntity* exporter = GetExportEntity();
  if (exporter == nullptr) return walk();
  const int first = exporter->Export();
  if (first == kExported) walk();
  // Runs even after a failed first pass, but cannot hide the failure: with first 0 and second 1
  // the result is 0.
  const int second = exporter->Complete();
  return first == kExported ? second : first;
}

int CC5Entity::ExportMembers(int count, const std::function<int(int)>& walkMember, bool steps) {
  CC5Callback& progress = part_.GetCallback();
  progress.Push(count);
  // Keeps Push and Pop paired even when a walk throws.
  const ScopeExit pop([&] { progress.Pop(); });
  const int result = ExportAround([&] {
    int last = kExported;
    for (int i = 0; i < count && !progress.IsCancelled(); ++i) {
      last = walkMember(i);
      if (steps) progress.Step();
    }
    return last;
  });
  // The second pass has already run here; cancelling only changes the result.
  return progress.IsCancelled() ? kNotExported : result;
}

int CC5Entity::ExportMember(std::unique_ptr<CC5Entity> member, int position) {
  if (member) return member->Export();
  part_.ReportLost(GetGeometry().GetLink(record_, position), *this);
  return kNotExported;
}

std::optional<Rgb> CC5Entity::GetColor() { return GetServices().GetColor(*this); }
std::optional<Rgb> CC5Entity::GetColorAlias() { return GetServices().GetColorAlias(*this); }
std::optional<int> CC5Entity::GetTransparency() { return GetServices().GetTransparency(*this); }
int CC5Entity::GetLayer() { return GetServices().GetLayer(*this); }

std::optional<int> CC5Entity::GetLineCode(LineCode code) {
  return GetServices().GetLineCode(*this, code);
}

std::optional<std::string> CC5Entity::FindFeatureName(bool useSketchName) {
  // Anything at or below a skin or composite curve gets no feature name, so GetName gives an empty
  // string there unless SetName was called.
  if (IsWithin(entity_type::kSkin) || IsWithin(entity_type::kCompositeCurve)) return {};
  return GetServices().GetFeatureName(
      GetTopOwner().GetNamingId(),
      {.isSolidGroup = GetTypeCode() == entity_type::kSolidGroup, .useSketchName = useSketchName});
}

const std::string& CC5Entity::GetName() {
  if (!name_) name_ = FindFeatureName(false).value_or("");
  return *name_;
}

std::optional<std::string> CC5Entity::BuildProducerName() { return FindFeatureName(true); }

std::optional<std::string> CC5Entity::BuildOwnerFeatureName() {
  if (IsWithin(entity_type::kSkin)) return {};
  const CC5Entity& top = GetTopOwner();
  // The two solid flags ask about different entities: for a member of a solid group, isSolidGroup
  // is false while useSolidFeature is true.
  const bool isOfSolid = top.GetTypeCode() == entity_type::kSolidGroup;
  return GetServices().GetFeatureName(top.GetNamingId(),
                                      {.isSolidGroup = GetTypeCode() == entity_type::kSolidGroup,
                                       .useSketchName = !isOfSolid,
                                       .useSolidFeature = isOfSolid});
}

std::optional<std::string> CC5Entity::GetOwnerDisplayName() {
  return GetServices().GetOwnerDisplayName(GetTopOwner().GetNamingId());
}

std::optional<std::string> CC5Entity::GetPointName() {
  const std::optional<std::string> name = GetServices().GetSketchElementName(*this);
  return name ? name : BuildProducerName();
}

std::optional<int> CC5Entity::GetOwningFeatureId() {
  return GetServices().GetOwningFeatureId(*this);
}

}  // namespace quilmora::v5
