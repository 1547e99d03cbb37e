// curve_tools.cpp: making curves and changing them.
#include "nurbs/api/bridge.h"
#include "nurbs/conics.h"
#include "nurbs/edit.h"
#include "nurbs/extend.h"
#include "nurbs/iges.h"
#include "nurbs/knot_removal.h"
#include "nurbs/product.h"
#include "nurbs/spline_measures.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// Equal angles give a full turn, and so does a sweep just above it.
Interval ArcAngles(double from, double to) {
  // The slack is in degrees, as it is compared before the conversion to radians.
  constexpr double kSlack = 0.1, kRadians = kPi / 180;
  Require(std::isfinite(to - from), ErrorCode::kData, "an angle is not finite");
  // `fmod` keeps the sign of the difference, so the sweep can be negative or zero here. From 350
  // to 10 it is -340 and becomes 20; from 30 to 30 it is 0 and becomes 360.
  double sweep = std::fmod(to - from, 360);
  if (sweep <= 0) sweep += 360;
  // From 0 to 360.05 the remainder is 0.05, which would leave a sliver in place of a full circle.
  // From 0 to 0.05 the difference is not above 360, so that short arc is kept.
  if (to - from > 360 && sweep < kSlack) sweep = 360;
  // Only the start is reduced to within a turn. The end is built from it, so it stays above the
  // start even past a full turn: 350 to 10 gives 350 to 370 degrees, in radians.
  const double start = std::fmod(from, 360) * kRadians;
  return {start, start + sweep * kRadians};
}

NurbsStatus Circle(const char* name, ArcForm form, NurbsPoint centre, NurbsPoint x, NurbsPoint y,
                   double radius, double from, double to, NurbsCurve* result, NurbsWorkspace* ws) {
  // The angles are converted inside the callback so that a bad one is caught and recorded under
  // `name`.
  return Build(name, result, ws, [&] {
    return CircularArc(ToVec(centre), ToVec(x), ToVec(y), radius, ArcAngles(from, to), form);
  });
}

Curve Refined(const Curve& curve, std::span<const double> knots) {
  Require(!knots.empty(), ErrorCode::kData, "there are no knots to insert");
  return Refine(curve, knots);
}

// The polygon of a function record holds one plain number per coefficient, not points. Knots and
// values are both copied, so the result does not depend on the record afterwards.
SplineFunction ToFunction(const NurbsCurve* function) {
  Require(!U_iscurn(function), ErrorCode::kData, "the function is undefined");
  const std::span<const double> values = Values(function->polygon);
  return {ToKnots(function->knots, function->degree), {values.begin(), values.end()}};
}

}  // namespace

NurbsStatus N_curpoi(NurbsPoint point, int n, short p, NurbsCurve* result, NurbsWorkspace* ws) {
  // `n` is the highest point index, so a cubic needs at least 3. The largest int is refused
  // because `n + 1` below would overflow.
  if (p < 0 || p > kMaxDegree || n < p || n == std::numeric_limits<int>::max())
    return Fail(ErrorCode::kData, "N_CURPOI");
  return Build("N_CURPOI", result, ws, [&] { return Curve::AtPoint(ToVec(point), p, n + 1); });
}

NurbsStatus N_conarc(NurbsPoint start, NurbsPoint startTangent, NurbsPoint end,
                     NurbsPoint endTangent, NurbsPoint through, NurbsCurve* result,
                     NurbsWorkspace* ws) {
  return Build("N_CONARC", result, ws, [&] {
    return ConicArc(
        {ToVec(start), ToVec(startTangent), ToVec(end), ToVec(endTangent), ToVec(through)});
  });
}

NurbsStatus N_concir(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius, double from,
                     double to, short degree, NurbsCurve* result, NurbsWorkspace* ws) {
  // Null stands for a degree without a routine, such as 3, and is recorded under N_CONCIR. Errors
  // of a supported degree carry the name of the routine chosen, such as N_CONCI4.
  const auto make = degree == 2   ? N_conci2
                    : degree == 4 ? N_conci4
                    : degree == 5 ? N_conci5
                                  : nullptr;
  return make != nullptr ? make(centre, x, y, radius, from, to, result, ws)
                         : Fail(ErrorCode::kOption, "N_CONCIR");
}

NurbsStatus N_conci2(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius, double from,
                     double to, NurbsCurve* result, NurbsWorkspace* ws) {
  return Circle("N_CONCI2", ArcForm::kQuadratic, centre, x, y, radius, from, to, result, ws);
}

NurbsStatus N_conci4(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius, double from,
                     double to, NurbsCurve* result, NurbsWorkspace* ws) {
  return Circle("N_CONCI4", ArcForm::kQuartic, centre, x, y, radius, from, to, result, ws);
}

