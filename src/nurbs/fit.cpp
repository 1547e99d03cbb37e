// fit.cpp: each segment takes the longest run it can follow. Its ends and end tangents are fixed,
// so only the lengths of its two legs are free: every inner point proposes a pair, the mean is
// taken, and the result is checked against every point.
#include "nurbs/fit.h"

#include "nurbs/interpolate.h"
#include "nurbs/linear_geometry.h"
#include "nurbs/project.h"

namespace quilmora::nurbs {
namespace {

// The leg lengths with which the segment would pass one point, and the parameter there.
struct Proposal {
  double start, end, t;
};

struct Ends {
  Vec3 from, to, startTangent, endTangent;

  CubicSegment WithLegs(double start, double end) const {
    return {from, from + start * startTangent, to - end * endTangent, to};
  }
};

// For tangents in one plane: least squares over the point's position and direction at t.
Proposal ProposeInPlane(const Ends& ends, const Vec3& point, const Vec3& tangent, double t) {
  const double s = 1 - t, b1 = 3 * t * s * s, b2 = 3 * t * t * s;
  const Vec3 startMove = b1 * ends.startTangent, endMove = -b2 * ends.endTangent;
  const Vec3 miss = point - Lerp(ends.from, ends.to, b2 + t * t * t);
  const Vec3 startTurn = (s * s - 2 * t * s) * Cross(tangent, ends.startTangent);
  const Vec3 endTurn = (t * t - 2 * t * s) * Cross(tangent, ends.endTangent);
  const Vec3 skew = 2 * t * s * Cross(tangent, ends.from - ends.to);

  const double aa = Dot(startMove, startMove) + Dot(startTurn, startTurn);
  const double ab = Dot(startMove, endMove) + Dot(startTurn, endTurn);
  const double bb = Dot(endMove, endMove) + Dot(endTurn, endTurn);
  const double a = Dot(startMove, miss) + Dot(startTurn, skew);
  const double b = Dot(endMove, miss) + Dot(endTurn, skew);
  const double determinant = aa * bb - ab * ab;
  return {(a * bb - b * ab) / determinant, (b * aa - a * ab) / determinant, t};
}

// Skew tangents and the chord are a basis, whose coordinates fix both legs and the parameter.
Proposal ProposeInSpace(const Ends& ends, const Vec3& point) {
  const Transform basis{ends.startTangent, -ends.endTangent, ends.to - ends.from, ends.from};
  const Vec3 local = basis.Inverse().Point(point);
  const double t = 0.5 - std::sin(std::asin(1 - 2 * local.z) / 3);  // Solves 3t^2 - 2t^3 = z.
  return {local.x / (3 * t * (1 - t) * (1 - t)), local.y / (3 * t * t * (1 - t)), t};
}

std::optional<CubicSegment> FitLegs(const PointRun& run, const Ends& ends, bool inPlane,
                                    double tolerance, const SegmentCheck& check) {
  const std::size_t last = run.points.size() - 1;
  const Interval range{run.parameters.front(), run.parameters.back()};
  std::vector<double> ts(last);
  Vec2 legs;
  for (std::size_t i = 1; i < last; ++i) {
    const double t = (run.parameters[i] - range.low) / range.Length();
    const Proposal proposal = inPlane ? ProposeInPlane(ends, run.points[i], run.tangents[i], t)
                                      : ProposeInSpace(ends, run.points[i]);
    if (!(proposal.start >= kPointTolerance && proposal.end >= kPointTolerance)) return {};
    legs += Vec2{proposal.start, proposal.end} / static_cast<double>(last - 1);
    ts[i] = proposal.t;
  }
  // Longer legs can meet the points and still swing wide between them.
  if (!(std::max(legs.x, legs.y) <= PolylineLength(run.points))) return {};

  const CubicSegment segment = ends.WithLegs(legs.x, legs.y);
  const Curve curve(KnotVector::Bezier(3), segment);
  Box3 box;
  for (const Vec3& point : run.points) box.Add(point);
  const ProjectionTolerance search{box.Diagonal() * check.distance, check.cosine};
  for (std::size_t i = 1; i < last; ++i) {
    if (Distance(curve.Evaluate(ts[i]), run.points[i]) <= tolerance) continue;
    if (ProjectFrom(curve, run.points[i], ts[i], search).distance > tolerance) return {};
  }
  return segment;
}

// Akima's rule: the two chords at a point, each weighted by the bend on the other side.
std::vector<Vec3> EstimateTangents(std::span<const Vec3> points, bool closed) {
  const int n = static_cast<int>(points.size()) - 1;
  std::vector<Vec3> storage(n + 4);
  Vec3* const chord = &storage[2];
  for (int i = 0; i < n; ++i) chord[i] = points[i + 1] - points[i];
  if (n == 1) return std::vector(2, UnitVector(chord[0]));
  for (const int k : {1, 2}) {
    chord[-k] = closed ? chord[n - k] : 2 * chord[1 - k] - chord[2 - k];
    chord[n - 1 + k] = closed ? chord[k - 1] : 2 * chord[n - 2 + k] - chord[n - 3 + k];
  }
  std::vector<Vec3> tangents;
  for (int i = 0; i <= n; ++i) {
    const double before = Length(Cross(chord[i - 2], chord[i - 1]));
    const double after = Length(Cross(chord[i], chord[i + 1]));
    const double share = before + after > kDeterminantTolerance ? before / (before + after) : 0.5;
    Vec3 tangent = Lerp(chord[i - 1], chord[i], share);
    // Next to a much longer chord the extrapolation would start the curve backwards.
    const Vec3& own = chord[std::min(i, n - 1)];
    if (!closed && (i == 0 || i == n) && Dot(tangent, own) <= 0) tangent = own;
    tangents.push_back(UnitVector(tangent, "G_VECNIP"));
  }
  return tangents;
}

// Spaces the joints so that the legs on both sides give one derivative; each joint's own control
// point is then implied by its neighbours.
Curve SmoothChain(std::span<const CubicSegment> segments) {
  std::vector<double> breaks{0, 1};
  std::vector<Vec3> points(segments[0].begin(), segments[0].end() - 1);
  for (std::size_t k = 1; k < segments.size(); ++k) {
    const double before = Distance(segments[k - 1][2], segments[k - 1][3]);
    const double after = Distance(segments[k][0], segments[k][1]);
    breaks.push_back(breaks[k] + (breaks[k] - breaks[k - 1]) * after / before);
    Require(std::isfinite(breaks[k + 1]) && breaks[k + 1] > breaks[k], ErrorCode::kSingular,
            "a joint has no derivative");
    points.insert(points.end(), {segments[k][1], segments[k][2]});
  }
  points.push_back(segments.back()[3]);
  return {KnotVector::FromBreaks(3, breaks, 2).MappedTo({0, 1}), points};
}

// Bisects for the longest run from `first` that one segment follows, trying `last` first.
std::pair<int, CubicSegment> LongestRun(const PointRun& all, int first, int last,
                                        double tolerance) {
  std::pair<int, CubicSegment> best{first, {}};
  for (int attempt = last; attempt != best.first; attempt = (best.first + last) / 2) {
    const int count = attempt - first + 1;
    const PointRun run{all.points.subspan(first, count), all.tangents.subspan(first, count),
                       all.parameters.subspan(first, count)};
    if (const auto segment = FitCubicSegment(run, tolerance)) {
      best = {attempt, *segment};
    } else {
      last = attempt;
    }
  }
  Require(best.first > first, ErrorCode::kData, "two neighbouring points coincide");
  return best;
}

}  // namespace

std::optional<CubicSegment> FitCubicSegment(const PointRun& run, double tolerance,
                                            const SegmentCheck& check) {
  Require(run.points.size() >= 2, ErrorCode::kData, "too few points");
  const Ends ends{run.points.front(), run.points.back(), run.tangents.front(), run.tangents.back()};
  const double length = Distance(ends.from, ends.to);
  if (length < kPointTolerance) return {};
  if (run.points.size() == 2) return ends.WithLegs(length / 3, length / 3);

  const Vec3 chord = (ends.to - ends.from) / length;
  const auto isAlongChord = [&](const Vec3& tangent) {
    return Length(Cross(tangent, chord)) < kDeterminantTolerance && Dot(tangent, chord) > 0;
  };
  if (isAlongChord(ends.startTangent) && isAlongChord(ends.endTangent)) {
    const bool isStraight = std::ranges::all_of(run.points, [&](const Vec3& point) {
      return DistanceToSegment(point, ends.from, ends.to) <= tolerance;
    });
    return isStraight ? std::optional(ends.WithLegs(length / 3, length / 3)) : std::nullopt;
  }
  // Nearly planar runs make the construction in space ill-conditioned, so the other is tried too.
  const Vec3 across = Normalized(Cross(ends.startTangent, ends.endTangent));
  if (std::abs(Dot(across, ends.to - ends.from)) >= kPointTolerance) {
    if (const auto segment = FitLegs(run, ends, false, tolerance, check)) return segment;
  }
  return FitLegs(run, ends, true, tolerance, check);
}

Curve FitCubics(std::span<const Vec3> given, double tolerance, const FitOptions& options) {
  Require(options.tangents.empty() || options.tangents.size() == given.size(), ErrorCode::kData,
          "points and tangents differ in number");
  Require(options.spanLimit >= 1, ErrorCode::kData, "the span limit is not positive");
  std::vector<Vec3> points, tangents;
  for (std::size_t i = 0; i < given.size(); ++i) {
    Require(IsFinite(given[i]), ErrorCode::kData, "a point is not finite");
    if (i > 0 && Distance(given[i], points.back()) < kPointTolerance) continue;
    points.push_back(given[i]);
    if (!options.tangents.empty()) tangents.push_back(options.tangents[i]);
  }
  const std::vector<double> parameters = PointParameters(points);
  const int n = static_cast<int>(points.size()) - 1;
  const bool closed = Distance(points.front(), points.back()) < kPointTolerance;
  if (tangents.empty()) tangents = EstimateTangents(points, closed);

  std::vector<CubicSegment> segments;
  std::vector<double> breaks{0};
  for (int first = 0; first < n;) {
    const int reach = std::min(options.spanLimit, n - first);
    const int last = closed && reach == n ? n / 2 : first + reach;
    const auto [end, segment] = LongestRun({points, tangents, parameters}, first, last, tolerance);
    segments.push_back(segment);
    breaks.push_back(parameters[end]);
    first = end;
  }
  if (options.smooth) return SmoothChain(segments);
  std::vector<Vec3> control{points.front()};
  for (const CubicSegment& segment : segments) {
    control.insert(control.end(), segment.begin() + 1, segment.end());
  }
  return {KnotVector::FromBreaks(3, breaks, 3), control};
}

}  // namespace quilmora::nurbs
