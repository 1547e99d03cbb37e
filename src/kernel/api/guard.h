// guard.h: what every entry point of the C interface is wrapped in, and its conversions.
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <span>

#include "kernel/api/session.h"

namespace quilmora::kernel {

// The code for the exception being handled, whose text is kept for PK_ERROR_ask_last_message.
PK_ERROR_code_t CodeOfCurrentException() noexcept;
// The code of a call that needs a session when none runs, with its text kept as above.
PK_ERROR_code_t NotStarted() noexcept;
// The code of an error that a caller expects and so is answered without an exception, with its
// text kept as above.
PK_ERROR_code_t Answered(const KernelError& error) noexcept;

// A C caller cannot catch, so every exception ends here as a code.
template <class Call>
PK_ERROR_code_t Caught(Call&& call) noexcept {
  try {
    call();
    return PK_ERROR_no_errors;
  } catch (...) {
    return CodeOfCurrentException();
  }
}

// For calls that need a session but change no entity, and for those on partitions and marks.
template <class Call>
PK_ERROR_code_t InSession(Call&& call) noexcept {
  // Hosts ask whether a session runs by calling one: the answer costs no exception.
  Session* session = RunningSession();
  if (!session) return NotStarted();
  return Caught([&] {
    session->store.WorkIn(session->store.CurrentPartition());
    call(*session);
  });
}

// Runs call(session), and undoes what it did if it throws.
template <class Call>
PK_ERROR_code_t Guarded(Call&& call) noexcept {
  return InSession([&](Session& session) {
    Transaction transaction(session.store);
    call(session);
    transaction.Commit();
  });
}

// An argument that must not be null.
template <class T>
T& Arg(T* pointer) {
  Require(pointer != nullptr, PK_ERROR_null_arg, "a pointer argument is null");
  return *pointer;
}

// A result that must not be null, cleared so that a failure leaves nothing stale in it.
template <class T>
T& Out(T* pointer) {
  return Arg(pointer) = T{};
}

// Stores in `*result` the tag that make(session) returns, or null if it throws.
template <class Make>
PK_ERROR_code_t Making(Tag* result, Make&& make) noexcept {
  if (result != nullptr) *result = PK_ENTITY_null;
  return Guarded([&](Session& session) {
    Tag& tag = Arg(result);
    tag = make(session);
  });
}

// Stores in `*result` the answer, a function or member, about the T that `tag` names.
template <class T, class Result, class Answer>
PK_ERROR_code_t Asking(Tag tag, Result* result, Answer&& answer) noexcept {
  return InSession([&](Session& session) {
    Result& out = Out(result);
    out = std::invoke(answer, session.Get<T>(tag));
  });
}

template <class T>
std::span<const T> ArrayArg(int count, const T* items) {
  Require(count >= 0, PK_ERROR_bad_value, "a count is negative");
  Require(count == 0 || items != nullptr, PK_ERROR_null_arg, "an array argument is null");
  return {items, static_cast<std::size_t>(count)};
}

// A copy for the caller to release with PK_MEMORY_free; null if empty.
template <class Range>
auto* NewArray(const Range& items) {
  using T = typename Range::value_type;
  if (items.empty()) return static_cast<T*>(nullptr);
  T* array = static_cast<T*>(std::malloc(items.size() * sizeof(T)));
  if (array == nullptr) throw std::bad_alloc();
  std::copy(items.begin(), items.end(), array);
  return array;
}

// An array made for the caller, filled in place where a copy of a large one would cost as much
// again: freed here unless given, with PK_MEMORY_free to release; null if empty.
template <class T>
class CallerArray {
 public:
  explicit CallerArray(std::size_t size)
      : items_(size ? static_cast<T*>(std::malloc(size * sizeof(T))) : nullptr) {
    if (size && !items_) throw std::bad_alloc();
  }
  T& operator[](std::size_t i) { return items_.get()[i]; }
  T* Give() { return items_.release(); }

 private:
  struct Free {
    void operator()(T* items) const { std::free(items); }
  };
  std::unique_ptr<T, Free> items_;
};

// `array` may be null, to ask only for the count.
template <class Range, class T>
void GiveArray(const Range& items, int* count, T** array) {
  Arg(count) = static_cast<int>(items.size());
  if (array != nullptr) *array = NewArray(items);
}

inline Tag TagOrNull(const Entity* entity) { return entity ? entity->tag : PK_ENTITY_null; }

template <class Entities>
void GiveTags(const Entities& entities, int* count, Tag** array) {
  std::vector<Tag> tags;
  tags.reserve(entities.size());
  for (const Entity* entity : entities) tags.push_back(TagOrNull(entity));
  GiveArray(tags, count, array);
}

// Conversions from C reject values that are not finite, and intervals that run backwards.
Vec3 FromC(const PK_VECTOR_t& vector);
Vec2 FromC(const PK_UV_t& uv);
Interval FromC(const PK_INTERVAL_t& interval);
UvBox FromC(const PK_UVBOX_t& box);
inline PK_VECTOR_t ToC(const Vec3& v) { return {v.x, v.y, v.z}; }
inline PK_UV_t ToC(Vec2 uv) { return {uv.x, uv.y}; }
inline PK_INTERVAL_t ToC(Interval interval) { return {interval.low, interval.high}; }
inline PK_UVBOX_t ToC(const UvBox& box) { return {ToC(box.u), ToC(box.v)}; }

}  // namespace quilmora::kernel
