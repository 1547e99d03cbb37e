// view_vector.h: a point or direction in the plane of an annotation view.
#pragma once
#include <cmath>

namespace quilmora::v5::annotation {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(double s) const { return {x * s, y * s}; }
  Vec2 operator-() const { return {-x, -y}; }
  double Length() const { return std::hypot(x, y); }
  // A zero vector stays zero rather than becoming not-a-number.
  Vec2 Unit() const {
    const double length = Length();
    return length > 0.0 ? Vec2{x / length, y / length} : *this;
  }
};

}  // namespace quilmora::v5::annotation
