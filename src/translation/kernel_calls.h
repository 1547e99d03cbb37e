// kernel_calls.h: the kernel's calling conventions, as values.
#pragma once
#include <quilmora/kernel.h>

#include <vector>

#include "common/transform.h"

namespace quilmora::translation {

inline PK_VECTOR_t ToKernel(const Vec3& v) { return {v.x, v.y, v.z}; }
inline PK_INTERVAL_t ToKernel(const Interval& range) { return {range.low, range.high}; }
inline PK_UVBOX_t ToKernel(const UvBox& box) { return {ToKernel(box.u), ToKernel(box.v)}; }
inline PK_TRANSF_sf_t ToKernel(const Transform& t) {
  return {{{t.x.x, t.y.x, t.z.x, t.origin.x},
           {t.x.y, t.y.y, t.z.y, t.origin.y},
           {t.x.z, t.y.z, t.z.z, t.origin.z},
           {0, 0, 0, 1}}};
}

inline Vec3 FromKernel(const PK_VECTOR_t& v) { return {v.x, v.y, v.z}; }
inline Interval FromKernel(const PK_INTERVAL_t& range) { return {range.low, range.high}; }
inline UvBox FromKernel(const PK_UVBOX_t& box) { return {FromKernel(box.u), FromKernel(box.v)}; }
inline Box3 FromKernel(const PK_BOX_t& box) { return {FromKernel(box.low), FromKernel(box.high)}; }

// Copies an array that the kernel allocated, and frees it.
template <class T>
std::vector<T> TakeArray(int count, T* array) {
  std::vector<T> values(array, array + (array ? count : 0));
  PK_MEMORY_free(array);
  return values;
}

// Makes a call whose last parameter is its result: Ask(PK_BODY_ask_type, body). A failure gives
// zero, which for a tag is the null tag.
template <class Result = int, class Call, class... Arguments>
Result Ask(Call call, Arguments... arguments) {
  Result result{};
  return call(arguments..., &result) == PK_ERROR_no_errors ? result : Result{};
}

// Makes a call that ends in a count and an array: AskList(PK_BODY_ask_faces, body). A failure
// gives none.
template <class Item = int, class Call, class... Arguments>
std::vector<Item> AskList(Call call, Arguments... arguments) {
  int count = 0;
  Item* items = nullptr;
  if (call(arguments..., &count, &items) != PK_ERROR_no_errors) return {};
  return TakeArray(count, items);
}

template <class Container>
int CountOf(const Container& items) {
  return static_cast<int>(items.size());
}

// Undoes the changes to the current partition, unless they are committed.
class ScopedMark {
 public:
  [[nodiscard]] ScopedMark()
      : mark_(Ask(PK_PARTITION_make_pmark, Ask(PK_SESSION_ask_curr_partition))) {}
  ScopedMark(const ScopedMark&) = delete;
  ScopedMark& operator=(const ScopedMark&) = delete;
  ~ScopedMark() {
    if (!committed_) RollBack();
    PK_PMARK_delete(mark_);
  }

  // For another attempt from the same state.
  void RollBack() { PK_PMARK_goto(mark_); }
  void Commit() { committed_ = true; }

 private:
  PK_PMARK_t mark_;
  bool committed_ = false;
};

}  // namespace quilmora::translation
