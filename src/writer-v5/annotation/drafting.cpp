// drafting.cpp: views with their axes and dress-ups, and the texts and symbols shown in them.
#include "writer-v5/annotation/drafting.h"

#include "model-v5/spec/type_table.h"
#include "writer-v5/annotation/fonts.h"

namespace quilmora::writer {
namespace {

using attribute_flags::kNeutral;
using attribute_flags::kNeutralList;

// Edit counters and times as real drafting objects carry them; readers ignore them.
constexpr FeatureStamps kDraftingStamps{0x2C, 0x4E0D6D43, 0x4E0D6D43, ShortId{0x4E0D6D43, 0x49}};
constexpr int kVersion = 1;
constexpr int kPlainLiteral = 0x04;
constexpr int kDraftCatalogue = 15;  // The reader's number for the drafting catalogue.

FeatureClass ClassOf(int catalogue, int index, const Catalog& file) {
  const v5::TypeRow& row = *v5::FindType({catalogue, index});
  return {.name = row.name,
          .catalog = &file,
          .index = static_cast<std::uint32_t>(index),
          .id = Guid::FromBytes(row.identifier.value())};
}

// The classes of the drafting objects that annotations use; all of them have identifiers that
// real files show.
struct DraftingClasses {
  FeatureClass view, dressUp, text, standard, support, string;
};

const DraftingClasses& Classes() {
  static const DraftingClasses classes{
      ClassOf(kDraftCatalogue, 16, catalog::kDraft),
      ClassOf(kDraftCatalogue, 13, catalog::kDraft),
      ClassOf(kDraftCatalogue, 114, catalog::kDraft),
      ClassOf(kDraftCatalogue, 128, catalog::kDraft),
      ClassOf(v5::catalog::kWireframe2d, 11, catalog::kWireframe2d),
      ClassOf(v5::catalog::kLiterals, 5, catalog::kLiterals)};
  return classes;
}

Attribute Real(std::string_view name, double value) {
  return {name, kVersion, kNeutral, ValueType::kReal, 0, value};
}
Attribute Integer(std::string_view name, int value) {
  return {name, kVersion, kNeutral, ValueType::kInteger, 0, value};
}
Attribute Text(std::string_view name, std::string value) {
  return {name, kVersion, kNeutral, ValueType::kText, 0, std::move(value)};
}
Attribute Texts(std::string_view name, std::vector<std::string> values) {
  return {name, kVersion, kNeutralList, ValueType::kText, 0, std::move(values)};
}
Attribute Object(std::string_view name, FeatureId id) {
  return {name, kVersion, kNeutral, ValueType::kFeature, 0, FeatureRef{id}};
}
Attribute Objects(std::string_view name, std::vector<FeatureRef> ids) {
  return {name, kVersion, kNeutralList, ValueType::kFeature, 0, std::move(ids)};
}

// Black is stored as 255, any other colour as its three bytes above an empty low byte.
int PackColor(const QNRColor& color) {
  if (color == QNRColor{0, 0, 0}) return 255;
  return static_cast<int>(static_cast<std::uint32_t>(color.red) << 24 |
                          static_cast<std::uint32_t>(color.green) << 16 |
                          static_cast<std::uint32_t>(color.blue) << 8);
}

}  // namespace

DraftingObjects::DraftingObjects() { features_.Add(MakeCatalogManager(kDraftingStamps, 1, {})); }

FeatureId DraftingObjects::AddView(const ViewAxes& axes) {
  const FeatureId view = features_.Add({.type = Classes().view,
                                        .name = "View",
                                        .stamps = kDraftingStamps,
                                        .attributes = {Integer("Type", 0)}});
  const FeatureId support =
      features_.Add({.type = Classes().support,
                     .name = "SketchSupport",
                     .stamps = kDraftingStamps,
                     .owner = view,
                     .attributes = {{"DataBloc", kVersion, kNeutralList, ValueType::kReal, 0,
                                     std::vector<double>(axes.begin(), axes.end())}}});
  features_[view].attributes.push_back(Object("AbsoluteAxis", support));
  dressUps_.push_back(features_.Add(
      {.type = Classes().dressUp, .name = "DrwDressUp", .stamps = kDraftingStamps, .owner = view}));
  views_.push_back(view);
  return view;
}

FeatureId DraftingObjects::Shown(FeatureId view, const AnnotationPlacement& place) {
  const auto at = std::ranges::find(views_, view);
  const FeatureId dressUp = dressUps_.at(static_cast<std::size_t>(at - views_.begin()));
  return features_.Add({.type = Classes().text,
                        .name = "DrwText",
                        .stamps = kDraftingStamps,
                        .owner = dressUp,
                        .attributes = {Real("AnnPositionX", place.x), Real("AnnPositionY", place.y),
                                       Real("AnnAngle", place.angle)}});
}

FeatureId DraftingObjects::AddText(FeatureId view, const AnnotationPlacement& place,
                                   std::string rtf) {
  const FeatureId text = Shown(view, place);
  features_[text].attributes.push_back(Text("RTFString", std::move(rtf)));
  return text;
}

FeatureId DraftingObjects::AddStyle(const AnnotationStyle& style) {
  return features_.Add(
      {.type = Classes().text,
       .name = "TextStyle",
       .stamps = kDraftingStamps,
       .attributes = {Integer("Bold", style.bold ? 1 : 0), Integer("Italic", style.italic ? 1 : 0),
                      Real("CharHeight", style.height), Text("PoliceName", style.font),
                      Integer("Color", PackColor(style.color))}});
}

FeatureId DraftingObjects::AddSubText(FeatureId owner, std::string text) {
  const FeatureId item = features_.Add(
      {.type = Classes().text, .name = "DrwSubText", .stamps = kDraftingStamps, .owner = owner});
  const FeatureId literal = features_.Add(
      {.type = Classes().string,
       .name = "TextString",
       .stamps = kDraftingStamps,
       .owner = item,
       .content = Literal{kPlainLiteral, ValueType::kText, 1, std::nullopt, std::move(text)}});
  features_[item].attributes.push_back(Object("TextString", literal));
  return item;
}

FeatureId DraftingObjects::AddDatum(FeatureId view, const Annotation3D& datum) {
  const FeatureId style = AddStyle(datum.style);
  const FeatureId shown = Shown(view, datum.place);
  const FeatureId label = AddSubText(shown, datum.label);
  features_[shown].attributes.push_back(Object("TextStyle", style));
  features_[shown].attributes.push_back(Objects("SubtextList", {FeatureRef{label}}));
  return shown;
}

FeatureId DraftingObjects::AddTarget(FeatureId view, const Annotation3D& target, std::string rtf) {
  const FeatureId style = AddStyle(target.style);
  const FeatureId shown = AddText(view, target.place, std::move(rtf));
  features_[shown].attributes.push_back(Object("TextStyle", style));
  return shown;
}

FeatureId DraftingObjects::AddTolerance(FeatureId view, const Annotation3D& tolerance) {
  std::vector<int> boxes, types;
  std::vector<std::string> cells;
  for (const ToleranceRow& row : tolerance.rows) {
    boxes.push_back(static_cast<int>(row.cells.size()));
    types.push_back(row.type);
    cells.insert(cells.end(), row.cells.begin(), row.cells.end());
  }
  const FeatureId shown = Shown(view, tolerance.place);
  Feature& feature = features_[shown];
  feature.attributes.push_back(
      {"BoxNumber", kVersion, kNeutralList, ValueType::kInteger, 0, std::move(boxes)});
  feature.attributes.push_back(
      {"ToleranceType", kVersion, kNeutralList, ValueType::kInteger, 0, std::move(types)});
  feature.attributes.push_back(Texts("StringList", std::move(cells)));
  feature.attributes.push_back(Text("UpperText", tolerance.upperText));
  feature.attributes.push_back(Text("LowerText", tolerance.lowerText));
  return shown;
}

FeatureId DraftingObjects::AddRoughness(FeatureId view, const Annotation3D& roughness) {
  const FeatureId style = AddStyle(roughness.style);
  const FeatureId shown = Shown(view, roughness.place);
  std::vector<FeatureRef> items;
  for (const std::string& text : roughness.roughness) items.push_back({AddSubText(shown, text)});
  features_[shown].attributes.push_back(Object("TextStyle", style));
  features_[shown].attributes.push_back(Objects("SubtextList", std::move(items)));
  return shown;
}

FeatureList DraftingObjects::Complete(DocumentLinks& links,
                                      const std::vector<std::string>& fonts) const {
  FeatureList features = features_;
  features.Add({.type = Classes().standard,
                .name = "DrwStandard",
                .stamps = kDraftingStamps,
                .attributes = {Text("StandardName", "ISO")}});
  features.Add(MakeMappingTable(fonts));
  std::vector<FileRef> catalogs;
  for (const Catalog* catalog : {&catalog::kDraft, &catalog::kWireframe2d, &catalog::kLiterals}) {
    links.Require(*catalog);
    catalogs.push_back({links.NameKeyOf(*catalog)});
  }
  std::get<std::vector<FileRef>>(features[kCatalogManagerId].ValueOf("catalogLinks")) =
      std::move(catalogs);
  return features;
}

}  // namespace quilmora::writer
