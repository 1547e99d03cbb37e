// patch_block.h: surfaces as grids of polynomial patches, each over the unit square.
#pragma once
#include "nurbs/surface.h"
#include "poly/curve_block.h"

namespace quilmora::poly {

struct Patch {
  Patch() = default;
  Patch(int countU, int countV)  // All coefficients zero.
      : orderU(countU), orderV(countV), coefficients(static_cast<std::size_t>(countU) * countV) {}

  // The coefficient of u^i v^j.
  Vec3& At(int i, int j) { return coefficients[j * orderU + i]; }
  const Vec3& At(int i, int j) const { return coefficients[j * orderU + i]; }

  Vec3 Evaluate(Vec2 local) const;
  nurbs::SurfacePoint Derivatives(Vec2 local) const;
  Patch Transposed() const;
  bool operator==(const Patch&) const = default;

  int orderU = 0, orderV = 0;
  std::vector<Vec3> coefficients;  // The power of u varies fastest.
};

// Applies `change` (Polynomial<Vec3> to Polynomial<Vec3>) along u and then along v. Its second
// argument is the axis, 0 or 1. It may change the number of coefficients.
template <class Change>
Patch ChangeBothWays(Patch patch, Change change) {
  for (const int axis : {0, 1}) {
    Patch changed(0, patch.orderV);
    for (int j = 0; j < patch.orderV; ++j) {
      const auto first = patch.coefficients.begin() + j * patch.orderU;
      const Polynomial<Vec3> row = change(Polynomial<Vec3>(first, first + patch.orderU), axis);
      changed.orderU = static_cast<int>(row.size());
      changed.coefficients.insert(changed.coefficients.end(), row.begin(), row.end());
    }
    patch = changed.Transposed();
  }
  return patch;
}

// The patch that does over `to` what `patch` does over `from`.
Patch C5PolyReparam2D(const Patch& patch, const UvBox& from, const UvBox& to = {kUnit, kUnit});

// Patch (i, j), numbered from 1, covers [i - 1, i] x [j - 1, j] in "patch coordinates".
struct PatchBlock {
  const Patch& At(int i, int j) const {
    return patches.at(static_cast<std::size_t>(i - 1) * countV + (j - 1));
  }
  bool HasBreaks() const { return !breaksU.empty() && !breaksV.empty(); }
  bool operator==(const PatchBlock&) const = default;

  int countU = 0, countV = 0;
  std::vector<Patch> patches;            // v varies fastest.
  std::vector<double> breaksU, breaksV;  // The surface's own parameters; may be empty.
};

// At patch coordinates (see Locate).
Vec3 C5PolyBlockPatchEvalUV(const PatchBlock& block, Vec2 uv);
nurbs::SurfacePoint C5PolyBlockSurfaceEval(const PatchBlock& block, Vec2 uv);
// The corners in order around the block, without those that coincide with the next.
std::vector<Vec3> C5PolyBlockCorners(const PatchBlock& block);

[[nodiscard]] PatchBlock C5PolyBlockTransform(const Transform& map, PatchBlock block);
[[nodiscard]] PatchBlock C5PolyBlockTrim(const PatchBlock& block, const SpanRange& u,
                                         const SpanRange& v);
[[nodiscard]] PatchBlock C5PolyBlockTranspose(const PatchBlock& block);
// Maps the breaks linearly onto `box`. False, with nothing changed, when there are none to map.
bool C5GeomRecordToBSpline(PatchBlock& block, const UvBox& box);

// The box of the transformed corners.
Box3 C5TransformBox(const Transform& map, const Box3& box);

}  // namespace quilmora::poly
