// sp_curves.cpp: a projection is marched along the curve and fitted by cubics in (u, v).
#include "kernel/modelling/sp_curves.h"

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/splines.h"
#include "kernel/store/error.h"
#include "kernel/topology/trace.h"

namespace quilmora::kernel {
namespace {

// How far outside a bounded parameter a curve may go, as a share of the range.
constexpr double kMaxOvershoot = 0.1;
// Share of the tolerance left to the fit. NodeAt already lets a foot lie a whole tolerance from
// the curve, so together they allow 1.1 tolerances at a probe.
constexpr double kFitShare = 0.1;
constexpr int kFewestSteps = 4;
// Where a curve ends at a pole, its direction is read this share of its range before the end.
constexpr double kPoleStep = 1e-4;
// Halving this often shrinks a bracket by about 1e15, which is as fine as a double resolves.
constexpr int kBisections = 50;
constexpr Transform kFlattening{.z = {}};

// Keeps references to the curve and the surface pointer, so it must not outlive either. Projected
// uses it only as a temporary.
class Projector {
 public:
  Projector(const Curve& curve, const SurfacePtr& surface, double tolerance)
      : curve_(curve), surface_(surface), tolerance_(tolerance), poles_(PolesOf(*surface)) {}

  // Cuts at poles first, because a march cannot run through one, and looks for seams on the
  // marched nodes. Over 0..10, a pole at 4 and a seam at 7 give the pieces 0..4, 4..7 and 7..10.
  std::vector<Path> Project(Interval range) const {
    std::vector<Path> paths;
    for (const Interval stretch : Between(range, PolePassages(range))) {
      const std::vector<HermiteNode> nodes = March(stretch);
      const std::vector<double> seams = SeamCrossings(nodes);
      for (const Interval piece : Between(stretch, seams)) {
        // Beside a seam each piece is marched afresh from its own middle. The old nodes carry on
        // into the next turn and have no node on the cut.
        const auto spCurve =
            std::make_shared<SpCurve>(surface_, Fit(seams.empty() ? nodes : March(piece)));
        paths.push_back({spCurve, piece});
      }
    }
    return paths;
  }

 private:
  // Cuts may be unsorted or repeated, and one at range.low makes no empty piece: {0.6, 0, 0.6} on
  // 0..1 gives 0..0.6 and 0.6..1. A cut above range.high is not trimmed, so callers pass only
  // parameters from inside the range.
  static std::vector<Interval> Between(Interval range, std::vector<double> cuts) {
    std::ranges::sort(cuts);
    cuts.push_back(range.high);
    std::vector<Interval> pieces;
    for (const double cut : cuts) {
      const double from = pieces.empty() ? range.low : pieces.back().high;
      if (cut > from) pieces.push_back({from, cut});
    }
    return pieces;
  }

  // Poles and seams this near an end need no cut, which would only split off a sliver.
  bool IsAtEnd(Interval range, const Vec3& point) const {
    return Distance(point, curve_.Point(range.low)) <= 2 * tolerance_ ||
           Distance(point, curve_.Point(range.high)) <= 2 * tolerance_;
  }

  const Pole* PoleAt(const Vec3& point) const {
    for (const Pole& pole : poles_)
      if (Distance(pole.point, point) <= tolerance_) return &pole;
    return nullptr;
  }

  std::vector<double> PolePassages(Interval range) const {
    std::vector<double> passages;
    for (const Pole& pole : poles_) {
      if (IsAtEnd(range, pole.point)) continue;
      // Poles at the ends were skipped above, since EndNodeAt deals with them.
      const double t = InvertWithin(curve_, range, pole.point);
      if (Distance(curve_.Point(t), pole.point) <= tolerance_) passages.push_back(t);
    }
    return passages;
  }

