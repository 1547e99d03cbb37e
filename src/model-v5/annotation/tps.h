// tps.h: the 3D annotations of a part or product, one reader class per kind of annotation.
//
// An annotation is a tolerancing object of the annotation block, shown by a drafting object (its
// annotation object) of the drafting block. The readers answer a status and fill what they are
// given; they never change the specification tree.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model-v5/annotation/blocks.h"
#include "model-v5/container/doc_prop.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {
class CC5Entity;
class CC5PartInside;
}  // namespace quilmora::v5

namespace quilmora::v5::annotation {

struct TPSViewIndex;
struct TPSLinkedDocument;

// Opens a part that a document links to, by the path that the document stores; null when it
// cannot be opened or holds no annotations.
using TPSPartOpener = std::function<std::shared_ptr<const TPSLinkedDocument>(std::string_view)>;

// The blocks that annotations are read from. Both outlive every shape made from them.
struct TPSBlocks {
  const CC5SpecBlock* annotation = nullptr;  // The tolerancing objects.
  const CC5SpecBlock* drafting = nullptr;    // The drafting objects that display them.
  // The level of the annotations' stream, which says whether text styles hold a width ratio.
  int documentLevel = 0;
  // The document's table of linked documents, which flag notes name; null when not read.
  const CC5DocProp* properties = nullptr;
  // Which annotations each view shows, found once for all the shapes made from these blocks.
  // Without it each view looks through the whole block.
  std::shared_ptr<const TPSViewIndex> views;
  // The document's named cameras; null when it has none.
  const CC5SpecBlock* camera = nullptr;
  // How captures open the parts whose annotations they show; none opens nothing.
  TPSPartOpener openPart;
  // How a product's captures read the products that it links to, by the path that the table
  // names: only those that the reading of the product found; none finds nothing.
  TPSPartOpener openProduct;
  // The document that these blocks are another's of, kept while shapes made from them live.
  std::shared_ptr<const TPSLinkedDocument> linked;
};

// A linked document's blocks, and whatever they are read from.
struct TPSLinkedDocument {
  virtual ~TPSLinkedDocument() = default;
  TPSBlocks blocks;
};

// One pass over the annotation block, so that reading every view costs no more than reading the
// block once.
struct TPSViewIndex {
  struct Member {
    Kind kind;
    int id;
  };
  // By the id of the drafting view that shows them, in the block's order.
  std::unordered_map<int, std::vector<Member>> members;
  // The projected view of each drafting view, the first one that names it.
  std::unordered_map<int, int> viewOfDraftingView;

  static std::shared_ptr<const TPSViewIndex> Build(const TPSBlocks& blocks);
};
// The same blocks, with their view index built.
TPSBlocks Indexed(TPSBlocks blocks);

// The kind of a tolerancing or drafting object, by its name and its type name.
Kind C5TPSKindOf(const CC5SpecObject& object);

// The ids of the first reference and the single name entry of a private data block.
int FirstReference(const CC5SpecObject& object, std::string_view block);
// The dimension that a datum or tolerance shows as its own part; 0 when none.
int AttachedDimensionId(const CC5SpecObject& object);
// The drafting view that shows a drafting object, through its dress-up; null when none.
const CC5SpecObject* DraftingViewOf(const CC5SpecObject* drafting);

class CC5TPSShape {
 public:
  virtual ~CC5TPSShape() = default;
  virtual Kind GetKind() const = 0;
  virtual int GetName(std::optional<std::string>& name) const = 0;
};

std::unique_ptr<CC5TPSShape> CreateShape(const CC5SpecObject& object, const TPSBlocks& blocks);

// What every annotation shape answers in the same way.
class CC5TPSAppInside {
 public:
  CC5TPSAppInside(const CC5SpecObject* tolerancing, const CC5SpecObject* annotation,
                  const TPSBlocks& blocks)
      : tolerancing_(tolerancing), annotation_(annotation), blocks_(blocks) {}

  int GetAnchor(int& anchor, std::array<double, 2>& position) const;
  int GetTextStyle(TextStyle& style, bool noScoring) const;
  int GetViewNormal(double& depth, std::array<double, 3>& normal) const;
  int FindViewId(const CC5SpecObject& annotation) const;
  // The toleranced components, through the tolerancing link of "TTRSBloc": -1 without one.
  int GetComponentCount() const;
  // The id of the object of the tree that is the geometry of one component; 0 when it has none,
  // -1 without a tolerancing link.
  int GetComponentGeometry(int index) const;

