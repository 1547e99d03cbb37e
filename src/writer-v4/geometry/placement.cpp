// placement.cpp: which values of each kind of element are points, directions and lengths.
#include "writer-v4/geometry/placement.h"

#include <cstring>

namespace quilmora::v4 {
namespace {

// Normalised after mapping, so that a map which scales still gives a unit vector. The scale has to
// be carried by the lengths that go with it.
Vec3 Direction(const Transform& map, const Vec3& direction) {
  return Normalized(map.Vector(direction));
}

// Little-endian words of 8 bytes, each a real or four 16-bit fields.
class Words {
 public:
  explicit Words(std::span<std::uint8_t> data) : data_(data) {}

  // Counts whole words. A tail of fewer than 8 bytes does not count, so Move leaves it alone.
  std::size_t Count() const { return data_.size() / kWordBytes; }
  // Takes a byte offset, not a word index. The field is signed, and one past the end reads as 0,
  // so a count read there means no entries.
  int Field(std::size_t byte) const {
    return byte + 1 < data_.size() ? static_cast<std::int16_t>(data_[byte] | data_[byte + 1] << 8)
                                   : 0;
  }
  // The three reals from `word` on, changed by `change`, if they are all there.
  template <class Change>
  void Move(std::size_t word, Change change) {
    if (word + 3 > Count()) return;
    Vec3 value;
    // Copied bytewise, since the span need not be aligned for a double.
    for (int axis = 0; axis < 3; ++axis)
      std::memcpy(&value[axis], &data_[(word + axis) * kWordBytes], kWordBytes);
    value = change(value);
    for (int axis = 0; axis < 3; ++axis)
      std::memcpy(&data_[(word + axis) * kWordBytes], &value[axis], kWordBytes);
  }

 private:
  static constexpr std::size_t kWordBytes = 8;
  std::span<std::uint8_t> data_;
};

// The words that hold this many 16-bit fields, rounded up: 5 fields take (5 + 3) / 4 = 2 words.
std::size_t Quarters(std::size_t count) { return (count + 3) / 4; }

}  // namespace

// The range is measured along a unit direction, so it must take up the scale itself: under a map
// that doubles lengths, 0 to 3 becomes 0 to 6.
V4LineData V4_TransformElementData(const Transform& map, const V4LineData& line) {
  return {{V4_TransformLength(map, line.range.low), V4_TransformLength(map, line.range.high)},
          Direction(map, line.direction),
          map.Point(line.base)};
}

PlaneFrame V4_TransformElementData(const Transform& map, const PlaneFrame& plane) {
  return {map.Point(plane.origin), Direction(map, plane.x), Direction(map, plane.y)};
}

V4ConicData V4_TransformElementData(const Transform& map, V4ConicData conic) {
  conic.plane = V4_TransformElementData(map, conic.plane);
  // The centre is given in the plane's axes, which have just been made unit vectors again, so the
  // scale goes into its coordinates.
  conic.centre *= V4_TransformLength(map, 1);
  conic.size = V4_TransformLength(map, conic.size);
  return conic;
}

V4PatchCurve V4_TransformElementData(const Transform& map, V4PatchCurve curve) {
  for (poly::EdgeSpan& span : curve.spans)
    for (Vec2& coefficient : span.coefficients) coefficient *= V4_TransformLength(map, 1);
  return curve;
}

Transform V4_TransformAxisSystem(const Transform& map, const Transform& axes) {
  return {Direction(map, axes.x), Direction(map, axes.y), Direction(map, axes.z),
          map.Point(axes.origin)};
}

void V4_TransformElementData(const Transform& map, int type, std::span<std::uint8_t> data) {
  Words words(data);
  const auto points = [&](std::size_t first, std::size_t count) {
    for (std::size_t i = 0; i < count && first + 3 * i < words.Count(); ++i)
      words.Move(first + 3 * i, [&](const Vec3& p) { return map.Point(p); });
  };
  if (type == kPointSetType || type == kFaceSetType) {
    const std::size_t pointCount = std::max(0, words.Field(0));
    const int faces = words.Field(2);
    points(1, pointCount);
    std::size_t block = 1 + 3 * pointCount;
    // A face is one word that starts with its number of lists, three words of normal, then the
    // lists, padded to a whole word. Lists of 3 and 4 entries take 4 + 5 = 9 fields, or 3 words,
    // so the next face starts 7 words on.
    for (int face = 0; face < faces && block < words.Count(); ++face) {
      words.Move(block + 1, [&](const Vec3& normal) { return Direction(map, normal); });
      // Lists of 16-bit entries, each after its count, packed four to a word.
      const std::size_t lists = std::abs(words.Field(8 * block)), first = 8 * (block + 4);
      std::size_t entries = 0;
      for (std::size_t list = 0; list < lists && first + 2 * entries < data.size(); ++list)
        entries += 1 + std::max(0, words.Field(first + 2 * entries));
      block += 4 + Quarters(entries);
    }
  } else if (type == 46) {
    points(5, std::max(0, words.Field(32)));
  } else if (type == 47) {
    // The count is the product of two fields. Neither exceeds 32767, so the product fits an int.
    points(8, std::max(0, words.Field(52)) * std::max(0, words.Field(54)));
  }
}

SurfaceDefinition V4_TransformSurfaceDefinition(const Transform& map,
                                                SurfaceDefinition definition) {
  const auto move = [&](std::size_t first, bool isPoint) {
    std::vector<double>& reals = definition.reals;
    // A list of reals that is too short throws here. The definition is a copy, so the caller's is
    // not left half moved.
    const Vec3 old{reals.at(first), reals.at(first + 1), reals.at(first + 2)};
    const Vec3 moved = isPoint ? map.Point(old) : Direction(map, old);
    for (int axis = 0; axis < 3; ++axis) reals[first + axis] = moved[axis];
  };
  const bool hasTwoPoints = definition.kind == 7 || definition.kind == 9;
  if (!hasTwoPoints && definition.kind != 5 && definition.kind != 11) return definition;
  move(0, true);
  // After the first point, kinds 7 and 9 have a second point at real 3, while 5 and 11 have a
  // direction at real 5.
  move(hasTwoPoints ? 3 : 5, hasTwoPoints);
  move(8, false);
  return definition;
}

}  // namespace quilmora::v4
