// records.h: a document's annotations as plain values, view by view, for the reader's host.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model-v5/annotation/tps_set.h"
#include "model-v5/container/file.h"
#include "model-v5/container/open_options.h"

namespace quilmora::v5 {
class CC5Product;
}

namespace quilmora::v5::annotation {

// The characters of a parsed text with its symbols in UTF-8; lines are separated by '\n'.
std::string DisplayText(const RichText& text);

struct ToleranceRow {
  int toleranceType = 0;
  RichText firstBox;  // The characteristic.
  std::vector<RichText> boxes;
};

struct DatumTargetRecord {
  std::string upper;
  std::string lower;
  bool hasDiameter = false;
};

struct AnnotationRecord {
  Kind kind = Kind::kUnknown;
  std::string name;
  bool shown = true;
  int layer = -1;
  std::string text;  // What the annotation shows, as one text.
  std::optional<TextStyle> style;
  // In the frame of the view: x and y along its axes, z along its normal. Millimetres.
  std::array<double, 3> position{0.0, 0.0, 0.0};
  double angle = 0.0;  // Radians.
  int anchor = 1;
  int frameType = 0;
  double lineSpacing = 0.0;
  double wrappingWidth = 0.0;
  int parallelToScreen = 0;
  RichText richText;                    // Texts and flag notes.
  std::vector<std::string> hyperlinks;  // Of a flag note, as stored.
  std::vector<Leader> leaders;
  // Geometric tolerances.
  RichText upperText, lowerText;
  std::vector<ToleranceRow> rows;
  // Datums and their targets.
  std::string label;
  std::vector<DatumTargetRecord> targets;
  DatumTargetRecord target;
  std::array<double, 3> direction{0.0, 0.0, 0.0};
  // Dimensions: the parts of what they show.
  int dimensionType = 0;
  DimValue dimensionValue;
  DimTolerance dimensionTolerance;
  std::optional<double> shownValue;
  // The objects of the part's tree that it tolerances, each once, in the order of its components.
  std::vector<int> geometryIds;
};

struct AnnotationViewRecord {
  std::string name;
  bool shown = true;
  std::array<double, 3> xAxis{}, yAxis{}, origin{}, normal{};
  // In the view's order; an annotation that could not be read is left out.
  std::vector<AnnotationRecord> annotations;
};

struct AnnotationSetRecord {
  std::string setName;
  std::string standard;  // As the drafting block names it; empty for none.
  std::vector<AnnotationViewRecord> views;
};

// The record of one annotation of a view; empty when its position or style cannot be read, or it is
// no annotation of its own.
std::optional<AnnotationRecord> ReadAnnotationRecord(const std::unique_ptr<CC5TPSShape>& shape);

// Empty when the set is not shown in the editor, is not of the visibility asked for, or has no
// view.
std::optional<AnnotationSetRecord> BuildAnnotationRecords(const CC5TPSSetInside& set,
                                                          VisibilityFilter filter);

// The blocks that hold a document's annotations, read from its containers.
// Opens a part by its path for the captures that show its annotations; null when it cannot be
// read or holds none.
std::shared_ptr<const TPSLinkedDocument> OpenLinkedPart(std::string_view path);
// Reads, for the captures of a product, the products that the product's tree links to; the tree
// must outlive the opener.
TPSPartOpener LinkedProductsOf(const CC5Product& product);

class DocumentAnnotations {
 public:
  // A part is scanned; a product follows the links of its tolerancing block, and its captures
  // read the linked products that `openProduct` reads.
  DocumentAnnotations(const C5File& file, bool product, TPSPartOpener openProduct = {});
  DocumentAnnotations(const DocumentAnnotations&) = delete;
  DocumentAnnotations& operator=(const DocumentAnnotations&) = delete;

  // Null when the document holds no annotation set.
  const CC5TPSSetInside* GetSet() const { return set_ ? &*set_ : nullptr; }
  // Blocks that could not be read.
  const std::vector<std::string>& GetProblems() const { return problems_; }

 private:
  CC5DocProp properties_;
  std::unique_ptr<CC5SpecBlock> annotation_, drafting_, camera_;
  std::optional<CC5TPSSetInside> set_;
  std::vector<std::string> problems_;
};

}  // namespace quilmora::v5::annotation
