// edit.cpp: the curve and surface forms of the algorithms on Lines, and their combinations.
#include "nurbs/edit.h"

#include <algorithm>

#include "nurbs/knot_merge.h"
#include "nurbs/lines.h"

namespace quilmora::nurbs {
namespace {

// Provides the curve and surface edits by turning either into Lines, applying one algorithm and
// converting back. Small factories such as Cutting and Refining return that algorithm as a
// callable, so a curve and either direction of a surface can share it. The combined operations,
// such as Join, MakeCompatible and RuledSurface, first bring their curves to a common degree and
// clamped knots, then work directly on knots and homogeneous points. Inputs are left unchanged.
std::vector<double> Copies(const KnotVector& knots, double t, int times) {
  Require(t > knots.Domain().low && t < knots.Domain().high, ErrorCode::kParameter,
          "knot is not inside the domain");
  // At degree 3, a knot already present twice can be inserted once more. Zero times is allowed and
  // adds nothing.
  Require(times >= 0 && times <= knots.Degree() - knots.Multiplicity(t), ErrorCode::kParameter,
          "knot multiplicity would exceed the degree");
  return std::vector(times, t);
}

void CheckInside(const KnotVector& knots, double t) {
  Require(t >= knots.Domain().low && t <= knots.Domain().high, ErrorCode::kParameter,
          "parameter is outside the domain", "N_KNTFSP");
}

auto Cutting(Interval range) {
  // Checked when the cutter is made, so Segment refuses an empty u or v range before it cuts
  // anything. The test against the domain has to wait for the lines.
  Require(range.low < range.high, ErrorCode::kData, "the interval is empty");
  return [range](const Lines& lines) {
    CheckInside(lines.knots, range.low);
    CheckInside(lines.knots, range.high);
    return Clipped(lines, range);
  };
}

auto Refining(std::span<const double> knots) {
  // Captures the span, not the knots behind it, so the callable must run while the caller's list
  // is alive. Refine uses it at once.
  return [knots](const Lines& lines) { return OverKnots(lines, lines.knots.With(knots)); };
}

std::vector<Lines> BezierPieces(const Lines& lines) {
  const std::vector<double> breaks = lines.knots.Breaks();
  std::vector<Lines> pieces;
  for (std::size_t i = 1; i < breaks.size(); ++i) {
    const Interval span{breaks[i - 1], breaks[i]};
    pieces.push_back(OverKnots(lines, KnotVector::Bezier(lines.knots.Degree(), span)));
  }
  return pieces;
}

int HighestDegree(std::span<const Curve> curves) {
  // Also covers the calls of front() in MakeCompatible and Join, which both come here first.
  Require(!curves.empty(), ErrorCode::kData, "there are no curves");
  return std::ranges::max_element(curves, {}, &Curve::Degree)->Degree();
}

}  // namespace

Curve InsertKnot(const Curve& curve, double t, int times) {
  return Refine(curve, Copies(curve.Knots(), t, times));
}

Surface InsertKnot(const Surface& surface, Direction direction, double t, int times) {
  return Refine(surface, direction, Copies(surface.Knots(direction), t, times));
}

Curve Refine(const Curve& curve, std::span<const double> knots) {
  return Along(curve, Refining(knots));
}

Surface Refine(const Surface& surface, Direction direction, std::span<const double> knots) {
  return Along(surface, direction, Refining(knots));
}

Curve Segment(const Curve& curve, Interval range) { return Along(curve, Cutting(range)); }

Surface Segment(const Surface& surface, Interval u, Interval v) {
  // Cutting one direction leaves the other's knots alone, so the order of the two cuts is free.
  const auto cutU = Cutting(u), cutV = Cutting(v);
  return Along(Along(surface, Direction::kU, cutU), Direction::kV, cutV);
}

Curve Clamped(const Curve& curve) {
  return curve.Knots().IsClamped() ? curve : Segment(curve, curve.Domain());
}

Surface Clamped(const Surface& surface) {
  // If one direction is unclamped, both are cut to their full domain.
  if (surface.KnotsU().IsClamped() && surface.KnotsV().IsClamped()) return surface;
  return Segment(surface, surface.DomainU(), surface.DomainV());
}

Curve Reversed(const Curve& curve) { return Reversed(Lines(curve)).ToCurve(); }

Surface Reversed(const Surface& surface, Direction direction) {
  return Along(surface, direction, [](const Lines& lines) { return Reversed(lines); });
}

Curve ElevateDegree(const Curve& curve, int amount) {
  return ElevateDegree(Lines(curve), amount).ToCurve();
}

Surface ElevateDegree(const Surface& surface, Direction direction, int amount) {
  return Along(surface, direction,
               [amount](const Lines& lines) { return ElevateDegree(lines, amount); });
}

Curve CloseJumps(const Curve& curve) { return CloseJumps(Lines(curve)).ToCurve(); }

Surface CloseJumps(const Surface& surface) {
  const auto close = [](const Lines& lines) { return CloseJumps(lines); };
  return Along(Along(surface, Direction::kU, close), Direction::kV, close);
}

std::vector<Curve> BezierSegments(const Curve& curve) {
  std::vector<Curve> segments;
  for (Lines& piece : BezierPieces(Lines(curve))) segments.push_back(std::move(piece).ToCurve());
  return segments;
}

std::vector<std::vector<Surface>> BezierPatches(const Surface& surface) {
  std::vector<std::vector<Surface>> patches;
  for (Lines& piece : BezierPieces(Lines(surface, Direction::kU))) {
    // The strip already has its u interval and still the full v knots, so the inner loop splits it
    // in v only. The outer index is therefore u.
    const Surface strip = std::move(piece).ToSurface(Direction::kU, surface.KnotsV());
    patches.emplace_back();
    for (Lines& patch : BezierPieces(Lines(strip, Direction::kV))) {
      patches.back().push_back(std::move(patch).ToSurface(Direction::kV, strip.KnotsU()));
    }
  }
  return patches;
}

Curve IsoCurve(const Surface& surface, Direction along, double at) {
  CheckInside(surface.Knots(Other(along)), at);
  // The lines run across `along`, so a section through them at `at` yields one homogeneous point
  // per line, and these are the control points of the curve.
  return {surface.Knots(along), Section(Lines(surface, Other(along)), at), surface.IsRational()};
}

bool IsClosed(const Surface& surface, Direction direction, double tolerance) {
  const Lines lines(surface, direction);
  const auto [low, high] = lines.knots.Domain();
  return std::ranges::equal(Section(lines, low), Section(lines, high),
                            [tolerance](const HPoint& a, const HPoint& b) {
                              // Compares Euclidean points, so boundaries that differ only in their
                              // weights still count as closed.
                              return Distance(a.Euclidean(), b.Euclidean()) <= tolerance;
                            });
}

std::vector<Curve> MakeCompatible(std::span<const Curve> curves) {
  const int degree = HighestDegree(curves);
  const bool rational = std::ranges::any_of(curves, &Curve::IsRational);
  const Interval first = curves.front().Domain();
  const bool sameDomain = std::ranges::all_of(
      curves, [first](const Curve& curve) { return IsSameInterval(curve.Domain(), first); });

  std::vector<Curve> result;
  std::vector<std::vector<double>> knots;
  for (const Curve& curve : curves) {
    // Clamping and raising the degree come before the knots are collected, because both can change
    // them. Mapping all curves to one domain makes the lists comparable.
    result.push_back(ElevateDegree(Clamped(curve), degree - curve.Degree())
                         .MappedTo(sameDomain ? first : Interval{0, 1}));
    knots.push_back(result.back().Knots().Values());
  }
  const KnotVector common(degree, MergeKnots(knots, kKnotMergeTolerance));
  for (std::size_t i = 0; i < result.size(); ++i) {
    // A curve without weights has w = 1 throughout, so marking it rational here does not alter its
    // shape.
    const Curve snapped({degree, std::move(knots[i])}, result[i].Points(), rational);
    result[i] = OverKnots(Lines(snapped), common).ToCurve();
  }
  return result;
}

Curve Join(std::span<const Curve> pieces) {
  // Pieces of degree 0 are raised to 1, since neighbours are to share an end point.
  const int degree = std::max(1, HighestDegree(pieces));
  const bool rational = std::ranges::any_of(pieces, &Curve::IsRational);
  std::vector<double> knots{pieces.front().Domain().low};
  std::vector<HPoint> points;
  double start = knots.front();
  for (const Curve& given : pieces) {
    const Curve piece = ElevateDegree(Clamped(given), degree - given.Degree());
    const auto [low, high] = piece.Domain();
    // Takes `high` itself when the piece already starts in the right place, as start + (high -
    // low) could round differently.
    const double end = low == start ? high : start + (high - low);
    const KnotVector placed = piece.Knots().MappedTo({start, end});
    // Leaves out the first knot and the last p + 1, so a joint gets multiplicity p. Two cubic
    // Bézier pieces give 1 + 3 + 3 + 4 = 11 knots, which fits their 4 + 3 = 7 points.
    knots.insert(knots.end(), placed.Values().begin() + 1, placed.Values().end() - degree - 1);
    start = end;

    // Scaling all weights of a piece alike changes nothing, and lets the two share a point.
    const HPoint& head = piece.Points().front();
    // Lets the first piece go through the same steps: its scale is 1, and it is blended with
    // itself.
    if (points.empty()) points.push_back(head);
    // If the curve so far ends with weight 2 and the piece starts with 0.5, the scale is 4. With
    // equal weights, the blend at 0.5 is the true midpoint.
    const double scale = points.back().w / head.w;
    points.back() = Blend(points.back(), scale * head, 0.5);
    for (int i = 1; i < piece.PointCount(); ++i) points.push_back(scale * piece.Points()[i]);
  }
  knots.insert(knots.end(), degree + 1, start);
  return {{degree, std::move(knots)}, std::move(points), rational};
}

Curve WithEndWeights(const Curve& curve, double start, double end) {
  const Curve unit = Clamped(curve).MappedTo({0, 1});
  const int p = unit.Degree();
  // The end point is later divided by alpha p times, which must turn its weight into `start`. For
  // p = 2, weight 1 and start 4, alpha is 0.5, and 1 / 0.25 = 4.
  const double alpha = std::pow(unit.Points().front().w / start, 1.0 / p);
  const double beta = std::pow(unit.Points().back().w / end, 1.0 / p);
  // An end weight of zero makes the product infinite or NaN and fails here. A positive product
  // means alpha and beta have the same sign, so the interpolated divisors below cannot reach zero.
  Require(std::isfinite(alpha * beta) && alpha * beta >= kParameterTolerance, ErrorCode::kData,
          "the end weights cannot be reached");

  std::vector<double> knots = unit.Knots().Values();
  std::vector<HPoint> points = unit.Points();
  for (int i = 0; i < unit.PointCount(); ++i) {
    // Needs the old knots, so the knots may be changed only after this loop.
    for (int k = 1; k <= p; ++k) points[i] = points[i] / std::lerp(alpha, beta, knots[i + k]);
  }
  // Sets the end weights exactly, free of the rounding in the roots and divisions, and keeps the
  // end points in place.
  points.front() = HPoint::From(unit.Point(0), start);
  points.back() = HPoint::From(unit.Point(unit.PointCount() - 1), end);
  // Maps 0 to 0 and 1 to 1 and shifts what lies between. With alpha = 0.5 and beta = 1, the knot
  // 0.5 moves to 0.5 / 0.75, about 0.667.
  for (double& knot : knots) knot = beta * knot / std::lerp(alpha, beta, knot);
  return Curve({p, std::move(knots)}, std::move(points), true).MappedTo(curve.Domain());
}

Surface RuledSurface(const Curve& from, const Curve& to, Direction along) {
  // Gives both curves the same number of points, so that each ruling joins a pair with equal
  // index.
  const std::vector<Curve> curves = MakeCompatible(std::array{from, to});
  Lines rulings(KnotVector::Bezier(1), curves[0].PointCount(), curves[0].IsRational());
  for (const int i : {0, 1}) std::ranges::copy(curves[i].Points(), rulings.Row(i).begin());
  // The rulings form the direction across `along`, while the common knots of the curves serve
  // `along` itself.
  return std::move(rulings).ToSurface(Other(along), curves[0].Knots());
}

}  // namespace quilmora::nurbs
