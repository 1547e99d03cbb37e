// info_annotations.cpp: the 3D annotations that `info` lists for a part or a product.
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/info_sections.h"
#include "model-v5/annotation/records.h"

namespace quilmora::cli {
namespace {

using v5::annotation::Kind;

// Empty for what is no annotation of its own, such as a capture of the display.
const char* KindWord(Kind kind) {
  switch (kind) {
    case Kind::kText:
      return "text";
    case Kind::kFlagNote:
      return "flag note";
    case Kind::kDatum:
      return "datum";
    case Kind::kDatumTarget:
      return "datum target";
    case Kind::kTolerance:
      return "tolerance";
    case Kind::kRoughness:
      return "roughness";
    case Kind::kDimension:
    case Kind::kCoordDimension:
      return "dimension";
    case Kind::kWeld:
      return "weld";
    default:
      return nullptr;
  }
}

}  // namespace

void DescribeAnnotations(const v5::C5File& file, bool product, InfoJson& info) {
  const v5::annotation::DocumentAnnotations document(file, product);
  for (const std::string& problem : document.GetProblems()) info["problems"].push_back(problem);
  info["annotations"] = InfoJson::array();
  const v5::annotation::CC5TPSSetInside* set = document.GetSet();
  if (set == nullptr) return;
  const std::optional<v5::annotation::AnnotationSetRecord> records =
      v5::annotation::BuildAnnotationRecords(*set, v5::VisibilityFilter::kAll);
  if (!records) return;
  for (const v5::annotation::AnnotationViewRecord& view : records->views)
    for (const v5::annotation::AnnotationRecord& annotation : view.annotations)
      info["annotations"].push_back({{"set", records->setName},
                                     {"kind", KindWord(annotation.kind)},
                                     {"text", annotation.text}});
}

void PrintAnnotations(const InfoJson& info) {
  const auto found = info.find("annotations");
  if (found == info.end() || found->empty()) return;
  fmt::print("annotations\n");
  for (const InfoJson& annotation : *found) {
    std::string text = annotation.value("text", "");
    std::ranges::replace(text, '\n', ' ');
    fmt::print("  {:<13}{}  ({})\n", annotation.value("kind", ""), text,
               annotation.value("set", ""));
  }
}

}  // namespace quilmora::cli