  // The guess keeps neighbouring nodes in the same period, so (u, v) runs on without jumps. If the
  // local search fails, the global inverse is taken, moved to the period nearest the guess.
  HermiteNode NodeAt(double t, Vec2 guess) const {
    const CurvePoint at = curve_.Evaluate(t);
    Vec2 uv = surface_->InvertNear(at.point, guess);
    SurfacePoint foot = surface_->Evaluate(uv);
    // Negated so that a NaN distance also takes the fallback, and then fails the Require.
    if (!(Distance(foot.point, at.point) <= tolerance_)) {
      uv = surface_->Nearest(surface_->Invert(at.point), guess);
      foot = surface_->Evaluate(uv);
      Require(Distance(foot.point, at.point) <= tolerance_, PK_ERROR_not_on_geometry,
              "the curve is not on the surface");
    }
    // Solve expresses the curve's derivative in the surface's two tangents, which gives the rate
    // of (u, v) along t.
    return {t, Lifted(uv), Lifted(foot.Solve(at.derivative))};
  }

  // At a pole the free parameter and the derivative are those with which the curve arrives.
  HermiteNode EndNodeAt(double t, double inwards, Vec2 guess) const {
    const Pole* pole = PoleAt(curve_.Point(t));
    if (pole == nullptr) return NodeAt(t, guess);
    // The free parameter has no definite value at the pole itself, so the node is read a little
    // inside the range and then moved to t.
    HermiteNode node = NodeAt(t + inwards, guess);
    node.t = t;
    // Only the parameter that is fixed at the pole keeps its rate. For a pole on the v axis the
    // node becomes (u, pole value) with derivative (0, dv).
    node.derivative[1 - pole->axis] = 0;
    node.point[pole->axis] = pole->value;
    return node;
  }

  // From the middle outwards, because seams and poles are met at the ends.
  std::vector<HermiteNode> March(Interval range) const {
    const std::vector<double> breaks = curve_.Breaks(range);
    // Two breaks become five nodes with the middle at index 2, while five or more breaks are used
    // as they are.
    const std::vector<double> steps =
        Subdivided(breaks, breaks.size() > kFewestSteps ? 1 : kFewestSteps);
    const int count = static_cast<int>(steps.size()), middle = count / 2;
    std::vector<HermiteNode> nodes(count);
    // The only node without a neighbour to guess from. All others take their period from it.
    nodes[middle] = NodeAt(steps[middle], surface_->Invert(curve_.Point(steps[middle])));
    for (const int way : {-1, 1}) {
      for (int i = middle + way; i >= 0 && i < count; i += way) {
        const Vec2 guess = Flat(nodes[i - way].point);
        nodes[i] = i == 0 || i == count - 1
                       ? EndNodeAt(steps[i], -way * kPoleStep * range.Length(), guess)
                       : NodeAt(steps[i], guess);
      }
    }
    return nodes;
  }

  // Only a periodic surface may be left through its seam.
  std::vector<double> SeamCrossings(const std::vector<HermiteNode>& nodes) const {
    std::vector<double> crossings;
    const Interval range{nodes.front().t, nodes.back().t};
    for (const int axis : {kU, kV}) {
      const Parameter& param = surface_->Param(axis);
      if (!param.closed || param.periodic) continue;
      const auto turn = [&](const HermiteNode& node) {
        // Counts whole periods from the low end: with a range of 0..1, u = 0.8 is in turn 0 and u
        // = 1.2 in turn 1.
        return std::floor((node.point[axis] - param.range.low) / param.Period());
      };
      const auto isClearOfSeam = [&](const HermiteNode& node) {
        Vec2 onSeam = Flat(node.point);
        onSeam[axis] = param.range.low;
        return Distance(surface_->Point(onSeam), curve_.Point(node.t)) > tolerance_;
      };
      const HermiteNode* last = nullptr;
      for (const HermiteNode& node : nodes) {
        // On the seam, rounding alone decides the turn, so such nodes are passed over and the
        // clear ones on either side are compared.
        if (!isClearOfSeam(node)) continue;
        if (last != nullptr && turn(*last) != turn(node)) {
          HermiteNode before = *last, after = node;
          for (int i = 0; i < kBisections; ++i) {
            // Guessed from the near side, so that the sample stays on the same unwrapped course as
            // the march.
            const HermiteNode middle = NodeAt(0.5 * (before.t + after.t), Flat(before.point));
            (turn(middle) == turn(before) ? before : after) = middle;
          }
          if (!IsAtEnd(range, curve_.Point(after.t))) crossings.push_back(after.t);
        }
        last = &node;
      }
    }
    return crossings;
  }

