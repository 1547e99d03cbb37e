// rewritten_annotation.h: the annotations that the reader finds, and one of them in the form that
// the write API takes, so that tests can write real parts' annotations back.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model-v5/annotation/records.h"
#include "model-v5/container/file.h"
#include "writer-v5/annotation/annotation_records.h"

namespace quilmora::writer {

// What the write API takes to give back an annotation as the reader found it; nothing for a kind
// that has no writer, or one whose parts the reader's record does not keep (targets, tolerances,
// roughness symbols).
inline std::optional<Annotation3D> Rewritten(const v5::annotation::AnnotationViewRecord& view,
                                             const v5::annotation::AnnotationRecord& record) {
  Annotation3D annotation;
  switch (record.kind) {
    case v5::annotation::Kind::kText:
      annotation.kind = AnnotationKind::kText;
      break;
    case v5::annotation::Kind::kFlagNote:
      annotation.kind = AnnotationKind::kFlagNote;
      break;
    case v5::annotation::Kind::kDatum:
      annotation.kind = AnnotationKind::kDatum;
      break;
    case v5::annotation::Kind::kDimension:
      annotation.kind = AnnotationKind::kDimension;
      break;
    default:
      return std::nullopt;
  }
  const auto vec = [](const std::array<double, 3>& v) { return Vec3{v[0], v[1], v[2]}; };
  constexpr double kDegreesPerRadian = 180 / std::numbers::pi;
  annotation.place = {.origin = vec(view.origin),
                      .xAxis = vec(view.xAxis),
                      .yAxis = vec(view.yAxis),
                      .x = record.position[0],
                      .y = record.position[1],
                      .depth = record.position[2],
                      .angle = record.angle * kDegreesPerRadian};
  if (record.style && record.style->fontName) annotation.style.font = *record.style->fontName;
  if (record.style && record.style->charHeight > 0)
    annotation.style.height = record.style->charHeight;
  annotation.text = record.text;
  annotation.label = record.label;
  annotation.frame = record.frameType;
  DimensionValue& dimension = annotation.dimension;
  dimension.type = record.dimensionType;
  dimension.value = record.shownValue.value_or(record.dimensionValue.value);
  const auto& texts = record.dimensionValue.texts;
  for (std::size_t i = 0; i < dimension.texts.size() && i + 1 < texts.size(); ++i)
    dimension.texts[i] = texts[i + 1].value_or("");
  const auto& tolerance = record.dimensionTolerance.texts;
  for (std::size_t i = 0; i < dimension.tolerance.size() && i < tolerance.size(); ++i)
    dimension.tolerance[i] = tolerance[i].value_or("");
  return annotation;
}

// A set's name, and the kind, text and place of each of its annotations, view by view.
struct Found {
  std::string set;
  std::vector<std::tuple<v5::annotation::Kind, std::string, std::array<double, 3>>> annotations;
};

inline Found Flattened(const v5::annotation::AnnotationSetRecord& set) {
  Found found{set.setName, {}};
  for (const auto& view : set.views)
    for (const auto& annotation : view.annotations)
      found.annotations.emplace_back(annotation.kind, annotation.text, annotation.position);
  return found;
}

// What the reader finds of a document's annotations, which it reads without a problem.
inline std::optional<v5::annotation::AnnotationSetRecord> ReadAnnotations(const std::string& path,
                                                                          bool product) {
  v5::C5File file;
  EXPECT_EQ(file.Open(path), 0) << file.GetError();
  const v5::annotation::DocumentAnnotations document(file, product);
  EXPECT_EQ(document.GetProblems(), std::vector<std::string>{});
  if (document.GetSet() == nullptr) return std::nullopt;
  return v5::annotation::BuildAnnotationRecords(*document.GetSet(), v5::VisibilityFilter::kAll);
}

}  // namespace quilmora::writer
