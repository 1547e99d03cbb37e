// drawing_values.cpp: the attribute readings that every drawing reader shares.
#include "model-v5/drawing/drawing_values.h"

namespace quilmora::v5 {

// An attribute that holds doubles or strings gives nothing here, since the list is read as one
// kind and no value is converted.
std::optional<int> FirstInt(const CC5SpecObject& object, std::string_view attribute) {
  const std::span<const int> values = object.GetValue(attribute).Ints();
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::optional<double> FirstDouble(const CC5SpecObject& object, std::string_view attribute) {
  const std::span<const double> values = object.GetValue(attribute).Doubles();
  if (values.empty()) return std::nullopt;
  return values.front();
}

// The result is a view that does not own its characters, so copy it into a std::string to keep it,
// as DrwObjectName does.
std::optional<std::string_view> FirstString(const CC5SpecObject& object,
                                            std::string_view attribute) {
  const std::span<const std::string_view> values = object.GetValue(attribute).Strings();
  if (values.empty()) return std::nullopt;
  return values.front();
}

// Takes two steps, from the attribute to the literal object and from there to its value; a failure
// at either gives nothing.
std::optional<double> LiteralDouble(const CC5SpecObject& object, std::string_view attribute) {
  const CC5SpecObject* literal = object.GetObjectAttribute(attribute);
  if (literal == nullptr) return std::nullopt;
  const std::span<const double> values = literal->GetLiteralValue().Doubles();
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::map<int, const CC5SpecObject*> PositionedObjects(const CC5SpecObject& object,
                                                      std::string_view attribute) {
  std::map<int, const CC5SpecObject*> positioned;
  const CC5SpecAttribute* list = object.FindAttribute(attribute);
  if (list == nullptr) return positioned;
  const SpecObjects items = list->value.Objects();
  std::size_t gap = 0;
  int position = 0;
  // unresolvedAt must be ascending, and an entry equal to i means a gap before item i. With items
  // A and B and unresolvedAt {1, 1}, A gets position 0 and B position 3.
  for (std::size_t i = 0; i < items.size(); ++i, ++position) {
    while (gap < list->unresolvedAt.size() && list->unresolvedAt[gap] == i) ++gap, ++position;
    positioned[position] = items[i];
  }
  return positioned;
}

std::string DrwObjectName(const CC5SpecObject& object) {
  // An alias that is present but empty still wins and gives an empty name.
  if (const std::optional<std::string_view> alias = FirstString(object, "Alias"))
    return std::string(*alias);
  if (object.GetInstanceNumber() == 0) return std::string(object.GetName());
  return std::string(object.GetName()) + "." + std::to_string(object.GetInstanceNumber());
}

DrwColor DecodeDrwColor(int stored) {
  constexpr int kBlack = 255;
  if (stored == kBlack) return {};
  // A red of 128 or more makes the stored int negative, so the shifts work on the unsigned word.
  // 0x336699FF gives 51, 102, 153; the lowest byte is dropped.
  const auto word = static_cast<std::uint32_t>(stored);
  return {static_cast<int>(word >> 24 & 0xFF), static_cast<int>(word >> 16 & 0xFF),
          static_cast<int>(word >> 8 & 0xFF)};
}

}  // namespace quilmora::v5
