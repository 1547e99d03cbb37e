// feature_status.cpp: the one accessor through which every reader reads the tree.
#include "model-v5/features/feature_status.h"

#include <functional>

namespace quilmora::v5 {
namespace {

// The value of a named attribute, or why it cannot be read.
Answer<const CC5SpecVal*> ValueOf(const CC5SpecObject* node, std::string_view attribute,
                                  const StatusMap& map) {
  using A = Answer<const CC5SpecVal*>;
  // The three tests run in this order so that each failure keeps its own code: no node, then no
  // attribute of that name, then an attribute that holds no value.
  if (node == nullptr) return A::Failed(map.noNode);
  const CC5SpecAttribute* found = node->FindAttribute(attribute);
  if (found == nullptr) return A::Failed(map.missing);
  if (!found->value.HasValue()) return A::Failed(map.noValue);
  return A::Of(&found->value);
}

// `list` is a pointer to one of the value's list getters, such as `&CC5SpecVal::Ints`, which picks
// the kind to read. A value of another kind gives an empty list there, so it answers `wrongKind`
// and not `noValue`.
template <class T, class List>
Answer<T> First(const Answer<const CC5SpecVal*>& value, const StatusMap& map, List list) {
  if (!value.IsDone()) return Answer<T>::Failed(value.status);
  const auto items = std::invoke(list, **value.value);
  if (items.empty()) return Answer<T>::Failed(map.wrongKind);
  return Answer<T>::Of(items.front());
}

Answer<const CC5SpecVal*> LiteralOf(const CC5SpecObject* literal, const StatusMap& map) {
  using A = Answer<const CC5SpecVal*>;
  if (literal == nullptr) return A::Failed(map.noNode);
  if (literal->GetKind() != SpecObjectKind::kLiteral) return A::Failed(map.wrongKind);
  if (!literal->GetLiteralValue().HasValue()) return A::Failed(map.noValue);
  return A::Of(&literal->GetLiteralValue());
}

}  // namespace

// Each step reads from the object that the step before it reached, and the first failure ends the
// walk with the code that `map` gives for it. An empty path answers the starting node itself.
Answer<const CC5SpecObject*> Follow(const CC5SpecObject* node, std::initializer_list<Step> path,
                                    const StatusMap& map) {
  using A = Answer<const CC5SpecObject*>;
  for (const Step& step : path) {
    const Answer<const CC5SpecVal*> value = ValueOf(node, step.attribute, map);
    if (!value.IsDone()) return A::Failed(value.status);
    const SpecObjects objects = (*value.value)->Objects();
    // A type in the step takes precedence, and its index is then ignored.
    if (step.type) {
      const auto found = std::ranges::find(objects, *step.type, &CC5SpecObject::GetType);
      node = found == objects.end() ? nullptr : *found;
    } else {
      node = step.index < objects.size() ? objects[step.index] : nullptr;
    }
    // An empty list means that the attribute holds no objects at all, hence `wrongKind`. A list of
    // two asked for index 2, or for a type that it lacks, answers `noNode`.
    if (node == nullptr) return A::Failed(objects.empty() ? map.wrongKind : map.noNode);
  }
  // Only an empty path with a null start gets here with no node, since the loop returns as soon as
  // it loses one.
  if (node == nullptr) return A::Failed(map.noNode);
  return A::Of(node);
}

Answer<int> ReadInt(const CC5SpecObject* node, std::string_view attribute, const StatusMap& map) {
  return First<int>(ValueOf(node, attribute, map), map, &CC5SpecVal::Ints);
}

Answer<double> ReadDouble(const CC5SpecObject* node, std::string_view attribute,
                          const StatusMap& map) {
  return First<double>(ValueOf(node, attribute, map), map, &CC5SpecVal::Doubles);
}

Answer<std::string_view> ReadString(const CC5SpecObject* node, std::string_view attribute,
                                    const StatusMap& map) {
  return First<std::string_view>(ValueOf(node, attribute, map), map, &CC5SpecVal::Strings);
}

Answer<int> ReadLiteralInt(const CC5SpecObject* literal, const StatusMap& map) {
  return First<int>(LiteralOf(literal, map), map, &CC5SpecVal::Ints);
}

Answer<double> ReadLiteralDouble(const CC5SpecObject* literal, const StatusMap& map) {
  return First<double>(LiteralOf(literal, map), map, &CC5SpecVal::Doubles);
}

// The path has to end at a literal: any other object answers `wrongKind`. The same map serves the
// walk and the read, so a caller that passes `kAbsentIfAny` sees one code for every failure.
Answer<double> ReadDoubleAt(const CC5SpecObject* node, std::initializer_list<Step> path,
                            const StatusMap& map) {
  const Answer<const CC5SpecObject*> literal = Follow(node, path, map);
  if (!literal.IsDone()) return Answer<double>::Failed(literal.status);
  return ReadLiteralDouble(*literal.value, map);
}

Answer<int> ReadIntAt(const CC5SpecObject* node, std::initializer_list<Step> path,
                      const StatusMap& map) {
  const Answer<const CC5SpecObject*> literal = Follow(node, path, map);
  if (!literal.IsDone()) return Answer<int>::Failed(literal.status);
  return ReadLiteralInt(*literal.value, map);
}

}  // namespace quilmora::v5
