// product_node.cpp: what an instance object says about a node, and which colour wins.
#include "model-v5/product/product_node.h"

#include <fmt/core.h>

#include "common/text.h"
#include "model-v5/spec/spec_object.h"

namespace quilmora::v5 {
namespace {

// kNoMode is itself odd, so it has to be excluded by name: 1 and 3 are explicit, 2 and 255 are
// not.
bool IsExplicit(const GraphicRecord& record) {
  return record.mode % 2 == 1 && record.mode != GraphicRecord::kNoMode;
}

// The x, y and z axes, then the origin.
std::optional<Transform> ReadPosition(const CC5SpecObject& instance) {
  const CC5SpecObject* bag = instance.GetObjectAttribute("_BagRepsList");
  if (bag == nullptr) return std::nullopt;
  for (const CC5SpecAttribute& attribute : bag->GetAttributes()) {
    const std::span<const double> values = attribute.value.Doubles();
    if (attribute.valueType != ValueType::kDouble || values.empty()) continue;
    Transform placement;
    const std::array columns{&placement.x, &placement.y, &placement.z, &placement.origin};
    // Value 4 goes to column 1, row 1, the y of the y axis, and values 9 to 11 form the origin.
    // With fewer than 12, the rest keep the defaults of Transform; more are ignored.
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), 12); ++i)
      (*columns[i / 3])[static_cast<int>(i % 3)] = values[i];
    return placement;
  }
  return std::nullopt;
}

void ReadVisibility(const CC5SpecObject& instance, GraphicRecord& record) {
  const CC5SpecProperty* global = instance.FindExtension("VPGlobal");
  if (global == nullptr) return;
  using enum VisibilityMode;
  const VisibilityMode mode = global->GetVisibilityMode();
  record.shown = mode != kHidden && mode != kHiddenUnpickable;
  record.selectable = mode != kShownUnpickable && mode != kHiddenUnpickable;
  // Layer 0 does not override, so the record keeps the layer that it was copied with.
  if (const int layer = instance.GetLayer(); layer != 0) record.layer = layer;
}

void ReadLook(const CC5SpecObject& instance, GraphicRecord& record) {
  const CC5SpecProperty* look = instance.FindExtension("VPAsm");
  // The record may be a copy of an inner one, so this flag is set anew even when the document has
  // no look; the copied colour and mode then remain.
  record.hasVpAsm = look != nullptr;
  if (look == nullptr) return;
  // The mask keeps the low eight bits, so all of them set reads as kNoMode.
  record.mode = look->GetExtendedFlags() & GraphicRecord::kNoMode;
  record.color = instance.GetAssemblyColor();
  if (const SpecTransparency stored = instance.GetTransparency();
      stored.state != SpecTransparency::State::kAbsent) {
    record.transparency = stored.amount;
    record.imposesTransparency = stored.state == SpecTransparency::State::kInherited;
  }
  record.lineThickness = look->GetLineThickness();
  record.lineType = look->GetLineType();
}

}  // namespace

RepresentationKind Representation::GetKind() const {
  using enum RepresentationKind;
  // A path without an extension gives kNone, and the match ignores case, so "bolt.CGR" is kCgr.
  const std::string extension = ToLower(os::FromStoredPath(path).extension().native());
  for (const auto& [known, kind] :
       {std::pair{"", kNone}, {".cgr", kCgr}, {".model", kModel}, {".igs", kIgs}, {".iges", kIges}})
    if (extension == known) return kind;
  return kOther;
}

std::optional<Rgb> CC5ProdAsm::GetColor() const {
  const GraphicRecord& outermost = records.back();
  const auto firstExplicit = std::ranges::find_if(records, IsExplicit);
  // The outermost look names no mode here, so its colour counts only if some record imposes one.
  if (outermost.hasVpAsm && outermost.mode == GraphicRecord::kNoMode)
    return firstExplicit != records.end() ? outermost.color : std::nullopt;
  // An explicit outermost record guarantees that firstExplicit points at a record. If a red record
  // of mode 1 lies inside a colourless one of mode 3, the node is red.
  return !outermost.color && IsExplicit(outermost) ? firstExplicit->color : outermost.color;
}

void CC5ProdAsm::ReadNodeProperties(const CC5SpecObject& instance) {
  // An id of -1 marks the first call, which fills the record that is there from the start. Later
  // calls copy the last record, so whatever a mirror leaves unsaid carries over from the inner
  // document.
  if (specId != -1) records.push_back(records.back());
  GraphicRecord& record = records.back();
  if (const std::optional<Transform> placement = ReadPosition(instance))
    record.placement = *placement;
  ReadVisibility(instance, record);
  ReadLook(instance, record);

  specId = instance.GetId();
  // Any one document can switch the node off, and none can switch it on again.
  if (instance.GetIntAttribute("_ComponentActivationState") == 0) active = false;
  if (description.empty()) description = instance.GetStringAttribute("_DescriptionInst");
  if (instanceName.empty()) instanceName = instance.GetStringAttribute("_InstanceName");
  // This gives a name such as "Bolt.3" in the first call, so later mirrors find the name already
  // set.
  if (instanceName.empty())
    instanceName = fmt::format("{}.{}", instance.GetName(), instance.GetInstanceNumber());
}

}  // namespace quilmora::v5
