// graphic_attributes.h: the colours that the display mesh gives to a part's faces and features.
#pragma once
#include "model-v5/cgr/colour_scan.h"

namespace quilmora::v5 {

struct CC5GraphicAttributeSet {
  std::uint32_t kindWord = 0xFD040400;
  std::uint32_t dataWord = 0x000000FF;  // 0xRRGGBBAA

  CgrColour GetRGBA() const {
    const auto byte = [this](int shift) { return static_cast<int>(dataWord >> shift & 255); };
    return {byte(24), byte(16), byte(8), 255 - byte(0)};
  }
  // A face of a solid has both bits 0x30; a face of a surface only 0x20.
  bool MarksSolid() const { return (kindWord & 0x30) == 0x30; }

  bool operator==(const CC5GraphicAttributeSet&) const = default;
};

struct CC5GraphicAttributeEntry {
  std::int32_t owner = 0;  // The id of the representation that carries the element.
  CC5GraphicAttributeSet set;
};

// What kind of element GetColorById looks for.
enum class ColourTarget { kFace = 0, kCurve = 1, kPoint = 2 };

class CC5DocumentContext {
 public:
  void InsertGraphicAttribute(std::int32_t id, const CC5GraphicAttributeEntry& entry);
  // An id keeps its first set.
  void AddGraphicAttributeSet(std::int32_t id, const CC5GraphicAttributeSet& set);

  // The owner decides only between several entries of one id.
  std::optional<CC5GraphicAttributeSet> FindGraphicAttribute(std::int32_t id,
                                                             std::int32_t owner) const;
  std::optional<CC5GraphicAttributeSet> FindGraphicAttributeSet(std::int32_t id) const;

  // These answer only for display data older than V5R14, once its faces have been indexed.
  std::optional<CgrColour> GetColorById(std::int32_t id, ColourTarget target) const;
  std::optional<int> GetTransparencyById(std::int32_t id, FaceKind kind) const;

 protected:
  std::optional<CC5ColourScan> scan_;

 private:
  std::unordered_map<std::int32_t, std::vector<CC5GraphicAttributeEntry>> graphicAttributes_;
  std::unordered_map<std::int32_t, CC5GraphicAttributeSet> attributeSets_;
};

}  // namespace quilmora::v5
