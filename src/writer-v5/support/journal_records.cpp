// journal_records.cpp: the elements of each document operation's journal record.
#include "writer-v5/support/journal_records.h"

#include <fmt/core.h>

namespace quilmora::writer {
namespace {

// Turns the arguments of document operations into journal records: a record name, an XmlText body
// and, for product views, sections and scenes, a prefix that carries the entity name. The
// functions keep no state between calls and append elements in the order of their calls, so
// reordering those changes the record. Small helpers choose the words for enumerations and flags.
// The material details are shared by the records of bodies and of components, which put name and
// inheritance mode before them.
constexpr int kFirstRelease = 10;

// An element of a material's analysis data, and the values it lists, counted from 1.
struct AnalysisElement {
  std::string_view tag;
  std::vector<std::size_t> values;
};

struct AnalysisLayout {
  std::string_view name;
  std::vector<AnalysisElement> elements;
};

// The numbers are places in AnalysisMaterial::values, in the order its declaration lists them, and
// must change together with that order and with the sizes its constructor sets.
AnalysisLayout LayoutOf(AnalysisKind kind) {
  switch (kind) {
    case AnalysisKind::kIsotropic:
      // The empty tag makes AppendAnalysis list the five values directly inside the Analysis
      // element.
      return {"Isotropic", {{"", {1, 2, 3, 4, 5}}}};
    case AnalysisKind::kOrthotropic2D:
      // Limits are stored as pairs of tension and compression per axis and regrouped here: of the
      // stresses 8 to 11, tension takes 8 and 10, compression 9 and 11. The strains 14 to 17 are
      // split likewise.
      return {"Orthotropic2D",
              {{"YoungsModulus", {1, 2}},
               {"PoissonRatio", {3}},
               {"ShearModulus", {4, 5, 6}},
               {"Density", {7}},
               {"TensileStress", {8, 10}},
               {"CompressiveStress", {9, 11}},
               {"ThermalExpansion", {12, 13}},
               {"TensileStrain", {14, 16}},
               {"CompressiveStrain", {15, 17}},
               {"YieldStrength", {18}},
               {"ShearStressLimit_XY", {19}}}};
    case AnalysisKind::kFiber:
      return {"Fiber",
              {{"YoungsModulus", {1, 2}},
               {"PoissonRatio", {3}},
               {"ShearModulus", {4, 5}},
               {"Density", {6}},
               {"TensileStress", {9, 11}},
               {"CompressiveStress", {10, 12}},
               {"ThermalExpansion", {7, 8}},
               {"ShearStressLimit", {13, 14}}}};
    case AnalysisKind::kHoneyComb:
      return {"HoneyComb",
              {{"NormalYoungsModulus", {1}},
               {"ShearModulus", {2, 3}},
               {"Density", {4}},
               {"ShearStressLimit", {5, 6}},
               {"NormalThermalExpansion", {7}}}};
    case AnalysisKind::kOrthotropic3D:
      return {"Orthotropic3D",
              {{"YoungsModulus", {1, 2, 3}},
               {"PoissonRatio", {4, 5, 6}},
               {"ShearModulus", {7, 8, 9}},
               {"Density", {10}},
               {"TensileStress", {14, 16}},
               {"CompressiveStress", {15, 17}},
               {"ThermalExpansion", {11, 12, 13}},
               {"ShearStressLimit", {18, 19, 20}}}};
    case AnalysisKind::kAnisotropic:
      // The moduli are stored as G11 G12 G1Z G22 G2Z G33, so 1, 4, 6 takes the diagonal first and
      // 2, 3, 5 the rest.
      return {"AnIsotropic",
              {{"ShearModulus", {1, 4, 6, 2, 3, 5}},
               {"Density", {7}},
               {"ThermalExpansion", {8, 9, 10}},
               {"Stress", {11, 12, 13}}}};
  }
  // Reached by a value outside the enumeration; the Analysis element is then written without
  // values.
  return {"NotDefined", {}};
}

void AppendAnalysis(XmlText& xml, const AnalysisMaterial& analysis) {
  const AnalysisLayout layout = LayoutOf(analysis.kind);
  // Written by hand because the tag has an attribute, so the closing tag below must stay paired
  // with it.
  xml.Markup(fmt::format("<Analysis Type = \"{}\">", layout.name));
  for (const AnalysisElement& element : layout.elements) {
    std::vector<double> values;
    // A list shorter than its layout is filled up with zeros: an isotropic material holding three
    // values writes its last two as 0. Values beyond the layout are ignored.
    for (const std::size_t number : element.values)
      values.push_back(number <= analysis.values.size() ? analysis.values[number - 1] : 0);
    if (element.tag.empty())
      xml.List(values);
    else
      xml.Element(element.tag, values);
  }
  xml.Markup("</Analysis>\n");
}

std::string_view BodyKindName(BodyKind kind) {
  switch (kind) {
    case BodyKind::kGeometricalSet:
      return "GeometricalSet";
    case BodyKind::kOrderedGeometricalSet:
      return "Ordered GeometricalSet";
    case BodyKind::kPartBody:
      return "PartBody";
    // Covers kHybridBody and also values outside the enumeration.
    default:
      return "HybridBodySet";
  }
}

std::string_view SourceName(ProductSource source) {
  switch (source) {
    case ProductSource::kMade:
      return "QNR_MADE";
    case ProductSource::kBought:
      return "QNR_BOUGHT";
    default:
      return "QNR_UNKNOWN";
  }
}

// The property's type is not seen here: a non-zero real wins, then a non-zero integer, then the
// text, and the boolean decides when none of these is present. With real 0, integer 7 and a text,
// the result is 7.
XmlText ValueText(const ParameterValue& value) {
  if (value.real != 0) return XmlText().List(value.real);
  if (value.integer != 0) return XmlText().List(value.integer);
  return XmlText().List(value.text.value_or(value.boolean ? "TRUE" : "FALSE"));
}

XmlText Component(int component) { return XmlText().Element("ComponentID", component); }

// The tag for the component is CompID here but ComponentID in Component, so the two helpers are
// not interchangeable.
XmlText SubComp(int component, int subComponent) {
  return XmlText().Element("CompID", component).Element("SubCompID", subComponent);
}

// A negative value, such as kUnset, leaves out the Value element, while 0 is written. The text is
// taken by value, so a freshly built one can be passed in and returned extended.
XmlText WithTransparency(XmlText xml, int transparency) {
  if (transparency >= 0) xml.Element("Value", transparency);
  return xml;
}

}  // namespace

void AppendXmlBodyDetails(XmlText& xml, const ApiRecord& body, int parentId) {
  xml.Markup("\n").Line("EntityName", body.name).Line("ParentID", parentId);
  xml.Line("Color", body.color).Line("LayerNumber", body.layer);
  xml.Line("Visibility", XmlVisibility(body.visibility));
  xml.Line("BodyType", BodyKindName(body.bodyKind));
  // Stays empty without a material, yet the MaterialProp line is written either way.
  XmlText material;
  if (body.material) {
    material.Line("Name", body.material->name);
    material.Line("InheritanceMode", body.material->inheritanceMode);
    AppendXmlMaterialDetails(material, *body.material);
  }
  xml.Line("MaterialProp", material);
}

// Name and inheritance mode are left to the caller, which adds them first. The Analysis element is
// written even for a material without analysis data, from a default AnalysisMaterial.
void AppendXmlMaterialDetails(XmlText& xml, const MaterialRecord& material) {
  AppendAnalysis(xml, material.analysis.value_or(AnalysisMaterial()));
  const MaterialRendering& look = material.rendering;
  XmlText rendering;
  rendering.Line("Ambient", look.ambient.coefficient, look.ambient.color);
  rendering.Line("Diffuse", look.diffuse.coefficient, look.diffuse.color);
  rendering.Line("Specular", look.specular.coefficient, look.specular.color);
  rendering.Line("Roughness", look.roughness);
  rendering.Line("Transparency", look.transparency.coefficient, look.transparency.color);
  rendering.Line("Refraction", look.refraction).Line("Reflectivity", look.reflectivity);
  xml.Line("Rendering", rendering);
}

JournalRecord WriteXmlInitializeCATPart(const ApiRecord& defaults, int release) {
  XmlText xml;
  // The release counts from 0 at V5R10, so 8 gives V5R18. Adding in 64 bits keeps a very large
  // number from overflowing int.
  xml.Element("Release", fmt::format("V5R{}", std::int64_t{release} + kFirstRelease));
  AppendXmlBodyDetails(xml, defaults, kUnset);
  return {"INITIALIZECATPART", xml};
}

JournalRecord WriteXmlEnableVisualization(bool enabled) {
  return {"EnableVisualization", XmlText().Element("IsVisualEnabled", enabled ? "Yes" : "No")};
}

XmlText XmlSphere(const BoundingSphere& sphere) {
  XmlText xml;
  xml.Element("Radius", sphere.radius);
  return xml.Element("X", sphere.x).Element("Y", sphere.y).Element("Z", sphere.z);
}

JournalRecord WriteXmlBoundingSphere(const BoundingSphere& sphere) {
  return {"QNRBoundingSphere", XmlText().Element("BoundingSphereData", XmlSphere(sphere))};
}

JournalRecord WriteXmlFileProperties(const FileProperties& properties) {
  XmlText xml;
  xml.Element("PartNumber", properties.partNumber).Element("Revision", properties.revision);
  xml.Element("Definition", properties.definition).Element("Nomenclature", properties.nomenclature);
  xml.Element("C5Source", SourceName(properties.source));
  xml.Element("Description", properties.description);
  // The added properties follow as a flat run of name, type and value, not wrapped one by one, so
  // the count and this order are what separates them: two properties give a count of 2 and then
  // six elements.
  xml.Element("NumberofAddedProp", properties.addedProperties.size());
  for (const AddedProperty& added : properties.addedProperties) {
    xml.Element("AddedPropName", added.name).Element("Type", added.type);
    xml.Element("Value", ValueText(added.value));
  }
  return {"FileProperties", xml};
}

JournalRecord WriteXmlPartNamedView(const NamedViewRecord& view) {
  constexpr int kParallel = 1;
  XmlText xml;
  // A missing name is written like an empty one here, whereas NamePrefix puts Default in its
  // place.
  xml.Element("Name", view.name.value_or(""));
  xml.Line("Type", view.type == kParallel ? "QNR_PARALLEL" : "QNR_PERSPECTIVE");
  xml.Line("Origin", view.origin).Line("Zenith", view.zenith).Line("Sight", view.sight);
  xml.Element("Param", view.parameter).Element("Focus", view.focus);
  return {"QNRPartNamedView", xml};
}

namespace {

constexpr int kParallel = 1;

// Default replaces a missing name only; an empty one stays empty, so the two remain distinct in
// the record.
XmlText NamePrefix(const std::optional<std::string>& name) {
  return XmlText().Element("EN", name.value_or("Default"));
}

// Type 1 gives parallel and every other number perspective, including 0 and negative ones.
std::string_view Projection(const NamedViewRecord& camera) {
  return camera.type == kParallel ? "QNR_PARALLEL" : "QNR_PERSPECTIVE";
}

std::string_view Shown(bool shown) { return shown ? "QNR_SHOW" : "QNR_HIDE"; }
std::string_view Switch(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

JournalRecord WriteXmlNamedViewsDetails(const ProductNamedViewRecord& view) {
  const NamedViewRecord& camera = view.camera;
  XmlText details;
  details.Element("Type", Projection(camera));
  details.Element("Origin", camera.origin).Element("Zenith", camera.zenith);
  details.Element("Sight", camera.sight).Element("Param", camera.parameter);
  details.Element("Focus", camera.focus);
  // Taken from the projection: the record has no visibility of its own for the camera.
  details.Element("CameraVisib", Shown(camera.type == kParallel));
  details.Element("Layer", view.layer).Element("Visibility", Shown(view.visibility != kHidden));
  details.Element("Color", view.color);
  return {"QNRProductNamedView", XmlText().Element("NamedViewsDetails", details),
          NamePrefix(camera.name)};
}

JournalRecord WriteXmlSectionPlane(const SectionViewRecord& section) {
  XmlText details;
  details.Element("CutMode", Switch(section.cutMode));
  details.Element("ResultWindow", Switch(section.resultWindow)).Element("Layer", section.layer);
  details.Element("Origin", section.origin).Element("U-dir", section.u);
  details.Element("V-dir", section.v).Element("W-dir", section.w);
  details.Element("Height", section.height).Element("Width", section.width);
  details.Element("nCompIDs", section.components.size());
  // Depends on whether settings were given, not on the resultWindow flag written above, so either
  // can occur without the other.
  if (const auto& window = section.window) {
    XmlText settings;
    settings.Element("ClashDetection", Switch(window->clashDetection));
    settings.Element("GridMode", Switch(window->gridMode));
    if (const auto& grid = window->grid) {
      XmlText gridDetails;
      gridDetails.Element("Height", grid->height).Element("Width", grid->width);
      gridDetails.Element("Mode", grid->relative ? "QNRRelative;" : "QNRAbsolute");
      gridDetails.Element("Style", grid->crosses ? "QNRCrosses" : "QNRLines");
      gridDetails.Element("AutomaticFiltering", Switch(grid->automaticFiltering));
      settings.Element("GridDetails", gridDetails);
    }
    details.Element("ResultWindowDetails", settings);
  }
  XmlText interferences;
  // Present even with no interferences, as a count of 0.
  interferences.Element("nInterferences", section.interferences.size());
  for (const SectionViewRecord::Interference& interference : section.interferences) {
    interferences.Element("CompID", interference.component);
    interferences.Element("Color", interference.color);
    interferences.Element("nPoints", interference.points.size());
    // Opened and closed by hand to put separators between the points: three points get two, with
    // none after the last. Without points the element stays empty.
    interferences.Open("PointCoord");
    for (std::size_t i = 0; i < interference.points.size(); ++i) {
      if (i > 0) interferences.Markup(",\n");
      interferences.List(interference.points[i]);
    }
    interferences.Close("PointCoord");
    // One entry per polyline: {3, 2} means two segments over five points. The sum is not compared
    // with nPoints here, so the caller has to keep them in step.
    interferences.Element("nSegments", interference.segmentPoints.size());
    interferences.Element("PointsOnEachSegment", interference.segmentPoints);
  }
  details.Element("InterferenceDetails", interferences);
  return {"QNRSectionPlane", XmlText().Element("SectionPlaneDetails", details),
          NamePrefix(section.name)};
}

JournalRecord WriteXmlScene(const SceneRecord& scene) {
  XmlText details;
  if (const auto& camera = scene.camera) {
    XmlText data;
    data.Element("Focus", camera->focus).Element("Origin", camera->origin);
    data.Element("Sight", camera->sight).Element("Zenith", camera->zenith);
    data.Element("Type", Projection(*camera)).Element("Param", camera->parameter);
    details.Element("CameraData", data);
  }
  details.Element("CompCount", scene.components.size());
  for (const SceneComponentRecord& component : scene.components) {
    XmlText change;
    // SubCompID is written also for a change to the component itself, where it holds kUnset.
    change.Element("ID", component.component).Element("SubCompID", component.subComponent);
    change.Element("TargetComponent", component.target ? "true" : "false");
    change.Element("Color", component.color).Element("Transparency", component.transparency);
    change.Element("CompVisib", Shown(component.visibility == kShown));
    if (!component.transform.empty()) {
      std::string values;
      // Fixed notation with six decimals: 1 and 0.5 become 1.000000,0.500000, and finer digits are
      // lost. The still empty text marks the first value, which gets no comma.
      for (const double value : component.transform)
        values += fmt::format("{}{:f}", values.empty() ? "" : ",", value);
      change.Element("Transform", values);
    }
    details.Element("ComponentDetails", change);
  }
  details.Element("Visibility", Shown(scene.visibility == kShown));
  return {"QNRScene", XmlText().Element("Scene", details), NamePrefix(scene.name)};
}

// An empty path leaves out the FileName element, but the Transform element stays and says No
// Transform when there is no matrix.
JournalRecord WriteXmlAddExistingComponent(std::string_view path, std::span<const double> matrix,
                                           int parentId) {
  std::string transform;
  for (const double value : matrix)
    transform += fmt::format("{}{:f}", transform.empty() ? "" : " , ", value);
  XmlText details;
  if (!path.empty()) details.Element("FileName", path);
  details.Element("Transform", matrix.empty() ? "No Transform" : transform);
  details.Element("ParentCompID", parentId);
  return {"AddExistingComponent", XmlText().Element("AddedExistingCompDetails", details)};
}

JournalRecord WriteXmlComponentColor(int component, const QNRColor& color) {
  return {"QNRColor", Component(component).Element("Color", color)};
}

JournalRecord WriteXmlComponentLineThickness(int component, int thickness) {
  return {"SetComponentLineThickness", Component(component).Element("LineThickness", thickness)};
}

JournalRecord WriteXmlComponentLineType(int component, int type) {
  return {"SetComponentLineType", Component(component).Element("LineType", type)};
}

JournalRecord WriteXmlComponentMaterial(int component, const MaterialRecord& material) {
  XmlText details = Component(component);
  details.Element("Name", material.name).Element("InheritanceMode", material.inheritanceMode);
  AppendXmlMaterialDetails(details, material);
  return {"QNRMaterial", XmlText().Element("MaterialProp", details)};
}

JournalRecord WriteXmlComponentTransparency(int component, int transparency) {
  return {"Transparency", WithTransparency(Component(component), transparency)};
}

JournalRecord WriteXmlComponentVisibility(int component, int visibility) {
  return {"QNRVisibility", Component(component).Element("Visibility", XmlVisibility(visibility))};
}

// Zero ids, zero levels and empty names are left out, though nSubComp still counts such an entry.
// Lists from ListSubComponents number ids and levels from 1, so both are present for those.
JournalRecord WriteXmlSubCompData(int component, std::span<const SubComponent> subComponents) {
  XmlText data;
  for (const SubComponent& sub : subComponents) {
    if (sub.id != 0) data.Element("ID", sub.id);
    if (sub.level != 0) data.Element("Level", sub.level);
    if (!sub.name.empty()) data.Element("Name", sub.name);
  }
  return {
      "GetSubCompData",
      Component(component).Element("nSubComp", subComponents.size()).Element("SubCompData", data)};
}

// The record name is the same as for a whole component; SubCompID and the SubCompColor tag tell
// them apart.
JournalRecord WriteXmlSubCompColor(int component, int subComponent, const QNRColor& color) {
  return {"QNRColor", SubComp(component, subComponent).Element("SubCompColor", color)};
}

// Same record name and value tag as for a whole component, so the id elements alone distinguish
// the two.
JournalRecord WriteXmlSubCompLineThickness(int component, int subComponent, int thickness) {
  return {"SetComponentLineThickness",
          SubComp(component, subComponent).Element("LineThickness", thickness)};
}

JournalRecord WriteXmlSubCompLineType(int component, int subComponent, int type) {
  return {"SetComponentLineType", SubComp(component, subComponent).Element("LineType", type)};
}

// Unlike color and line style, transparency has a record name of its own for sub-components.
JournalRecord WriteXmlSubCompTransparency(int component, int subComponent, int transparency) {
  return {"SetSubCompTransparency",
          WithTransparency(SubComp(component, subComponent), transparency)};
}

JournalRecord WriteXmlSubCompVisibility(int component, int subComponent, int visibility) {
  return {"QNRVisibility",
          SubComp(component, subComponent).Element("SubCompVisibility", XmlVisibility(visibility))};
}

}  // namespace quilmora::writer
