// graphics.h: the properties that hold a feature's appearance, layer and visibility.
#pragma once
#include "writer-v5/document/feature.h"
#include "writer-v5/support/api_records.h"

namespace quilmora::writer {

inline constexpr std::string_view kGlobalProperty = "VPGlobal";

constexpr bool IsLineType(int type) { return 1 <= type && type <= 7; }
constexpr bool IsLineThickness(int thickness) { return 1 <= thickness && thickness <= 55; }

// What is left out, the feature inherits.
struct Appearance {
  std::optional<QNRColor> color = {};
  std::optional<int> transparency = {};
  std::optional<int> lineType = {};
  std::optional<int> lineThickness = {};

  bool IsSet() const { return color || transparency || lineType || lineThickness; }
};

Property AppearanceProperty(std::string_view name, const Appearance& appearance);
// That of a component, which also overrides everything beneath it.
Property AssemblyProperty(const Appearance& appearance);

Property GlobalProperty(std::optional<int> layer, bool shown);
// Both change a "VPGlobal" property and keep what it says of the other.
void Hide(Property& global);
void SetLayer(Property& global, int layer);

// The shorter forms of "VPGlobal", which have no room for a layer.
Property DefaultPlaneGlobalProperty();
Property ShortGlobalProperty();

}  // namespace quilmora::writer
