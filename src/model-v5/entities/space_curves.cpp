// space_curves.cpp: evaluates the curves that lie freely in space.
#include "model-v5/entities/space_curves.h"

#include "model-v5/entities/differences.h"
#include "model-v5/entities/edge.h"
#include "model-v5/entities/kinds.h"
#include "model-v5/entities/segment.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/jets.h"
#include "poly/spline_blocks.h"

namespace quilmora::v5 {
namespace {

// The offset from the axis of a point that turns about it, starting on `x`.
CurvePoint Turn(const SpiralRecord& spiral, const Vec3& x, const LawValue& radius,
                const LawValue& angle) {
  // The leg at a quarter turn is Cross(axis, x), so the path is a true circle only for a unit
  // `axis` square to `x`, and the length of `x` scales the radius. With axis (0, 0, 1), x (1, 0,
  // 0), sense 1, radius 2 and an angle of half pi, the offset is (0, 2, 0). The factors are
  // LawValues, so derivatives come out of the same products.
  return (x * Cos(angle) + Cross(spiral.axis, x) * spiral.sense * Sin(angle)) * radius;
}

bool IsNearZero(const Vec3& v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z) <= 1e-6; }

}  // namespace

// The direction is not normalised, so `t` is a length only when the scaled direction has length 1:
// with (2, 0, 0), t = 3 lies 6 from the origin.
std::optional<CurvePoint> CC5Line::Evaluate(double t, int) const {
  const Vec3 direction = GetData().GetScaledDirection();
  return CurvePoint{GetData().origin + direction * t, direction};
}

std::optional<CanonicalCurve> CC5Line::GetCanonicalData(std::optional<Interval> range) const {
  return MakeCanonicalLine(GetData().origin, GetData().GetScaledDirection(),
                           range.value_or(GetRange()));
}

// The feature kind decides first, and only then the ends. The cast to a segment relies on the
// IsOwnedBy check before it, and a line with an end that cannot be computed counts as plain.
CC5Line::Kind CC5Line::GetLineKind() {
  using Feature = DocumentServices::FeatureKind;
  constexpr double kInfinite = 1e6;
  const Feature feature = GetServices().GetFeatureKind(GetTopOwner().GetId());
  if (feature == Feature::kAxisLine) return Kind::kAxisLine;
  if (feature == Feature::kExplicitAxis) return Kind::kExplicitAxis;
  if (!IsOwnedBy(entity_type::SegmentOf(record_type::kLine))) return Kind::kPlain;
  auto& segment = static_cast<CC5CurveSegment&>(*GetOwnerGroup());
  const std::optional<double> start = segment.ComputeStartParam(), end = segment.ComputeEndParam();
  if (!start || !end) return Kind::kPlain;
  // Ends at 5 and 2e6 give one far end, hence half infinite; -1e6 and 1e6 give two.
  const int farEnds = (std::abs(*start) >= kInfinite) + (std::abs(*end) >= kInfinite);
  return farEnds == 2 ? Kind::kInfinite : farEnds == 1 ? Kind::kHalfInfinite : Kind::kPlain;
}

// `t` is the angle before the radii stretch it, not the polar angle: with radii 2 and 1, a quarter
// of pi gives about (1.41, 0.71), which is seen from the centre at some 27 degrees.
std::optional<CurvePoint> CC5EllipticCurve::Evaluate(double t, int) const {
  const EllipseRecord& conic = GetData();
  const Vec3 x = conic.xAxis * conic.xRadius, y = conic.yAxis * conic.yRadius;
  const double cosine = std::cos(t), sine = std::sin(t);
  const Vec3 radius = x * cosine + y * sine;
  return CurvePoint{conic.centre + radius, y * cosine - x * sine, -radius};
}

std::optional<CanonicalCurve> CC5EllipticCurve::GetCanonicalData(
    std::optional<Interval> range) const {
  const EllipseRecord& conic = GetData();
  return CanonicalConic{CanonicalConic::Kind::kEllipse,
                        {conic.xAxis, conic.yAxis, Cross(conic.xAxis, conic.yAxis), conic.centre},
                        conic.xRadius,
                        conic.yRadius,
                        NormalizeAngles(range.value_or(GetRange()))};
}

