// cell_references.cpp: the references by which annotations and publications name one face or edge
// of a shape. Each is a chain: the reference, the feature that names the cell, and the number
// that finds the cell in the shape's naming. Until its annotation is written the reference belongs
// to the shape; an annotation takes it over for the component that stands on the cell.
#include "writer-v5/part/attributes.h"
#include "writer-v5/part/part_tree.h"

namespace quilmora::writer {
namespace {

using namespace attribute;
using namespace attribute_flags;
using enum ValueType;

constexpr int kLabelVersion = 0x2A40, kSupportVersion = 0x2A8B, kFlatSupportVersion = 0x11B3;
constexpr int kNameAlgorithm = 7, kResolveScope = 19;
// What kind of cell, and how it lies, as a reference's "BRepType" says it.
constexpr int kInnerCell = 0x402240, kBorderCell = 0x402280;

// A platform byte, the algorithm's identifier and its version, then the resolution that the
// reference asks of it.
Bytes ReferenceAlgorithm() {
  return {0x4E, 0x6C, 0x7F, 0x7A, 0xBA, 0x6A, 0xDE, 0xD5, 0x11, 0x80, 0x4A, 0x00, 0x10, 0x83,
          0xFF, 0x91, 0x3C, 0x01, 0x00, 0x00, 0x00, 0x0B, 0x26, 0xE6, 0xDD, 0x5D, 0xE5, 0xD3,
          0x11, 0xA7, 0x87, 0x00, 0x04, 0xAC, 0x5B, 0xFA, 0x4C, 0x00, 0x01, 0x00, 0x00};
}

struct ReferenceForm {
  const FeatureClass* type;
  std::uint8_t flags;
  int brepTypeVersion;
  int brepType;
  Guid id;
  bool hasAdjacents;
};

constexpr Guid kEdgeReferenceId{0xAD82FA52, 0x390, 0x4497B7BC, 0x1C2E};
constexpr ReferenceForm kForms[] = {
    {&feature_class::kFaceReference, 0x11, 0x11B2, kInnerCell,
     Guid{0xAD82FA52, 0xC9C, 0x448F8FE6, 0x5E0}, true},
    {&feature_class::kEdgeReference, 0x01, 0x1037, kInnerCell, kEdgeReferenceId, false},
    {&feature_class::kBorderEdgeReference, 0x11, 0x11B2, kBorderCell, kEdgeReferenceId, false},
};

const ReferenceForm& FormOf(const FeatureClass& type) {
  for (const ReferenceForm& form : kForms)
    if (form.type == &type) return form;
  return kForms[0];
}

// These references count no instances of their class.
constexpr int kNoInstance = -1;

Attribute Reference(std::string_view name, int version, std::uint8_t flags, ValueType type,
                    FeatureId id) {
  return {name, version, flags, type, 0, FeatureRef{id}};
}

Attribute Strategy() { return {"_Strategy", 0xF6C, kNeutral, kString, 0, std::string("None")}; }

}  // namespace

Feature PartTree::CellReference(const FeatureClass& type, FeatureId shape, FeatureId label,
                                bool onSheet) const {
  const ReferenceForm& form = FormOf(type);
  Feature reference{
      .type = type,
      .name = std::string(type.name),
      .stamps = {0, 0, 0, form.id},
      .flags = {form.flags, 0x08},
      .instance = kNoInstance,
      .owner = shape,
      .attributes = {
          Reference("Label", kLabelVersion, kInput, kComponent, label),
          Reference("Support", release_.HasBlocks() ? kSupportVersion : kFlatSupportVersion, kInput,
                    kObject, shape),
          Integer("BRepType", form.brepTypeVersion, form.brepType),
          Integer("CurrentResolveScopeInfo", 0x11B8, kResolveScope),
          Inherited("SuperBRep", 0x3B6, kObject),
          Inherited("IntersectionBRepShape1", 0x3B8, kObject),
          Inherited("IntersectionBRepShape2", 0x3B8, kObject),
      }};
  if (form.hasAdjacents)
    reference.attributes.push_back(
        {"AdjacentsLabels", 0, kInputList, kString, attribute_options::kInherited});
  reference.attributes.push_back(AlgorithmConfiguration(0x11B9).With(ReferenceAlgorithm()));
  // A solid's face reference shows no instance flag of its own.
  if (&type == &feature_class::kFaceReference && !onSheet) reference.flags.old = 0x01;
  return reference;
}

// The feature that names the cell, `named` by the one before it, then the cell's number in the
// naming of `support`.
FeatureId PartTree::AddCellName(const FeatureClass& type, FeatureId named, FeatureId support,
                                int item) {
  const FeatureId id = features_.NextId(), location = id + 1;
  Feature name{
      .type = type,
      .name = std::string(type.name),
      .flags = {0x01, 0x08},
      .instance = 1,
      .owner = named,
      .attributes = {Integer("_Algo", 0xF69, kNameAlgorithm),
                     Reference("_Support", 0xF6B, kNeutral, kComponent, location), Strategy()}};
  if (&type == &feature_class::kEdgeName) {
    name.attributes.insert(name.attributes.end(),
                           {OwnedList("_BeginLimits", 0xF68), OwnedList("_EndLimits", 0xF68),
                            Integer("_RelativeSens", 0xF68, 1)});
  } else {
    name.attributes.push_back(OwnedList("_Limits", 0xF68));
  }
  features_.Add(std::move(name));
  features_.Add({.owner = id, .content = BrepLocation{item, support}});
  return id;
}

FeatureId PartTree::AddAnnotatedFaceReference(FeatureId shape, int face) {
  links_.Require(catalog::kBrepAccess);
  const FeatureId reference = features_.NextId();
  const bool onSheet = IsOfClass(shape, feature_class::kSheet);
  features_.Add(CellReference(feature_class::kFaceReference, shape, reference + 1, onSheet));
  AddCellName(feature_class::kFaceName, reference, shape, face);
  return reference;
}

FeatureId PartTree::AddEdgeReference(FeatureId shape, int edge, std::span<const int> faces,
                                     int faceCount) {
  links_.Require(catalog::kBrepAccess);
  const FeatureId reference = features_.NextId();
  if (IsOfClass(shape, feature_class::kSheet)) {
    const FeatureClass& type =
        faces.size() == 2 ? feature_class::kEdgeReference : feature_class::kBorderEdgeReference;
    features_.Add(CellReference(type, shape, reference + 1, true));
    AddCellName(feature_class::kEdgeName, reference, shape, faceCount + edge);
    return reference;
  }
  // A solid names an edge by the two faces that meet there.
  const FeatureId byFaces = reference + 1, left = byFaces + 1, right = byFaces + 3;
  features_.Add(CellReference(feature_class::kEdgeReference, shape, byFaces, false));
  features_.Add(
      {.type = feature_class::kEdgeByFaces,
       .name = "BrpIRedge",
       .flags = {0x01, 0x08},
       .instance = 1,
       .owner = reference,
       .attributes = {Integer("_Algo", 0xF69, kNameAlgorithm),
                      Reference("_LeftSupport", 0x1064, kNeutral, kComponent, left),
                      Reference("_RightSupport", 0x106B, kNeutral, kComponent, right), Strategy(),
                      OwnedList("_BeginLimits", 0xF68), OwnedList("_EndLimits", 0xF68)}});
  for (const int face : faces) AddCellName(feature_class::kFaceName, byFaces, shape, face);
  return reference;
}

}  // namespace quilmora::writer
