// info_annotations.cpp: the 3D annotations that `info` lists for a part or a product.
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "cli/info_sections.h"
#include "model-v5/annotation/records.h"
#include "model-v5/cgr/cgr.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"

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

// Of the kinds of a .cgr document's annotations only texts are known by name.
constexpr int kCgrTextKind = 1;

}  // namespace

void DescribeCgrAnnotations(const os::Path& path, InfoJson& info) {
  info["annotations"] = InfoJson::array();
  const auto opened = v5::C5GetManager().OpenPart(path.native(), {.readAnnotations = true});
  const v5::CC5Cgr* cgr = opened.document ? opened.document->GetTessellation() : nullptr;
  if (cgr == nullptr) return;
  if (!cgr->GetAnnotationError().empty())
    info["problems"].push_back("its tolerancing annotations could not be read: " +
                               cgr->GetAnnotationError());
  const v5::CC5CGRAnnotationSet* set = cgr->GetAnnotationSet();
  if (set == nullptr) return;
  for (int i = 0; i < set->GetAnnotationCount(); ++i) {
    const v5::CC5CGRAnnotation& annotation = *set->GetAnnotation(i);
    InfoJson views = InfoJson::array();
    for (int j = 0; j < set->GetViewCount(); ++j)
      if (std::ranges::count(set->GetView(j)->annotations, i) > 0)
        views.push_back(set->GetView(j)->name);
    info["annotations"].push_back(
        {{"set", set->name},
         {"kind", annotation.kind == kCgrTextKind ? InfoJson("text") : InfoJson(nullptr)},
         {"name", annotation.name},
         {"text", annotation.GetShownText()},
         {"views", views}});
  }
}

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
    for (const v5::annotation::AnnotationRecord& annotation : view.annotations) {
      const char* kind = KindWord(annotation.kind);
      info["annotations"].push_back({{"set", records->setName},
                                     {"kind", kind ? InfoJson(kind) : InfoJson(nullptr)},
                                     {"text", annotation.text}});
    }
}

void PrintAnnotations(const InfoJson& info) {
  const auto found = info.find("annotations");
  if (found == info.end() || found->empty()) return;
  fmt::print("annotations\n");
  for (const InfoJson& annotation : *found) {
    std::string text = annotation.value("text", "");
    std::ranges::replace(text, '\n', ' ');
    const std::string kind =
        annotation["kind"].is_string() ? annotation["kind"].get<std::string>() : "";
    fmt::print("  {:<13}{}  ({})\n", kind, text, annotation.value("set", ""));
  }
}

}  // namespace quilmora::cli