// The radius grows linearly with the angle: radii 10 to 20 over angles 0 to 4 give growth 2.5, so
// t = 2 has radius 15. MakeSpiral refuses an empty angle interval, which this division and
// MapParameter depend on.
std::optional<CurvePoint> CC5Spiral::Evaluate(double t, int) const {
  const SpiralRecord& spiral = GetData();
  const double growth = radii_.Length() / angles_.Length();
  const CurvePoint at =
      Turn(spiral, spiral.reference, {radii_.low + growth * (t - angles_.low), growth}, {t, 1});
  // Turn yields an offset without the origin, so the scales stretch about the spiral's origin,
  // along the coordinate axes rather than the spiral's own.
  const auto& [x, y, z] = spiral.scales;
  const Transform scaling{{x, 0, 0}, {0, y, 0}, {0, 0, z}, spiral.origin};
  return Transformed(scaling, at);
}

double CC5Spiral::MapParameter(double t) const {
  return GetData().stored.At((t - angles_.low) / angles_.Length());
}

// Inverse of MapParameter: with angles 0 to 10 and a stored range of 2 to 4, a stored 3 becomes 5.
double CC5Spiral::UnmapParameter(double stored) const {
  return angles_.At((stored - GetData().stored.low) / GetData().stored.Length());
}

std::optional<CurvePoint> CC5Helix::Evaluate(double t, int) const {
  const SpiralRecord& helix = GetData();
  // Testing one law is enough, because MakeHelix demands all three once the first is linked. In
  // this form `reference` is a direction that the radius law scales; in the form below it is the
  // start point itself.
  if (laws_.radius != nullptr) {
    return CurvePoint{helix.origin} + helix.axis * C5GeomLawEvaluate(*laws_.height, t) +
           Turn(helix, helix.reference, C5GeomLawEvaluate(*laws_.radius, t),
                C5GeomLawEvaluate(*laws_.angle, t));
  }
  // The parameter is the length round the circle through the start point.
  const auto [foot, radius] = GetFoot();
  // A start point on the axis leaves no circle to measure `t` along, and the next line would
  // divide by zero.
  if (radius == 0) return {};
  // With a unit axis, radius 5, pitch 4 and radial growth 1, t = 10 pi is one full turn: height 4,
  // radius 6. The angle keeps using the start radius even as the helix widens.
  const LawValue angle{t / radius, 1 / radius}, turns = angle * (1 / kTwoPi);
  return CurvePoint{foot} + helix.axis * (turns * helix.pitch) +
         Turn(helix, (helix.reference - foot) / radius,
              LawValue{radius} + turns * helix.radialGrowth, angle);
}

// Projects the start point onto the axis, which must be normalised for the dot product to be a
// length. Origin (0, 0, 0), axis (0, 0, 2) and reference (3, 4, 7) give foot (0, 0, 7) and radius
// 5.
std::pair<Vec3, double> CC5Helix::GetFoot() const {
  const SpiralRecord& helix = GetData();
  const Vec3 axis = Normalized(helix.axis);
  const Vec3 foot = helix.origin + axis * Dot(helix.reference - helix.origin, axis);
  return {foot, Distance(helix.reference, foot)};
}

// Dereferences the laws unchecked, so callers first make sure that `laws_.radius` is set.
std::array<LawValue, 3> CC5Helix::GetLawsAtStart() const {
  const double t = GetData().stored.low;
  return {C5GeomLawEvaluate(*laws_.radius, t), C5GeomLawEvaluate(*laws_.height, t),
          C5GeomLawEvaluate(*laws_.angle, t)};
}

// With laws, the pitch is the one at the start: a height slope of 1 and an angle slope of 2 give
// pi per turn.
double CC5Helix::GetPitch() const {
  if (laws_.radius == nullptr) return GetData().pitch;
  const auto [radius, height, angle] = GetLawsAtStart();
  return kTwoPi * height.d1 / angle.d1;
}

