// part_data.cpp: reads tags, reference geometry, properties and sketch points from documents.
#include "addin-v5/export/part_data.h"

#include "addin-v5/export/face_tags.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Walks host documents for what the export needs beside the bodies. Parts are read feature by
// feature or face by face, and assemblies component by component, where a suppressed or hidden
// component drops out with all below it. Units differ by path: reference geometry is turned into
// millimetres, while sketch points stay in the host's metres. TagFaceNames changes the document
// itself, so it must be paired with UntagFaceNames; the other functions here only read.
constexpr double kMillimetresPerMetre = 1000;

Vec3 ToVec(const host::Point3& p) { return {p.x, p.y, p.z}; }

// The transparency of a face: its own colour's, else its feature's, its body's, its document's.
double FaceTransparency(const host::Face& face, const host::Body& body, const host::PartDoc& part) {
  std::optional<host::MaterialValues> values = face.GetMaterialPropertyValues();
  // The feature is asked only when the face has no values of its own, and only its answer is
  // tested for range.
  if (const host::Feature* feature = face.GetFeature(); !values && feature) {
    values = feature->GetMaterialPropertyValues();
    // A feature's transparency out of range is not taken as its colour.
    if (values && ((*values)[host::kTransparency] < 0 || (*values)[host::kTransparency] > 1))
      values.reset();
  }
  if (!values) values = body.GetMaterialPropertyValues();
  if (!values) values = part.GetMaterialPropertyValues();
  // With no values at any of the four levels the transparency is 0.
  return values ? (*values)[host::kTransparency] : 0;
}

}  // namespace

Transform ToFrame(const host::ComponentTransform& d) {
  // The first nine numbers are the images of the x, y and z axes, three each; the next three are
  // the translation.
  return {{d[0], d[1], d[2]}, {d[3], d[4], d[5]}, {d[6], d[7], d[8]}, {d[9], d[10], d[11]}};
}

void TagFaceNames(host::PartDoc& part) {
  for (host::Body* body : part.GetBodies(host::BodyKind::All)) {
    // Starts afresh for each body, so that each hidden body gets its own mark.
    bool tagged = false;
    const bool hidden = !body->Visible();
    for (host::Face* face : body->GetFaces()) {
      const double transparency = FaceTransparency(*face, *body, part);
      // Only the first face of a hidden body passes true: three faces give true, false, false. The
      // transparency is passed for each face.
      const std::string tag = FaceTag(hidden && !tagged, transparency);
      if (hidden) tagged = true;
      // The tag goes behind the existing name, which lets UntagFaceNames recover that name.
      if (!tag.empty()) face->SetModelName(face->GetModelName() + tag);
    }
  }
}

void UntagFaceNames(host::PartDoc& part) {
  for (host::Body* body : part.GetBodies(host::BodyKind::All))
    for (host::Face* face : body->GetFaces()) {
      const std::string name = face->GetModelName();
      // Goes by the mark in the name and not by what was tagged before, so a part tagged in part,
      // or not at all, can be passed too. Names without the mark are not written.
      if (name.find(kFaceTagMark) == name.npos) continue;
      face->SetModelName(UntaggedName(name).value_or(""));
    }
}

void CollectPartReferenceGeometry(host::ModelDoc& document, std::string_view configuration,
                                  const std::optional<Transform>& placement, RefElementList& list) {
  // Gathered apart from `list`, because the placement below must move this part's elements only,
  // not those that earlier parts left in the list.
  RefElementList found;
  for (const host::Feature* feature = document.FirstFeature(); feature != nullptr;
       feature = feature->GetNextFeature()) {
    const std::string type = feature->GetTypeName();
    const std::string name = feature->GetName();
    const std::optional<host::ReferenceGeometry> geometry = feature->GetReferenceGeometry();
    if (!geometry) continue;
    // A hidden or suppressed element is still collected, but marked as not visible.
    const bool visible = feature->Visible() && !feature->IsSuppressed(configuration);
    const Vec3 origin = ToVec(geometry->origin) * kMillimetresPerMetre;
    if (type == "CoordSys") {
      // The axes are directions and stay unscaled; only the origin is a position and goes to
      // millimetres.
      found.Append(REF_ELEMENT_AXIS_SYSTEM, name, visible,
                   {ToVec(geometry->x), ToVec(geometry->y), ToVec(geometry->z), origin});
    } else if (type == "RefPoint") {
      found.Append(REF_ELEMENT_POINT, name, visible, {origin});
    } else if (type == "RefAxis") {
      // Here `end` is a second point on the line, not a direction, so it is scaled like the
      // origin.
      found.Append(REF_ELEMENT_LINE, name, visible,
                   {origin, ToVec(geometry->end) * kMillimetresPerMetre});
    } else if (type == "RefPlane") {
      // The three default planes are in every V5 part already.
      if (name == "Front Plane" || name == "Top Plane" || name == "Right Plane") continue;
      found.Append(REF_ELEMENT_PLANE, name, visible,
                   {ToVec(geometry->x), ToVec(geometry->y), origin});
    }
  }
  if (placement) {
    // The elements are in millimetres by now, so the translation must be too: 0.25 m becomes 250.
    // The rotation has no unit and stays.
    Transform inMillimetres = *placement;
    inMillimetres.origin = inMillimetres.origin * kMillimetresPerMetre;
    found.Transform(inMillimetres);
  }
  list.AppendCopies(found);
}

