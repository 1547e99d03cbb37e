// colour_scan.h: finds face colours in display data older than V5R14, by searching its raw bytes.
#pragma once
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "common/bytes.h"

namespace quilmora::v5 {

struct CgrColour {
  int red = 0, green = 0, blue = 0;  // 0 to 255.
  int transparency = 0;              // 0 is opaque.

  bool operator==(const CgrColour&) const = default;
};

enum class FaceKind { kSolid = 0, kSkin = 1 };

// Borrows the bytes.
class CC5ColourScan {
 public:
  using Ids = std::unordered_set<std::int32_t>;

  CC5ColourScan(ByteView bytes, ByteOrder order);

  // Searches once for all the faces of a part.
  void IndexPartFaces(const Ids& solidFaces, const Ids& skinFaces);
  std::optional<CgrColour> GetFaceColor(std::int32_t id, FaceKind kind) const;

  // The colour of the point, and of the curve, with this id.
  std::optional<CgrColour> FindColourRecord(std::int32_t id) const;
  std::optional<CgrColour> FindColourRecordRS(std::int32_t id) const;

 private:
  using Positions = std::vector<std::size_t>;

  int At(std::size_t position) const { return position < bytes_.size() ? bytes_[position] : -1; }
  bool Matches(std::size_t position, std::array<int, 3> pattern) const;
  std::int32_t IdAt(std::size_t position) const;
  int TestByte(std::size_t marker) const;
  CgrColour RgbAt(std::size_t position) const;
  template <class Test>
  std::optional<CgrColour> FindRecord(std::int32_t id, Test accepts) const;

  ByteView bytes_;
  bool bigEndian_;
  std::size_t start_ = 0, end_ = 0;
  // An id that stands before this position only announces a record that comes later.
  std::size_t firstRecord_ = 0;
  Positions colourMarkers_, recordMarkers_;
  std::array<std::unordered_map<std::int32_t, CgrColour>, 2> colours_;  // By FaceKind.
};

}  // namespace quilmora::v5
