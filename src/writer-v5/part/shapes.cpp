// shapes.cpp: the features of wires, sheets, solids and axis systems, and their appearance.
#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "writer-v5/document/graphics.h"
#include "writer-v5/document/magnitudes.h"
#include "writer-v5/part/attributes.h"
#include "writer-v5/part/part_tree.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

using namespace attribute;
using namespace attribute_flags;
using enum ValueType;

constexpr int kShapeVersion = 0x2A8B;
constexpr FeatureStamps kShapeStamps{kShapeVersion, 0x49477308, 0x49476AE9, ShortId{0x8F0D1B4C}};
constexpr FeatureStamps kInternalStamps{0x2A8A, 0x49476AE9, 0x49476AE9, ShortId{0xA679D42F}};
constexpr int kAliasVersion = 0x1825, kSolidAliasVersion = 0xF4A, kAlgorithmVersion = 0x1823;

// AddWire turns a WireKind into an index of kWireClasses without a check, so a new kind needs its
// row at the matching position. A row with hasType also needs hasInternal: the type object it asks
// for refers to the GSMInternal feature, which would otherwise not be written.
struct WireClass {
  const FeatureClass& type;
  std::string_view prefix;
  HeaderFlags flags;
  bool hasType;      // A "Type" attribute in place of an algorithm.
  bool hasInternal;  // A GSMInternal feature follows it.
};

// By WireKind.
constexpr WireClass kWireClasses[] = {
    {feature_class::kPoint, "Point", {0x11, 0x08}, true, true},
    {feature_class::kLine, "Line", {0xE1, 0x08}, true, true},
    {feature_class::kCircle, "Circle", {0x01, 0x08}, true, true},
    {feature_class::kCurve, "Spline", {0x01, 0x08}, false, false},
    {feature_class::kPlane, "Plane", {0x11, 0}, false, true},
    {feature_class::kCurve, "Ellipse", {0x01, 0x08}, false, false},
    {feature_class::kCurve, "Curve", {0x01, 0x08}, false, false},
};

// A platform byte, the algorithm's identifier and its version; clouds name the same one.
Bytes AxisAlgorithm() {
  return {0x4E, 0x0B, 0x26, 0xE6, 0xDD, 0x5D, 0xE5, 0xD3, 0x11, 0xA7, 0x87,
          0x00, 0x04, 0xAC, 0x5B, 0xFA, 0x4C, 0x00, 0x01, 0x00, 0x00};
}

Attribute VisuGraph(int version = 0x1820) { return Integer("VisuGraph", version, 0x20000001); }

// The features that colour single faces.
Attribute Decorations() { return OwnedList(kFeatureList, 0xF73); }

// An axis system is drawn solid while it is the current one, and dashed afterwards.
constexpr int kCurrentAxisLine = 1, kOtherAxisLine = 3;
// Positions in its "VPLine" property.
constexpr std::size_t kAxisColor = 2, kAxisLineType = 5;

// Gives the bytes themselves, not a copy, so callers change the style in place. The feature has to
// be one that AddAxisSystem built: the property is dereferenced without a test, and std::get
// throws if it holds something other than bytes.
Bytes& AxisStyle(Feature& axisSystem) {
  return std::get<Bytes>(axisSystem.FindProperty("VPLine")->value);
}

// Adds twelve features in a fixed order, OriginX, OriginY, OriginZ, XAxisX and so on to ZAxisZ.
// AddAxisSystem has already worked out their numbers and that of `owner`, which does not exist
// yet, so adding or dropping one here has to be matched there.
void AddCoordinates(FeatureList& features, const Transform& frame, FeatureId owner) {
  const struct {
    std::string_view name;
    const Vec3& value;
  } vectors[] = {
      {"Origin", frame.origin}, {"XAxis", frame.x}, {"YAxis", frame.y}, {"ZAxis", frame.z}};
  const Magnitude length = ParameterMagnitudes(parameter_kind::kLength).value();
  const Magnitude real = ParameterMagnitudes(parameter_kind::kReal).value();
  for (const auto& [name, vector] : vectors) {
    // The test is on the address, so an axis with the same values as the origin is not taken for
    // it. It works because the table holds references; with copies no entry would match.
    const bool isOrigin = &vector == &frame.origin;
    for (const auto& [axis, value] : {std::pair{'X', vector.x}, {'Y', vector.y}, {'Z', vector.z}}) {
      // An origin coordinate is a length and an axis component a plain real. The third field is 1
      // for the origin; for an axis it is 1 on its own letter, so XAxisX has 1 while XAxisY and
      // XAxisZ have 0, whatever their values.
      features.Add({.type = isOrigin ? length.type : real.type,
                    .name = fmt::format("{}{}", name, axis),
                    .owner = owner,
                    .content = isOrigin
                                   ? Literal{3, kDimension, 1, length.name, value}
                                   : Literal{3, kDouble, axis == name[0], std::nullopt, value}});
    }
  }
}

}  // namespace

