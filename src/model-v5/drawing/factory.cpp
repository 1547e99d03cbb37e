// factory.cpp: chooses a reader by the object's catalogue and type index.
#include "model-v5/drawing/factory.h"

#include "model-v5/drawing/annotations.h"
#include "model-v5/drawing/dimension.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/dress_up.h"
#include "model-v5/drawing/table.h"

namespace quilmora::v5 {

// Turns a specification object into the reader for its type, through three independent switches:
// one for sheets and views, one for dress-ups and one for annotations. Each returns a new object
// owned by the caller, or null when the input is null or its type has no case, so callers must
// test the result. The first two also demand the drafting catalogue. Readers receive the raw
// object pointer, and most also the document.
std::unique_ptr<CC5DraftingEntity> MakeDrawingItem(const CC5SpecObject* object,
                                                   const CC5SpecObject* owner,
                                                   const CC5DrwDocumentInside& document) {
  if (object == nullptr || object->GetCatalogIndex() != kDraftingCatalog) return nullptr;
  switch (object->GetTypeIndex()) {
    case drafting::kSheet:
      return std::make_unique<CC5DrwSheetInside>(object, document);
    case drafting::kView:
      return std::make_unique<CC5DrwViewInside>(object, owner, document);
    case drafting::kViewMakeUp:
      return std::make_unique<CC5DrwViewMakeUpInside>(object, owner);
    default:
      return nullptr;
  }
}

// The case labels are type indices of the catalogue, while the kinds handed to the readers come
// from dress_up_kind, a separate numbering. Keep the latter qualified: names such as kArrow exist
// in both namespaces and would become ambiguous if both were opened.
std::unique_ptr<CC5DrwDressUpEntity> MakeDrwDressUp(const CC5SpecObject* object,
                                                    const CC5DrwDocumentInside& document) {
  using namespace drafting;
  if (object == nullptr || object->GetCatalogIndex() != kDraftingCatalog) return nullptr;
  switch (object->GetTypeIndex()) {
    case kAreaFill:
      return std::make_unique<CC5DrwDressUpAreaFill>(object, document);
    case kHatchingPattern:
      return std::make_unique<CC5DrwDressUpPattern>(object, dress_up_kind::kHatchPattern);
    case kDottingPattern:
      return std::make_unique<CC5DrwDressUpPattern>(object, dress_up_kind::kDottingPattern);
    case kColoringPattern:
      return std::make_unique<CC5DrwDressUpPattern>(object, dress_up_kind::kColoringPattern);
    case kMotifPattern:
      return std::make_unique<CC5DrwDressUpPattern>(object, dress_up_kind::kMotifPattern);
    case kAxisLine:
      return std::make_unique<CC5DrwDressUpAxisLine>(object);
    case kCenterLine:
      return std::make_unique<CC5DrwDressUpCenterLine>(object, false);
    case kThread:
      return std::make_unique<CC5DrwDressUpCenterLine>(object, true);
    case kArrow:
      return std::make_unique<CC5DrwDressUpArrow>(object);
    default:
      return nullptr;
  }
}

std::unique_ptr<CC5DrwAnnotationEntity> MakeDrwAnnotation(const CC5SpecObject* object,
                                                          const CC5DrwDocumentInside& document) {
  using namespace drafting;
  // Only null is rejected here. An object of another catalogue with a matching type index also
  // gets a reader, so the caller has to know that it holds an annotation.
  if (object == nullptr) return nullptr;
  switch (object->GetTypeIndex()) {
    case kDimension:
      return std::make_unique<CC5DrwDimensionInside>(object, document);
    case kLeader:
      return std::make_unique<CC5DrwLeaderInside>(object, document);
    case kDatumTarget:
      // The last argument is all that separates a datum target, true, from a datum feature, false.
      return std::make_unique<CC5DrwDatumInside>(object, document, true);
    case kDatumFeature:
      return std::make_unique<CC5DrwDatumInside>(object, document, false);
    // Both roughness types share one reader.
    case kRough:
    case kNewRough:
      return std::make_unique<CC5DrwRoughnessInside>(object, document);
    case kCoordDimension:
      return std::make_unique<CC5DrwCoordDimensionInside>(object, document);
    case kText:
    case kBalloon:
      return std::make_unique<CC5DrwTextInside>(object, document);
    case kWelding:
      return std::make_unique<CC5DrwWeldingInside>(object, document);
    case kTable:
      return std::make_unique<CC5DrwTableInside>(object, document);
    case kGdt:
      return std::make_unique<CC5DrwGeometricToleranceInside>(object, document);
    default:
      return nullptr;
  }
}

}  // namespace quilmora::v5
