// patch_block.cpp: evaluating, placing, trimming and transposing patch blocks.
#include "poly/patch_block.h"

namespace quilmora::poly {
namespace {

// Because the power of u varies fastest, the coefficients that multiply v^j lie side by side and
// can be viewed without a copy.
std::span<const Vec3> Row(const Patch& patch, int j) {
  return std::span(patch.coefficients).subspan(j * patch.orderU, patch.orderU);
}

// The patch is returned by reference into `block`, which must outlive the result. In a block of at
// least 2 x 2 patches, uv = (1.25, 2) gives patch (2, 2) at local (0.25, 1).
std::pair<const Patch&, Vec2> PatchAt(const PatchBlock& block, Vec2 uv) {
  const SpanPosition u = Locate(uv.x, block.countU), v = Locate(uv.y, block.countV);
  return {block.At(u.span, v.span), {u.local, v.local}};
}

// Needs breaks whose first and last differ, or it divides by zero. {2, 3, 6} onto [0, 1] becomes
// {0, 0.25, 1}.
void MapOnto(std::vector<double>& breaks, Interval range) {
  // Copied first, since the loop overwrites the front and back.
  const Interval old{breaks.front(), breaks.back()};
  for (double& value : breaks) value = range.At((value - old.low) / old.Length());
}

}  // namespace

Vec3 Patch::Evaluate(Vec2 local) const {
  Vec3 point;
  // Horner's scheme in v, where each coefficient is itself a polynomial in u.
  for (int j = orderV - 1; j >= 0; --j)
    point = local.y * point + C5PolyEval(Row(*this, j), local.x);
  return point;
}

nurbs::SurfacePoint Patch::Derivatives(Vec2 local) const {
  const double v = local.y;
  nurbs::SurfacePoint at;
  for (int j = orderV - 1; j >= 0; --j) {
    const auto [value, first, second] = C5PolyDerivs<2>(Row(*this, j), local.x);
    // Every right-hand side reads the previous `at`, which is replaced only once the new value is
    // complete; updating the fields one by one would break this. For v^2, point runs 1, v, v^2
    // while dv runs 0, 1, 2v and dvv ends at 2.
    at = {.point = v * at.point + value,
          .du = v * at.du + first,
          .dv = v * at.dv + at.point,
          .duu = v * at.duu + second,
          .duv = v * at.duv + at.du,
          .dvv = v * at.dvv + 2 * at.dv};
  }
  return at;
}

Patch Patch::Transposed() const {
  Patch transposed(orderV, orderU);
  for (int j = 0; j < orderV; ++j) {
    for (int i = 0; i < orderU; ++i) transposed.At(j, i) = At(i, j);
  }
  return transposed;
}

Patch C5PolyReparam2D(const Patch& patch, const UvBox& from, const UvBox& to) {
  return ChangeBothWays(patch, [&](Polynomial<Vec3> p, int axis) {
    return C5PolyReparam(std::move(p), from[axis], to[axis]);
  });
}

Vec3 C5PolyBlockPatchEvalUV(const PatchBlock& block, Vec2 uv) {
  const auto [patch, local] = PatchAt(block, uv);
  return patch.Evaluate(local);
}

nurbs::SurfacePoint C5PolyBlockSurfaceEval(const PatchBlock& block, Vec2 uv) {
  const auto [patch, local] = PatchAt(block, uv);
  return patch.Derivatives(local);
}

std::vector<Vec3> C5PolyBlockCorners(const PatchBlock& block) {
  constexpr double kSameCorner = 1e-6;
  const double u = block.countU, v = block.countV;
  // The first corner is repeated so that the fourth also has a next one to be compared with.
  const std::array<Vec2, 5> around{{{0, 0}, {u, 0}, {u, v}, {0, v}, {0, 0}}};
  std::vector<Vec3> corners;
  for (int i = 0; i < 4; ++i) {
    const Vec3 corner = C5PolyBlockPatchEvalUV(block, around[i]);
    if (Distance(corner, C5PolyBlockPatchEvalUV(block, around[i + 1])) >= kSameCorner) {
      corners.push_back(corner);
    }
  }
  // When the whole outline shrinks to a point every corner is dropped, so one is put back and the
  // result is never empty.
  if (corners.empty()) corners.push_back(C5PolyBlockPatchEvalUV(block, {}));
  return corners;
}

PatchBlock C5PolyBlockTransform(const Transform& map, PatchBlock block) {
  for (Patch& patch : block.patches) {
    std::ranges::transform(patch.coefficients, patch.coefficients.begin(),
                           [&](const Vec3& coefficient) { return map.Vector(coefficient); });
    // Only the constant term moves with the origin; the others scale powers of u and v, and
    // shifting them would bend the patch.
    if (!patch.coefficients.empty()) patch.At(0, 0) += map.origin;
  }
  return block;
}

PatchBlock C5PolyBlockTrim(const PatchBlock& block, const SpanRange& u, const SpanRange& v) {
  u.Check(block.countU);
  v.Check(block.countV);
  PatchBlock kept{
      u.last - u.first + 1, v.last - v.first + 1, {}, u.Cut(block.breaksU), v.Cut(block.breaksV)};
  // v runs in the inner loop because At expects that order. With u from 0.25 in patch 2 to 0.5 in
  // patch 3, patch 2 keeps [0.25, 1] and patch 3 [0, 0.5], each stretched to the unit interval.
  for (int i = u.first; i <= u.last; ++i) {
    for (int j = v.first; j <= v.last; ++j) {
      kept.patches.push_back(C5PolyReparam2D(block.At(i, j), {u.Local(i), v.Local(j)}));
    }
  }
  return kept;
}

PatchBlock C5PolyBlockTranspose(const PatchBlock& block) {
  PatchBlock transposed{block.countV, block.countU, {}, block.breaksV, block.breaksU};
  for (int j = 1; j <= block.countV; ++j) {
    for (int i = 1; i <= block.countU; ++i)
      transposed.patches.push_back(block.At(i, j).Transposed());
  }
  return transposed;
}

bool C5GeomRecordToBSpline(PatchBlock& block, const UvBox& box) {
  // Both directions are tested before either is mapped, so a refusal leaves the block untouched.
  if (!block.HasBreaks() || block.breaksU.front() == block.breaksU.back() ||
      block.breaksV.front() == block.breaksV.back()) {
    return false;
  }
  MapOnto(block.breaksU, box.u);
  MapOnto(block.breaksV, box.v);
  return true;
}

Box3 C5TransformBox(const Transform& map, const Box3& box) {
  Box3 result;
  if (box.IsEmpty()) return result;
  // A rotation can make any of the eight corners the extreme one, so mapping just low and high
  // would not do.
  for (const double x : {box.low.x, box.high.x}) {
    for (const double y : {box.low.y, box.high.y}) {
      for (const double z : {box.low.z, box.high.z}) result.Add(map.Point({x, y, z}));
    }
  }
  return result;
}

}  // namespace quilmora::poly