// The current body, or a new geometrical set in its place if it is of one of those kinds.
int PartTree::CurrentBodyUnless(std::initializer_list<BodyKind> unfit) {
  if (std::ranges::count(unfit, BodyOf(currentBody_).kind) > 0) {
    ApiRecord set;
    set.bodyKind = BodyKind::kGeometricalSet;
    currentBody_ = AddBody(set, 0, false);
  }
  return currentBody_;
}

// A body takes one solid. 0 if the solid needs a new one.
int PartTree::BodyForSolid() {
  // The exchange stands first so that the first solid spends the flag even if the part does not
  // have two bodies; swapped, the short circuit would leave it set for a later solid.
  const bool toMainBody = std::exchange(firstSolidToMainBody_, false) && GetBodyCount() == 2;
  const int id = toMainBody ? 1 : currentBody_;
  const Body& body = BodyOf(id);
  const bool takesSolids = body.kind == BodyKind::kPartBody || body.kind == BodyKind::kHybridBody;
  // AddSolid sets holdsSolid, so a second solid in the same body gets 0 here, and so does a solid
  // while a geometrical set is current.
  return takesSolids && !body.holdsSolid ? id : 0;
}

// The common last step of the methods that add a shape: it settles the owner, the instance number
// and the place in the owner's list. Body 0 stands for the part's root and is kept away from
// BodyOf and BodyFeature.
ShapeFeature PartTree::AddShape(Feature feature, int body) {
  const FeatureId owner = body == 0 ? kRootId : BodyFeature(body);
  feature.owner = owner;
  feature.root = kRootId;
  feature.instance = ++instances_[feature.type.name];
  const FeatureId id = features_.Add(std::move(feature));
  features_[owner].Append(kFeatureList, features_.Versioned(id));
  return {id, body, body == 0 || BodyOf(body).shown};
}

// Planes and sheets count only their default names; the others count every feature of the class.
// B-splines and composite curves share one count: two splines and a curve are Spline.1, Spline.2
// and Curve.3.
std::string PartTree::ShapeName(std::string_view name, std::string_view prefix) {
  int& count = defaultNames_[prefix == "Curve" ? "Spline" : prefix];
  // With nothing added before, a point named A followed by an unnamed one gives Point.2, while a
  // plane named A followed by an unnamed one gives Plane.1.
  if (name.empty() || (prefix != "Plane" && prefix != "Sheet")) ++count;
  return UniqueName(name.empty() ? fmt::format("{}.{}", prefix, count) : name);
}

// Solids and volumes share one counter, and a given name does not move it: an unnamed solid, a
// named one and an unnamed volume become Solid.1, the given name and Volume.2. Unlike in
// ShapeName, the result does not pass through UniqueName, so two solids may bear the same name.
std::string PartTree::SolidName(std::string_view name, std::string_view prefix) {
  std::string result = name.empty() ? fmt::format("{}.{}", prefix, ++defaultNames_["Solid"])
                                    : SanitizeEntityName(name);
  nameUses_.emplace(result, 1);
  return result;
}

Property PartTree::ShapeGlobalProperty() const {
  return release_.HasShapeProperties() ? GlobalProperty(std::nullopt, true) : ShortGlobalProperty();
}

