// info_features.cpp: the properties, parameters, relations and features that `info` reports.
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/info_sections.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/features/feature_attributes.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/part_context.h"
#include "model-v5/product/product.h"

namespace quilmora::cli {
namespace {

using Json = InfoJson;

// Collects the properties, parameters, relations and features of a part or product into `info`,
// then prints them from that JSON. DescribeFeatures chooses between DescribePart and
// DescribeProduct by document type. A part's features pass through FeatureJson and AttributeJson;
// a product's tree is walked side by side with the component list, which must already be in
// `info`. PrintFeatures sees only the JSON, where MainValues decides what to show of a feature by
// which attribute names are present.
Json Properties(const v5::CC5PartProductInfo& read) {
  Json properties{{"PartNumber", read.GetPartNumber()},
                  {"Revision", read.GetRevision()},
                  {"Nomenclature", read.GetNomenclature()},
                  {"Definition", read.GetDefinition()},
                  {"Source", read.GetSource()},
                  {"Description", read.GetDescriptionRef()}};
  return properties;
}

Json UserProperties(const v5::CC5PartProductInfo& read) {
  Json list = Json::array();
  for (const v5::UserProperty& property : read.GetComponents()) {
    Json entry{{"name", property.name}, {"type", property.type}};
    std::visit(
        [&entry](const auto& value) {
          // A property without a value holds monostate and gets no `value` key; PrintFeatures then
          // prints its name with nothing after it.
          if constexpr (!std::is_same_v<std::decay_t<decltype(value)>, std::monostate>)
            entry["value"] = value;
        },
        property.value);
    list.push_back(std::move(entry));
  }
  return list;
}

// `properties` is written even if its fields are empty, but `userProperties` only when there is at
// least one.
void AddProperties(const std::optional<v5::CC5PartProductInfo>& read, Json& into) {
  if (!read) return;
  into["properties"] = Properties(*read);
  if (Json user = UserProperties(*read); !user.empty()) into["userProperties"] = std::move(user);
}

const char* KindName(v5::ParameterKind kind) {
  switch (kind) {
    case v5::ParameterKind::kInteger:
      return "integer";
    case v5::ParameterKind::kReal:
      return "real";
    case v5::ParameterKind::kText:
      return "text";
    case v5::ParameterKind::kBoolean:
      return "boolean";
  }
  return "real";
}

Json ParameterJson(const v5::KnowledgeParameter& parameter) {
  Json entry{{"name", parameter.name}, {"kind", KindName(parameter.kind)}};
  // Only the first value is reported. A parameter without values keeps its name and kind but has
  // no `value` key.
  if (!parameter.values.empty())
    std::visit([&entry](const auto& value) { entry["value"] = value; }, parameter.values.front());
  if (!parameter.typeName.empty()) entry["type"] = parameter.typeName;
  return entry;
}

// Fields that say nothing are left out rather than set to null or 0, because LimitText tests for
// the presence of `length` and `element`.
Json LimitJson(const v5::LimitAttribute& limit) {
  Json entry{{"type", limit.type}};
  if (limit.length) entry["length"] = *limit.length;
  if (limit.offset != 0.0) entry["offset"] = limit.offset;
  if (!limit.element.empty()) entry["element"] = limit.element;
  return entry;
}

// A single limit becomes an object and several become an array, a difference that MainValues
// relies on. An alternative without a branch of its own falls to the last one, so its type must
// convert to JSON by itself.
Json AttributeJson(const v5::AttributeValue& value) {
  return std::visit(
      [](const auto& read) -> Json {
        using T = std::decay_t<decltype(read)>;
        if constexpr (std::is_same_v<T, v5::LimitAttribute>) {
          return LimitJson(read);
        } else if constexpr (std::is_same_v<T, std::vector<v5::KnowledgeParameter>>) {
          // Keyed by name, so of two parameters with the same name the later value stays. Those
          // without values are left out.
          Json parameters = Json::object();
          for (const v5::KnowledgeParameter& parameter : read)
            if (!parameter.values.empty())
              std::visit([&](const auto& first) { parameters[parameter.name] = first; },
                         parameter.values.front());
          return parameters;
        } else if constexpr (std::is_same_v<T, std::vector<v5::LimitAttribute>>) {
          Json list = Json::array();
          for (const v5::LimitAttribute& limit : read) list.push_back(LimitJson(limit));
          return list;
        } else {
          return Json(read);
        }
      },
      value);
}

Json FeatureJson(const v5::TreeFeature& feature, Json& problems) {
  const v5::CC5SpecObject& node = *feature.node;
  const std::string_view type = v5::FeatureTypeName(node);
  std::string name = node.GetDisplayName();
  // A hole's reader reads its type object, whose name is not the one in the tree.
  if (feature.reader && feature.reader->GetNode() == &node)
    name = feature.reader->GetDisplayName().Or(name);
  Json entry{{"name", name}, {"type", type}, {"depth", feature.depth}};
  // A kind that no reader reads is named, not left out.
  // Damage came before all of it was read.
  if (node.IsPartlyRead()) entry["unknown"] = true;
  if (!feature.reader) {
    // This key is written only here, and PrintFeatures takes its mere presence as a sign that
    // there is no reader.
    entry["reader"] = nullptr;
    return entry;
  }
  const v5::FeatureAttributes read = v5::ReadFeatureAttributes(*feature.reader);
  entry["attributes"] = Json::object();
  for (const v5::FeatureAttribute& attribute : read.values)
    entry["attributes"][attribute.name] = AttributeJson(attribute.value);
  for (const std::string& problem : read.problems) problems.push_back(problem);
  return entry;
}

void DescribePart(v5::CC5PartInside& part, Json& info) {
  AddProperties(part.CreatePartProductInfo(), info);
  const v5::CC5SpecBlock* tree = part.GetFeatureTree();
  // Properties do not need the tree and are already added. Without a tree the lists below are
  // absent from `info`, not empty.
  if (tree == nullptr) return;
  // The readers reach the part's naming and geometry for what only they answer.
  const v5::PartFeatureContext partContext(part);
  const v5::FeatureContext& context = *partContext.Get();

  info["parameters"] = Json::array();
  for (const v5::KnowledgeParameter& parameter : v5::CollectPartParameters(*tree, &context))
    info["parameters"].push_back(ParameterJson(parameter));
  info["relations"] = Json::array();
  for (const v5::Relation& relation : v5::CollectRelations(*tree))
    info["relations"].push_back({{"name", relation.name}, {"text", relation.text}});
  info["features"] = Json::array();
  // FeatureJson appends to this array by reference, so it has to exist before the loop. Problems
  // noted earlier are kept, and with none at all an empty array remains.
  if (!info.contains("problems")) info["problems"] = Json::array();
  for (const v5::TreeFeature& feature : v5::WalkPartFeatures(*tree, &context))
    info["features"].push_back(FeatureJson(feature, info["problems"]));
}

// A node's own spec object comes first, and then no document is opened. Otherwise only a part
// whose link was found is opened; other nodes add nothing.
void AddComponentOwnProperties(const v5::CC5ProdAsm& node, Json& listed) {
  if (node.specObject != nullptr)
    return AddProperties(v5::CC5PartProductInfo(*node.specObject), listed);
  if (node.kind != v5::NodeKind::kPart || node.linkState != v5::LinkState::kFound) return;
  // A part keeps its properties in its own document; its geometry is not needed for them. The
  // view of them lasts only as long as the document.
  const auto opened =
      v5::C5GetManager().OpenPart(node.path, {.readGeometry = false, .readSpec = true});
  if (opened.document) AddProperties(opened.document->CreatePartProductInfo(), listed);
}

// The components of `info` were listed in the order of the product's tree.
void AddComponentProperties(const v5::CC5ProdAsm& node, Json& listed) {
  // Looking up a string key in a JSON value such as an array or a string would throw.
  if (!listed.is_object()) return;
  AddComponentOwnProperties(node, listed);
  if (!listed.contains("components")) return;
  // Nodes and entries are paired by index alone, so both lists must keep the same order. If one is
  // longer, its surplus is passed over.
  Json& children = listed["components"];
  for (std::size_t i = 0; i < node.children.size() && i < children.size(); ++i)
    AddComponentProperties(node.children[i], children[i]);
}

void DescribeProduct(const os::Path& path, Json& info) {
  const v5::CC5Product product(path);
  const v5::CC5ProdAsm* root = product.GetRoot();
  if (root == nullptr) return;
  if (root->specObject != nullptr) AddProperties(v5::CC5PartProductInfo(*root->specObject), info);
  // The root's own properties go to the top level of `info`. Those of its children need the
  // component list to be there already.
  if (!info.contains("components")) return;
  Json& children = info["components"];
  for (std::size_t i = 0; i < root->children.size() && i < children.size(); ++i)
    AddComponentProperties(root->children[i], children[i]);
}

// Strings are returned as they are, since dump() would put quotes around them. Null becomes an
// empty text and the number 5 becomes 5.
std::string Text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.is_null() ? std::string() : value.dump();
}

// A number as the text form shows it: no trailing zeros.
std::string Figure(const Json& value) { return fmt::format("{:g}", value.get<double>()); }

// A limit of type Dimension with length 20 reads as 20 mm. For other types the type itself is
// shown, followed by the element if there is one, and a length is not mentioned.
std::string LimitText(const Json& limit) {
  if (limit.contains("length") && limit.value("type", "") == "Dimension")
    return Figure(limit["length"]) + " mm";
  std::string text = Text(limit.value("type", Json()));
  if (limit.contains("element")) text += " " + Text(limit["element"]);
  return text;
}

// The two or three values that tell a feature apart, from what its reader read.
std::string MainValues(const Json& attributes) {
  // Asks for a number, not just for the key, because get<double>() in Figure throws on a string or
  // null.
  const auto has = [&attributes](std::string_view key) {
    return attributes.contains(key) && attributes[std::string(key)].is_number();
  };
  const auto number = [&attributes](std::string_view key) {
    return Figure(attributes[std::string(key)]);
  };
  // The order of the tests matters, as the first match decides. A feature with both an end limit
  // and a radius is described by its limits, and broad names such as Radius and Angle are tried
  // only after more telling combinations.
  if (attributes.contains("EndLimit")) {
    const Json& end = attributes["EndLimit"];
    // Several limits are only counted: an array of three gives 3 domains.
    if (end.is_array()) return fmt::format("{} domains", end.size());
    std::string text = LimitText(end);
    const Json start = attributes.value("StartLimit", Json());
    // A start limit is mentioned only when its length is there and is not 0.
    if (start.is_object() && start.value("length", 0.0) != 0.0) text += ", " + LimitText(start);
    return text;
  }
  // Must come before the test for Diameter with Pitch, or a hole that has a pitch as well would
  // lose its depth. Diameter 10, depth 25, CounterDiameter 18 and HoleKind 11 give Ø10 depth 25,
  // countersunk Ø18.
  if (has("Diameter") && has("BottomLimitLength")) {
    std::string text = fmt::format("Ø{} depth {}", number("Diameter"), number("BottomLimitLength"));
    if (has("CounterDiameter")) {
      // By the shape kinds of both hole models.
      const int kind = attributes.value("HoleKind", 0);
      // A missing kind counts as 0 and, like every number not named here, reads as counterbored.
      const std::string_view name = kind == 11 || kind == 122   ? "countersunk"
                                    : kind == 13 || kind == 124 ? "counterdrilled"
                                                                : "counterbored";
      text += fmt::format(", {} Ø{}", name, number("CounterDiameter"));
    }
    if (has("TaperAngle")) text += fmt::format(", tapered {}°", number("TaperAngle"));
    if (has("ThreadPitch") && attributes["ThreadPitch"].get<double>() > 0.0)
      text += fmt::format(", thread pitch {}", number("ThreadPitch"));
    return text;
  }
  if (has("Diameter") && has("Pitch"))
    return fmt::format("Ø{} pitch {}", number("Diameter"), number("Pitch"));
  // A count of 6 with a step of 60 gives 6 x 60°; without a step only the count is shown.
  if (has("AngularCount")) {
    std::string text = number("AngularCount");
    if (has("AngularStep")) text += fmt::format(" x {}°", number("AngularStep"));
    return text;
  }
  if (has("FirstCount")) {
    std::string text = number("FirstCount");
    if (has("FirstStep")) text += fmt::format(" x {} mm", number("FirstStep"));
    // A second count of 1 adds no further copies, so it is left out. Counts 3 and 2 with steps 20
    // and 15 give 3 x 20 mm, 2 x 15 mm.
    if (has("SecondCount") && attributes["SecondCount"].get<double>() > 1) {
      text += ", " + number("SecondCount");
      if (has("SecondStep")) text += fmt::format(" x {} mm", number("SecondStep"));
    }
    return text;
  }
  if (has("CopyCount")) return number("CopyCount") + " copies";
  if (has("EndAngle")) return number("EndAngle") + "°";
  if (has("Radius")) return "R" + number("Radius");
  if (has("FirstLength")) {
    // The second value is an angle unless AngleFlag is 0, and a missing flag counts as 1. Values 2
    // and 45 give 2 mm x 45°, or 2 mm x 45 mm with the flag at 0.
    std::string text = number("FirstLength") + " mm";
    if (has("SecondValue"))
      text += fmt::format(" x {}{}", number("SecondValue"),
                          attributes.value("AngleFlag", 1) != 0 ? "°" : " mm");
    return text;
  }
  if (has("Angle")) return number("Angle") + "°";
  for (const char* key : {"Thickness", "InnerOffset"})
    if (has(key)) return number(key) + " mm";
  if (attributes.contains("MirrorPlane")) return "about " + Text(attributes["MirrorPlane"]);
  if (attributes.contains("CenterCurve")) return "along " + Text(attributes["CenterCurve"]);
  if (attributes.contains("ProfileSketch")) return "of " + Text(attributes["ProfileSketch"]);
  return {};
}

}  // namespace

