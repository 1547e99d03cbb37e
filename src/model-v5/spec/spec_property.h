// spec_property.h: a named extension of a specification object, and the appearance it may hold.
#pragma once
#include <optional>
#include <string_view>

#include "common/rgb.h"
#include "model-v5/spec/spec_stream.h"

namespace quilmora::v5 {

// What is shown where a document sets no colour.
namespace default_colour {
inline constexpr Rgb kEntity{243, 254, 177};
inline constexpr Rgb kFace{243, 254, 255};
inline constexpr Rgb kBody{210, 210, 255};
inline constexpr Rgb kOpenBody{176, 140, 185};
inline constexpr Rgb kWhite{255, 255, 255};
}  // namespace default_colour

struct SpecTransparency {
  enum class State {
    kAbsent = -1,
    kNotInherited = 0,  // Stored, but the extended flags switch it off.
    kInherited = 1,     // Stored, and the extended flags impose it on everything below.
    kOwn = 2,
  };

  State state = State::kAbsent;
  int amount = 0;  // 0 is opaque, 255 invisible.

  bool Applies() const { return state > State::kNotInherited; }
};

enum class VisibilityMode { kShown, kShownUnpickable, kHidden, kHiddenUnpickable, kUnknown };

// Thickness and type are stored and inherited alike.
enum class LineAttribute { kThickness, kType };

struct CC5SpecProperty {
  std::string_view name;
  ByteView data;
  // The byte that announced `data`, which tells its layouts apart; the property code otherwise.
  int lengthTag = -1;
  int value = -1;
  std::string_view text;

  // -1 past the end.
  int ByteAt(std::size_t index) const { return index < data.size() ? data[index] : -1; }

  bool HasColourLayout() const;
  bool HasLayerLayout() const;
  bool IsAsmColourSet() const;
  // Empty when the record is too short to hold a colour.
  std::optional<Rgb> GetRGB() const;
  // 0 to 1000, or -1 for a layer out of that range; empty when none is stored.
  std::optional<int> GetLayer() const;
  SpecTransparency GetTransparency() const;
  std::optional<int> GetLineCode(LineAttribute code) const;
  std::optional<int> GetLineThickness() const { return GetLineCode(LineAttribute::kThickness); }
  std::optional<int> GetLineType() const { return GetLineCode(LineAttribute::kType); }
  VisibilityMode GetVisibilityMode() const;
  // The last byte of a record that has extended flags, else -1.
  int GetExtendedFlags() const;
};

}  // namespace quilmora::v5