ShapeFeature PartTree::AddWire(WireKind kind, std::string_view name) {
  const WireClass& wire = kWireClasses[static_cast<std::size_t>(kind)];
  // This comes before any number is predicted, since a new set would take feature numbers of its
  // own.
  const int body = CurrentBodyUnless({BodyKind::kPartBody});
  // The wire takes the next number and its GSMInternal feature the one after: with 20 next, the
  // wire is 20 and the type object refers to 21. Nothing but the wire may be added until
  // WriteGsmInternal has run.
  const Attribute typeObject = TypeObject(kInternalStamps.version, features_.NextId() + 1);

  Feature feature{.type = wire.type,
                  .name = std::string(wire.type.name),
                  .stamps = kShapeStamps,
                  .flags = wire.flags};
  std::vector<Attribute>& attributes = feature.attributes;
  // The order of attributes differs by row. Points, lines and circles start with the datum type
  // and type object; a plane has its type object after VisuGraph; curves have none. This
  // assignment replaces the whole list, so it has to come first.
  if (wire.hasType) attributes = {DatumType(0x181C), typeObject};
  attributes.push_back(VisuGraph());
  if (wire.hasInternal && !wire.hasType) attributes.push_back(typeObject);
  attributes.insert(attributes.end(), {Activity(), NewActivity()});
  if (!wire.hasType) attributes.push_back(AlgorithmConfiguration(kAlgorithmVersion));
  attributes.insert(attributes.end(), {Alias(kAliasVersion, ShapeName(name, wire.prefix)),
                                       FromExternalSpecification()});
  // Curves have this property at any release, the other kinds just where the release has no
  // blocks.
  if (!wire.hasInternal || !release_.HasBlocks()) feature.properties.push_back(FromArtToShape());
  feature.properties.push_back(ShapeGlobalProperty());

  const ShapeFeature shape = AddShape(std::move(feature), body);
  if (wire.hasInternal) WriteGsmInternal(shape.feature, kInternalStamps, 0x1819);
  return shape;
}

ShapeFeature PartTree::AddSheet(std::string_view name, const FaceStyles& faces) {
  const int body = CurrentBodyUnless({BodyKind::kPartBody});
  Feature sheet{
      .type = feature_class::kSheet,
      .name = "GSMBiDim",
      .stamps = kShapeStamps,
      .flags = {0x11, 0x08},
      .attributes = {VisuGraph(), Activity(), NewActivity()},
      .properties = {FromArtToShape(), ShapeGlobalProperty(), AppearanceProperty("VPEdge", {})}};
  if (!faces.empty()) sheet.attributes.push_back(Decorations());
  sheet.attributes.insert(sheet.attributes.end(), {AlgorithmConfiguration(kAlgorithmVersion),
                                                   Alias(kAliasVersion, ShapeName(name, "Sheet")),
                                                   FromExternalSpecification()});
  const ShapeFeature shape = AddShape(std::move(sheet), body);
  AddFaceStyles(shape.feature, faces);
  return shape;
}

ShapeFeature PartTree::AddSolid(std::string_view name, const FaceStyles& faces) {
  Feature solid{
      .type = feature_class::kSolid,
      .name = "NONE",
      .stamps = {kShapeVersion},
      .attributes = {Activity(0x3CC), NewActivity(0x3FB)},
      .properties = {release_.HasShapeProperties() ? ShapeGlobalProperty() : FromArtToShape()}};
  if (!faces.empty()) solid.attributes.push_back(Decorations());
  solid.attributes.insert(
      solid.attributes.end(),
      {Alias(kSolidAliasVersion, SolidName(name, "Solid")), FromExternalSpecification()});
  int body = BodyForSolid();
  if (body == 0) {
    // The new body stands in for the current one, so a hidden one hides it too.
    ApiRecord record;
    record.visibility = BodyOf(currentBody_).shown ? kShown : kHidden;
    // The number stays local, while CurrentBodyUnless stores the one it makes: a solid that needs
    // a new body does not move currentBody_ here.
    body = AddBody(record, 0, false);
  }
  const ShapeFeature shape = AddShape(std::move(solid), body);
  BodyOf(body).holdsSolid = true;
  if (BodyOf(body).kind == BodyKind::kPartBody)
    features_[BodyFeature(body)].ValueOf("ResultOUT") = FeatureRef{shape.feature};
  AddFaceStyles(shape.feature, faces);
  return shape;
}

