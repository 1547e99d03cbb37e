// statistics.h: the kinds of entity in the tree, and how many of each a translation met.
#pragma once
#include <array>
#include <cstddef>

namespace quilmora::translation {

enum class TypeCode {
  kPoint,
  kLine,
  kArc,
  kConic,
  kBCurve,
  kSolid,
  kSheet,
  kPlane,
  kCylinder,
  kCone,
  kSphere,
  kTorus,
  kBSurface
};

// The tree counts what it finds; an exporter adds what became of it.
class Statistics {
 public:
  struct Row {
    int count = 0;
    int translated = 0;
    int failed = 0;
  };

  Row& operator[](TypeCode type) { return rows_[static_cast<std::size_t>(type)]; }
  const Row& operator[](TypeCode type) const { return rows_[static_cast<std::size_t>(type)]; }
  void Record(TypeCode type, bool isTranslated) {
    ++(isTranslated ? (*this)[type].translated : (*this)[type].failed);
  }
  int TotalCount() const {
    int total = 0;
    for (const Row& row : rows_) total += row.count;
    return total;
  }

 private:
  std::array<Row, static_cast<std::size_t>(TypeCode::kBSurface) + 1> rows_;
};

}  // namespace quilmora::translation