 private:
  // The "Components" block of the tolerancing link; null without one.
  const CC5SpecObjectData* LinkComponents() const;

  const CC5SpecObject* tolerancing_;
  const CC5SpecObject* annotation_;
  TPSBlocks blocks_;
};

// The base of the annotations that a drafting object displays.
class CC5TPSAnnotation : public CC5TPSShape {
 public:
  CC5TPSAnnotation(Kind kind, const CC5SpecObject& tolerancing, const TPSBlocks& blocks);

  Kind GetKind() const override { return kind_; }
  int GetName(std::optional<std::string>& name) const override;
  virtual int IsShown(int& shown) const;
  int GetLayer(int& layer) const;
  int GetLeaderCount(int& count) const;
  int GetLeader(int index, Leader& leader) const;
  int GetView(std::unique_ptr<CC5TPSShape>& view) const;
  int GetViewAxis(std::array<double, 9>& axis) const;
  // The toleranced components: kMissing without a tolerancing link, when the count is -1.
  int GetGeometryCount(int& count) const;
  // The id of the object of the part's tree that is one component's geometry; kMissing when it
  // has none.
  int GetGeometryId(int index, int& id) const;

  const CC5SpecObject& GetTolerancingObject() const { return tolerancing_; }
  const CC5SpecObject* GetAnnotationObject() const { return annotation_; }
  const CC5TPSAppInside& GetApp() const { return app_; }

 protected:
  // The first double of the tolerancing object's "AnnotBloc": the depth of its view plane.
  double Depth() const;
  // From "DisplayModeTextBox": 1 for a frame of its own kind 3, 2 for kind 4, else 0.
  int ReadFrameMode(int& mode) const;
  // Parses a stored text without a style.
  static RichText ParseText(std::string_view text);

  Kind kind_;
  const CC5SpecObject& tolerancing_;
  const CC5SpecObject* annotation_;
  TPSBlocks blocks_;
  CC5TPSAppInside app_;
};

class CC5TPSTextInside : public CC5TPSAnnotation {
 public:
  CC5TPSTextInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks,
                   Kind kind = Kind::kText)
      : CC5TPSAnnotation(kind, tolerancing, blocks) {}
  // Reads "RTFString", or for a weld the first of its "EncodedStrings".
  int GetTextPosition(TextPosition& position, std::optional<TextStyle>& style) const;
  int GetTextFrame(TextFrame& frame) const;
  // The flag text of a flag note.
  int GetFlagText(std::optional<std::string>& text) const;
  // A flag note's hyperlinks: the documents of the link table that it names, at most 100.
  int GetLinkCount(int& count) const;
  // The stored path of one; kMissing without the document's link table.
  int GetLink(int index, std::string& path) const;

 private:
  std::vector<int> LinkKeys() const;
};

class CC5TPSWeldInside : public CC5TPSTextInside {
 public:
  CC5TPSWeldInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks)
      : CC5TPSTextInside(tolerancing, blocks, Kind::kWeld) {}
  int GetEncodedText(int index, std::optional<RichText>& text) const;
  int GetWeldSymbol(int side, int& symbol) const;
  int GetWeldLowCode(int side, int& code) const;
  int GetWeldHighCode(int side, int& code) const;
  // The identification line: whether it lies on the odd side, is shown, and is of the high kind.
  int GetIdentificationLine(int& odd, int& shown, int& high) const;
  // The symbols where the leader meets the reference line: the first and the second.
  int GetAnchorSymbols(int& first, int& second) const;

 private:
  // The first int of an attribute of the annotation object.
  int FirstIntOf(std::string_view attribute, int& value) const;
  // The word of one side's supplementary codes; none for another side or when it is not stored.
  int SupplementaryWord(int side, std::optional<int>& word) const;
};

struct TPSPosition {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double angle = 0.0;  // Degrees.
};

