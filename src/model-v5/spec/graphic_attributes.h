// graphic_attributes.h: the colours that a display mesh records for the elements of its part.
#pragma once
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/rgb.h"

namespace quilmora::v5 {

struct CC5GraphicAttributeSet {
  std::uint32_t kindWord = 0xFD040400;
  std::uint32_t dataWord = 0x000000FF;  // 0xRRGGBBAA.

  Rgb GetRGB() const { return {Byte(3), Byte(2), Byte(1)}; }
  // 0 is opaque, 255 invisible.
  int GetTransparency() const { return 255 - Byte(0); }
  bool operator==(const CC5GraphicAttributeSet&) const = default;

 private:
  int Byte(int significance) const { return static_cast<int>(dataWord >> 8 * significance & 0xFF); }
};

// Filled while the display mesh is read. The ids are those of the part's geometry records.
class CC5DocumentContext {
 public:
  // An element that several bodies share has one record for each of them, its `owner`.
  void InsertGraphicAttribute(int id, int owner, const CC5GraphicAttributeSet& set);
  // An id keeps its first set.
  void AddGraphicAttributeSet(int id, const CC5GraphicAttributeSet& set);

  // The only record of the id whatever its owner, or else the first with this owner.
  std::optional<CC5GraphicAttributeSet> FindGraphicAttribute(int id, int owner) const;
  std::optional<CC5GraphicAttributeSet> FindGraphicAttributeSet(int id) const;

 private:
  struct Record {
    int owner;
    CC5GraphicAttributeSet set;
  };

  std::unordered_map<int, std::vector<Record>> graphicAttributes_;
  std::unordered_map<int, CC5GraphicAttributeSet> attributeSets_;
};

}  // namespace quilmora::v5
