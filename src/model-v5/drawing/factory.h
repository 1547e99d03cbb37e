// factory.h: the reader of the right class for a drawing's specification object.
#pragma once
#include <memory>

#include "model-v5/drawing/geometry_2d.h"

namespace quilmora::v5 {

class CC5DraftingEntity;
class CC5DrwDocumentInside;
class CC5DrwDressUpEntity;
class CC5DrwAnnotationEntity;

// A sheet, view or view make-up; `owner` is the sheet that holds a view.
std::unique_ptr<CC5DraftingEntity> MakeDrawingItem(const CC5SpecObject* object,
                                                   const CC5SpecObject* owner,
                                                   const CC5DrwDocumentInside& document);
// Null for an object that is no dress-up of the drafting catalogue.
std::unique_ptr<CC5DrwDressUpEntity> MakeDrwDressUp(const CC5SpecObject* object,
                                                    const CC5DrwDocumentInside& document);
// By the type index alone, whatever the catalogue.
std::unique_ptr<CC5DrwAnnotationEntity> MakeDrwAnnotation(const CC5SpecObject* object,
                                                          const CC5DrwDocumentInside& document);

}  // namespace quilmora::v5