NurbsStatus N_conci5(NurbsPoint centre, NurbsPoint x, NurbsPoint y, double radius, double from,
                     double to, NurbsCurve* result, NurbsWorkspace* ws) {
  return Circle("N_CONCI5", ArcForm::kQuintic, centre, x, y, radius, from, to, result, ws);
}

NurbsStatus N_igs126(int n, short p, const double* knots, const double* weights,
                     const NurbsPoint* points, const double* range, NurbsCurve* result,
                     NurbsWorkspace* ws) {
  return Guarded("N_IGS126", [&] {
    // The arrays come without lengths, so `n` and `p` must describe them truly. With `n` 3 and `p`
    // 3, knots 0..7 are read, along with four points and four weights.
    const Curve curve = CurveFromIges({p, UpTo(knots, n + p + 1), {range[0], range[1]}},
                                      ToVecs(UpTo(points, n)), UpTo(weights, n));
    // The result is marked flat only if z is exactly 0 at every point; one other value keeps z for
    // the whole curve.
    const bool flat =
        std::ranges::all_of(UpTo(points, n), [](const NurbsPoint& point) { return point.z == 0; });
    Store(curve, flat, result, "N_IGS126", ws);
  });
}

// Input and result are the same record, so `Edit` goes through `Replace`, and the curve stays as
// it was if the segment cannot be made.
NurbsStatus N_igsccp(NurbsCurve* curve, const double* range, NurbsWorkspace* ws) {
  return Edit("N_IGSCCP", curve, curve, ws, ws, [&](const Curve& shape) {
    return Segment(shape, {range[0], range[1]});
  });
}

NurbsStatus N_igscsk(NurbsCurve* curve, NurbsWorkspace* ws) {
  return Edit("N_IGSCSK", curve, curve, ws, ws,
              [](const Curve& shape) { return CloseJumps(Clamped(shape)); });
}

NurbsStatus N_gprcpn(NurbsCurve* const* pieces, int last, NurbsCurve* result, NurbsWorkspace* ws) {
  return Guarded("N_GPRCPN", [&] {
    std::vector<Curve> segments;
    for (const NurbsCurve* piece : UpTo(pieces, last)) {
      // Only the first and last knot of a piece are used. Its degree comes from the number of
      // points and not from its degree field: six points give a piece of degree 5.
      const Interval range{Values(piece->knots).front(), Values(piece->knots).back()};
      KnotVector knots = KnotVector::Bezier(piece->polygon->n, range);
      std::vector<NurbsControlPoint> points(knots.PointCount());
      const NurbsMatrix undefined{};
      // `Check` turns a failing status into an exception without recording anew, so the error set
      // by the called routine survives.
      Check(B_cpobez(piece->polygon->points, knots.Degree(), &undefined, range.low, range.high,
                     points.data(), ws));
      // The knots are moved away here, so their degree and point count must be read before this
      // line.
      segments.emplace_back(std::move(knots), ToHPoints(points), U_iscurr(piece) == 1);
    }
    // The pieces are joined first, and then the knots that the tolerance allows are removed. The
    // first piece decides whether the whole result is flat.
    const Curve joined = RemoveKnots(Join(segments), kPointTolerance);
    Store(joined, IsFlat(pieces[0]), result, "N_GPRCPN", ws);
  });
}

NurbsStatus N_gprsew(NurbsCurve* curve, double startWeight, double endWeight) {
  return Guarded("N_GPRSEW", [&] {
    const Curve shape = ToShape(curve);
    // Missing weights were read as 1, so a curve without weights passes.
    Require(WeightRange(shape.Points()).low > 0, ErrorCode::kWeight, "a weight is not positive");
    // The curve is overwritten in its own storage, which is possible because `shape` is a separate
    // copy. `ToShape` has already refused an undefined record, so no storage should be needed and
    // no workspace is given.
    Store(WithEndWeights(shape, startWeight, endWeight), IsFlat(curve), curve, "N_GPRSEW", nullptr);
  });
}

NurbsStatus N_toocki(const NurbsCurve* curve, double u, int times, NurbsCurve* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_TOOCKI", curve, result, inputWs, resultWs,
              [&](const Curve& shape) { return InsertKnot(shape, u, times); });
}

NurbsStatus N_toocrf(const NurbsCurve* curve, const NurbsPolygon* extra, NurbsCurve* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_TOOCRF", curve, result, inputWs, resultWs,
              [&](const Curve& shape) { return Refined(shape, Values(extra)); });
}

