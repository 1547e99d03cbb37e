// reference_elements.h: reference points, axes, planes and axis systems handed to the V5 writer.
#pragma once
#include <quilmora/ostrello.h>

#include <memory>
#include <string>
#include <vector>

#include "common/transform.h"

namespace quilmora::addin_v5::exporting {

// Owns its records and their names; the writer only borrows them during Translate.
class RefElementList {
 public:
  // `vectors` in the order of the record's t1 to t4; lengths in millimetres.
  void Append(RefElementKind kind, std::string_view name, bool visible,
              std::initializer_list<Vec3> vectors);
  void AppendCopies(const RefElementList& other);
  // Moves every element by a placement whose origin is in millimetres.
  void Transform(const quilmora::Transform& placement);

  int Count() const { return static_cast<int>(elements_.size()); }
  const RefElementRecord& operator[](int i) const { return elements_[i]->record; }
  // As the writer's read callback hands them out; valid until the list changes.
  RefElementRecord** Records();

 private:
  struct Element {
    RefElementRecord record{};
    std::string name;
  };

  std::vector<std::unique_ptr<Element>> elements_;
  std::vector<RefElementRecord*> pointers_;
};

}  // namespace quilmora::addin_v5::exporting
