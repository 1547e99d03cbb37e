// part_entities.cpp: the top-level entities of a part and the walk over them.
#include "model-v5/entities/part_entities.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "model-v5/entities/solid_topology.h"

namespace quilmora::v5 {

std::unique_ptr<CC5Group> CC5Part::GetGroup(int index) {
  if (index < 0 || index >= GetGroupCount()) return nullptr;
  return C5CreateGroupEntity(*this, context_.GetBodies()[index]);
}

std::unique_ptr<CC5Axis> CC5Part::CreateAxisEntity(int index) {
  if (index < 0 || index >= GetAxisRecordCount()) return nullptr;
  return std::make_unique<CC5Axis>(*this, context_.GetAxisSystems()[index], nullptr);
}

DocumentServices* CC5Part::SetServices(DocumentServices* services) {
  return std::exchange(services_, services);
}

CC5ExportEntityCreator* CC5Part::SetEntityCreator(CC5ExportEntityCreator* creator) {
  DropExporter();
  return std::exchange(creator_, creator);
}

CC5Callback* CC5Part::SetCallback(CC5Callback* callback) {
  return std::exchange(callback_, callback);
}

void CC5Part::ReportLost(int record, CC5Entity& within) {
  if (lostRecords_.contains(record)) return;
  const std::string error = context_.GetDecodeError(record);
  const std::string& body = within.GetTopOwner().GetName();
  // The record's id only closes the text, for whoever looks into the file itself.
  lostRecords_.emplace(record,
                       fmt::format("{}{} {} (record {})", RecordTypeWord(context_.GetType(record)),
                                   body.empty() ? "" : fmt::format(" of body \"{}\"", body),
                                   error.empty() ? "cannot be read" : "is damaged: " + error,
                                   context_.GetId(record)));
}

template <class Value>
Value CC5Part::Measured(std::unordered_map<int, Value>& kept, int record,
                        const std::function<Value()>& measure) {
  {
    const std::lock_guard lock(measuresMutex_);
    // What an earlier reading of the records measured may be of other entities.
    if (measuredReading_ != context_.GetReadCount()) {
      faceBoxes_.clear();
      vertices_.clear();
      measuredReading_ = context_.GetReadCount();
    }
    if (const auto found = kept.find(record); found != kept.end()) return found->second;
  }
  Value value = measure();
  const std::lock_guard lock(measuresMutex_);
  kept.try_emplace(record, value);
  return value;
}

std::optional<UvBox> CC5Part::MeasureFaceBox(int face,
                                             const std::function<std::optional<UvBox>()>& measure) {
  return Measured(faceBoxes_, face, measure);
}

std::optional<Vec3> CC5Part::MeasureVertex(int vertex,
                                           const std::function<std::optional<Vec3>()>& measure) {
  return Measured(vertices_, vertex, measure);
}

bool CC5Part::WantsNodeObjects() {
  return creator_ != nullptr && creator_->CreateExporter(entity_type::kNodeObject) != nullptr &&
         GetNodeObjectCount() > 0;
}

// The geometry keeps the result of every step of a body; only the last is a hidden body.
std::unique_ptr<CC5Group> CC5Part::GetFinalGroup(int index) {
  std::unique_ptr<CC5Group> group = GetGroup(index);
  return group && group->IsHistory() ? nullptr : std::move(group);
}

std::vector<int> CC5Part::GetWalkedBodies() {
  std::vector<int> bodies;
  const auto add = [&](const std::unique_ptr<CC5Entity>& entity) {
    if (entity && IsWanted(*entity)) bodies.push_back(entity->GetRecord());
  };
  for (int i = 0; i < GetAxisRecordCount(); ++i) add(CreateAxisEntity(i));
  for (int i = 0; i < GetGroupCount(); ++i) add(GetFinalGroup(i));
  for (int i = 0; GetGroupCount() > 0 && i < std::ssize(context_.GetCloudBodies()); ++i)
    add(CreateCloudBody(i));
  return bodies;
}

bool CC5Part::IsWanted(CC5Entity& entity) const {
  return filter_ == VisibilityFilter::kAll ||
         entity.IsShown() == (filter_ == VisibilityFilter::kShown);
}

int CC5Part::ExportFiltered(std::unique_ptr<CC5Entity> entity) {
  if (!entity) return kExported;
  if (IsWanted(*entity))
    entity->Export();
  else
    NoteFilteredOut(*entity);
  return kExported;
}

void CC5Part::ExportGroup(int index) {
  std::unique_ptr<CC5Group> group = GetFinalGroup(index);
  // What the walk passed over stays, for whatever else may ask for it.
  const bool walked = group && IsWanted(*group);
  ExportFiltered(std::move(group));
  if (groupPassed_) groupPassed_(index);
  // The last group's records go with the document, which its walk is the last use of.
  if (walked && letsGoOfWalkedGroups_ && index + 1 < GetGroupCount())
    context_.LetGo(context_.GetBodies()[index]);
}

void CC5Part::NoteFilteredOut(CC5Entity& entity) {
  auto* group = dynamic_cast<CC5Group*>(&entity);
  if (!group) {
    ++filteredOut_[entity.GetTypeCode()];
  } else if (entity.GetTypeCode() != entity_type::kSurfaceGroup) {
    filteredOut_[entity.GetTypeCode()] += group->GetMemberCount();
  } else {
    // A hidden datum plane, such as each of the three that every part has, is no sheet: shown,
    // it is a reference plane, and nobody misses it hidden.
    filteredOut_[entity.GetTypeCode()] +=
        static_cast<int>(std::ranges::count_if(group->GetMembers(), [](const auto& member) {
          auto* skin = dynamic_cast<CC5Skin*>(member.get());
          return !skin || !skin->HoldsOnlyDatumPlanes();
        }));
  }
}

int CC5Part::Export() {
  GetCallback().Reset();
  filteredOut_.clear();
  const int axes = GetAxisRecordCount();
  if (WantsNodeObjects()) {
    return ExportMembers(axes + GetNodeObjectCount(), [&](int i) {
      if (i < axes) return ExportFiltered(CreateAxisEntity(i));
      if (const std::unique_ptr<CC5Entity> node = CreateNodeObject(i - axes)) node->Export();
      return kExported;
    });
  }
  const int groups = GetGroupCount();
  const int clouds = groups > 0 ? static_cast<int>(context_.GetCloudBodies().size()) : 0;
  return ExportMembers(axes + groups + clouds, [&](int i) {
    if (i < axes) return ExportFiltered(CreateAxisEntity(i));
    if (i < axes + groups) {
      ExportGroup(i - axes);
      return kExported;
    }
    return ExportFiltered(CreateCloudBody(i - axes - groups));
  });
}

}  // namespace quilmora::v5
