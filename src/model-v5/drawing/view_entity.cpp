// view_entity.cpp: classifies generated items and makes the readers of view entities.
#include "model-v5/drawing/view_entity.h"

#include "model-v5/annotation/blocks.h"
#include "model-v5/drawing/annotations.h"
#include "model-v5/drawing/drawing_document.h"
#include "model-v5/drawing/dress_up.h"
#include "model-v5/drawing/factory.h"
#include "model-v5/spec/spec_release.h"

namespace quilmora::v5 {
namespace {

using Status = DrwStatus;

// Wraps a thing shown in a view, either a generated item or an element, and reads its kind,
// geometry, dress-up, annotation, visibility and line attributes. Generated sets item_ and may
// find a geometry record, while the public constructor sets element_ and leaves the record at -1;
// the readers choose their source by which of these is set. The entity keeps plain pointers to the
// object and the document, so both must outlive it. CC5DrwAnnotationAttributes separately reads an
// annotation's anchor and text style.
constexpr int kGeneratedItemCode = 24;

}  // namespace

// The private default constructor leaves the origin at kGenerated and element_ null. Missing or
// short data gives a valid entity of class kNone, which still answers its id and visibility.
CC5DrwViewEntityInside CC5DrwViewEntityInside::Generated(const CC5SpecObject& item,
                                                         const CC5DrwDocumentInside& document) {
  CC5DrwViewEntityInside entity;
  entity.item_ = &item;
  entity.document_ = &document;
  const CC5SpecObjectData* data = item.FindPrivateData("EarlyGenItem");
  constexpr std::size_t kRecordIdAt = 4;
  // This one test covers both reads below, at 0 and at 4.
  if (data == nullptr || data->ints.size() <= kRecordIdAt) return entity;
  if (data->ints[0] == kGeneratedItemCode) {
    entity.class_ = DrwGeneratedClass::kItem;
    return entity;
  }
  // The stored id is turned into an index by the document. A negative answer leaves the class at
  // kNone.
  entity.record_ = document.FindMappedIndex(data->ints[kRecordIdAt]);
  if (entity.record_ >= 0) entity.class_ = DrwGeneratedClass::kWithRecord;
  return entity;
}

// For a generated item the record decides, not the class, so an item of class kItem answers 39. An
// annotation, whose origin is 3, answers 4 + 3 = 7.
int CC5DrwViewEntityInside::GetKind() const {
  constexpr int kGeneratedWithRecord = 4, kGeneratedWithout = 39, kFirstElementKind = 4;
  if (origin_ == DrwOrigin::kGenerated)
    return record_ >= 0 ? kGeneratedWithRecord : kGeneratedWithout;
  return kFirstElementKind + static_cast<int>(origin_);
}

int CC5DrwViewEntityInside::GetId() const {
  if (element_ != nullptr) return element_->GetId();
  return item_ != nullptr ? item_->GetId() : -1;
}

// An entity with neither a record nor an element answers kDone with a null pointer, so callers
// must test the pointer as well as the status.
DrwResult<std::unique_ptr<CC5DrwGeomEntity>> CC5DrwViewEntityInside::GetGeometry() const {
  std::unique_ptr<CC5DrwGeomEntity> geometry;
  if (record_ >= 0 && document_->GetGeometry() != nullptr)
    geometry = MakeDrwGeometry(*document_->GetGeometry(), record_);
  if (element_ != nullptr) geometry = MakeDrwGeometry(element_);
  return {Status::kDone, std::move(geometry)};
}

DrwResult<std::unique_ptr<CC5DrwDressUpEntity>> CC5DrwViewEntityInside::GetDressUp() const {
  return {Status::kDone, MakeDrwDressUp(element_, *document_)};
}

DrwResult<std::unique_ptr<CC5DrwAnnotationEntity>> CC5DrwViewEntityInside::GetAnnotation() const {
  // A generated item has no annotation, which counts as an empty answer and not as a failure.
  if (element_ == nullptr) return {Status::kDone};
  return {Status::kDone, MakeDrwAnnotation(element_, *document_)};
}

DrwResult<int> CC5DrwViewEntityInside::IsShown() const {
  const CC5SpecObject* object = element_ != nullptr ? element_ : item_;
  if (object == nullptr) return {Status::kAbsent, -1};
  return {Status::kDone, object->IsVisible() ? 1 : 0};
}

DrwResult<DrwLineAttributes> CC5DrwViewEntityInside::GetLineAttributes() const {
  DrwLineAttributes attributes;
  const CC5SpecProperty* extension = nullptr;
  bool pointMode = false;
  if (element_ != nullptr) {
    // An element is read as a line if it can be, and as a point otherwise. The choice matters
    // below because byte 5 means a different field in each case.
    extension = element_->FindExtension("VPLine");
    if (extension == nullptr) {
      extension = element_->FindExtension("VPPoint");
      pointMode = true;
    }
  } else if (item_ != nullptr) {
    extension = item_->FindExtension("VPLine");
  } else {
    return {Status::kAbsent, attributes};
  }
  // No extension means that the defaults apply, with kDone; an extension without data is reported
  // as kNoUsableValue.
  if (extension == nullptr) return {Status::kDone, attributes};
  const ByteView data = extension->data;
  if (data.empty()) return {Status::kNoUsableValue, attributes};
  // A byte past the end of the block leaves its default.
  const auto byte = [&](std::size_t at, int& field) {
    if (at < data.size()) field = data[at];
  };
  byte(2, attributes.red);
  byte(3, attributes.green);
  byte(4, attributes.blue);
  if (pointMode) {
    byte(5, attributes.pointSymbol);
  } else {
    byte(5, attributes.lineType);
    // Type 0 is stored for the eighth line type.
    constexpr int kStoredZeroType = 8;
    // A block of 5 bytes has no type byte, so lineType keeps its default of 1 and is not turned
    // into 8.
    if (attributes.lineType == 0) attributes.lineType = kStoredZeroType;
    byte(6, attributes.thickness);
  }
  return {Status::kDone, attributes};
}

DrwResult<CC5DrwAnnotationAttributes::Anchor> CC5DrwAnnotationAttributes::GetAnchor() const {
  Anchor anchor;
  if (annotation_ == nullptr) return {Status::kNoObject, anchor};
  const int h = FirstInt(*annotation_, "HorzAnchor").value_or(-1);
  const int v = FirstInt(*annotation_, "VertAnchor").value_or(-1);
  // The two codes fold into one number from 1 to 9: h = 0 with v = 2 gives 3 * 1 - 2 = 1, and h =
  // 2 with v = 0 gives 9. A missing code reads as -1, fails the range test and leaves the anchor
  // empty.
  if (h >= 0 && h <= 2 && v >= 0 && v <= 2) anchor.anchor = 3 * (h + 1) - v;
  anchor.x = FirstDouble(*annotation_, "AnnPositionX").value_or(-1);
  anchor.y = FirstDouble(*annotation_, "AnnPositionY").value_or(-1);
  return {Status::kDone, anchor};
}

DrwResult<annotation::TextStyle> CC5DrwAnnotationAttributes::GetTextStyle(bool noScoring) const {
  const CC5SpecObject* style =
      annotation_ != nullptr ? annotation_->GetObjectAttribute("TextStyle") : nullptr;
  // A null annotation also ends here, so annotation_ can be dereferenced below.
  if (style == nullptr) return {Status::kNoObject};
  annotation::TextStyle read =
      annotation::ReadStyleObject(*style, HasTextWidthRatio(document_.GetLevel()) ? 100.0 : 0.0);
  // These two fields are set after the read so that they replace whatever it put there. Scoring is
  // 0 when left out by request and -1 when the annotation stores none.
  read.alignment = 0;
  read.scored = noScoring ? 0 : FirstInt(*annotation_, "GlobalTextScoring").value_or(-1);
  return {Status::kDone, std::move(read)};
}

}  // namespace quilmora::v5
