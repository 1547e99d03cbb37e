// placement_test.cpp: the element data that is kept as words, moved by a map.
#include <gtest/gtest.h>

#include <cstring>

#include "common/bytes.h"
#include "writer-v4/geometry/placement.h"

namespace quilmora::v4 {
namespace {

// Twice as large, turned a quarter about z, and moved.
constexpr Transform kMap{{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {1, 2, 3}};

class WordData {
 public:
  explicit WordData(std::size_t words) : bytes_(8 * words) {}

  void Fields(std::size_t word, std::array<std::int16_t, 4> fields) {
    std::memcpy(&bytes_[8 * word], fields.data(), 8);
  }
  void Vector(std::size_t word, Vec3 v) {
    for (int axis = 0; axis < 3; ++axis) std::memcpy(&bytes_[8 * (word + axis)], &v[axis], 8);
  }
  Vec3 Vector(std::size_t word) const {
    Vec3 v;
    for (int axis = 0; axis < 3; ++axis) std::memcpy(&v[axis], &bytes_[8 * (word + axis)], 8);
    return v;
  }
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

TEST(Placement, AFaceSetMovesItsPointsAndTurnsItsNormalsPastItsLists) {
  WordData set(1 + 6 + 6 + 5);
  set.Fields(0, {2, 2, 0, 0});  // Two points, two faces.
  set.Vector(1, {1, 0, 0});
  set.Vector(4, {0, 1, 1});
  set.Fields(7, {2, 0, 0, 0});  // Two lists: 2 entries and 1, five values with their counts.
  set.Vector(8, {1, 0, 0});
  set.Fields(11, {2, 1, 2, 1});
  set.Fields(12, {3, 0, 0, 0});
  set.Fields(13, {-1, 0, 0, 0});  // One list, counted without its sign.
  set.Vector(14, {0, 0, 3});
  set.Fields(17, {0, 0, 0, 0});
  const Bytes lists(set.bytes().begin() + 8 * 11, set.bytes().begin() + 8 * 13);

  V4_TransformElementData(kMap, kFaceSetType, set.bytes());
  EXPECT_EQ(set.Vector(1), (Vec3{1, 4, 3}));
  EXPECT_EQ(set.Vector(4), (Vec3{-1, 2, 5}));
  EXPECT_EQ(set.Vector(8), (Vec3{0, 1, 0}));
  EXPECT_EQ(set.Vector(14), (Vec3{0, 0, 1}));
  EXPECT_EQ(Bytes(set.bytes().begin() + 8 * 11, set.bytes().begin() + 8 * 13), lists);
}

TEST(Placement, TheTypes46And47MoveTheirPointListsOnly) {
  struct Case {
    int type;
    std::size_t countsWord;
    std::array<std::int16_t, 4> counts;
    std::size_t first, points;
  };
  const Case cases[] = {
      {46, 3, {0, 0, 0, 5}, 5, 2},  // a = 5 at byte 30; n = 2 at byte 32, below.
      {47, 6, {0, 0, 2, 3}, 8, 6},  // c1 = 2 and c2 = 3 at bytes 52 and 54.
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.type);
    WordData data(test.first + 3 * test.points + 3);
    data.Fields(test.countsWord, test.counts);
    if (test.type == 46) data.Fields(4, {2, 0, 0, 0});
    for (std::size_t i = 0; i <= test.points; ++i) data.Vector(test.first + 3 * i, {1, 0, 0});
    const Bytes before = data.bytes();
    V4_TransformElementData(kMap, test.type, data.bytes());
    for (std::size_t i = 0; i < test.points; ++i)
      EXPECT_EQ(data.Vector(test.first + 3 * i), (Vec3{1, 4, 3})) << i;
    EXPECT_EQ(data.Vector(test.first + 3 * test.points), (Vec3{1, 0, 0}));
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 8 * test.first, data.bytes().begin()));

    const Bytes moved = data.bytes();
    V4_TransformElementData(kMap, 6, data.bytes());  // Not kept as words.
    EXPECT_EQ(data.bytes(), moved);
  }
}

}  // namespace
}  // namespace quilmora::v4
