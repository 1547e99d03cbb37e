// entity_appearance.cpp: the colour, transparency, line codes and layer of entities.
//
// The display mesh holds what was last shown, so it is asked first; the feature tree serves for
// what it lacks: hidden entities, whole bodies, and documents saved without it.
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/documents/part_services.h"
#include "model-v5/entities/face.h"

namespace quilmora::v5 {
namespace {

using namespace entity_type;
using Object = const CC5SpecObject*;

// GetColor falls back to this for both kinds of cloud member, but GetColorAlias only for meshes.
constexpr Rgb kCloudColour{190, 155, 105};
constexpr Rgb kCloudPointColour{0, 255, 0};

bool IsCloudMember(int type) { return type == kCloudMesh || type == kCloudPointSet; }

bool IsInSolid(CC5Entity& face) {
  // A face without an owner group counts as outside any solid.
  return face.GetOwnerGroup() != nullptr && face.GetOwnerGroup()->IsOwnedBy(kBody);
}

// A loop's edges are drawn with their face.
bool IsLoopEdge(const CC5Entity& entity) { return entity.IsOwnedBy(kLoop); }

Rgb RgbOf(const CgrColour& colour) { return {colour.red, colour.green, colour.blue}; }

std::optional<Rgb> SpecColour(const CC5SpecObject& feature) {
  return feature.IsInCatalog(catalog::kAxisSystem) ? feature.GetLineColor()
                                                   : feature.GetFeatureColor();
}

// Axis systems, clouds and axes made from axes keep a layer of their own; the others take
// their body's.
int ElementLayer(const CC5SpecObject& feature) {
  const bool hasOwn = feature.IsInCatalog(catalog::kAxisSystem) ||
                      feature.IsInCatalog(catalog::kCloud) ||
                      feature.IsOfType(spec_type::kGsmAxisToAxis);
  return hasOwn ? feature.GetLayer() : feature.FindInheritedLayer();
}

ElementKind ElementKindOf(int topType) {
  // An axis counts as a curve. A solid group would fall to kOther, but GetLineCode handles solids
  // without coming here.
  switch (topType) {
    case kSurfaceGroup:
      return ElementKind::kSurface;
    case kCurveGroup:
    case kAxis:
      return ElementKind::kCurve;
    case kPointGroup:
      return ElementKind::kPoint;
    case kCompoundGroup:
      return ElementKind::kCompound;
    default:
      return ElementKind::kOther;
  }
}

}  // namespace

// Tries the attribute sets first, then the plain colours by id. Empty means that there is no
// display mesh or that it records nothing for the entity; callers then turn to other sources.
std::optional<CgrColour> PartServices::FindDisplayed(CC5Entity& entity) const {
  const CC5Cgr* mesh = part_.GetTessellation();
  if (mesh == nullptr) return std::nullopt;
  const int type = entity.GetTypeCode();
  const int top = entity.GetTopOwner().GetNamingId();
  const Object feature = FindFeature(top);
  // Without a feature the lookups still run, with -1 as the feature's id.
  const int featureId = feature != nullptr ? feature->GetId() : -1;

  // Faces and edges are recorded under their own id; the others under that of their group.
  const bool asGroup = type == kSkin || type == kAxis || IsPoint(type);
  // Asks for an id together with its owner's id. For face 57 in group 12 made by feature 8 the
  // pair is (57, 12); for a point in that group it is (12, 8).
  const auto probe = [&](int id) {
    return mesh->FindGraphicAttribute(id, asGroup ? featureId : top);
  };
  const auto ofFeature = [&] { return mesh->FindGraphicAttributeSet(featureId); };
  // A cloud's colour is kept under its feature alone.
  if (IsCloudMember(type)) {
    const std::optional<CC5GraphicAttributeSet> own = ofFeature();
    return own ? std::optional(own->GetRGBA()) : std::nullopt;
  }
  std::optional<CC5GraphicAttributeSet> set;
  // An axis asks its feature before its group; a face asks its feature only after its own id has
  // failed.
  if (type == kAxis) set = ofFeature();
  if (!set) set = probe(asGroup ? top : entity.GetId());
  if (!set && IsFace(type)) set = ofFeature();
  // A composite curve with no record under its own id takes that of its first link.
  if (!set && type == kCompositeCurve)
    set = probe(entity.GetGeometry().GetId(entity.GetGeometry().GetLink(entity.GetRecord(), 0)));
  if (set) return set->GetRGBA();

  if (IsPoint(type)) return mesh->GetColorById(top, ColourTarget::kPoint);
  if (!IsFace(type)) return mesh->GetColorById(entity.GetId(), ColourTarget::kCurve);
  // A face's own colour wins over that of its group.
  const std::optional<CgrColour> own = mesh->GetColorById(entity.GetId(), ColourTarget::kFace);
  return own ? own : mesh->GetColorById(top, ColourTarget::kFace);
}

std::optional<Rgb> PartServices::GetColor(CC5Entity& entity) {
  if (!part_.GetOptions().readVisu || IsLoopEdge(entity)) return std::nullopt;
  const int type = entity.GetTypeCode();
  // A cloud's colour is kept under its feature, which only the feature tree names.
  if (IsCloudMember(type) && !part_.GetOptions().readSpec) return std::nullopt;
  // A body is not looked up in the mesh; its colour comes from its feature below.
  if (type != kBody)
    if (const std::optional<CgrColour> shown = FindDisplayed(entity)) return RgbOf(*shown);
  if (IsFace(type)) return GetFaceColor(entity);
  if (IsCloudMember(type))
    return part_.GetTessellation() ? std::optional(kCloudColour) : std::nullopt;

  const Object feature = FindProducer(entity);
  if (feature == nullptr) return std::nullopt;
  if (type == kBody) return feature->FindBodyMeshColor().value_or(default_colour::kBody);
  // Types not listed here, and all that get this far when graphic properties cannot be read, end
  // at SpecColour.
  if (part_.CanReadGraphicProperties()) {
    if (type == kSolidGroup)
      return feature->FindAncestorBodyMeshColor().value_or(default_colour::kBody);
    if (type == kSurfaceGroup) return feature->GetAnyColor();
    if (IsPoint(type)) return feature->GetColor({"VPPoint"});
    if (IsSegment(type)) return feature->GetLineColor();
  }
  return SpecColour(*feature);
}

// Of a face that the display mesh does not show.
std::optional<Rgb> PartServices::GetFaceColor(CC5Entity& face) {
  // Asks a feature that marks this very face first. After that a face outside a solid takes the
  // producing feature's colour, while one inside goes through the history and then the body's
  // node.
  const Object feature = FindProducer(face);
  if (feature == nullptr) return std::nullopt;
  const int top = face.GetTopOwner().GetId();
  // A marking feature without a mesh colour does not end the search.
  if (const Object marked = history_.FindMarkedFace(top, face.GetId()))
    if (const std::optional<Rgb> colour = marked->GetMeshColor()) return colour;
  if (!IsInSolid(face))
    return part_.CanReadGraphicProperties() ? feature->GetMeshColor() : SpecColour(*feature);

  // The body's colour is left to the body.
  const HistoryColour traced = history_.GetHistoryColor(face);
  // A colour traced to any other source is not returned, unlike in GetFaceColorAlias, which takes
  // whatever the history gives.
  if (traced.source == ColourSource::kLabel || traced.source == ColourSource::kNode)
    return traced.rgb;
  return part_.GetBrepBlock()->FindBodyNodeColor(face.GetId(), top);
}

// Works out the colour of faces, points, segments and cloud members without FindDisplayed, so the
// result can differ from GetColor's, which asks the mesh first. Other types simply go to GetColor.
std::optional<Rgb> PartServices::GetColorAlias(CC5Entity& entity) {
  const int type = entity.GetTypeCode();
  if (!IsFace(type) && !IsPoint(type) && !IsSegment(type) && !IsCloudMember(type))
    return GetColor(entity);
  const Object feature = FindProducer(entity);
  // GetFaceColorAlias dereferences the producer without a test of its own, so this check must come
  // before it.
  if (!part_.GetOptions().readVisu || feature == nullptr || IsLoopEdge(entity)) return std::nullopt;
  if (IsFace(type)) return GetFaceColorAlias(entity);
  if (type == kCloudMesh) return feature->FindInheritedColor("VPMesh").value_or(kCloudColour);
  if (IsSegment(type))
    return data_->FindElementColor(*feature, "VPLine").value_or(default_colour::kWhite);
  // Only points and cloud point sets are left by now, hence the two defaults.
  return feature->FindInheritedColor("VPPoint").value_or(
      type == kCloudPointSet ? kCloudPointColour : default_colour::kWhite);
}

std::optional<Rgb> PartServices::GetFaceColorAlias(CC5Entity& face) {
  // The result may be empty here, while the branches below end in a default colour.
  if (IsInSolid(face)) return history_.GetHistoryColor(face).rgb;
  // An unbounded face is a plane, which is drawn with lines.
  if (!static_cast<CC5Face&>(face).IsValid())
    return FindProducer(face)->GetLineColor().value_or(default_colour::kWhite);
  return history_.GetFeatureColor(face).rgb.value_or(default_colour::kEntity);
}

// Asks the mesh before the tree, as GetColor does, but neither turns away loop edges nor requires
// readSpec for clouds.
std::optional<int> PartServices::GetTransparency(CC5Entity& entity) {
  if (!part_.GetOptions().readVisu) return std::nullopt;
  const int type = entity.GetTypeCode();
  if (type != kBody)
    if (const std::optional<CgrColour> shown = FindDisplayed(entity)) return shown->transparency;
  const Object feature = FindProducer(entity);
  // A cloud mesh has only what the display mesh records; a point set goes on to the feature's
  // transparency.
  if (feature == nullptr || type == kCloudMesh) return std::nullopt;
  if (IsFace(type)) return GetFaceTransparency(entity);
  if (type == kBody) return feature->FindInheritedTransparency().value_or(0);
  if (part_.CanReadGraphicProperties()) {
    if (type == kSolidGroup) return feature->FindBodyMeshTransparency().value_or(0);
    if (type == kSurfaceGroup) return feature->GetMeshOrGlobalTransparency();
  }
  return feature->GetFeatureTransparency();
}

std::optional<int> PartServices::GetFaceTransparency(CC5Entity& face) {
  // No default is filled in for a face, whereas a body without a recorded value gets 0.
  const int top = face.GetTopOwner().GetId();
  if (const Object marked = history_.FindMarkedFace(top, face.GetId()))
    if (const std::optional<int> amount = marked->GetOwnMeshTransparency()) return amount;
  return IsInSolid(face) ? part_.GetBrepBlock()->FindBodyNodeTransparency(face.GetId(), top)
                         : FindFeature(top)->GetOwnMeshTransparency();
}

std::optional<int> PartServices::GetLineCode(CC5Entity& entity, LineCode code) {
  const int topType = entity.GetTopOwner().GetTypeCode();
  // Answered before the feature tree is asked, so a cloud has code 1 for every kind of line code,
  // even without a feature.
  if (topType == kCloudBody) return 1;
  const Object feature = FindProducer(entity);
  if (feature == nullptr) return std::nullopt;
  // Splits the code into two parts: kEdgeThickness becomes kThickness with `edge` true, and
  // kCurveType becomes kType with `edge` false.
  const bool edge = code == LineCode::kEdgeType || code == LineCode::kEdgeThickness;
  const LineAttribute attribute = code == LineCode::kEdgeType || code == LineCode::kCurveType
                                      ? LineAttribute::kType
                                      : LineAttribute::kThickness;
  return topType == kSolidGroup
             ? feature->FindInheritedLineCode(attribute, edge)
             : feature->GetEntityLineCode(attribute, edge, ElementKindOf(topType));
}

int PartServices::GetLayer(CC5Entity& entity) {
  // Comes before the producer lookup, since a cloud without a feature may still get layer 0, where
  // other entities get -1.
  if (IsCloudMember(entity.GetTypeCode())) return GetCloudLayer(entity);
  const Object feature = FindProducer(entity);
  if (feature == nullptr || IsLoopEdge(entity)) return -1;
  return entity.GetTopOwner().GetTypeCode() != kSolidGroup ? ElementLayer(*feature)
                                                           : feature->FindInheritedLayer();
}

// A cloud that no feature of the tree names is on layer 0, as is one whose feature is missing.
int PartServices::GetCloudLayer(CC5Entity& member) {
  const int id = member.GetTopOwner().GetId();
  if (id < 0) return -1;
  const Object feature = FindFeature(id);
  // A feature whose id is not above 0 is treated like a missing one.
  return feature != nullptr && feature->GetId() > 0 ? ElementLayer(*feature) : 0;
}

}  // namespace quilmora::v5