NurbsStatus N_toocfr(const NurbsCurve* function, const NurbsPolygon* extra, NurbsCurve* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Guarded("N_TOOCFR", [&] {
    const SplineFunction given = ToFunction(function);
    // Each value travels as the weight of a point at the origin, so 5 becomes {0, 0, 0, 5}. Curve
    // refinement then serves for functions too, and `Weights` takes the values back out.
    std::vector<HPoint> asWeights;
    for (const double value : given.values) asWeights.push_back({0, 0, 0, value});
    const Curve refined = Refined({given.knots, asWeights, true}, Values(extra));
    const bool inPlace = result == function;
    // In place, an empty target makes `U_cfnchk` provide new storage while the old is still
    // intact. Otherwise the target is a copy of the result record, which is assigned back only at
    // the end.
    NurbsCurve target = inPlace ? NurbsCurve{} : *result;
    Check(U_cfnchk(&target, refined.PointCount() - 1, refined.Degree(), refined.Knots().Size() - 1,
                   "N_TOOCFR", inPlace ? inputWs : resultWs));
    Write(Weights(refined.Points()), target.polygon);
    Write(refined.Knots().Values(), target.knots);
    // The old storage is released only after the new is filled, through the same workspace that
    // supplied the new one.
    if (inPlace) U_kilcfn(function, inputWs);
    *result = target;
  });
}

NurbsStatus N_toocrp(const NurbsCurve* curve, const double* extra, int last,
                     NurbsControlPoint* points) {
  return Guarded("N_TOOCRP", [&] {
    const Curve shape = ToShape(curve);
    // `last` is tested first, so an empty array is never read. Checking the first and last knot
    // covers those between as long as `extra` ascends. Knots on the domain's ends are refused.
    Require(last >= 0 && extra[0] > shape.Domain().low && extra[last] < shape.Domain().high,
            ErrorCode::kData, "knot is not inside the domain");
    // Only points are handed back, and `points` needs room for `last + 1` more than the curve has:
    // seven points and two extra knots give nine.
    MarkedPoints{Refine(shape, UpTo(extra, last)).Points(), shape.IsRational(), IsFlat(curve)}
        .Write(points);
  });
}

NurbsStatus N_toocrm(const NurbsCurve* curve, double u, int times, double tolerance, int* removed,
                     NurbsCurve* result, NurbsWorkspace* ws) {
  return Guarded("N_TOOCRM", [&] {
    // `shape` is a copy, so the count below is still right when `result` is the curve itself.
    const Curve shape = ToShape(curve), lean = RemoveKnot(shape, u, times, tolerance);
    // `Store` is enough even in place, because removal never needs more room than the curve
    // already has. `removed` is set afterwards and stays unchanged on failure; it can be less than
    // `times`.
    Store(lean, IsFlat(curve), result, "N_TOOCRM", ws);
    *removed = shape.PointCount() - lean.PointCount();
  });
}

NurbsStatus N_toocra(const NurbsCurve* curve, double tolerance, NurbsCurve* result,
                     NurbsWorkspace* ws) {
  return Edit("N_TOOCRA", curve, result, ws, ws,
              [&](const Curve& shape) { return RemoveKnots(shape, tolerance); });
}

NurbsStatus N_toocrd(const NurbsCurve* curve, double tolerance, short ends, int count,
                     NurbsCurve* result, NurbsWorkspace* ws) {
  return Edit("N_TOOCRD", curve, result, ws, ws, [&](const Curve& shape) {
    RemovalRule rule;
    // The limit keeps both indices inside the knot vector. For a cubic with seven points, the
    // interior knots are 4, 5 and 6: a count of 2 keeps 4 and 5 from the start, or 6 and 5 from
    // the end. At the limit of 4 the indices reach 7 and 3, the ends of the domain.
    for (int k = 1; k <= std::min(count, shape.PointCount() - shape.Degree()); ++k) {
      if (ends == NURBS_START || ends == NURBS_BOTH_ENDS)
        rule.keep.push_back(shape.Knots()[shape.Degree() + k]);
      if (ends == NURBS_END || ends == NURBS_BOTH_ENDS)
        rule.keep.push_back(shape.Knots()[shape.PointCount() - k]);
    }
    return RemoveKnots(shape, tolerance, rule);
  });
}

NurbsStatus N_toocrb(const NurbsCurve* curve, int r, int, double* bound) {
  // The bound is assigned last, so a failure leaves the caller's value alone.
  return Guarded("N_TOOCRB", [&] { *bound = RemovalMisfits(Lines(ToShape(curve)), r)[0]; });
}

