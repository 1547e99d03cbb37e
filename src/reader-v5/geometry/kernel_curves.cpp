// kernel_curves.cpp: keeps analytic curves analytic, and makes B-curves of the rest.
#include "reader-v5/geometry/kernel_curves.h"

#include "nurbs/error.h"
#include "reader-v5/geometry/curve_splines.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

// The range is scaled like the origin because a line's parameter is a length: 0 to 50 in
// millimetres becomes 0 to 0.05.
KernelCurve MakeKernelLine(const v5::CanonicalLine& line) {
  const PK_LINE_sf_t form{{ToKernel(line.origin * kMetresPerMillimetre), ToKernel(line.direction)}};
  return {Ask(PK_LINE_create, &form),
          {line.range.low * kMetresPerMillimetre, line.range.high * kMetresPerMillimetre}};
}

// Takes the conic by value, as `frame` refers into it and may be changed below.
KernelCurve MakeKernelEllipse(v5::CanonicalConic conic) {
  Transform& frame = conic.frame;
  // Holds the arc to one turn at most: a range of 1 to 8 ends at about 7.28.
  Interval angles{conic.range.low, std::min(conic.range.high, conic.range.low + kTwoPi)};
  // The kernel's reference direction is the major axis.
  if (conic.a < conic.b) {
    std::swap(conic.a, conic.b);
    // Turning the frame a quarter about its z needs the angles moved back by as much to keep every
    // point. With a = 2 and b = 5, the point at angle pi/2 lies 5 along the old y; afterwards it
    // is at angle 0, 5 along the new x.
    frame = {frame.y, -frame.x, frame.z, frame.origin};
    angles = {angles.low - kPi / 2, angles.high - kPi / 2};
  }
  // The axis comes from x and y rather than from frame.z, so the angle runs from x towards y even
  // in a left-handed frame.
  const PK_AXIS2_sf_t basis = KernelFrame(frame.origin, Cross(frame.x, frame.y), frame.x);
  const PK_CIRCLE_sf_t circle{basis, conic.a * kMetresPerMillimetre};
  const PK_ELLIPSE_sf_t ellipse{basis, circle.radius, conic.b * kMetresPerMillimetre};
  return {conic.a == conic.b ? Ask(PK_CIRCLE_create, &circle) : Ask(PK_ELLIPSE_create, &ellipse),
          angles};
}

// An empty result is no error: it covers curves with no canonical form and conics other than
// ellipses, and MakeKernelCurve then makes a B-curve.
KernelCurve ExactCurveFromBasis(const v5::CC5Curve& curve, Interval range) {
  const std::optional<v5::CanonicalCurve> canonical = curve.GetCanonicalData(range);
  if (!canonical) return {};
  if (const auto* line = std::get_if<v5::CanonicalLine>(&*canonical)) return MakeKernelLine(*line);
  const auto& conic = std::get<v5::CanonicalConic>(*canonical);
  return conic.kind == v5::CanonicalConic::Kind::kEllipse ? MakeKernelEllipse(conic)
                                                          : KernelCurve{};
}

// Only faults of the state bad_geom reject the curve; others are let through.
bool CheckKernelCurve(PK_CURVE_t curve) {
  constexpr int kMaxFaults = 10;
  const auto faults = AskList<PK_check_fault_t>(PK_GEOM_check, curve, kMaxFaults);
  return std::ranges::count(faults, PK_check_state_bad_geom, &PK_check_fault_t::state) == 0;
}

}  // namespace

// The part of the reference along the axis is taken away, which is right only because z has unit
// length by then: with z = (0, 0, 1), a reference of (1, 0, 0.001) becomes (1, 0, 0). The
// reference must not be parallel to the axis, or nothing is left to normalize.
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
  // The tag is also null when the kernel refuses the analytic form, so that case falls back to a
  // B-curve too.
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

namespace {

Vec3 EndOf(PK_CURVE_t curve, bool atHigh) {
  const auto interval = Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, curve);
  PK_VECTOR_t point{};
  PK_CURVE_eval(curve, atHigh ? interval.high : interval.low, &point, nullptr);
  return FromKernel(point);
}

// The old curve is deleted only once its reverse exists; if that cannot be made, the curve stays
// as it was.
void Reverse(PK_CURVE_t& curve) {
  if (const PK_CURVE_t reversed = Ask(PK_CURVE_make_curve_reversed, curve)) {
    PK_ENTITY_delete(1, &curve);
    curve = reversed;
  }
}

// Turns the curves so that each starts where the one before ends, judging by the first two.
void Reorient(std::vector<PK_CURVE_t>& curves) {
  constexpr double kMeet = 1e-6;
  const auto meet = [](const Vec3& a, const Vec3& b) { return Distance(a, b) <= kMeet; };
  const Vec3 start0 = EndOf(curves[0], false), end0 = EndOf(curves[0], true);
  const Vec3 start1 = EndOf(curves[1], false), end1 = EndOf(curves[1], true);
  Vec3 chainEnd = end1;
  if (meet(end0, end1)) {
    Reverse(curves[1]);
    chainEnd = start1;
  } else if (meet(start0, start1)) {
    Reverse(curves[0]);
  } else if (meet(start0, end1)) {
    Reverse(curves[0]);
    Reverse(curves[1]);
    chainEnd = start1;
  }
  for (std::size_t i = 2; i < curves.size(); ++i) {
    if (meet(EndOf(curves[i], false), chainEnd)) {
      chainEnd = EndOf(curves[i], true);
    } else {
      // Read before the turn, since the curve's start becomes its end. A curve that meets the
      // chain at neither end is turned as well, and the gap is left for the combining to report.
      chainEnd = EndOf(curves[i], false);
      Reverse(curves[i]);
    }
  }
}

}  // namespace

PK_CURVE_t CombineIntoOneBCurve(std::span<const KernelCurve> curves) {
  constexpr double kFitTolerance = 1e-5;
  std::vector<PK_CURVE_t> bcurves;
  for (const KernelCurve& curve : curves) {
    PK_CURVE_t bcurve = PK_ENTITY_null;
    bool isExact = false;
    if (PK_CURVE_make_bcurve(curve.tag, ToKernel(curve.interval), true, true, kFitTolerance,
                             &bcurve, &isExact))
      return PK_ENTITY_null;
    bcurves.push_back(bcurve);
  }
  PK_CURVE_t combined = PK_ENTITY_null;
  const PK_ERROR_code_t code = PK_BCURVE_combine(CountOf(bcurves), bcurves.data(), &combined);
  // Only curves that do not meet are worth a second try, and only if there are two or more to
  // turn. Any other error gives null at once.
  if (code != PK_ERROR_curves_dont_meet || bcurves.size() < 2)
    return code ? PK_ENTITY_null : combined;
  Reorient(bcurves);
  constexpr double kLooser = 1e-6;
  const double precision = Ask<double>(PK_SESSION_ask_precision);
  PK_SESSION_set_precision(kLooser);
  // The precision belongs to the whole session, so it must be put back on every way out, once the
  // combining below is done.
  const ScopeExit restore([precision] { PK_SESSION_set_precision(precision); });
  return Ask(PK_BCURVE_combine, CountOf(bcurves), bcurves.data());
}

}  // namespace quilmora::reader
