// kernel_surfaces.cpp: takes the exact surface if it proves right, and otherwise fits one.
#include "reader-v5/geometry/kernel_surfaces.h"

#include "nurbs/error.h"
#include "nurbs/sample_fit.h"
#include "reader-v5/exporters/fillet_skin.h"
#include "reader-v5/exporters/polynomial_surfaces.h"
#include "reader-v5/geometry/curve_splines.h"
#include "reader-v5/geometry/surface_exporters.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"

namespace quilmora::reader {

std::optional<KernelSurface> MakeSurface(const v5::CC5Surface& surface, const UvBox& box) {
  const KernelSurface exact = MakeExactSurface(surface, box);
  return Matches(exact, surface, box) ? exact : MakeSurfaceByConversion(surface, box);
}

namespace {

// The last way, for a surface whose block the kernel cannot take.
std::optional<KernelSurface> FitToSamples(const v5::CC5Surface& surface, const UvBox& box) try {
  constexpr double kTolerance = kFitTolerance / kMetresPerMillimetre;
  const auto pointAt = [&](Vec2 uv) { return surface.GetPoint(uv).value_or(Vec3{kInfinity}); };
  const auto [spline, error] = nurbs::FitSurfaceToSamples(
      pointAt, FitSeeds(box.u, surface.GetAxis(0).breaks),
      FitSeeds(box.v, surface.GetAxis(1).breaks), kFitDegree, kTolerance);
  const PK_SURF_t tag = error <= kTolerance * kFitExcess ? NurbsSurfaceToBSurf(spline) : 0;
  if (!tag) return std::nullopt;
  return KernelSurface{.tag = tag, .isFitted = true};
} catch (const nurbs::Error&) {
  return std::nullopt;
}

// A surface made from the block stands for V5's only where it proves to be it.
std::optional<KernelSurface> Checked(std::optional<KernelSurface> made,
                                     const v5::CC5Surface& surface, const UvBox& box) {
  if (!made) return std::nullopt;
  made->isFitted = true;
  if (Matches(*made, surface, box)) return made;
  PK_GEOM_delete_single(made->tag);
  return std::nullopt;
}

}  // namespace

std::optional<KernelSurface> MakeSurfaceByConversion(const v5::CC5Surface& surface,
                                                     const UvBox& box) {
  // A constant-radius fillet is skinned through its sections first, else sampled with its
  // derivatives.
  if (surface.GetGeometricType() == v5::record_type::kFilletCR) {
    if (auto skinned = Checked(MakeSkinnedSurface(surface, box), surface, box)) return skinned;
    if (auto sampled = Checked(MakeSampledSurface(surface, box), surface, box)) return sampled;
  }
  if (auto converted = Checked(ConvertSurface(surface, box).surface, surface, box))
    return converted;
  return FitToSamples(surface, box);
}

std::optional<KernelSurface> MakeMergedBlockSurface(v5::CC5Face& face,
                                                    const translation::Messenger* messenger) {
  const v5::CC5Surface* surface = face.GetSurface();
  const std::optional<UvBox> box = face.GetParameterBox();
  if (!surface || !box) return std::nullopt;
  return Checked(PolyBlockSurface(face, true, messenger).surface, *surface, *box);
}

}  // namespace quilmora::reader