NurbsStatus N_toocde(const NurbsCurve* curve, int amount, NurbsCurve* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_TOOCDE", curve, result, inputWs, resultWs, [&](const Curve& shape) {
    const Curve raised = ElevateDegree(shape, amount);
    // Elevation runs first, so its errors are recorded ahead of a complaint about unclamped knots.
    // The input knots are still intact here even in place, as `Edit` writes only after this
    // callback returns.
    Check(E_kntdef(curve->knots, curve->degree, "N_TOOCDE"));
    return raised;
  });
}

NurbsStatus N_toocsg(const NurbsCurve* curve, double a, double b, NurbsCurve* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_TOOCSG", curve, result, inputWs, resultWs, [&](const Curve& shape) {
    return Segment(shape, {a, b});
  });
}

NurbsStatus N_toocdc(const NurbsCurve* curve, NurbsCurve*** segments, int* last,
                     NurbsWorkspace* ws) {
  return Guarded("N_TOOCDC", [&] {
    const std::vector<Curve> pieces = BezierSegments(ToShape(curve));
    // A piece of degree p has p + 1 points and 2p + 2 knots, so the highest indices are p and 2p +
    // 1: 3 and 7 for a cubic. The records are allocated at exactly that size, and the loop then
    // fills them.
    const short p = curve->degree;
    *last = static_cast<int>(pieces.size()) - 1;
    *segments = Need(S_getcu2(p, p, 2 * p + 1, *last, ws));
    for (int i = 0; i <= *last; ++i)
      Store(pieces[i], IsFlat(curve), (*segments)[i], "N_TOOCDC", ws);
  });
}

NurbsStatus N_toocco(NurbsCurve** curves, int last, NurbsWorkspace* ws) {
  return Guarded("N_TOOCCO", [&] {
    std::vector<Curve> shapes;
    for (const NurbsCurve* curve : UpTo(curves, last)) shapes.push_back(ToShape(curve));
    // All curves are converted before the first record changes, so an error up to here leaves
    // every one as it was.
    shapes = MakeCompatible(shapes);
    // One curve for which `U_iscur3` holds makes them all carry z. This must be settled before the
    // loop, which replaces the records it looks at.
    const bool flat = std::ranges::none_of(UpTo(curves, last), U_iscur3);
    for (int i = 0; i <= last; ++i) Replace(shapes[i], flat, curves[i], ws);
  });
}

NurbsStatus N_curxcd(const NurbsCurve* curve, double length, short mode, short side, short kind,
                     NurbsCurve* result, NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_CURXCD", curve, result, inputWs, resultWs, [&](const Curve& shape) {
    constexpr std::array kKinds{Extension::kStraight, Extension::kMirrored, Extension::kContinued};
    // This must come before the table lookup, where kinds 2, 3 and 4 become indices 0, 1 and 2.
    Require(kind >= 2 && kind <= 4, ErrorCode::kOption, "unknown kind of extension");
    Require(kind != 3 || length != 0, ErrorCode::kSingular, "there is nothing to mirror");
    // In mode 2 the length is a fraction of the curve's own: 0.5 on a curve of length 10 extends
    // it by 5. Other modes take it as a distance. A side other than NURBS_START means the end.
    return Extend(shape, side == NURBS_START ? End::kStart : End::kEnd,
                  mode == 2 ? length * ArcLength(shape) : length, kKinds[kind - 2]);
  });
}

NurbsStatus N_sympf4(NurbsCurve* function, NurbsCurve* curve, NurbsCurve* result,
                     NurbsWorkspace* ws) {
  return Edit("N_SYMPF4", curve, result, ws, ws, [&](const Curve& shape) {
    const KnotVector knots = ToFunction(function).knots;
    // The degrees add up in a product, so a function of degree 2 times a cubic needs degree 5.
    Require(knots.Degree() + shape.Degree() <= kMaxDegree, ErrorCode::kDegree,
            "degree is out of range");
    const bool hasConstant = knots.Degree() == 0 || shape.Degree() == 0;
    // Each factor has at least one span, so a sum of 2 means exactly one in both. A constant
    // function with three spans is refused, as is one span against two.
    Require(!hasConstant || knots.SpanCount() + shape.Knots().SpanCount() == 2, ErrorCode::kData,
            "degree 0 needs single pieces");
    Require(knots.IsContinuous() && shape.Knots().IsContinuous(), ErrorCode::kKnots,
            "a factor has a jump");
    // This rewrites the knots of one of the input records, so it comes after the checks: a refused
    // pair keeps its ranges.
    ShareRange(function->knots, function->degree, curve->knots, curve->degree);
    // Both records are read again because `shape` was taken before the ranges were matched and may
    // have the old knots.
    const Curve product = Multiply(ToFunction(function), ToShape(curve));
    // The curve alone decides whether the product is rational; without weights there, the result
    // gets the marker in their place.
    return Curve(product.Knots(), product.Points(), shape.IsRational());
  });
}