double CC5Helix::GetTaperAngle() const {
  if (laws_.radius == nullptr) return std::atan(GetData().radialGrowth / GetData().pitch);
  const auto [radius, height, angle] = GetLawsAtStart();
  return std::atan(radius.d1 / height.d1);
}

double CC5Helix::GetAngle(double t) const {
  if (laws_.radius != nullptr) return C5GeomLawEvaluate(*laws_.angle, t).value;
  return t / GetFoot().second;
}

// Uses the stored low end, which may differ from GetRange().low when the helix has laws.
std::optional<Vec3> CC5Helix::GetStartPoint() const {
  const std::optional<CurvePoint> at = Evaluate(GetData().stored.low);
  return at ? std::optional(at->point) : std::nullopt;
}

Interval CC5Helix::GetRange() const {
  // A helix with laws is bounded by the two points that use it, after its edge's curve.
  const std::span<const int> users = GetGeometry().GetUsers(GetRecord());
  if (laws_.radius == nullptr || users.size() < 3) return GetData().stored;
  const auto* start = GetGeometry().Get<PointOnCurveRecord>(users[1]);
  const auto* end = GetGeometry().Get<PointOnCurveRecord>(users[2]);
  if (!start || !end || start->places.empty() || end->places.empty()) return GetData().stored;
  return {start->places.front().local, end->places.front().local};
}

std::optional<CurvePoint> CC5PolynomialCurve::Evaluate(double t, int order) const {
  return GetData().curve.Evaluate(GetData().breaks.FindSpan(t), order);
}

std::optional<poly::CurveBlock> CC5PolynomialCurve::MakeBlock(Interval range) const {
  return MakeExactBlock(GetData(), range);
}

std::optional<CurvePoint> CC5BSplineCurve::Evaluate(double t, int order) const {
  return C5GeomBSplineCurveEvaluate(GetData(), t, order);
}

// Rational splines have no exact block, so they fall back to the general one of CC5Curve.
std::optional<poly::CurveBlock> CC5BSplineCurve::MakeBlock(Interval range) const {
  std::optional<poly::CurveBlock> block = MakeExactBlock(GetData(), range);
  return block ? block : CC5Curve::MakeBlock(range);
}

poly::CurveBlock MakeExactBlock(const V5PolyCurve& chain, Interval range) {
  return poly::C5PolyBlockTrim(chain.curve.ToBlock(chain.breaks, chain.degree + 1),
                               SpansOf(chain.breaks, range));
}

std::optional<poly::CurveBlock> MakeExactBlock(const BSplineCurveRecord& spline, Interval range) {
  if (spline.curve.IsRational()) return {};
  const poly::CurveBlock whole = poly::C5BSplineCurveToPolyBlock(spline.curve);
  return poly::C5PolyBlockTrim(whole, SpansOf({whole.breaks}, range));
}

// A transformed curve takes its derivatives straight from the support. An offset already needs the
// support's tangent for its point, so its derivatives are found from EvaluateOffset, within the
// parameter limits if there are any.
std::optional<CurvePoint> CC5ProcCurve::Evaluate(double t, int order) const {
  if (GetData().kind != C5ProcCurveValue::kTransformed) {
    return Differentiate([this](double at) { return EvaluateOffset(at); }, t, order,
                         GetParameterLimits().value_or(kUnlimited));
  }
  const std::optional<CurvePoint> at = support_->Evaluate(t, order);
  return at ? std::optional(Transformed(GetData().transform, *at)) : std::nullopt;
}

std::optional<Vec3> CC5ProcCurve::EvaluateOffset(double t) const {
  const std::optional<CurvePoint> at = support_->Evaluate(t, 1);
  if (!at) return {};
  return at->point + GetOffsetDirection(t, at->point, Normalized(at->d1)) * GetData().distance;
}

