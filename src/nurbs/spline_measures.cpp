// spline_measures.cpp: adaptive quadrature for lengths, and sampling for the rest.
#include "nurbs/spline_measures.h"

#include "nurbs/linear_geometry.h"

namespace quilmora::nurbs {
namespace {

// A parameter and the side it is approached from, since at a knot the derivatives may differ
// between the two spans.
struct Sample {
  double t;
  Side side;
};

// Each span cut into `steps`; a knot is sampled from the span that ends there.
std::vector<Sample> SpanSamples(const KnotVector& knots, int steps) {
  const std::vector<double> breaks = knots.Breaks();
  // No span ends at the start of the domain, so this one sample looks forward. Two spans in three
  // steps give 1 + 2 * 3 = 7 samples.
  std::vector<Sample> samples{{breaks.front(), Side::kAfter}};
  for (std::size_t i = 1; i < breaks.size(); ++i) {
    for (int k = 1; k <= steps; ++k) {
      samples.push_back(
          {std::lerp(breaks[i - 1], breaks[i], static_cast<double>(k) / steps), Side::kBefore});
    }
  }
  return samples;
}

double Speed(const Curve& curve, double t) { return Length(curve.Derivatives<1>(t)[1]); }

// Integrates the speed over the range. The weights of the four pairs add up to 1 per side, so a
// constant speed of 3 over a range of length 2 gives 6. The rule expects a smooth integrand, which
// is why callers keep knots out of the interior.
double GaussLength(const Curve& curve, Interval range) {
  // Eight-point Gauss-Legendre: the positive nodes and their weights.
  constexpr std::array<std::pair<double, double>, 4> kRule{{
      {0.1834346424956498, 0.3626837833783620},
      {0.5255324099163290, 0.3137066458778873},
      {0.7966664774136267, 0.2223810344533745},
      {0.9602898564975363, 0.1012285362903763},
  }};
  const double half = range.Length() / 2, middle = range.Middle();
  double sum = 0;
  for (const auto& [node, weight] : kRule) {
    sum += weight * (Speed(curve, middle - half * node) + Speed(curve, middle + half * node));
  }
  return sum * half;
}

// Compares the estimate for the range with the sum over its halves and refines where they
// disagree. Each half's own sum is passed down as its estimate, so no interval is integrated
// twice.
double AdaptiveLength(const Curve& curve, Interval range, double estimate, double tolerance,
                      int depth) {
  const Interval first{range.low, range.Middle()}, second{range.Middle(), range.high};
  const double a = GaussLength(curve, first), b = GaussLength(curve, second);
  // Written as a negation so that a NaN ends the recursion instead of running it to full depth.
  // The finer sum is returned, not the estimate.
  if (depth == 0 || !(std::abs(a + b - estimate) > tolerance)) return a + b;
  return AdaptiveLength(curve, first, a, tolerance, depth - 1) +
         AdaptiveLength(curve, second, b, tolerance, depth - 1);
}

double SpanLength(const Curve& curve, Interval range) {
  constexpr int kMaxDepth = 16;
  const double estimate = GaussLength(curve, range);
  // The second term is the rounding in the derivatives of a curve far from the origin.
  const double tolerance = 1e-13 * (estimate + Length(curve.Evaluate(range.Middle())));
  return AdaptiveLength(curve, range, estimate, tolerance, kMaxDepth);
}

}  // namespace

double ArcLength(const Curve& curve, Interval range) {
  Require(range.low <= range.high && std::isfinite(range.Length()), ErrorCode::kData,
          "the interval is empty");
  const KnotVector& knots = curve.Knots();
  double length = 0, from = range.low;
  // Cuts the range at the knots, where the speed need not be smooth. With knots at 0, 1, 2 and 3,
  // the range 0.5 to 2.5 is measured as 0.5 to 1, 1 to 2 and 2 to 2.5.
  for (int i = knots.FindSpan(range.low) + 1; i < curve.PointCount() && knots[i] < range.high;
       ++i) {
    // Passes over repeated knots, which would give pieces of no length.
    if (knots[i] <= from) continue;
    length += SpanLength(curve, {from, knots[i]});
    from = knots[i];
  }
  return length + SpanLength(curve, {from, range.high});
}

double ParameterAtLength(const Curve& curve, Interval range, double length) {
  const double whole = ArcLength(curve, range);
  // Also catches a NaN length. Together with the next test it leaves a length strictly inside the
  // curve, so `whole` is positive in the division below.
  if (!(length > 0)) return range.low;
  if (length >= whole) return range.high;
  Interval bracket = range;
  // The first guess treats the speed as constant; Newton steps then correct it, with the speed as
  // derivative of the length.
  double t = range.At(length / whole);
  for (int step = 0; step < kIterationLimit; ++step) {
    const double excess = ArcLength(curve, {range.low, t}) - length;
    if (std::abs(excess) <= 1e-11 * length) break;
    (excess > 0 ? bracket.high : bracket.low) = t;
    t -= excess / Speed(curve, t);
    // Falls back to bisection when the step leaves the bracket. Where the curve stands still the
    // division gives an infinity or NaN, which fails this test too.
    if (!(t > bracket.low && t < bracket.high)) t = bracket.Middle();
  }
  return t;
}

std::vector<double> EqualChordParameters(const Curve& curve, Interval range, int count,
                                         double relativeTolerance) {
  Require(count >= 2, ErrorCode::kData, "too few chords");
  std::vector<double> ts, along(count + 1);
  for (int k = 0; k <= count; ++k) ts.push_back(range.At(static_cast<double>(k) / count));
  for (int round = 1; round < kIterationLimit; ++round) {
    Interval chords = Interval::Empty();
    for (int k = 1; k <= count; ++k) {
      const double chord = Distance(curve.Evaluate(ts[k - 1]), curve.Evaluate(ts[k]));
      chords.Add(chord);
      along[k] = along[k - 1] + chord;
    }
    const double mean = along.back() / count;
    Require(CanDivide(1, mean), ErrorCode::kSingular, "the curve has no length");
    if (std::max(chords.high - mean, mean - chords.low) <= relativeTolerance * mean) break;
    const std::vector<double> old = ts;
    // Treats the chord sum as linear between the old parameters and reads off where each multiple
    // of the mean falls. Chords of 3 and 1 have mean 2, so the middle parameter moves to 2/3 of
    // the way through the first chord. The end parameters stay fixed.
    for (int k = 1, l = 1; k < count; ++k) {
      while (along[l] < k * mean) ++l;
      ts[k] = std::lerp(old[l - 1], old[l], (k * mean - along[l - 1]) / (along[l] - along[l - 1]));
    }
  }
  return ts;
}

// The speed cancels: on a circle of radius 2 run through at speed 6, the second derivative is 18,
// and 6 * 18 / 216 gives 0.5.
double Curvature(const Curve& curve, double t, Side side) {
  const auto [point, first, second] = curve.Derivatives<2>(t, side);
  const double bend = Length(Cross(first, second)), cube = std::pow(Length(first), 3);
  Require(CanDivide(bend, cube), ErrorCode::kSingular, "the curve has no tangent");
  return bend / cube;
}

FrenetFrame FrenetFrameAt(const Curve& curve, double t, Side side) {
  Require(curve.Degree() >= 2, ErrorCode::kDegree, "a polyline has no Frenet frame", "N_CURFRE");
  const auto [point, first, second] = curve.Derivatives<2>(t, side);
  // The binormal comes from the first two derivatives, which need not be perpendicular; crossing
  // it with the tangent then gives a normal that is.
  const Vec3 tangent = UnitVector(first), binormal = UnitVector(Cross(first, second), "G_VECNIP");
  return {point, tangent, Cross(binormal, tangent), binormal};
}

bool IsStraight(const Curve& curve, double tolerance) {
  const Vec3 start = curve.StartPoint(), end = curve.EndPoint();
  // A closed curve has no chord to compare with, so it is never straight.
  if (Distance(start, end) <= kParameterTolerance) return false;
  return curve.PointCount() <= 2 ||
         std::ranges::all_of(SpanSamples(curve.Knots(), 2 * curve.Degree()), [&](Sample at) {
           return DistanceToSegment(curve.Evaluate(at.t, at.side), start, end) <= tolerance;
         });
}

// Each sample yields a radius, a normal and a centre from its derivatives alone. Their averages
// make the candidate arc, against which the samples are then tested.
std::optional<Arc> AsArc(const Curve& curve, double tolerance) {
  std::vector<std::pair<Vec3, double>> pointsAndRadii;
  Arc arc;
  for (const Sample at : SpanSamples(curve.Knots(), 2 * curve.Degree())) {
    const auto [point, first, second] = curve.Derivatives<2>(at.t, at.side);
    const Vec3 binormal = Cross(first, second);
    // A straight stretch divides by zero and a standstill gives 0 / 0; neither is finite, so both
    // end the search.
    const double radius = std::pow(Length(first), 3) / Length(binormal);
    if (!std::isfinite(radius)) return std::nullopt;
    pointsAndRadii.emplace_back(point, radius);
    arc.radius += radius;
    arc.normal += Normalized(binormal);
    arc.centre += point + radius * Normalized(Cross(binormal, first));
  }
  const double count = static_cast<double>(pointsAndRadii.size());
  arc.radius /= count;
  arc.centre /= count;
  arc.normal = Normalized(arc.normal);
  for (const auto& [point, radius] : pointsAndRadii) {
    const Vec3 spoke = point - arc.centre;
    // The last test tells an arc from a chain of arcs of one radius.
    if (std::abs(radius - arc.radius) > tolerance || std::abs(Dot(spoke, arc.normal)) > tolerance ||
        std::abs(Length(spoke) - arc.radius) > tolerance) {
      return std::nullopt;
    }
  }
  arc.x = Normalized(curve.StartPoint() - arc.centre);
  arc.y = Cross(arc.normal, arc.x);
  const Vec3 last = curve.EndPoint() - arc.centre;
  const double angle = std::atan2(Dot(last, arc.y), Dot(last, arc.x));
  // atan2 gives at most half a turn either way, so -pi/2 becomes 3 pi/2. A closed curve would come
  // out near zero or a full turn depending on rounding, so it is decided separately.
  arc.sweep = curve.IsClosed(tolerance) ? kTwoPi : angle < 0 ? angle + kTwoPi : angle;
  return arc;
}

double LargestSecondDerivative(const Curve& curve) {
  double largest = 0;
  for (const Sample at : SpanSamples(curve.Knots(), curve.Degree())) {
    largest = std::max(largest, Length(curve.Derivatives<2>(at.t, at.side)[2]));
  }
  return largest;
}

SecondDerivatives LargestSecondDerivatives(const Surface& surface) {
  const std::vector<Sample> vs = SpanSamples(surface.KnotsV(), surface.DegreeV());
  SecondDerivatives largest;
  for (const Sample u : SpanSamples(surface.KnotsU(), surface.DegreeU())) {
    for (const Sample v : vs) {
      const SurfacePoint at = surface.Derivatives(u.t, v.t, 2, {u.side, v.side});
      largest = {std::max(largest.uu, Length(at.duu)), std::max(largest.uv, Length(at.duv)),
                 std::max(largest.vv, Length(at.dvv))};
    }
  }
  return largest;
}

std::vector<double> PolygonLengths(const Surface& surface, Direction along) {
  // Only rows along v are contiguous in the point array, so the other direction is measured on the
  // transposed surface.
  if (along == Direction::kU) return PolygonLengths(surface.Transposed(), Direction::kV);
  const std::vector<Vec3> points = Euclidean(surface.Points());
  std::vector<double> lengths;
  for (std::size_t first = 0; first < points.size(); first += surface.CountV()) {
    lengths.push_back(PolylineLength(std::span(points).subspan(first, surface.CountV())));
  }
  return lengths;
}

}  // namespace quilmora::nurbs