bool CollectReferenceGeometry(host::ModelDoc* document, RefElementList& list) {
  if (document == nullptr) return false;
  if (document->GetType() == host::DocumentType::Part) {
    CollectPartReferenceGeometry(*document, {}, std::nullopt, list);
    return true;
  }
  // A document that is neither part nor assembly has nothing to give, which counts as success.
  if (document->GetType() != host::DocumentType::Assembly) return true;
  const host::Component* root = document->GetActiveConfiguration().GetRootComponent();
  if (root == nullptr) return false;
  // Transforms are relative to the root already, so nothing is composed on the way down.
  std::vector<const host::Component*> pending = {root};
  // The stack holds assemblies whose children are still to be read. The last one pushed is read
  // first, so the list does not follow the order of the tree.
  while (!pending.empty()) {
    const host::Component* parent = pending.back();
    pending.pop_back();
    for (const host::Component* child : parent->GetChildren()) {
      // As the child is not pushed, its whole branch is left out with it.
      if (child->IsSuppressed() || child->IsHidden(false)) continue;
      host::ModelDoc* model = child->GetModelDoc();
      if (model == nullptr) continue;
      if (model->GetType() == host::DocumentType::Part)
        CollectPartReferenceGeometry(*model, child->GetReferencedConfiguration(),
                                     ToFrame(child->GetTransform()), list);
      else
        pending.push_back(child);
    }
  }
  return true;
}

std::unique_ptr<DocumentProperties> CollectDocumentProperties(host::ModelDoc& document,
                                                              std::string_view configuration) {
  host::Configuration* named = configuration.empty() || configuration == "Default"
                                   ? nullptr
                                   : document.GetConfigurationByName(configuration);
  // If the lookup gave no configuration, the document's own properties are used as well.
  const std::vector<host::CustomProperty> all =
      named ? named->CustomProperties().GetAll() : document.CustomProperties().GetAll();
  // No properties give a null pointer rather than an empty object.
  if (all.empty()) return nullptr;
  std::vector<CustomProperty> properties;
  for (const host::CustomProperty& property : all) {
    // Types not named below travel as text.
    CustomPropertyType type = CustomPropertyType::kText;
    if (property.type == host::PropertyType::Number || property.type == host::PropertyType::Double)
      type = CustomPropertyType::kNumber;
    else if (property.type == host::PropertyType::YesOrNo)
      type = CustomPropertyType::kYesNo;
    properties.push_back({property.name, type, property.value});
  }
  return std::make_unique<DocumentProperties>(properties);
}

int CWireFrame::Collect(host::SldWorks& sw, host::Component* component) {
  host::ModelDoc* document = component ? component->GetModelDoc() : sw.ActiveDoc();
  if (document == nullptr) return 0;
  switch (document->GetType()) {
    case host::DocumentType::Part:
      WalkFeatures(*document, std::nullopt);
      break;
    case host::DocumentType::Assembly:
      if (const host::Component* root = document->GetActiveConfiguration().GetRootComponent())
        for (host::Component* child : root->GetChildren()) WalkComponent(*child);
      // The assembly's own sketches are in its own space already.
      WalkFeatures(*document, std::nullopt);
      break;
    default:
      return -1;
  }
  for (const Vec3& p : points_) {
    // Each record has its own allocation, so the raw pointers in `pointers_` stay valid while
    // `records_` grows.
    records_.push_back(
        std::make_unique<WireRecord>(WireRecord{0, WIRE_RECORD_POINT, p.x, p.y, p.z}));
    pointers_.push_back(records_.back().get());
  }
  return points_.empty() ? -1 : 0;
}

void CWireFrame::WalkComponent(host::Component& component) {
  // A suppressed or hidden component is left out; the others still give their points.
  if (component.IsSuppressed() || component.IsHidden(false)) return;
  // This is relative to the root assembly already, so the parent's placement is not passed down;
  // composing the two would move the points twice.
  const Transform placement = ToFrame(component.GetTransform());
  // Runs for sub-assemblies too, so their own sketches count, which CollectReferenceGeometry does
  // not do for their reference geometry.
  if (const host::ModelDoc* model = component.GetModelDoc()) WalkFeatures(*model, placement);
  for (host::Component* child : component.GetChildren()) WalkComponent(*child);
}

void CWireFrame::WalkFeatures(const host::ModelDoc& document,
                              const std::optional<Transform>& placement) {
  for (const host::Feature* feature = document.FirstFeature(); feature != nullptr;
       feature = feature->GetNextFeature()) {
    if (feature->IsSuppressed()) continue;
    const std::string type = feature->GetTypeName();
    // The two types are the host's 2D and 3D sketches.
    if (type != "ProfileFeature" && type != "3DProfileFeature") continue;
    const host::Sketch* sketch = feature->GetSketch();
    if (sketch == nullptr) continue;
    const std::vector<host::Point3> points = sketch->GetSketchPoints();
    if (points.empty()) continue;
    // Laid out as a component's placement: each axis's image in turn, then the translation.
    const std::array<double, 13> a = sketch->GetModelToSketchTransform();
    const Transform toSketch{
        {a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]}, {a[9], a[10], a[11]}};
    // The host gives model to sketch, and the points need the way back. For a sketch 0.1 m up the
    // z axis the stored translation is (0, 0, -0.1), and the inverse takes the sketch point (0.02,
    // 0, 0) to (0.02, 0, 0.1).
    const Transform toModel = toSketch.Inverse();
    for (const host::Point3& point : points) {
      Vec3 p = toModel.Point(ToVec(point));
      // The order matters: first from the sketch into its document, then from there into the
      // assembly.
      if (placement) p = placement->Point(p);
      points_.push_back(p);
    }
  }
}

}  // namespace quilmora::addin_v5::exporting
