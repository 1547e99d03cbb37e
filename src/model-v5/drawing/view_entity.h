// view_entity.h: what a view shows, as handles that make the reader of each thing on request.
#pragma once
#include <memory>
#include <optional>

#include "model-v5/annotation/rich_text.h"
#include "model-v5/drawing/drawing_values.h"

namespace quilmora::v5 {

class CC5DrwDocumentInside;
class CC5DrwGeomEntity;
class CC5DrwDressUpEntity;
class CC5DrwAnnotationEntity;

// Where a view entity comes from.
enum class DrwOrigin { kGenerated = 0, kSketchElement = 1, kDressUp = 2, kAnnotation = 3 };

struct DrwLineAttributes {
  int red = 0, green = 0, blue = 0;
  int lineType = 1, thickness = 1, pointSymbol = 1;
  bool operator==(const DrwLineAttributes&) const = default;
};

// How a generated item is filed.
enum class DrwGeneratedClass { kNone = 0, kWithRecord = 1, kItem = 2 };

class CC5DrwViewEntityInside {
 public:
  // A generated item of the view: geometry computed from the 3D model.
  static CC5DrwViewEntityInside Generated(const CC5SpecObject& item,
                                          const CC5DrwDocumentInside& document);
  // A sketch element, dress-up or annotation of the view.
  CC5DrwViewEntityInside(const CC5SpecObject& element, const CC5DrwDocumentInside& document,
                         DrwOrigin origin)
      : element_(&element), origin_(origin), document_(&document) {}

  // 4 or 39 for generated items, with and without a record; 5, 6, 7 for the others by origin.
  int GetKind() const;
  int GetId() const;
  DrwOrigin GetOrigin() const { return origin_; }
  DrwGeneratedClass GetClass() const { return class_; }
  // The index of the generated item's geometry record, or -1.
  int GetRecord() const { return record_; }
  const CC5SpecObject* GetElement() const { return element_; }

  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetGeometry() const;
  DrwResult<std::unique_ptr<CC5DrwDressUpEntity>> GetDressUp() const;
  DrwResult<std::unique_ptr<CC5DrwAnnotationEntity>> GetAnnotation() const;
  DrwResult<int> IsShown() const;
  DrwResult<DrwLineAttributes> GetLineAttributes() const;

 private:
  CC5DrwViewEntityInside() = default;

  const CC5SpecObject* item_ = nullptr;
  const CC5SpecObject* element_ = nullptr;
  int record_ = -1;
  DrwGeneratedClass class_ = DrwGeneratedClass::kNone;
  DrwOrigin origin_ = DrwOrigin::kGenerated;
  const CC5DrwDocumentInside* document_ = nullptr;
};

// The anchor, position and text style of an annotation object.
class CC5DrwAnnotationAttributes {
 public:
  CC5DrwAnnotationAttributes(const CC5SpecObject* annotation, const CC5DrwDocumentInside& document)
      : annotation_(annotation), document_(document) {}

  struct Anchor {
    std::optional<int> anchor;  // 1 to 9; nothing when the stored anchors are out of range.
    double x = 0, y = 0;
  };
  DrwResult<Anchor> GetAnchor() const;
  // From the annotation's "TextStyle" object; `noScoring` leaves out its scoring.
  DrwResult<annotation::TextStyle> GetTextStyle(bool noScoring) const;

 private:
  const CC5SpecObject* annotation_;
  const CC5DrwDocumentInside& document_;
};

}  // namespace quilmora::v5