ShapeFeature PartTree::AddVolume(std::string_view name) {
  // A volume spends the flag as well, so BodyForSolid judges a later solid by the current body.
  firstSolidToMainBody_ = false;
  const int body = CurrentBodyUnless({BodyKind::kPartBody, BodyKind::kHybridBody});
  Feature volume{.type = feature_class::kVolume,
                 .name = "GSMTriDim",
                 .stamps = {kShapeVersion},
                 .attributes = {VisuGraph(2),
                                OwnedList("Component", 0),
                                {"FromExternalSpecification", 0x3CA, kInput, kComponent},
                                {"Activity", 0x66B, kInput, kObject},
                                {"NewActivity", 0x66D, kInput, kBoolean},
                                Alias(kSolidAliasVersion, SolidName(name, "Volume")),
                                Inherited("Activity2", 0x161B, kBoolean).With(1),
                                Inherited("NewTMLayDownTolerance", 0x161B, kBoolean),
                                Inherited("GSMApproximation", 0, kObject)},
                 .properties = {ShapeGlobalProperty(), AppearanceProperty("VPEdge", {})}};
  if (!release_.HasShapeProperties()) volume.properties = {FromArtToShape()};
  return AddShape(std::move(volume), body);
}

ShapeFeature PartTree::AddCloud(bool isMesh, std::string_view name) {
  constexpr int kIconVersion = 0x17C2, kPointsAlgorithmVersion = 0x11E5;
  links_.Require(catalog::kCloudEditor);
  const int body = CurrentBodyUnless({BodyKind::kPartBody});
  Feature cloud{.type = feature_class::kCloud,
                .name = "CLDGeom",
                .stamps = kShapeStamps,
                .flags = {0x01, 0x08},
                .properties = {ShapeGlobalProperty(), FromArtToShape()}};
  if (release_.HasCloudImportAttributes(isMesh)) {
    cloud.attributes = {
        {"IconName", kIconVersion, kNeutral, kString, 0, std::string("I_CloudImport")},
        AlgorithmConfiguration(isMesh ? kAlgorithmVersion : kPointsAlgorithmVersion)
            .With(AxisAlgorithm())};
  }
  cloud.attributes.push_back(FromExternalSpecification());
  if (!name.empty()) cloud.attributes.push_back(Alias(kAliasVersion, UniqueName(name)));
  return AddShape(std::move(cloud), body);
}

// A face has no feature of its own. Three stand for it: a reference, the face's name, and the
// number by which that name finds it.
FeatureId PartTree::AddFaceReference(FeatureId shape, int face) {
  links_.Require(catalog::kBrepAccess);
  // The first two features refer to ones not yet added, so the numbers are worked out beforehand:
  // with 40 next, the reference is 40, the name 41 and the location 42. The three additions have
  // to follow in that order with nothing between them.
  const FeatureId reference = features_.NextId(), name = reference + 1, location = reference + 2;
  features_.Add({
      .type = feature_class::kFaceReference,
      .name = "FeatureRSUR",
      .flags = {0x15, 0x08},
      .instance = 1,
      .owner = shape,
      .root = kRootId,
      .attributes = {{"Label", 0xF6F, 0xC4, kComponent, 0, FeatureRef{name}},
                     Integer("BRepType", 0xF6D, 0x802240),
                     AlgorithmConfiguration(0xF71)},
  });
  features_.Add({
      .type = feature_class::kFaceName,
      .name = "BrpRsur",
      .flags = {0x01, 0x08},
      .instance = 1,
      .owner = reference,
      .attributes = {Integer("_Algo", 0xF69, 7),
                     {"_Support", 0xF6B, kNeutral, kComponent, 0, FeatureRef{location}},
                     {"_Strategy", 0xF6C, kNeutral, kString, 0, std::string("None")},
                     OwnedList("_Limits", 0xF68)},
  });
  features_.Add({.owner = name, .content = BrepLocation{face, shape}});
  return reference;
}

// The reference that names a face carries its colour, and the shape lists it.
void PartTree::AddFaceStyles(FeatureId shape, const FaceStyles& faces) {
  for (const auto& [face, style] : faces) {
    const FeatureId reference = AddFaceReference(shape, face);
    features_[reference].properties = {
        {"FeatureForColor"}, AppearanceProperty("VPMesh", {style.color, style.transparency})};
    features_[shape].Append(kFeatureList, {reference});
  }
}