class CC5TPSGeometricToleranceInside : public CC5TPSAnnotation {
 public:
  CC5TPSGeometricToleranceInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks)
      : CC5TPSAnnotation(Kind::kTolerance, tolerancing, blocks) {}
  int GetPosition(TPSPosition& position) const;
  int GetTextFrame(TextFrame& frame) const;
  int GetBoxCount(int& rows) const;
  int GetBoxCellCount(int row, int& cells) const;
  int GetToleranceType(int row, int& type) const;
  int GetTextStyle(std::optional<TextStyle>& style) const;
  int GetUpperText(std::optional<RichText>& text) const;
  int GetLowerText(std::optional<RichText>& text) const;
  int GetBoxText(int row, int cell, std::optional<RichText>& text) const;
  int GetAttachedDimension(std::unique_ptr<CC5TPSShape>& dimension) const;
};

class CC5TPSRoughnessInside : public CC5TPSAnnotation {
 public:
  CC5TPSRoughnessInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks)
      : CC5TPSAnnotation(Kind::kRoughness, tolerancing, blocks) {}
  int GetPosition(TPSPosition& position) const;
  int GetTextFrame(TextFrame& frame) const;
  int GetTextStyle(std::optional<TextStyle>& style) const;
  int GetRoughType(int& type, int& contactArea) const;
  int GetInvert(int& inverted) const;
  int GetRoughMode(int& mode) const;
  int GetSubText(int position, std::optional<RichText>& text) const;
};

// Datums and datum targets.
class CC5TPSDatumInside : public CC5TPSAnnotation {
 public:
  CC5TPSDatumInside(Kind kind, const CC5SpecObject& tolerancing, const TPSBlocks& blocks)
      : CC5TPSAnnotation(kind, tolerancing, blocks) {}
  int GetTextStyle(TextStyle& style) const;
  int GetAnchor(int& anchor, std::array<double, 2>& position) const;
  int GetViewNormal(double& depth, std::array<double, 3>& normal) const;
  int GetAngle(double& angle) const;
  int GetFrameMode(int& mode) const { return ReadFrameMode(mode); }
  // Simple datums.
  int GetLabel(std::optional<std::string>& label) const;
  int GetTargetCount(int& count) const;
  int GetTarget(int index, std::unique_ptr<CC5TPSShape>& target) const;
  int GetAttachedDimension(std::unique_ptr<CC5TPSShape>& dimension) const;
  // Datum targets: the size above, with a diameter (1) or square (2) mark, and the label below.
  int GetUpperText(std::optional<std::string>& text, int& diameterMark) const;
  int GetLowerText(std::optional<std::string>& text) const;
};

class CC5TPSReferenceFrameInside : public CC5TPSShape {
 public:
  CC5TPSReferenceFrameInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks)
      : tolerancing_(tolerancing), blocks_(blocks) {}
  Kind GetKind() const override { return Kind::kReferenceFrame; }
  int GetName(std::optional<std::string>& name) const override;
  int GetDatumLabels(std::array<std::optional<std::string>, 3>& labels) const;

 private:
  const CC5SpecObject& tolerancing_;
  TPSBlocks blocks_;
};

class CC5TPSLinearDimensionInside : public CC5TPSAnnotation {
 public:
  CC5TPSLinearDimensionInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks);
  int GetDimensionType(int& type) const;
  int GetMainValue(DimValue& value) const { return ReadValue("DimValCompMain", value); }
  int GetDualValue(DimValue& value) const { return ReadValue("DimValCompDual", value); }
  int GetMainTolerance(DimTolerance& tolerance) const {
    return ReadTolerance("DimTolMain", tolerance);
  }
  int GetDualTolerance(DimTolerance& tolerance) const {
    return ReadTolerance("DimTolDual", tolerance);
  }
  int GetValueFormat(int& format) const;
  int GetValueLayout(DimLayout& layout) const;
  int GetDimensionLine(DimLine& line) const;
  int GetExtensionLines(DimExtLines& lines) const;
  int GetStyleFlag(int& flag) const;
  int GetStyleCode(int& code) const;
  int GetViewNormal(double& depth, std::array<double, 3>& normal) const {
    return app_.GetViewNormal(depth, normal);
  }
  int GetFrameMode(int& mode) const { return ReadFrameMode(mode); }
  // The value as the annotation object records it, which the value block gives only rounded.
  std::optional<double> GetShownValue() const;

 private:
  int ReadValue(std::string_view block, DimValue& value) const;
  int ReadTolerance(std::string_view block, DimTolerance& tolerance) const;

  const CC5SpecObject* dimension_ = nullptr;
  const CC5SpecObject* lines_ = nullptr;
  const CC5SpecObject* value_ = nullptr;
  int angleSector_ = -1;
  int dimensionType_ = -1;
};

