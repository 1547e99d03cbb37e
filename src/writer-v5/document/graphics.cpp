// graphics.cpp: each property is a kind byte, a byte of flags, and the values that these announce.
#include "writer-v5/document/graphics.h"

namespace quilmora::writer {
namespace {

constexpr std::uint8_t kKind = 0x84;
constexpr std::size_t kFlags = 1;

constexpr std::uint8_t kHasColor = 0x01, kHasAlpha = 0x02, kHasLineType = 0x08,
                       kHasLineThickness = 0x10, kHasOverrides = 0x20;

// In "VPGlobal" the two highest flags belong to the layer's number.
constexpr std::uint8_t kHasLayer = 0x04, kHiddenFlags = 0x09;
constexpr int kNoLayer = 1023;

}  // namespace

Property AppearanceProperty(std::string_view name, const Appearance& appearance) {
  Bytes bytes{kKind, 0};
  const auto append = [&bytes](std::uint8_t flag, std::initializer_list<int> values) {
    bytes[kFlags] |= flag;
    for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
  };
  if (const auto& color = appearance.color)
    append(kHasColor, {color->red, color->green, color->blue});
  if (appearance.transparency) append(kHasAlpha, {255 - *appearance.transparency});
  if (appearance.lineType) append(kHasLineType, {*appearance.lineType});
  if (appearance.lineThickness) append(kHasLineThickness, {*appearance.lineThickness});
  return {name, std::move(bytes)};
}

Property AssemblyProperty(const Appearance& appearance) {
  Property property = AppearanceProperty("VPAsm", appearance);
  Bytes& bytes = std::get<Bytes>(property.value);
  const std::uint8_t overrides = bytes[kFlags];
  bytes.push_back(overrides);
  bytes[kFlags] |= kHasOverrides;
  return property;
}

Property GlobalProperty(std::optional<int> layer, bool shown) {
  const int number = layer.value_or(kNoLayer);
  const int flags = (number >> 8) << 6 | kHasLayer | (shown ? 0 : kHiddenFlags);
  return {kGlobalProperty,
          Bytes{kKind, static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(number), 0}};
}

void Hide(Property& global) { std::get<Bytes>(global.value)[kFlags] |= kHiddenFlags; }

void SetLayer(Property& global, int layer) {
  const bool hidden = (std::get<Bytes>(global.value)[kFlags] & kHiddenFlags) == kHiddenFlags;
  global = GlobalProperty(layer, !hidden);
}

Property DefaultPlaneGlobalProperty() { return {kGlobalProperty, Bytes{kKind, 0x01, 0}}; }

Property ShortGlobalProperty() { return {kGlobalProperty, Bytes{kKind, 0x22, 0}}; }

}  // namespace quilmora::writer
