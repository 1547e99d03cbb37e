// reference_elements.cpp: the records of reference geometry.
#include "addin-v5/export/reference_elements.h"

namespace quilmora::addin_v5::exporting {
namespace {

Vec3 Get(const double (&v)[3]) { return {v[0], v[1], v[2]}; }
void Put(const Vec3& v, double (&out)[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

// Vectors fill t1 to t4 in the order given. Those after the fourth are dropped, and slots without
// one keep the zeros of the new record, so a line given two points leaves t3 and t4 at zero.
void RefElementList::Append(RefElementKind kind, std::string_view name, bool visible,
                            std::initializer_list<Vec3> vectors) {
  auto element = std::make_unique<Element>();
  element->name = name;
  RefElementRecord& r = element->record;
  r.layer = r.red = r.green = r.blue = -1;
  r.visibility = visible ? 1 : 0;
  r.kind = kind;
  double(*slots[])[3] = {&r.t1, &r.t2, &r.t3, &r.t4};
  std::size_t i = 0;
  for (const Vec3& v : vectors)
    if (i < std::size(slots)) Put(v, *slots[i++]);
  elements_.push_back(std::move(element));
  // The name pointer can be taken because each element has its own heap block: a growing vector
  // moves the owning pointers, not the strings.
  elements_.back()->record.name = elements_.back()->name.c_str();
}

void RefElementList::AppendCopies(const RefElementList& other) {
  for (const auto& source : other.elements_) {
    elements_.push_back(std::make_unique<Element>(*source));
    // The copied record still points at the source's string, which may die before this list does.
    elements_.back()->record.name = elements_.back()->name.c_str();
  }
}

// The kind decides which slots are places and which are directions: a plane has its point in t3,
// an axis system in t4. Other kinds stay as they are.
void RefElementList::Transform(const quilmora::Transform& placement) {
  for (const auto& element : elements_) {
    RefElementRecord& r = element->record;
    const auto point = [&](double(&v)[3]) { Put(placement.Point(Get(v)), v); };
    const auto direction = [&](double(&v)[3]) { Put(placement.Vector(Get(v)), v); };
    switch (r.kind) {
      case REF_ELEMENT_POINT:
        point(r.t1);
        break;
      case REF_ELEMENT_LINE:
        point(r.t1);
        point(r.t2);
        break;
      case REF_ELEMENT_AXIS_SYSTEM:
        direction(r.t1);
        direction(r.t2);
        direction(r.t3);
        point(r.t4);
        break;
      case REF_ELEMENT_PLANE:
        direction(r.t1);
        direction(r.t2);
        point(r.t3);
        break;
      default:
        break;
    }
  }
}

RefElementRecord** RefElementList::Records() {
  // Rebuilt in the same buffer on each call, so an array handed out earlier must not be used after
  // the next call.
  pointers_.clear();
  for (const auto& element : elements_) pointers_.push_back(&element->record);
  return pointers_.empty() ? nullptr : pointers_.data();
}

}  // namespace quilmora::addin_v5::exporting
