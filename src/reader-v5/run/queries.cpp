// queries.cpp: the preview, release, filters, layers and entity counts of a document.
#include "reader-v5/run/queries.h"

#include <fmt/core.h>

#include <set>

#include "model-v5/documents/manager.h"
#include "model-v5/entities/segment.h"
#include "os/files.h"
#include "reader-v5/exporters/body_exporters.h"

namespace quilmora::reader {
namespace {

using namespace v5::entity_type;

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
  return std::ranges::count(choices, text) > 0;
}

// Every shown group passes unless only hidden ones are wanted. One that is not shown passes only
// if its visibility is exactly 1 and the caller did not ask for shown ones alone, so with
// `visibility` 0 some groups are still left out.
bool IsCounted(const v5::CC5Group& group, int visibility) {
  constexpr int kShownOnly = 1, kHiddenOnly = 2;
  if (group.IsShown()) return visibility != kHiddenOnly;
  // The results of a body's earlier features are not shown either, but nobody hid them.
  return visibility != kShownOnly && group.GetVisibility() == 1;
}

// True only for a wire of exactly one segment that is a line: two collinear lines in one wire make
// a curve. A null member, or one of another type, fails the cast and gives false, so CountGroup
// adds it to the curves.
bool IsSingleLine(v5::CC5Entity* member) {
  auto* wire = dynamic_cast<v5::CC5CompositeCurve*>(member);
  const auto segment = wire && wire->GetMemberCount() == 1 ? wire->GetMember(0) : nullptr;
  return segment && segment->GetTypeCode() == SegmentOf(v5::record_type::kLine);
}

void CountGroup(v5::CC5Group& group, EntityCounts& counts) {
  switch (group.GetTypeCode()) {
    case kPointGroup:
      counts.points += group.GetMemberCount();
      break;
    case kCurveGroup:
      for (const auto& member : group.GetMembers())
        ++(IsSingleLine(member.get()) ? counts.lines : counts.curves);
      break;
    case kSolidGroup:
      // An empty solid group still raises `solidGroups`, whereas a surface group must hold a
      // counted sheet to raise its own.
      counts.solids += group.GetMemberCount();
      ++counts.solidGroups;
      break;
    case kSurfaceGroup: {
      const auto sheets = std::ranges::count_if(group.GetMembers(), [](const auto& member) {
        auto* skin = dynamic_cast<v5::CC5Skin*>(member.get());
        return skin && !skin->HoldsOnlyDatumPlanes();
      });
      counts.faces += static_cast<int>(sheets);
      // The comparison adds 0 or 1: a group of three skins, one of them only datum planes, adds 2
      // to `faces` and 1 here.
      counts.surfaceGroups += sheets > 0;
      break;
    }
  }
}

}  // namespace

bool WritePreview(const std::string& documentPath, os::Path outputPath) {
  const Bytes picture = v5::C5GetManager().GetPreview(documentPath);
  // An empty picture ends the test first, so no file is written. The extension is replaced, not
  // appended: "a.x_b" becomes "a.jpeg".
  return !picture.empty() && !os::WriteFile(outputPath.replace_extension(".jpeg"), picture);
}

std::string VersionText(const v5::C5ProbeResult& probe) {
  std::string text = fmt::format("Version 5 Release {}", probe.release);
  if (probe.servicePack > 0) text += fmt::format(", Service Pack {}", probe.servicePack);
  return text;
}

std::vector<v5::CC5StdLayersFilter> UserFilters(const v5::CC5PartInside& part) {
  const v5::CC5StdBlock* block = part.GetLayerFilters();
  if (!block) return {};
  std::vector<v5::CC5StdLayersFilter> filters = block->GetFilters();
  // Either match is enough to drop a filter, so one named "Current" goes whatever its expression.
  // The comparison is exact, case included.
  std::erase_if(filters, [](const v5::CC5StdLayersFilter& filter) {
    return IsOneOf(filter.name, {"", "All visible", "No filter applied",
                                 "Only current layer visible", "Current"}) ||
           IsOneOf(filter.expression, {"", "*", "$"});
  });
  return filters;
}

std::vector<int> UsedLayers(v5::CC5Part& part) {
  // The set both sorts and removes repeats: layers 5, 2, 5 come back as 2, 5. Hidden groups
  // contribute too.
  std::set<int> layers;
  for (int i = 0; i < part.GetGroupCount(); ++i) {
    const std::unique_ptr<v5::CC5Group> group = part.GetGroup(i);
    if (!group) continue;
    for (const auto& member : group->GetMembers()) {
      if (member && member->GetTypeCode() == kSkin) layers.insert(member->GetLayer());
      // A solid's layers are read from its bodies. For any other member the cast gives null, which
      // the loop condition tests before it asks for a count.
      auto* solid = dynamic_cast<v5::CC5Solid*>(member.get());
      for (int k = 0; solid && k < solid->GetMemberCount(); ++k)
        if (const std::unique_ptr<v5::CC5Body> body = solid->GetBody(k))
          layers.insert(body->GetLayer());
    }
  }
  return {layers.begin(), layers.end()};
}

EntityCounts CountEntities(v5::CC5Part& part, int visibility) {
  EntityCounts counts;
  for (int i = 0; i < part.GetGroupCount(); ++i)
    if (const auto group = part.GetGroup(i); group && IsCounted(*group, visibility))
      CountGroup(*group, counts);
  return counts;
}

}  // namespace quilmora::reader
