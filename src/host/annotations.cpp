// annotations.cpp: the document format's entries for annotations.
#include "host/annotations.h"

#include <nlohmann/json.hpp>

namespace quilmora::host {
namespace {

using nlohmann::json;

constexpr std::array kTypeNames{"note", "datum tag", "datum target", "gtol", "surface finish"};

json PointToJson(const Point3& point) { return json::array({point.x, point.y, point.z}); }

Point3 PointFromJson(const json& value) {
  const auto xyz = value.get<std::array<double, 3>>();
  return {xyz[0], xyz[1], xyz[2]};
}

}  // namespace

json AnnotationToJson(const Annotation& annotation) {
  json attachments = json::array();
  for (const Point3& point : annotation.attachments) attachments.push_back(PointToJson(point));
  // A component's name follows the places only in an assembly.
  const auto cell = [](int body, int index, const std::string& component) {
    json item = json::array({body, index});
    if (!component.empty()) item.push_back(component);
    return item;
  };
  const auto faces = [&](const std::vector<AttachedFace>& cells) {
    json list = json::array();
    for (const AttachedFace& face : cells)
      list.push_back(cell(face.body, face.face, face.component));
    return list;
  };
  const auto edges = [&](const std::vector<AttachedEdge>& cells) {
    json list = json::array();
    for (const AttachedEdge& edge : cells)
      list.push_back(cell(edge.body, edge.edge, edge.component));
    return list;
  };
  json frames = json::array();
  for (const GtolFrame& frame : annotation.frames)
    frames.push_back({{"symbol", frame.symbol}, {"value", frame.value}, {"datums", frame.datums}});
  return {{"type", kTypeNames[static_cast<std::size_t>(annotation.type)]},
          {"text", annotation.text},
          {"position", PointToJson(annotation.position)},
          {"charHeight", annotation.charHeight},
          {"attachments", attachments},
          {"arrowStyle", annotation.arrowStyle},
          {"balloonStyle", annotation.balloonStyle},
          {"frames", frames},
          {"targetValues", annotation.targetValues},
          {"areaStyle", annotation.areaStyle},
          {"symbolType", annotation.symbolType},
          {"layDirection", annotation.layDirection},
          {"leaderType", annotation.leaderType},
          {"roughness", annotation.roughness},
          {"faces", faces(annotation.faces)},
          {"edges", edges(annotation.edges)},
          {"anchorFaces", faces(annotation.anchorFaces)},
          {"anchorEdges", edges(annotation.anchorEdges)},
          {"anchorSketch", annotation.anchorSketch}};
}

Annotation AnnotationFromJson(const json& value) {
  Annotation annotation;
  const auto type = std::ranges::find(kTypeNames, value.at("type").get<std::string>());
  if (type == kTypeNames.end()) throw std::runtime_error("an annotation is of no known type");
  annotation.type = static_cast<AnnotationType>(type - kTypeNames.begin());
  annotation.text = value.at("text").get<std::string>();
  annotation.position = PointFromJson(value.at("position"));
  annotation.charHeight = value.at("charHeight").get<double>();
  for (const json& point : value.at("attachments"))
    annotation.attachments.push_back(PointFromJson(point));
  annotation.arrowStyle = value.at("arrowStyle").get<int>();
  annotation.balloonStyle = value.at("balloonStyle").get<int>();
  for (const json& frame : value.at("frames"))
    annotation.frames.push_back({frame.at("symbol").get<std::string>(),
                                 frame.at("value").get<std::string>(),
                                 frame.at("datums").get<std::array<std::string, 3>>()});
  annotation.targetValues = value.at("targetValues").get<std::array<std::string, 2>>();
  annotation.areaStyle = value.at("areaStyle").get<int>();
  annotation.symbolType = value.at("symbolType").get<int>();
  annotation.layDirection = value.at("layDirection").get<int>();
  annotation.leaderType = value.at("leaderType").get<int>();
  annotation.roughness = value.at("roughness").get<std::array<std::string, 6>>();
  // Documents saved before annotations were attached, or their anchors kept, have none.
  const auto cells = [&](const char* key, auto& into) {
    for (const json& cell : value.value(key, json::array())) {
      if (!cell.is_array() || cell.size() < 2 || cell.size() > 3)
        throw std::runtime_error("an annotation's cell is malformed");
      into.push_back({cell.at(0).get<int>(), cell.at(1).get<int>(),
                      cell.size() == 3 ? cell.at(2).get<std::string>() : std::string()});
    }
  };
  cells("faces", annotation.faces);
  cells("edges", annotation.edges);
  cells("anchorFaces", annotation.anchorFaces);
  cells("anchorEdges", annotation.anchorEdges);
  annotation.anchorSketch = value.value("anchorSketch", "");
  return annotation;
}

void AddAnnotationsJson(const std::vector<Annotation>& annotations, nlohmann::json& document) {
  nlohmann::json list = nlohmann::json::array();
  for (const Annotation& annotation : annotations) list.push_back(AnnotationToJson(annotation));
  document["annotations"] = list;
}

std::vector<Annotation> ReadAnnotationsJson(const nlohmann::json& document) {
  std::vector<Annotation> annotations;
  if (document.contains("annotations"))
    for (const nlohmann::json& item : document.at("annotations"))
      annotations.push_back(AnnotationFromJson(item));
  return annotations;
}

}  // namespace quilmora::host
