// kernel_curves.cpp: keeps analytic curves analytic, and makes B-curves of the rest.
#include "reader-v5/geometry/kernel_curves.h"

#include "nurbs/error.h"
#include "reader-v5/geometry/curve_splines.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

KernelCurve MakeKernelLine(const v5::CanonicalLine& line) {
  const PK_LINE_sf_t form{{ToKernel(line.origin * kMetresPerMillimetre), ToKernel(line.direction)}};
  return {Ask(PK_LINE_create, &form),
          {line.range.low * kMetresPerMillimetre, line.range.high * kMetresPerMillimetre}};
}

KernelCurve MakeKernelEllipse(v5::CanonicalConic conic) {
  Transform& frame = conic.frame;
  Interval angles{conic.range.low, std::min(conic.range.high, conic.range.low + kTwoPi)};
  // The kernel's reference direction is the major axis.
  if (conic.a < conic.b) {
    std::swap(conic.a, conic.b);
    frame = {frame.y, -frame.x, frame.z, frame.origin};
    angles = {angles.low - kPi / 2, angles.high - kPi / 2};
  }
  const PK_AXIS2_sf_t basis = KernelFrame(frame.origin, Cross(frame.x, frame.y), frame.x);
  const PK_CIRCLE_sf_t circle{basis, conic.a * kMetresPerMillimetre};
  const PK_ELLIPSE_sf_t ellipse{basis, circle.radius, conic.b * kMetresPerMillimetre};
  return {conic.a == conic.b ? Ask(PK_CIRCLE_create, &circle) : Ask(PK_ELLIPSE_create, &ellipse),
          angles};
}

KernelCurve ExactCurveFromBasis(const v5::CC5Curve& curve, Interval range) {
  const std::optional<v5::CanonicalCurve> canonical = curve.GetCanonicalData(range);
  if (!canonical) return {};
  if (const auto* line = std::get_if<v5::CanonicalLine>(&*canonical)) return MakeKernelLine(*line);
  const auto& conic = std::get<v5::CanonicalConic>(*canonical);
  return conic.kind == v5::CanonicalConic::Kind::kEllipse ? MakeKernelEllipse(conic)
                                                          : KernelCurve{};
}

bool CheckKernelCurve(PK_CURVE_t curve) {
  constexpr int kMaxFaults = 10;
  const auto faults = AskList<PK_check_fault_t>(PK_GEOM_check, curve, kMaxFaults);
  return std::ranges::count(faults, PK_check_state_bad_geom, &PK_check_fault_t::state) == 0;
}

}  // namespace

PK_AXIS2_sf_t KernelFrame(const Vec3& origin, const Vec3& axis, const Vec3& reference) {
  const Vec3 z = Normalized(axis);
  return {ToKernel(origin * kMetresPerMillimetre), ToKernel(z),
          ToKernel(Normalized(reference - z * Dot(reference, z)))};
}

std::optional<KernelCurve> MakeKernelBSplineCurve(const v5::CC5Curve& curve, Interval range) try {
  const nurbs::Curve spline = SpaceSpline(curve, range);
  const PK_CURVE_t tag = NurbsCurveToBCurve(spline);
  if (!tag || !CheckKernelCurve(tag)) return std::nullopt;
  return KernelCurve{tag, spline.Domain()};
} catch (const nurbs::Error&) {
  return std::nullopt;
}

std::optional<KernelCurve> MakeKernelCurve(const v5::CC5Curve& curve, Interval range) {
  const KernelCurve exact = ExactCurveFromBasis(curve, range);
  return exact.tag ? exact : MakeKernelBSplineCurve(curve, range);
}

std::optional<KernelCurve> MakeKernelCurve(v5::CC5CurveSegment& segment) {
  const v5::CC5Curve* curve = segment.GetBasisCurve();
  const std::optional<Interval> range = segment.GetRange();
  return curve && range ? MakeKernelCurve(*curve, *range) : std::nullopt;
}

PK_BODY_t MakeWireBody(const KernelCurve& curve) {
  return Ask(PK_CURVE_make_wire_body, curve.tag, ToKernel(curve.interval));
}

}  // namespace quilmora::reader
