// annotation_export.h: the annotation set of a part or product as the records of the C interface.
#pragma once
#include <optional>
#include <string>

#include "model-v5/annotation/tps_set.h"
#include "model-v5/features/feature_reader.h"
#include "os/paths.h"
#include "reader-v5/report/annotation_records.h"
#include "reader-v5/report/placement_matrix.h"

namespace quilmora::v5 {
class CC5PartInside;
}

namespace quilmora::reader {

// The export's visibility mode: 2 takes everything, 1 what is shown, 0 what is hidden.
int AnnotationModeOf(int visibilityOption);

// A copy owned by the record it goes into; null for none.
char* TextOrNull(const std::optional<std::string>& text);
// The style's height, weight, slant, colour, width and spacing into the record's common part.
void ApplyTextStyle(const v5::annotation::TextStyle& style, SC5AEntity& entity);

// The part whose faces the annotations stand on, read through its naming; both may be null.
struct AnnotatedGeometry {
  const v5::CC5SpecBlock* tree = nullptr;
  const v5::FeatureContext* features = nullptr;
};

// 0 done; 1 the set is left out by the mode and `data` gets no view; -5 the set has no view.
int ExportAnnotationSet(const v5::annotation::CC5TPSSetInside& set, int mode, SC5AData& data,
                        const AnnotatedGeometry& geometry = {});

// -1 the document cannot be read, -2 it has no annotation set, -3 the set is not displayed, -4 the
// set could not be read; else as ExportAnnotationSet.
int ExportDocumentAnnotations(const os::Path& document, bool product, int mode, SC5AData& data,
                              const AnnotatedGeometry& geometry = {});

struct AnnotationReport {
  AnnotationInfoFn callback = nullptr;
  int visibilityOption = 0;
  std::string name;        // The part or component.
  std::string outputPath;  // Its bodies' file; empty for none.
  Transform placement;     // In metres.
  // The part as the run read it, whose faces the annotations name; null for a product.
  v5::CC5PartInside* part = nullptr;
};
// Calls the host once with the document's set unless the export failed. The records are freed
// when the call returns.
void ReportAnnotations(const AnnotationReport& report, const os::Path& document, bool product);

}  // namespace quilmora::reader