  // The cubic lives in (u, v), but its error is measured between points in space, because equal
  // steps in (u, v) can be very different lengths on the surface.
  nurbs::Curve Fit(std::vector<HermiteNode> nodes) const {
    return FitHermite(
        std::move(nodes), [this](double t, const Vec3& fitted) { return NodeAt(t, Flat(fitted)); },
        [this](const Vec3& fitted, const Vec3& wanted) {
          return Distance(surface_->Point(Flat(fitted)), surface_->Point(Flat(wanted))) <=
                 kFitShare * tolerance_;
        });
  }

  const Curve& curve_;
  const SurfacePtr& surface_;
  const double tolerance_;
  const std::vector<Pole> poles_;
};

// The projection of a spline onto a plane is that of its control points.
std::optional<nurbs::Curve> OntoPlane(const Path& path, const Plane& plane, double tolerance) {
  // If all control points are near the plane, so is the curve. The reverse does not hold, so an
  // empty result only sends the caller on to the march.
  const std::optional<nurbs::Curve> spline = ExactSpline(*path.curve, path.range);
  if (!spline) return std::nullopt;
  for (int i = 0; i < spline->PointCount(); ++i)
    if (std::abs(InFrame(plane.frame, spline->Point(i)).z) > tolerance) return std::nullopt;
  return spline->Transformed(kFlattening * plane.frame.Inverse());
}

}  // namespace

// The spline's box is the cheap test. It may reach further than the curve, so only when it fails
// are points on the curve checked. A bounded range of 0..10 admits -1..11, and a closed parameter
// admits anything.
CurvePtr Embedded(const BCurve& uv, const SurfacePtr& surface) {
  const Box3 hull = uv.spline.Box();
  for (const int axis : {kU, kV}) {
    const Parameter& param = surface->Param(axis);
    const auto isNear = [&](const Vec3& point) {
      return param.closed ||
             param.range.Contains(point[axis], kMaxOvershoot * param.range.Length());
    };
    if (isNear(hull.low) && isNear(hull.high)) continue;
    for (const double t : Subdivided(uv.Breaks(uv.Param().range), kFewestSteps))
      Require(isNear(uv.Point(t)), PK_ERROR_not_on_geometry, "the curve leaves the surface");
  }
  return std::make_shared<SpCurve>(surface, uv.spline.Transformed(kFlattening));
}

std::vector<Path> Projected(const Path& path, const SurfacePtr& surface, double tolerance) {
  Require(path.range.low < path.range.high, PK_ERROR_bad_interval, "the interval is empty");
  if (const auto* plane = surface->As<Plane>()) {
    if (std::optional<nurbs::Curve> uv = OntoPlane(path, *plane, tolerance))
      return {{std::make_shared<SpCurve>(surface, std::move(*uv)), path.range, path.forward}};
  }
  std::vector<Path> paths = Projector(*path.curve, surface, tolerance).Project(path.range);
  // The projector works by rising parameter. A backward path over 0..10 cut at 4 must therefore
  // give 4..10 first and then 0..4, each marked as backward.
  if (!path.forward) {
    std::ranges::reverse(paths);
    for (Path& piece : paths) piece.forward = false;
  }
  return paths;
}

}  // namespace quilmora::kernel
