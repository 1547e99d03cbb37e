// values.cpp: conversions between the host's component transform and the usual matrix.
#include "host/values.h"

namespace quilmora::host {

namespace {
// Follows the nine rotation values and the three of the translation.
constexpr std::size_t kScale = 12;
}

ComponentTransform IdentityTransform() {
  ComponentTransform transform{};
  transform[0] = transform[4] = transform[8] = 1.0;
  transform[kScale] = 1.0;
  return transform;
}

// The rotation is transposed on the way: matrix element 1 (row 0, column 1) goes to transform
// element 3. The translation comes from elements 3, 7 and 11; the bottom row is dropped.
ComponentTransform ToComponentTransform(const Matrix4& matrix) {
  ComponentTransform transform{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t k = 0; k < 3; ++k) transform[3 * i + k] = matrix[4 * k + i];
    transform[9 + i] = matrix[4 * i + 3];
  }
  transform[kScale] = 1.0;
  return transform;
}

// Undoes ToComponentTransform; the scale is not read, so one other than 1 is lost.
Matrix4 ToMatrix(const ComponentTransform& transform) {
  Matrix4 matrix{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t k = 0; k < 3; ++k) matrix[4 * k + i] = transform[3 * i + k];
    matrix[4 * i + 3] = transform[9 + i];
  }
  matrix[15] = 1.0;
  return matrix;
}

// The parent's matrix stands on the left, so a point goes through the child's placement first.
ComponentTransform Compose(const ComponentTransform& child, const ComponentTransform& parent) {
  const Matrix4 a = ToMatrix(parent);
  const Matrix4 b = ToMatrix(child);
  Matrix4 product{};
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t column = 0; column < 4; ++column) {
      for (std::size_t k = 0; k < 4; ++k)
        product[4 * row + column] += a[4 * row + k] * b[4 * k + column];
    }
  }
  return ToComponentTransform(product);
}

}  // namespace quilmora::host
