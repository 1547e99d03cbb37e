// node_object.cpp: one node of the part's tree, with the geometry that it stands for.
#include "model-v5/documents/node_object.h"

#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"

namespace quilmora::v5 {
namespace {

bool IsListedFeature(const CC5SpecObject& object) {
  const auto isAny = [&object](int family, std::initializer_list<int> types) {
    return object.GetCatalogIndex() == family && std::ranges::count(types, object.GetTypeIndex());
  };
  using namespace spec_type;
  constexpr SpecType kProfile2d{catalog::kWireframe2d, 55};
  // A type index has meaning only within its catalog, so each list is tested along with its
  // family: index 10 is listed for kHybridShape and for kMechanical, 5 for the first alone.
  return isAny(catalog::kHybridShape,
               {4, 5, 10, 17, 24, 40, 52, 57, 59, 64, 65, 66, 68, 71, 77, 78, 80, 106, 192}) ||
         isAny(catalog::kMechanical, {7, 10, 117}) ||
         isAny(catalog::kPartDesign, {29, 32, 33, 36}) ||
         object.IsAnyOf({kSketch, kAxisSystem, kUdfFeature, kProfile2d});
}

}  // namespace

CC5NodeObject::CC5NodeObject(CC5PartInside& part, PartNodeTree::Node node, CC5NodeObject* parent)
    : CC5Entity(part, kNoValue, parent),
      document_(part),
      node_(node),
      children_(part.GetPartData()->GetNodeTree().GetChildren(node)),
      geometry_(node != nullptr ? part.GetPartData()->FindEntityForSpec(*node) : nullptr) {
  // GetDisplayName reads node_, so the name can be set only after the members are initialised.
  SetName(GetDisplayName());
}

int CC5NodeObject::GetTypeCode() const {
  // Geometry outranks the node's own kind: a body with geometry reports that geometry's code, not
  // kBody.
  if (geometry_ != nullptr) return geometry_->GetTypeCode();
  if (node_ == nullptr) return node_type::kOther;
  if (node_->IsBody()) return node_->IsSolidBody() ? node_type::kBody : node_type::kSet;
  return IsListedFeature(*node_) ? node_type::kFeature : node_type::kOther;
}

bool CC5NodeObject::IsShown() const {
  return node_ == nullptr || document_.GetPartData()->GetVisibility().IsShownAsWire(*node_);
}

// Geometry that is hidden while its feature is shown, or the reverse, is history; what the
// filter keeps out is counted, so that the user hears of it.
bool CC5NodeObject::AdmitsGeometry() {
  const bool shown = geometry_->IsShown();
  const VisibilityFilter filter = document_.GetOptions().visibility;
  // An axis is excused this test. With the filter at kShown, hidden geometry of a shown feature is
  // dropped here without a note, while hidden geometry of a hidden feature passes here and is
  // noted below.
  if (geometry_->GetTypeCode() != entity_type::kAxis && shown != IsShown()) return false;
  if (filter == VisibilityFilter::kAll || shown == (filter == VisibilityFilter::kShown))
    return true;
  GetPart().NoteFilteredOut(*geometry_);
  return false;
}

int CC5NodeObject::Export() {
  const auto walkChildren = [this] {
    // GetChild makes the child for this one step and it is gone after its Export, so nodes exist
    // just along the path being walked.
    for (int i = 0; i < GetChildCount() && !GetPart().GetCallback().IsCancelled(); ++i)
      GetChild(i)->Export();
    return kExported;
  };
  if (geometry_ == nullptr) return ExportAround(walkChildren);
  // Geometry that is refused does not end the walk, as the children are judged on their own.
  if (AdmitsGeometry()) geometry_->Export();
  return walkChildren();
}

std::optional<Rgb> CC5NodeObject::GetColor() {
  return node_ != nullptr && document_.GetOptions().readVisu ? node_->GetAnyColor() : std::nullopt;
}

std::string CC5NodeObject::GetDisplayName() const {
  return node_ != nullptr ? node_->GetDisplayName() : "Reference Elements";
}

std::unique_ptr<CC5NodeObject> CC5NodeObject::GetChild(int index) {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return std::make_unique<CC5NodeObject>(document_, children_[static_cast<std::size_t>(index)],
                                         this);
}

}  // namespace quilmora::v5
