// linear_solve.h: the small dense systems and vector scalings of curve and surface fitting.
#pragma once
#include <optional>

#include "common/vec.h"
#include "nurbs/lu.h"

namespace quilmora::poly {

inline constexpr int kSingular = static_cast<int>(0x80000001);

// Solves a x = b for every column of b by Gauss-Jordan elimination with full pivoting: a becomes
// its inverse and b the solutions. kSingular, with both spoilt, when a pivot is below 1e-40.
int C5GaussJordan(nurbs::Matrix& a, nurbs::Matrix& b);

// Nothing when every remaining pivot of some step is 0.
std::optional<nurbs::Matrix> C5InvertMatrix(const nurbs::Matrix& a);

// Scales to length 1; -1, leaving it as it was, when it is shorter than 1e-11.
int C5Normalize(Vec3& v);

}  // namespace quilmora::poly