ShapeFeature PartTree::AddAxisSystem(const Transform& frame, std::string_view name, bool inBody) {
  links_.Require(catalog::kAxisSystem);
  // 0 means that there is no axis system yet. The earlier one gives up both its marks before the
  // new one is built as current, so that one at most is current.
  if (currentAxisSystem_ != 0) {
    features_[currentAxisSystem_].ValueOf("_Cur") = 0;
    AxisStyle(features_[currentAxisSystem_])[kAxisLineType] = kOtherAxisLine;
  }

  constexpr int kCoordinates = 12;
  std::vector<FeatureRef> coordinates;
  // The coordinates come before the axis system that owns them, so both are numbered ahead: with
  // 50 next, the coordinates are 50 to 61 and the owner is 62.
  for (int i = 0; i < kCoordinates; ++i) coordinates.push_back({features_.NextId() + i});
  AddCoordinates(features_, frame, features_.NextId() + kCoordinates);

  Feature axisSystem{
      .type = feature_class::kAxisSystem,
      .name = "AxisSystem",
      .stamps = {0x2A8C},
      .flags = {0x11, 0x08},
      .attributes = {{"_Elts", 0x3D1, kInputList, kObject, attribute_options::kInherited},
                     {"_Coord", 0x2A5E, kInputList, kObject, 0, coordinates},
                     {"_Mode", 0x11F2, kInput, kInt, 0, 0x3AF80},
                     Integer("_Cur", 0x11E4, 1),
                     AlgorithmConfiguration(0x11E5).With(AxisAlgorithm()),
                     Integer("fixed", 0xF73, 1),
                     OwnedList(kFeatureList, 0xF65).With(coordinates),
                     Alias(0x107E, ShapeName(name, "Axis System")),
                     FromExternalSpecification()},
      .properties = {AppearanceProperty("VPLine", {kWhite, std::nullopt, kCurrentAxisLine, 1}),
                     GlobalProperty(std::nullopt, true)}};
  // Where the current body is a part body the axis system goes to the root; no new set is made for
  // it, as would be for a wire.
  const bool fits = inBody && BodyOf(currentBody_).kind != BodyKind::kPartBody;
  const ShapeFeature shape = AddShape(std::move(axisSystem), fits ? currentBody_ : 0);
  currentAxisSystem_ = shape.feature;
  return shape;
}

void PartTree::SetColor(const ShapeFeature& shape, const QNRColor& color) {
  const auto is = [&](const FeatureClass& type) { return IsOfClass(shape.feature, type); };
  Feature& feature = features_[shape.feature];
  if (is(feature_class::kAxisSystem)) {
    // The style already exists, so the three channels overwrite positions 2 to 4 and leave the
    // line type at 5 alone. The cast keeps the low eight bits of a channel.
    std::size_t position = kAxisColor;
    for (const int channel : {color.red, color.green, color.blue})
      AxisStyle(feature)[position++] = static_cast<std::uint8_t>(channel);
    return;
  }
  const bool hasFaces =
      is(feature_class::kSolid) || is(feature_class::kVolume) || is(feature_class::kSheet);
  const std::string_view property = hasFaces                    ? "VPMesh"
                                    : is(feature_class::kPoint) ? "VPPoint"
                                                                : "VPLine";
  feature.properties.push_back(AppearanceProperty(property, {.color = color}));
}

int PartTree::SetLayer(const ShapeFeature& shape, int layer, std::string_view layerName) {
  FeatureId holder = shape.feature;
  // A solid or volume takes its layer through its body, so the layer is set on that body. In a
  // hybrid body the call is refused before anything is changed or registered.
  if (IsOfClass(holder, feature_class::kSolid) || IsOfClass(holder, feature_class::kVolume)) {
    if (BodyOf(shape.body).kind == BodyKind::kHybridBody) return status::kLayerInHybridBody;
    holder = BodyFeature(shape.body);
  }
  writer::SetLayer(*features_[holder].FindProperty(kGlobalProperty), layer);
  layers_.RegisterLayer(layer, layerName);
  return status::kOk;
}

void PartTree::Hide(const ShapeFeature& shape) {
  // In V5R10 a solid has no visibility apart from its body's.
  Property* global = features_[shape.feature].FindProperty(kGlobalProperty);
  // The test is for the property and not for the class, so it covers a volume at such a release as
  // well. The qualifier is needed because the member of the same name hides the free function.
  writer::Hide(global ? *global
                      : *features_[BodyFeature(shape.body)].FindProperty(kGlobalProperty));
}

}  // namespace quilmora::writer
