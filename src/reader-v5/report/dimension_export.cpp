// dimension_export.cpp: a dimension's record with its texts and style.
#include "reader-v5/report/dimension_export.h"

#include <optional>
#include <string>
#include <vector>

#include "model-v5/annotation/dimension_record.h"
#include "reader-v5/report/annotation_export.h"

namespace quilmora::reader {
namespace {

// Fills a dimension record in two passes: the numbers and flags first, then the texts those flags
// call for. Slots beyond the stored texts keep what they held, and a missing text becomes null.
template <std::size_t N>
void CopyTexts(const std::vector<std::optional<std::string>>& texts, char* (&to)[N]) {
  for (std::size_t i = 0; i < N && i < texts.size(); ++i) to[i] = TextOrNull(texts[i]);
}

}  // namespace

void FillDimension(const v5::annotation::CC5TPSLinearDimensionInside& shape, int standard,
                   SC5LinearDimension& out) {
  // Must run before the rest, which reads both the returned parts and the flags in `out`. If no
  // value was read, the entity keeps the text style it came with.
  const v5::annotation::DimensionParts parts =
      v5::annotation::FillDimensionNumbers(shape, standard, out);
  CopyTexts(parts.main.texts, out.mainTexts);
  if (parts.valueRead) ApplyTextStyle(parts.main.style, out.entity);
  if (out.hasExtraTexts) CopyTexts(parts.layout.instTexts, out.extraTexts);
  if (out.hasMainTol) CopyTexts(parts.tolerance.texts, out.mainTolTexts);
  if (parts.hasDual) {
    CopyTexts(parts.dual.texts, out.dualTexts);
    if (out.hasDualTol) CopyTexts(parts.dualTolerance.texts, out.dualTolTexts);
  }
}

}  // namespace quilmora::reader