// Parts and shapes are read from the open `part`, and a null one adds nothing. A product ignores
// `part` and is read from `path`.
void DescribeFeatures(const os::Path& path, v5::DocumentType type, v5::CC5PartInside* part,
                      InfoJson& info) {
  if ((type == v5::DocumentType::kPart || type == v5::DocumentType::kShape) && part)
    DescribePart(*part, info);
  if (type == v5::DocumentType::kProduct) DescribeProduct(path, info);
}

// User properties are printed only under `properties`, which holds because AddProperties never
// writes them without it. The other headings appear only when their list has entries.
void PrintFeatures(const InfoJson& info) {
  if (info.contains("properties")) {
    fmt::print("properties\n");
    for (const auto& [key, value] : info["properties"].items())
      if (!Text(value).empty()) fmt::print("  {:<14}{}\n", key, Text(value));
    for (const Json& property : info.value("userProperties", Json::array()))
      fmt::print("  {:<14}{}\n", Text(property["name"]), Text(property.value("value", Json())));
  }
  if (!info.value("parameters", Json::array()).empty()) fmt::print("parameters\n");
  for (const Json& parameter : info.value("parameters", Json::array()))
    fmt::print("  {}  {}\n", Text(parameter["name"]), Text(parameter.value("value", Json())));
  if (!info.value("relations", Json::array()).empty()) fmt::print("relations\n");
  for (const Json& relation : info.value("relations", Json::array()))
    fmt::print("  {}: {}\n", Text(relation["name"]), Text(relation["text"]));
  if (!info.value("features", Json::array()).empty()) fmt::print("features\n");
  for (const Json& feature : info.value("features", Json::array())) {
    std::string values = MainValues(feature.value("attributes", Json::object()));
    // Replaces the values, while the unknown mark is added after them, so a feature can read as no
    // reader, unknown.
    if (feature.contains("reader")) values = "no reader";
    if (feature.contains("unknown")) values += values.empty() ? "unknown" : ", unknown";
    // An empty string padded to twice the depth makes the indent: depth 3 puts the name 6 columns
    // further in than depth 0.
    fmt::print("  {:{}}{}  {}{}{}\n", "", 2 * feature.value("depth", 0), Text(feature["name"]),
               Text(feature["type"]), values.empty() ? "" : "  ", values);
  }
}

}  // namespace quilmora::cli