class CC5TPSCoordDimensionInside : public CC5TPSAnnotation {
 public:
  CC5TPSCoordDimensionInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks)
      : CC5TPSAnnotation(Kind::kCoordDimension, tolerancing, blocks) {}
  int GetTexts(std::array<std::optional<std::string>, 3>& texts) const;
  int GetAnchor(int& anchor, std::array<double, 2>& position) const;
  int GetAngle(double& angle) const;
  int GetTextStyle(TextStyle& style) const;
  int GetViewNormal(double& depth, std::array<double, 3>& normal) const {
    return app_.GetViewNormal(depth, normal);
  }
  int GetFrameMode(int& mode) const { return ReadFrameMode(mode); }
};

// The camera that a capture keeps with itself.
struct CaptureCamera {
  int kind = 0;  // 0 none, 1 a named camera of the document, 2 this cached one.
  std::array<double, 14> values{};
  bool flag = false;
  const CC5SpecObject* namedCamera = nullptr;  // Of kind 1: the camera's object.
};

// A saved display state of the annotations of a part or a product: its camera, the annotations
// that it shows and the bodies that it shows or hides. The views that it shows are not read, nor
// the entries of a product that name annotations: which of them lie in other documents is marked
// in a way that the stored blocks do not give.
class CC5TPSCaptureInside : public CC5TPSAnnotation {
 public:
  CC5TPSCaptureInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks)
      : CC5TPSAnnotation(Kind::kCapture, tolerancing, blocks) {}
  // The annotation object's shown state, or the capture's own without one.
  int IsShown(int& shown) const override;
  int GetTextPosition(TextPosition& position, std::optional<TextStyle>& style) const;
  int GetTextFrame(TextFrame& frame) const;
  int Is3DView(bool& is3d) const;
  int GetViewOption1(bool& option) const;
  int GetViewOption2(bool& option) const;
  int GetCaptureOption(bool& option) const;
  int GetText(std::optional<std::string>& text) const;
  int ManagesBodies(bool& manages) const;
  int GetCamera(CaptureCamera& camera) const;
  // kNoShape in a product that names annotations; its blobs alone are read.
  int GetAnnotationCount(int& count) const;
  // An annotation of a linked part is read from that part, opened through the blocks' opener;
  // one of a linked product, in a product only, from a product that the product's reading found.
  int GetAnnotation(int index, std::unique_ptr<CC5TPSShape>& annotation) const;
  // The bodies that it shows or hides, by the ids of their features; none unless it manages them.
  int GetBodyCount(int& count) const;
  int GetBodyId(int index, int& id) const;
  // The entities of every feature under body `index` of a part, which must be the capture's own.
  int GetBody(int index, CC5PartInside& part, std::vector<CC5Entity*>& entities) const;

 private:
  struct Entry {
    int id = 0;
    int document = 0;  // 0 for the capture's own.
  };
  bool InProduct() const;
  bool HasUnknownEntries() const;
  const std::vector<Entry>& Annotations() const;
  int GetLinkedAnnotation(const Entry& entry, std::unique_ptr<CC5TPSShape>& annotation) const;

  mutable std::optional<std::vector<Entry>> shown_;
};

class CC5TPSProjectedViewInside : public CC5TPSShape {
 public:
  CC5TPSProjectedViewInside(const CC5SpecObject& tolerancing, const TPSBlocks& blocks);
  Kind GetKind() const override { return Kind::kView; }
  int GetName(std::optional<std::string>& name) const override;
  int GetViewAxis(std::array<double, 9>& axis) const;
  int IsShown(int& shown) const;
  int GetAnnotationCount(int& count) const;
  int GetAnnotation(int index, std::unique_ptr<CC5TPSShape>& annotation) const;
  int GetAnnotationCountOfKind(Kind kind, int& count) const;
  int GetAnnotationOfKind(Kind kind, int index, std::unique_ptr<CC5TPSShape>& annotation) const;

 private:
  const CC5SpecObject& tolerancing_;
  TPSBlocks blocks_;
  const CC5SpecObject* draftingView_ = nullptr;
  std::vector<int> members_;
  std::map<Kind, std::vector<int>> byKind_;
};

}  // namespace quilmora::v5::annotation