Vec3 CC5ProcCurve::GetOffsetDirection(double t, const Vec3& point, const Vec3& tangent) const {
  const C5ProcCurveValue& offset = GetData();
  const Transform& frame = offset.transform;
  const bool isTurning = offset.kind == C5ProcCurveValue::kTurningOffset;
  const Transform* plane =
      support_->IsOnSurface() ? static_cast<const CC5Edge&>(*support_).GetSupportPlane() : nullptr;
  const auto across = [&](const Vec3& up) { return Normalized(Cross(tangent, up)); };
  const Vec3 inPlane = plane != nullptr ? across(plane->z) : Vec3{};
  // Crossing the tangent with the direction of turning gives a radial offset: about the z axis, at
  // (1, 0, 0) with tangent (0, 0, 1), it is (-1, 0, 0), towards the axis.
  const Vec3 turning = isTurning ? across(Cross(frame.z, point - frame.origin)) : Vec3{};

  const bool hasVector = !IsNearZero(offset.offsetVector);
  const Vec3 direction = hasVector ? across(offset.offsetVector) : turning;
  // Without a usable vector or axis the support plane decides; with no plane either, `inPlane` is
  // still Vec3{}.
  if (IsNearZero(direction)) return inPlane;
  // Only exactly opposite directions, whose sum vanishes, go on to the tie-break below.
  if (!hasVector || !isTurning || !IsNearZero(direction + turning)) return direction;
  // The vector and the axis disagree; the frame's hand or the support plane decides.
  const bool isInside = offset.range.low < t && t < offset.range.high;
  // A left-handed frame flips the direction everywhere, but the support plane only strictly inside
  // the offset's range.
  const bool flips = frame.Determinant() < 0 || (isInside && IsNearZero(direction + inPlane));
  return flips ? -direction : direction;
}

namespace kinds {
namespace {

using namespace record_type;

std::unique_ptr<CC5Curve> MakeSpiral(const Place& at) {
  const auto* radius = at.Geometry().Get<EndValueLawRecord>(at.Link(0));
  const auto* angle = at.Geometry().Get<EndValueLawRecord>(at.Link(2));
  if (radius == nullptr || angle == nullptr || angle->values.Length() == 0) return nullptr;
  return at.Make<CC5Spiral>(radius->values, angle->values);
}

// No first link means a helix described by its record alone; a first link with any law unreadable
// means no curve. The helix keeps pointers to the law records, which must therefore outlive it.
std::unique_ptr<CC5Curve> MakeHelix(const Place& at) {
  const auto law = [&](int position) {
    return at.Geometry().Get<LawSplineRecord>(at.Link(position));
  };
  const CC5Helix::Laws laws{law(0), law(1), law(2)};
  if (at.Link(0) != kNoValue && !(laws.radius && laws.height && laws.angle)) return nullptr;
  return at.Make<CC5Helix>(laws);
}

// clang-format off
constexpr CurveKind kSpaceCurveKinds[] = {
    {kLine, Plain<CC5Curve, CC5Line>, SegmentIn<kLine>},
    {kArc, Plain<CC5Curve, CC5Arc>, SegmentIn<kArc>},
    {kEllipse, Plain<CC5Curve, CC5Ellipse>, SegmentIn<kEllipse>},
    {kSpiral, MakeSpiral, SegmentIn<kSpiral>},
    {kHelix, MakeHelix, SegmentIn<kHelix>},
    {kProcCurve, OnCurve<CC5Curve, CC5ProcCurve>, SegmentIn<kProcCurve>},
    {kPolynomialCurve, Plain<CC5Curve, CC5PolynomialCurve>, SegmentIn<kPolynomialCurve>},
    {kBSplineCurve, Plain<CC5Curve, CC5BSplineCurve>, SegmentIn<kBSplineCurve>},
};
// clang-format on

}  // namespace

// The span views a constant table with static lifetime, so callers may keep it.
std::span<const CurveKind> SpaceCurveKinds() { return kSpaceCurveKinds; }

}  // namespace kinds

}  // namespace quilmora::v5
