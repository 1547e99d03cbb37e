// uv_curves.cpp: evaluates and bounds the kinds of curve on a surface.
#include "model-v5/entities/uv_curves.h"

#include "model-v5/entities/kinds.h"
#include "poly/analytic_blocks.h"
#include "poly/spline_blocks.h"

namespace quilmora::v5 {
namespace {

// Turns stored curve records into points, derivatives, boxes and canonical forms for curves in a
// surface's two parameters. The maths stays in the plane: a pair is lifted to z = 0 for helpers
// that work in space, and Flatten drops z again. Boxes come from EvaluateStored at the range's
// ends and at the parameters where a coordinate turns; the piecewise kinds add bounds span by
// span, and the law curve asks for the range of each law. The table at the end ties record types
// to makers, which first find the surface and make no curve without one.
Vec3 Lift(Vec2 uv) { return {uv.x, uv.y, 0}; }

UvPoint Flatten(const CurvePoint& at) {
  return {{at.point.x, at.point.y}, {at.d1.x, at.d1.y}, {at.d2.x, at.d2.y}};
}

// The box of the range's ends and of those `turns` that lie within it.
UvBox BoxThrough(const CC5Edge& edge, Interval range, std::initializer_list<double> turns = {}) {
  UvBox box = UvBox::Empty();
  for (const double t : {range.low, range.high}) box.Add(edge.EvaluateStored(t).point);
  // A turn outside the range must be skipped, since its point would widen the box beyond the part
  // asked for.
  for (const double t : turns)
    if (range.Contains(t)) box.Add(edge.EvaluateStored(t).point);
  return box;
}

// `reach(span, axis, local)` is what one coordinate covers over a part of one span.
template <class Reach>
UvBox BoxOfSpans(const CC5Edge& edge, Interval range, Reach reach) {
  // The pointer is not tested, so this serves only curves that have breakpoints.
  const Breakpoints& breaks = *edge.GetBreakpoints();
  UvBox box = BoxThrough(edge, range);
  const int last = breaks.FindSpan(range.high).span;
  for (int span = breaks.FindSpan(range.low).span; span <= last; ++span) {
    const Interval whole = breaks.GetSpan(span);
    // Span polynomials count from the start of their span, so the range is cut to the span and
    // then shifted. For a span from 2 to 5 and a range from 3 to 10, local runs from 1 to 3.
    const Interval local{whole.Clamp(range.low) - whole.low, whole.Clamp(range.high) - whole.low};
    for (const int axis : {0, 1}) {
      const Interval values = reach(span, axis, local);
      box[axis].Add(values.low);
      box[axis].Add(values.high);
    }
  }
  return box;
}

// Builds the conic's frame in the parameter plane and carries it into space with the plane's
// transform. Without a plane the conic has no canonical form and the answer is empty.
std::optional<CanonicalCurve> PlaceConic(const std::optional<Transform>& plane,
                                         CanonicalConic conic, Vec2 origin, Vec2 x, Vec2 y) {
  if (!plane) return {};
  // The third axis takes the sign of the cross product, so the frame stays right-handed when y
  // lies to the right of x: x = (1, 0) and y = (0, -1) give a third axis of (0, 0, -1).
  conic.frame = *plane * Transform{Lift(x), Lift(y), {0, 0, Cross(x, y)}, Lift(origin)};
  return conic;
}

// A quarter turn counterclockwise: (1, 0) becomes (0, 1).
Vec2 LeftOf(Vec2 direction) { return {-direction.y, direction.x}; }

}  // namespace

// The direction is not normalised, so t counts in multiples of its length.
UvPoint CC5EdgeLine::EvaluateStored(double t, int) const {
  return {GetData().origin + GetData().direction * t, GetData().direction};
}

// Both coordinates are linear in t, so the two ends already bound them.
UvBox CC5EdgeLine::GetStoredBox(Interval range) const { return BoxThrough(*this, range); }

// The origin goes through Point and the direction through Vector, because a direction must not
// pick up the plane's position.
std::optional<CanonicalCurve> CC5EdgeLine::GetCanonicalData(std::optional<Interval> range) const {
  const std::optional<Transform> plane = GetCanonicalPlane();
  if (!plane) return {};
  return MakeCanonicalLine(plane->Point(Lift(GetData().origin)),
                           plane->Vector(Lift(GetData().direction)), range.value_or(GetRange()));
}

std::optional<poly::CurveBlock> CC5EdgeLine::MakeStoredBlock(Interval range) const {
  return poly::C5GeomLineToBlock(Lift(GetData().origin), Lift(GetData().direction), range);
}

// The record's centre is converted for each surface direction, 0 for u and 1 for v. The support
// has been moved into the base by then, so the centre must be worked out through GetSupportSurface
// and not through the argument.
CC5EllipticEdge::CC5EllipticEdge(const EdgeEllipseRecord& data, CC5Part& part, int record,
                                 CC5Entity* owner, EdgeSupport support)
    : ByAngle(data, part, record, owner, std::move(support)),
      centre_{GetSupportSurface().SpanToGlobal(0, data.centreU),
              GetSupportSurface().SpanToGlobal(1, data.centreV)},
      xAxis_{std::cos(data.rotation), std::sin(data.rotation)} {}

// The point is centre + x cos t + y sin t, with x and y scaled by the radii. With radii 2 and 1,
// no rotation and t = pi/2, the point is centre + (0, 1), the first derivative (-2, 0) and the
// second (0, -1).
UvPoint CC5EllipticEdge::EvaluateStored(double t, int) const {
  const Vec2 x = xAxis_ * GetData().xRadius, y = LeftOf(xAxis_) * GetData().yRadius;
  const double cosine = std::cos(t), sine = std::sin(t);
  const Vec2 radius = x * cosine + y * sine;
  return {centre_ + radius, y * cosine - x * sine, -radius};
}

UvBox CC5EllipticEdge::GetStoredBox(Interval range) const {
  const Vec2 x = xAxis_ * GetData().xRadius, y = LeftOf(xAxis_) * GetData().yRadius;
  // A coordinate x cos t + y sin t turns at atan2(y, x) and every pi after it; this gives the
  // first such angle not below the range's start. With atan2 = 0 and a start of 4, the quotient
  // 1.27 rounds up to 2 and the turn is at 6.28.
  const auto firstTurn = [&](int axis) {
    const double angle = std::atan2(y[axis], x[axis]);
    return angle + kPi * std::ceil((range.low - angle) / kPi);
  };
  const double u = firstTurn(0), v = firstTurn(1);
  // Two turns per coordinate are enough for a range of any length, since later ones repeat the
  // same two extreme values.
  return BoxThrough(*this, range, {u, u + kPi, v, v + kPi});
}

std::optional<CanonicalCurve> CC5EllipticEdge::GetCanonicalData(
    std::optional<Interval> range) const {
  return PlaceConic(GetCanonicalPlane(),
                    {CanonicalConic::Kind::kEllipse,
                     {},
                     GetData().xRadius,
                     GetData().yRadius,
                     NormalizeAngles(range.value_or(GetRange()))},
                    centre_, xAxis_, LeftOf(xAxis_));
}

// The point is origin + axis t²/(2 focal) + direction t, so focal must not be zero. With focal 2
// and t = 4 it lies 4 along the axis and 4 along the direction.
UvPoint CC5EdgeParabola::EvaluateStored(double t, int) const {
  const EdgeParabolaRecord& conic = GetData();
  const Vec2 bend = conic.axis / conic.focal;
  return {conic.origin + bend * (t * t / 2) + conic.direction * t, bend * t + conic.direction,
          bend};
}

// Gives the stored parameter for t, with the sign of t kept; near zero the two agree. With focal 1
// and t² = 6, hypot gives 10, the root is that of 8, and t = 2.449 maps to 3.464.
double CC5EdgeParabola::MapParameter(double t) const {
  const double squared = std::pow(t / GetData().focal, 2);
  return t / 2 * std::sqrt((std::hypot(squared, 8) + squared) / 2);
}

// Exact inverse of MapParameter. For focal 1 and stored 3.464, hypot gives 4 and the factor is the
// root of 1/2, which leads back to 2.449. A change to one formula needs the matching change in the
// other.
double CC5EdgeParabola::UnmapParameter(double stored) const {
  return stored * std::sqrt(2 / std::hypot(stored / GetData().focal, 2));
}

Interval CC5EdgeParabola::GetRange() const {
  return {UnmapParameter(GetData().stored.low), UnmapParameter(GetData().stored.high)};
}

// Here and for the hyperbola, a coordinate that never turns gives a parameter in no range.
UvBox CC5EdgeParabola::GetStoredBox(Interval range) const {
  const EdgeParabolaRecord& conic = GetData();
  // The derivative axis t/focal + direction is zero here. For focal 2, axis component 0.8 and
  // direction component 0.6, the turn is at -1.5.
  const auto turn = [&](int axis) {
    return -conic.direction[axis] * conic.focal / conic.axis[axis];
  };
  return BoxThrough(*this, range, {turn(0), turn(1)});
}

std::optional<CanonicalCurve> CC5EdgeParabola::GetCanonicalData(
    std::optional<Interval> range) const {
  const EdgeParabolaRecord& conic = GetData();
  return PlaceConic(
      GetCanonicalPlane(),
      {CanonicalConic::Kind::kParabola, {}, conic.focal, 0, range.value_or(GetRange())},
      conic.origin, conic.axis, conic.direction);
}

// Follows the branch on the side of the axis: t = 0 gives origin + a axis. The second derivative
// equals the offset from the origin, because cosh and sinh return to themselves after two
// derivations.
UvPoint CC5EdgeHyperbola::EvaluateStored(double t, int) const {
  const Vec2 x = GetData().axis * GetData().a, y = GetData().direction * GetData().b;
  const Vec2 radius = x * std::cosh(t) + y * std::sinh(t);
  return {GetData().origin + radius, x * std::sinh(t) + y * std::cosh(t), radius};
}

Interval CC5EdgeHyperbola::GetRange() const {
  return {UnmapParameter(GetData().stored.low), UnmapParameter(GetData().stored.high)};
}

UvBox CC5EdgeHyperbola::GetStoredBox(Interval range) const {
  const EdgeHyperbolaRecord& conic = GetData();
  // Solves tanh t = -(direction b)/(axis a). Components of 0.6 for the axis and -0.8 for the
  // direction, with a = 2 and b = 1, give 0.667 and t = 0.805. A ratio beyond 1 in size means no
  // turn, and atanh then yields no number.
  const auto turn = [&](int axis) {
    return std::atanh(-conic.direction[axis] * conic.b / (conic.axis[axis] * conic.a));
  };
  return BoxThrough(*this, range, {turn(0), turn(1)});
}

std::optional<CanonicalCurve> CC5EdgeHyperbola::GetCanonicalData(
    std::optional<Interval> range) const {
  const EdgeHyperbolaRecord& conic = GetData();
  return PlaceConic(
      GetCanonicalPlane(),
      {CanonicalConic::Kind::kHyperbola, {}, conic.a, conic.b, range.value_or(GetRange())},
      conic.origin, conic.axis, conic.direction);
}

UvPoint CC5EdgeEquCurve::EvaluateStored(double t, int) const {
  const LawValue u = C5LawEval(GetData().u, t), v = C5LawEval(GetData().v, t);
  return {{u.value, v.value}, {u.d1, v.d1}, {u.d2, v.d2}};
}

// The two laws are bounded independently, so no end points or turns are evaluated here.
UvBox CC5EdgeEquCurve::GetStoredBox(Interval range) const {
  return {C5LawRange(GetData().u, range), C5LawRange(GetData().v, range)};
}

UvPoint CC5EdgePolynomialCurve::EvaluateStored(double t, int order) const {
  const Breakpoints& breaks = GetData().breaks;
  // Only the upper side is clamped, which holds the curve at its end past the last breakpoint; a t
  // below the first one goes to FindSpan unchanged.
  return Flatten(
      GetData().curve.Evaluate(breaks.FindSpan(std::min(t, breaks.values.back())), order));
}

UvBox CC5EdgePolynomialCurve::GetStoredBox(Interval range) const {
  return BoxOfSpans(*this, range, [this](int span, int axis, Interval local) {
    // Spans are numbered from 1, while the vector of polynomials starts at 0.
    return poly::C5PolyRange(poly::Component(GetData().curve.spans[span - 1], axis), local);
  });
}

std::optional<poly::CurveBlock> CC5EdgePolynomialCurve::MakeStoredBlock(Interval range) const {
  return MakeExactBlock(GetData(), range);
}

UvPoint CC5EdgeBSplineCurve::EvaluateStored(double t, int order) const {
  // Unlike the polynomial curve, t is clamped at both ends of the range.
  return Flatten(C5GeomBSplineCurveEvaluate(GetData(), GetRange().Clamp(t), order));
}

UvBox CC5EdgeBSplineCurve::GetStoredBox(Interval range) const {
  const nurbs::Curve& curve = GetData().curve;
  return BoxOfSpans(*this, range, [&](int span, int axis, Interval local) {
    poly::Polynomial<double> numerator, weight;
    for (const nurbs::HPoint& coefficient :
         poly::C5BSplineSpanPowerForm(curve, GetData().breaks.GetSpan(span).Middle())) {
      numerator.push_back(coefficient.Weighted()[axis]);
      weight.push_back(coefficient.w);
    }
    // A rational coordinate is a quotient of two polynomials, so its extremes depend on the weight
    // too; without weights the numerator alone is the coordinate.
    return curve.IsRational() ? poly::C5PolyRationalRange(numerator, weight, local)
                              : poly::C5PolyRange(numerator, local);
  });
}

std::optional<poly::CurveBlock> CC5EdgeBSplineCurve::MakeStoredBlock(Interval range) const {
  return MakeExactBlock(GetData(), range);
}

namespace kinds {
namespace {

using namespace record_type;

// Climbs from the owner to its loop and on to the face. If that chain breaks, or ends in something
// other than a face, the surface is made from the first link, and support.owned keeps it alive for
// the raw pointer beside it. The surface can be null either way.
EdgeSupport FindEdgeSupport(const Place& at) {
  EdgeSupport support;
  const CC5Entity* loop = at.owner != nullptr && at.owner->IsOwnedBy(entity_type::kLoop)
                              ? at.owner->GetOwnerGroup()
                              : nullptr;
  CC5Entity* face = loop != nullptr ? loop->GetOwnerGroup() : nullptr;
  if (face != nullptr && entity_type::IsFace(face->GetTypeCode())) {
    support.face = static_cast<CC5Face*>(face);
    support.surface = support.face->GetSurface();
  } else {
    support.owned = C5CreateSurfaceEntity(at.part, at.Link(0), nullptr);
    support.surface = support.owned.get();
  }
  return support;
}

// A curve in the parameters of the surface of its face, or else of its first link.
template <class Entity>
std::unique_ptr<CC5Curve> OnEdgeSupport(const Place& at) {
  EdgeSupport support = FindEdgeSupport(at);
  // The surface must be tested before Make, since constructors such as that of CC5EllipticEdge
  // already use it.
  return support.surface != nullptr ? at.Make<Entity>(std::move(support)) : nullptr;
}

// clang-format off
constexpr CurveKind kUvCurveKinds[] = {
    {kEdgeLine, OnEdgeSupport<CC5EdgeLine>, SegmentIn<kEdgeLine>},
    {kEdgeArc, OnEdgeSupport<CC5EdgeArc>, SegmentIn<kEdgeArc>},
    {kEdgeEllipse, OnEdgeSupport<CC5EdgeEllipse>, SegmentIn<kEdgeEllipse>},
    {kEdgeParabola, OnEdgeSupport<CC5EdgeParabola>, SegmentIn<kEdgeParabola>},
    {kEdgeHyperbola, OnEdgeSupport<CC5EdgeHyperbola>, SegmentIn<kEdgeHyperbola>},
    {kEdgeEquCurve, OnEdgeSupport<CC5EdgeEquCurve>, SegmentIn<kEdgeEquCurve>},
    {kEdgePolynomialCurve, OnEdgeSupport<CC5EdgePolynomialCurve>, SegmentIn<kEdgePolynomialCurve>},
    {kEdgeBSplineCurve, OnEdgeSupport<CC5EdgeBSplineCurve>, SegmentIn<kEdgeBSplineCurve>},
};
// clang-format on

}  // namespace

std::span<const CurveKind> UvCurveKinds() { return kUvCurveKinds; }

}  // namespace kinds

}  // namespace quilmora::v5
