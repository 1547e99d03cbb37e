// splines.cpp: exact conversion, continuation and adaptive fitting.
#include "kernel/modelling/splines.h"

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/generated.h"
#include "kernel/store/error.h"
#include "nurbs/conics.h"
#include "nurbs/edit.h"
#include "nurbs/interpolate.h"
#include "nurbs/lines.h"
#include "nurbs/sample_fit.h"

namespace quilmora::kernel {
namespace {

// A span is halved at most this often; only a corner or a jump gets that far.
constexpr int kMaxHalvings = 14;
// One span halved to the limit makes 2^14 = 16384 pieces, which still fits here, but two such
// spans do not.
constexpr std::size_t kMaxFittedPoints = 20'000;
constexpr int kCubic = 3;
// A knot this near the end of a range, as a share of it, would leave a sliver of a span.
constexpr double kKnotSnap = 1e-9;
// Radians. Readers of transmit files take ten times this for a corner.
constexpr double kCornerAngle = 1e-5;

constexpr nurbs::Direction DirectionOf(int axis) {
  return axis == kU ? nurbs::Direction::kU : nurbs::Direction::kV;
}

// The lines over `range`, with no sliver of a span at either end.
nurbs::Lines Cut(const nurbs::Lines& lines, Interval range) {
  // An end that almost meets a knot is moved onto it, so that clipping adds no second knot beside
  // it.
  Interval snapped = range;
  for (const double knot : lines.knots.Breaks()) {
    if (std::abs(knot - range.low) < kKnotSnap * range.Length()) snapped.low = knot;
    if (std::abs(knot - range.high) < kKnotSnap * range.Length()) snapped.high = knot;
  }
  nurbs::Lines piece = nurbs::Clipped(lines, snapped);
  // Restores the exact ends that were asked for, after the snap has moved them by a billionth of
  // the range at most.
  if (snapped != range) piece.knots = piece.knots.MappedTo(range);
  return piece;
}

// Closed lines, followed by themselves.
nurbs::Lines TwiceRound(const nurbs::Lines& lines) {
  // The laps share the row at the seam, where the knot keeps a multiplicity equal to the degree.
  // For degree 1, knots {0, 0, 1, 1} become {0, 0, 1, 2, 2} and two rows become three. The lines
  // must really close, since nothing here joins a gap.
  const Interval domain = lines.knots.Domain();
  const nurbs::Lines once = nurbs::Clipped(lines, domain);
  std::vector<double> knots = once.knots.Values();
  knots.pop_back();
  for (int i = once.knots.Degree() + 1; i < once.knots.Size(); ++i)
    knots.push_back(once.knots[i] + domain.Length());
  nurbs::Lines twice({once.knots.Degree(), std::move(knots)}, once.width, once.rational);
  // The weights at the two ends may differ even where the points agree. Scaling all four
  // coordinates of the second lap makes its weights carry on from the first without moving any
  // point.
  const double scale = once.Row(once.RowCount() - 1)[0].w / once.Row(0)[0].w;
  twice.points = once.points;
  for (std::size_t i = once.width; i < once.points.size(); ++i)
    twice.points.push_back(scale * once.points[i]);
  return twice;
}

// Like Cut, but on closed lines the range may lie in any period and run over the seam.
nurbs::Lines CutRound(const nurbs::Lines& lines, const Parameter& param, Interval range) {
  const double slack = kKnotSnap * param.range.Length();
  if (!param.closed ||
      (param.range.Contains(range.low, slack) && param.range.Contains(range.high, slack))) {
    return Cut(lines, range);
  }
  // Two laps hold any range of up to one period, wherever in the first lap it starts, but no more.
  Require(range.Length() <= param.Period() + slack, PK_ERROR_bad_interval,
          "the interval goes round more than once");
  // Brings the start into the first lap: with a period of 1 from 0, the range 2.7..3.2 is cut as
  // 0.7..1.2. The slack makes a start just below the seam count as on it.
  const double shift =
      param.Period() * std::floor((range.low + slack - param.range.low) / param.Period());
  nurbs::Lines piece = Cut(TwiceRound(lines), {range.low - shift, range.high - shift});
  piece.knots = piece.knots.MappedTo(range);
  return piece;
}

// The arc is capped at one turn, so that a range which rounding has made longer than a circle does
// not overlap itself. The result is then mapped to the range asked for.
nurbs::Curve ConicSpline(const Transform& frame, double a, double b, Interval range) {
  const Interval angles{range.low, std::min(range.high, range.low + kTwoPi)};
  return nurbs::EllipticArc(frame.origin, frame.x * a, frame.y * b, angles).MappedTo(range);
}

// The cubic Hermite form, with s running from 0 at `a` to 1 at `b`. Derivatives are per unit of t
// and so are multiplied by the span's length. It lets a span be tested before any spline is built.
Vec3 HermitePoint(const HermiteNode& a, const HermiteNode& b, double s) {
  const double length = b.t - a.t, r = 1 - s;
  return Lerp(a.point, b.point, s * s * (3 - 2 * s)) +
         (a.derivative * r - b.derivative * s) * (r * s * length);
}

// The range that a parameter must have to include `wanted`. A pole cannot be passed.
Interval Grown(const Parameter& param, Interval wanted) {
  Interval range = param.range;
  // A closed parameter is never grown, since going on round it leads over the same points. An open
  // range of 0..1 with -0.5..0.8 wanted becomes -0.5..1, or stays 0..1 with a pole at its low end.
  if (param.closed) return range;
  if (!param.poleAtLow) range.low = std::min(range.low, wanted.low);
  if (!param.poleAtHigh) range.high = std::max(range.high, wanted.high);
  return range;
}

// Null if the curve is no spline, or is long enough.
CurvePtr ExtendedProfile(const Curve& profile, const Parameter& param, Interval wanted) {
  const Interval range = Grown(param, wanted);
  if (!profile.As<BCurve>() || range == param.range) return nullptr;
  // The dereference holds because a B-curve always has an exact form.
  return std::make_shared<BCurve>(*ExactSpline(profile, range));
}

// The knots inside `range` at which a spline need be no more than continuous.
std::vector<double> FullKnots(const nurbs::KnotVector& knots, Interval range) {
  std::vector<double> found;
  // Passed with a minus sign below, the slack shrinks the range, so knots at its ends are left
  // out.
  const double slack = kKnotSnap * range.Length();
  for (const nurbs::KnotRun& run : knots.Runs()) {
    if (run.multiplicity >= knots.Degree() && range.Contains(run.value, -slack) &&
        knots.Domain().Contains(run.value, -slack)) {
      found.push_back(run.value);
    }
  }
  return found;
}

}  // namespace

// Tries the kinds in turn and returns nothing for the rest, which tells ToSpline to fit instead.
std::optional<nurbs::Curve> ExactSpline(const Curve& curve, Interval range) {
  Require(range.low < range.high, PK_ERROR_bad_interval, "the interval is empty");
  if (curve.As<Line>())
    return nurbs::Curve::Line(curve.Point(range.low), curve.Point(range.high), range);
  if (const auto* circle = curve.As<Circle>())
    return ConicSpline(circle->frame, circle->radius, circle->radius, range);
  if (const auto* ellipse = curve.As<Ellipse>())
    return ConicSpline(ellipse->frame, ellipse->major, ellipse->minor, range);
  if (const auto* bcurve = curve.As<BCurve>())
    return CutRound(nurbs::Lines(bcurve->spline), curve.Param(), range).ToCurve();
  // A plane maps (u, v, 0) to space by its frame alone, so the control points can be moved
  // directly. On a curved surface that would not give the curve.
  if (const auto* spCurve = curve.As<SpCurve>()) {
    if (const auto* plane = spCurve->surface->As<Plane>())
      return ExactSpline(*spCurve->uv, range)->Transformed(plane->frame);
  }
  return std::nullopt;
}

// Needs at least one node, and the nodes in rising order of t. Each span is tested as a cubic and
// halved until it fits. A span records only its end node, so shared nodes are kept once.
nurbs::Curve FitHermite(std::vector<HermiteNode> nodes,
                        const std::function<HermiteNode(double t, const Vec3& fitted)>& sample,
                        const std::function<bool(const Vec3& fitted, const Vec3& wanted)>& fits) {
  std::vector<double> parameters;
  std::vector<Vec3> points, derivatives;
  const auto keep = [&](const HermiteNode& node) {
    Require(points.size() < kMaxFittedPoints, PK_ERROR_failed, "the curve cannot be fitted");
    parameters.push_back(node.t);
    points.push_back(node.point);
    derivatives.push_back(node.derivative);
  };
  // Two probes, because an error that is odd about the middle vanishes there.
  const auto refine = [&](auto& self, const HermiteNode& a, const HermiteNode& b,
                          int depth) -> void {
    const auto fitsAt = [&](double s) {
      const Vec3 fitted = HermitePoint(a, b, s);
      return fits(fitted, sample(std::lerp(a.t, b.t, s), fitted).point);
    };
    // At the depth limit the span is kept even if it does not fit. At a corner this leaves a
    // misfit 1/16384 of the first span long, rather than endless halving.
    if (depth == kMaxHalvings || (fitsAt(0.4) && fitsAt(0.65))) return keep(b);
    // Guessed on the chord: by a steep end, as beside a pole, the cubic can swing whole periods
    // away, and a sample taken there would make the curve jump between them.
    const HermiteNode middle = sample(0.5 * (a.t + b.t), Lerp(a.point, b.point, 0.5));
    // The left half goes first, because HermiteCurve gets the nodes in the order in which they
    // were kept.
    self(self, a, middle, depth + 1);
    self(self, middle, b, depth + 1);
  };
  keep(nodes.front());
  for (std::size_t i = 1; i < nodes.size(); ++i) refine(refine, nodes[i - 1], nodes[i], 0);
  return nurbs::HermiteCurve(points, derivatives, parameters);
}

nurbs::Curve FittedSpline(const Curve& curve, Interval range, double tolerance) {
  Require(range.low < range.high, PK_ERROR_bad_interval, "the interval is empty");
  // The fitted point is ignored: unlike a projection, a curve has just one point at each parameter
  // and needs no guess.
  const auto sample = [&curve](double t, const Vec3& = {}) {
    const CurvePoint at = curve.Evaluate(t);
    return HermiteNode{t, at.point, at.derivative};
  };
  std::vector<HermiteNode> nodes;
  // Breaks become nodes, so that no cubic has to run across a joint of the curve.
  for (const double t : curve.Breaks(range)) nodes.push_back(sample(t));
  // The probes do not fall on the worst point.
  return FitHermite(std::move(nodes), sample, [tolerance](const Vec3& a, const Vec3& b) {
    return Distance(a, b) <= 0.5 * tolerance;
  });
}

// The tolerance matters only for kinds without an exact form.
nurbs::Curve ToSpline(const Curve& curve, Interval range, double tolerance) {
  if (std::optional<nurbs::Curve> exact = ExactSpline(curve, range)) return std::move(*exact);
  return FittedSpline(curve, range, tolerance);
}

// Each direction is cut as a bundle of lines over common knots, the second on the result of the
// first. A direction that already has the right range is left untouched.
nurbs::Surface ExactSpline(const BSurface& surface, const UvBox& box) {
  nurbs::Surface piece = surface.spline;
  for (const int axis : {kU, kV}) {
    if (box[axis] == surface.Param(axis).range) continue;
    piece = nurbs::Along(piece, DirectionOf(axis), [&](const nurbs::Lines& lines) {
      return CutRound(lines, surface.Param(axis), box[axis]);
    });
  }
  return piece;
}

nurbs::Surface FittedSpline(const Surface& surface, const UvBox& box, double tolerance) {
  const auto seeds = [&](int axis) {
    Require(box[axis].low < box[axis].high, PK_ERROR_bad_interval, "the box is empty");
    const std::vector<double> breaks = surface.Breaks(axis, box[axis]);
    // A cubic needs four samples, so two breaks become four seeds. Four or more breaks are used as
    // they are.
    return Subdivided(breaks, breaks.size() <= kCubic ? kCubic : 1);
  };
  // Aims at half the tolerance but accepts the whole, which leaves room for error between the
  // samples.
  auto [spline, error] = nurbs::FitSurfaceToSamples([&](Vec2 uv) { return surface.Point(uv); },
                                                    seeds(kU), seeds(kV), kCubic, 0.5 * tolerance);
  Require(error <= tolerance, PK_ERROR_failed, "the surface cannot be fitted within the tolerance");
  return std::move(spline);
}

nurbs::Surface ToSpline(const Surface& surface, const UvBox& box, double tolerance) {
  if (const auto* bsurface = surface.As<BSurface>()) return ExactSpline(*bsurface, box);
  return FittedSpline(surface, box, tolerance);
}

// Returning the same pointer means that nothing changed, and the offset case relies on this to
// decide whether to build a new surface. Only spline parts are ever extended, so other kinds come
// back as they are.
SurfacePtr Extended(const SurfacePtr& surface, const UvBox& box) {
  const Parameter &u = surface->Param(kU), &v = surface->Param(kV);
  if (const auto* bsurface = surface->As<BSurface>()) {
    const UvBox grown{Grown(u, box.u), Grown(v, box.v)};
    if (grown != surface->Range())
      return std::make_shared<BSurface>(ExactSpline(*bsurface, grown), u.periodic, v.periodic);
  } else if (const auto* swept = surface->As<SweptSurface>()) {
    if (const CurvePtr section = ExtendedProfile(*swept->section, u, box.u))
      return std::make_shared<SweptSurface>(section, swept->direction);
  } else if (const auto* spun = surface->As<SpunSurface>()) {
    if (const CurvePtr profile = ExtendedProfile(*spun->profile, u, box.u))
      return std::make_shared<SpunSurface>(profile, spun->base, spun->axis);
  } else if (const auto* offset = surface->As<OffsetSurface>()) {
    if (const SurfacePtr base = Extended(offset->base, box); base != offset->base)
      return std::make_shared<OffsetSurface>(base, offset->distance);
  }
  return surface;
}

// A knot of full multiplicity only allows a corner. It counts as one if the unit tangents on its
// two sides differ; a mere change of speed does not. For such small angles the distance between
// unit vectors equals the angle.
std::vector<double> Corners(const Curve& curve, Interval range) {
  const auto* bcurve = curve.As<BCurve>();
  if (bcurve == nullptr) return {};
  std::vector<double> corners = FullKnots(bcurve->spline.Knots(), range);
  std::erase_if(corners, [&spline = bcurve->spline](double t) {
    const Vec3 before = Normalized(spline.Derivatives<1>(t, nurbs::Side::kBefore)[1]);
    return Distance(before, Normalized(spline.Derivatives<1>(t)[1])) <= kCornerAngle;
  });
  return corners;
}

std::vector<double> Creases(const BSurface& surface, int axis) {
  const int other = 1 - axis;
  // Halving each span puts the middles at odd indices: breaks 0, 1, 2 become 0, 0.5, 1, 1.5, 2,
  // and the loop below reads 0.5 and 1.5.
  const std::vector<double> along = Subdivided(surface.Knots(other).Breaks(), 2);
  const auto normal = [&](double knot, double at, nurbs::Side side) {
    const Vec2 uv = axis == kU ? Vec2{knot, at} : Vec2{at, knot};
    const nurbs::SurfacePoint point = surface.spline.Derivatives(uv.x, uv.y, 1, {side, side});
    return Cross(point.du, point.dv);
  };
  std::vector<double> creases = FullKnots(surface.Knots(axis), surface.Param(axis).range);
  std::erase_if(creases, [&](double knot) {
    // Between the other parameter's knots, and so clear of poles and of its own creases.
    for (std::size_t i = 1; i < along.size(); i += 2) {
      // One bent place is enough to keep the knot as a crease.
      if (Angle(normal(knot, along[i], nurbs::Side::kBefore),
                normal(knot, along[i], nurbs::Side::kAfter)) > kCornerAngle) {
        return false;
      }
    }
    return true;
  });
  return creases;
}

}  // namespace quilmora::kernel
