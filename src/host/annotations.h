// annotations.h: the 3D annotations of a part: notes, datum tags and targets, geometric
// tolerances and surface finish symbols, placed in model space.
#pragma once
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "host/values.h"

namespace quilmora::host {

enum class AnnotationType { Note, DatumTag, DatumTarget, Gtol, SurfaceFinish };

// One row of a feature control frame.
struct GtolFrame {
  std::string symbol;  // A token such as "<IGTOL-POSI>"; empty for none.
  std::string value;
  std::array<std::string, 3> datums;  // Primary first; empty where there is none.
  bool operator==(const GtolFrame&) const = default;
};

// A face that an annotation is attached to: the places, from 0, of its body among the part's
// bodies of every kind and of the face among the body's faces. In an assembly, the part is that of
// `component`: the names of the components from the top down to it, joined by '/'.
struct AttachedFace {
  int body = 0;
  int face = 0;
  std::string component;
  bool operator==(const AttachedFace&) const = default;
};
// An edge, by the places of its body and of the edge among the body's edges.
struct AttachedEdge {
  int body = 0;
  int edge = 0;
  std::string component;
  bool operator==(const AttachedEdge&) const = default;
};

// Positions in metres; texts in UTF-8 with the host's tokens for symbols.
struct Annotation {
  AnnotationType type = AnnotationType::Note;
  std::string text;  // A note's text, or a datum tag's or target's label.
  Point3 position;
  double charHeight = 0;  // 0 for the document's default.
  // Where the leaders end on the model.
  std::vector<Point3> attachments;
  int arrowStyle = -1;  // -1 lets the host choose.
  int balloonStyle = 0;
  std::vector<GtolFrame> frames;
  // Datum targets: the area's sizes, and 0 no area, 1 a point or circle, 2 a rectangle.
  std::array<std::string, 2> targetValues;
  int areaStyle = 0;
  // Surface finish: maximum and minimum roughness, machining allowance, production method,
  // sampling length, roughness spacing.
  int symbolType = 0;
  int layDirection = 0;
  int leaderType = 0;
  std::array<std::string, 6> roughness;
  std::vector<AttachedFace> faces;
  std::vector<AttachedEdge> edges;
  // What the document's selection held as it was inserted: the cells under its leaders' anchors,
  // and the 3D sketch of a point made where an anchor lies on nothing, or at the place of a datum
  // tag or tolerance without leaders; empty for none. The document fills these.
  std::vector<AttachedFace> anchorFaces;
  std::vector<AttachedEdge> anchorEdges;
  std::string anchorSketch;
};

nlohmann::json AnnotationToJson(const Annotation& annotation);
// Throws on a malformed entry.
Annotation AnnotationFromJson(const nlohmann::json& value);

// A document's annotations under "annotations"; one saved before they were kept has none.
void AddAnnotationsJson(const std::vector<Annotation>& annotations, nlohmann::json& document);
std::vector<Annotation> ReadAnnotationsJson(const nlohmann::json& document);

}  // namespace quilmora::host
