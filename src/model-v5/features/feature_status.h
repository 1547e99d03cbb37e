// feature_status.h: what a feature reader answers, and the one way it reads the tree.
#pragma once
#include <initializer_list>
#include <optional>
#include <string_view>

#include "model-v5/spec/spec_object.h"

namespace quilmora::v5 {

// The codes are those that hosts of the readers have always been given.
enum class FeatureStatus {
  kAbsent = 0,  // An optional element is absent, a list is empty, nothing was found.
  kDone = 1,
  kNoReader = 2,    // A referenced object exists, but no reader is made for it.
  kOutOfRange = 3,  // An index outside the list.
  kNoNode = 4,      // No node, or an object along the path is missing.
  kMissing = 5,     // An attribute along the path is missing.
  kNoFactoryReader = 7,
  kNoScope = 8,       // The naming stream records nothing for the node.
  kNotMapped = 10,    // A listed position that names no object of the tree.
  kNoInstances = 11,  // A pattern whose grid holds nothing but the patterned item.
  kNoValue = 13,      // An attribute along the path has no value.
  kNoParent = 14,
  kWrongParent = 15,
  kWrongKind = 16,  // A value of another kind, or none where one is required.
};

// What each failure of a read answers. Operations differ in this, so it is data of each.
struct StatusMap {
  FeatureStatus noNode = FeatureStatus::kNoNode;
  FeatureStatus missing = FeatureStatus::kMissing;
  FeatureStatus noValue = FeatureStatus::kNoValue;
  FeatureStatus wrongKind = FeatureStatus::kWrongKind;
};

// An operation that reads an optional element treats every failure as absence.
inline constexpr StatusMap kAbsentIfAny{FeatureStatus::kAbsent, FeatureStatus::kAbsent,
                                        FeatureStatus::kAbsent, FeatureStatus::kAbsent};

template <class T>
struct Answer {
  FeatureStatus status = FeatureStatus::kAbsent;
  std::optional<T> value;

  static Answer Of(T found) { return {FeatureStatus::kDone, std::move(found)}; }
  static Answer Failed(FeatureStatus why) { return {why, std::nullopt}; }
  bool IsDone() const { return status == FeatureStatus::kDone && value.has_value(); }
  // The value, or `fallback` where a host has always been given one.
  T Or(T fallback) const { return value.value_or(std::move(fallback)); }
};

template <class T>
Answer<T> Fail(FeatureStatus why) {
  return Answer<T>::Failed(why);
}

// One step of a path: an attribute, and in its object list either the item at an index or the
// first object of a type.
struct Step {
  std::string_view attribute;
  std::size_t index = 0;
  std::optional<SpecType> type = std::nullopt;
};

// Follows the steps from `node`; the object reached, or why there is none.
Answer<const CC5SpecObject*> Follow(const CC5SpecObject* node, std::initializer_list<Step> path,
                                    const StatusMap& map = {});

// The first value of a named attribute, of one kind.
Answer<int> ReadInt(const CC5SpecObject* node, std::string_view attribute,
                    const StatusMap& map = {});
Answer<double> ReadDouble(const CC5SpecObject* node, std::string_view attribute,
                          const StatusMap& map = {});
Answer<std::string_view> ReadString(const CC5SpecObject* node, std::string_view attribute,
                                    const StatusMap& map = {});
// The first number of a literal's value.
Answer<int> ReadLiteralInt(const CC5SpecObject* literal, const StatusMap& map = {});
Answer<double> ReadLiteralDouble(const CC5SpecObject* literal, const StatusMap& map = {});

// The literal at the end of a path, and its first number.
Answer<double> ReadDoubleAt(const CC5SpecObject* node, std::initializer_list<Step> path,
                            const StatusMap& map = {});
Answer<int> ReadIntAt(const CC5SpecObject* node, std::initializer_list<Step> path,
                      const StatusMap& map = {});

}  // namespace quilmora::v5
