// skin.cpp: the sections' control points are interpolated column by column. Rails replace the
// outer columns, and neighbours supply end derivatives.
#include "nurbs/skin.h"

#include "nurbs/edit.h"
#include "nurbs/interpolate.h"
#include "nurbs/knot_merge.h"
#include "nurbs/knot_removal.h"
#include "nurbs/linear_geometry.h"

namespace quilmora::nurbs {
namespace {

// In both pairs, 0 is the start and 1 the end: `side` along the sections, `end` across them.
constexpr std::array kBoth{0, 1};

// With five points, end 1 and inward 1 give points[3]. `inward` must stay below the number of
// points, and the reference lasts only as long as the points do.
const HPoint& FromEnd(std::span<const HPoint> points, int end, int inward = 0) {
  return points[end == 0 ? inward : points.size() - 1 - inward];
}

// The point and the first derivative.
std::array<HPoint, 2> HomogeneousAt(const Curve& curve, double t) {
  std::array<HPoint, 2> at;
  curve.Derivatives(t, at);
  return at;
}

// The result stays homogeneous, weight included, because rails and cross derivatives are compared
// and scaled in that form.
HPoint EndDerivative(const Curve& curve, int end) {
  return HomogeneousAt(curve, curve.Domain().At(end))[1];
}

bool LiesBetween(const Vec3& a, const Vec3& middle, const Vec3& b) {
  return DistanceToSegment(middle, a, b) <= 2 * kPointTolerance;
}

// Symmetric for positive values: a factor of 0.8 and a factor of 1.25 are both 0.8 like 1, so too
// slow and too fast are judged alike.
double Likeness(double a, double b) { return std::min(a, b) / std::max(a, b); }

// Equal weights go before anything else is asked, so a shape whose weights are all 2 counts as
// non-rational and does not make the whole skin rational.
template <class Shape>
Shape NormalForm(const Shape& given) {
  const Shape shape = given.WithoutEqualWeights(kWeightTolerance);
  Require(HasUsableWeights(shape.Points()), ErrorCode::kWeight, "a weight is out of range");
  return Clamped(shape);
}

// Holds one skinning job. Run settles weights, takes end derivatives from the neighbours, brings
// the sections and those derivatives to common knots, interpolates each column of control points,
// and lets the rails overwrite the outer columns. It rewrites the members as it goes, so an object
// serves for one Run.
class Skinner {
 public:
  Skinner(std::span<const Curve> sections, SkinOptions options) : job_(std::move(options)) {
    Require(sections.size() >= 2, ErrorCode::kData, "too few sections");
    // Chord-length parameters will do only without rails, since each section has to meet its rail
    // at a known parameter.
    Require(job_.parameters.size() == sections.size() || (job_.parameters.empty() && !AnyRail()),
            ErrorCode::kData, "sections and parameters differ in number");
    sections_.assign(sections.begin(), sections.end());
    ForEachShape([&](auto& shape) {
      shape = NormalForm(shape);
      // One rational shape is enough to have the whole skin computed with weights.
      rational_ |= shape.IsRational();
    });
  }

  Surface Run() {
    if (job_.rails[0] && job_.rails[1]) {
      // From here on both rails share degree and knots, which lets AnyRail speak for the pair.
      const auto rails = MakeCompatible(std::array{*job_.rails[0], *job_.rails[1]});
      job_.rails = {rails[0], rails[1]};
    }
    Transform away;
    if (rational_ && AnyRail()) {
      // The weights are settled while everything is still in place. The shift then moves sections,
      // rails and neighbours together, and the last line of Run undoes it on the finished skin.
      WeighSectionsLikeRails();
      away.origin = ShiftFromOrigin();
      ForEachShape([&](auto& shape) { shape = shape.Transformed(away); });
    }
    for (const int end : kBoth) {
      // Taken before the sections' knots are merged in, because the alignment with rails pairs the
      // derivative's points one to one with the neighbour's own rows.
      if (job_.neighbours[end]) derivatives_[end] = NeighbourDerivative(end);
    }
    MakeAllCompatible();
    for (const int end : kBoth) {
      if (derivatives_[end] && !job_.neighbours[end]->keepDerivative) RescaleDerivative(end);
    }
    // A rescaled derivative may have gained a degree, so it has to be matched with the sections
    // once more before their points can form one grid.
    MakeAllCompatible();

    Surface skin = InterpolateColumns().ToSurface(Direction::kU, sections_[0].Knots());
    if (job_.tolerance > 0) {
      const RemovalRule across{true,
                               AnyRail() ? AnyRail()->Knots().Breaks() : std::vector<double>{}};
      skin = RemoveKnots(skin, job_.tolerance, across, {.enabled = false});
    }
    // Good weights in the sections do not ensure good weights here: interpolation can overshoot
    // between them, even below zero.
    Require(HasUsableWeights(skin.Points()), ErrorCode::kWeight, "a weight is out of range");
    return (job_.along == Direction::kV ? skin : skin.Transposed()).Transformed(away.Inverse());
  }

 private:
  const std::optional<Curve>& AnyRail() const { return job_.rails[job_.rails[0] ? 0 : 1]; }

  template <class Change>
  void ForEachShape(Change change) {
    for (Curve& section : sections_) change(section);
    for (const int i : kBoth) {
      if (job_.rails[i]) change(*job_.rails[i]);
      if (job_.neighbours[i]) change(job_.neighbours[i]->surface);
    }
  }

  void WeighSectionsLikeRails() {
    for (std::size_t k = 0; k < sections_.size(); ++k) {
      const std::span<const HPoint> points = sections_[k].Points();
      const std::array own{points.front().w, points.back().w};
      std::array wanted = own;
      // A side without a rail keeps the section's own end weight.
      for (const int side : kBoth) {
        if (!job_.rails[side]) continue;
        const HPoint onRail = HomogeneousAt(*job_.rails[side], job_.parameters[k])[0];
        Require(Distance(onRail.Euclidean(), FromEnd(points, side).Euclidean()) <= kPointTolerance,
                ErrorCode::kData, "a section does not end on its rail");
        // Any difference would pull the skin off the section once the rail replaces its column.
        wanted[side] = onRail.w;
      }
      if (wanted != own) sections_[k] = WithEndWeights(sections_[k], wanted[0], wanted[1]);
    }
  }

  // The corner construction projects from the origin, so no rail may point at it.
  Vec3 ShiftFromOrigin() const {
    bool pointsAtOrigin = false;
    Vec3 centre;
    for (const int side : kBoth) {
      for (const int end : kBoth) {
        centre +=
            FromEnd((end == 0 ? sections_.front() : sections_.back()).Points(), side).Euclidean() /
            4;
        if (!job_.rails[side]) continue;
        const std::span<const HPoint> rail = job_.rails[side]->Points();
        pointsAtOrigin |=
            LiesBetween({}, FromEnd(rail, end).Euclidean(), FromEnd(rail, end, 1).Euclidean());
      }
    }
    if (!pointsAtOrigin) return {};
    // The middle of the four corners is the first choice. Where that is itself at the origin,
    // shifting by it would change nothing, so the rail's farthest control point is used instead.
    if (Length(centre) > kPointTolerance) return centre;
    return std::ranges::max(Euclidean(AnyRail()->Points()), {},
                            [](const Vec3& point) { return Length(point); });
  }

  Curve NeighbourDerivative(int end) const {
    const SkinNeighbour& neighbour = *job_.neighbours[end];
    Curve derivative = CrossDerivative(neighbour.surface, neighbour.joint);
    if (rational_ && AnyRail()) derivative = AlignedWithRails(derivative, end);
    for (const int side : kBoth) {
      if (!neighbour.keepDerivative || !job_.rails[side]) continue;
      const HPoint mismatch =
          EndDerivative(*job_.rails[side], end) - FromEnd(derivative.Points(), side);
      // A kept derivative cannot be adapted, so the rail must already leave the corner with the
      // same homogeneous derivative, weight included.
      Require(Magnitude(mismatch) < kPointTolerance, ErrorCode::kData,
              "a rail does not continue its neighbour");
    }
    return derivative;
  }

  // Works on the neighbour's joint row and the row before it, from which the derivative follows.
  Curve AlignedWithRails(const Curve& derivative, int end) const {
    const auto& [surface, joint, keepDerivative] = *job_.neighbours[end];
    const Lines lines(surface, joint.direction);
    const bool atStart = joint.end == End::kStart;
    const std::span<const HPoint> edge = lines.Row(atStart ? 0 : lines.RowCount() - 1);
    const int span = atStart ? lines.knots.Degree() : lines.RowCount() - 1;
    // At a clamped end the derivative is degree / span times the difference of the two outer rows,
    // and this is the inverse of that factor. At the skin's start the neighbour's inner row lies
    // before the joint, hence the minus: a cubic with a last span of 0.6 gives -0.2.
    const double step =
        (end == 0 ? -1 : 1) * (lines.knots[span + 1] - lines.knots[span]) / lines.knots.Degree();
    std::vector<HPoint> inner;
    for (int k = 0; k < lines.width; ++k) inner.push_back(edge[k] + step * derivative.Points()[k]);

    const bool bothRails = job_.rails[0] && job_.rails[1];
    for (const int side : kBoth) {
      // With a kept derivative and a single rail nothing may be moved here; NeighbourDerivative
      // compares the two afterwards.
      if (!job_.rails[side] || (keepDerivative && !bothRails)) continue;
      const HPoint before = FromEnd(inner, side), corner = FromEnd(edge, side);
      const HPoint after = FromEnd(job_.rails[side]->Points(), end, 1);
      const bool aligned = AreCollinear(before.Weighted(), corner.Weighted(), after.Weighted());
      // Two rails would ask for two different blends of one row, so both corners must be in line
      // already. With one rail it is enough that the points line up in space, as the blend below
      // can mend the weights.
      Require(bothRails ? aligned
                        : LiesBetween(before.Euclidean(), corner.Euclidean(), after.Euclidean()),
              ErrorCode::kData, "a rail does not continue its neighbour");
      if (aligned) continue;
      const CornerBlend blend = AlignCorner(after, corner, before);
      // Brings the blended corner point to the wanted weight. The whole row takes the same ratio
      // and scale, so the direction across the joint is kept along its full length.
      const double scale = blend.weight / Blend(corner, before, blend.ratio).w;
      for (int k = 0; k < lines.width; ++k)
        inner[k] = scale * Blend(edge[k], inner[k], blend.ratio);
    }
    // Turns the moved row back into a derivative, by the same step that produced it.
    for (int k = 0; k < lines.width; ++k) inner[k] = (inner[k] - edge[k]) / step;
    return {derivative.Knots(), std::move(inner), true};
  }

  void MakeAllCompatible() {
    // The derivatives ride along at the back of the sections so that one call gives them all the
    // same degree and knots.
    for (const std::optional<Curve>& derivative : derivatives_) {
      if (derivative) sections_.push_back(*derivative);
    }
    sections_ = MakeCompatible(sections_);
    // Removed in the reverse of the order in which they were added: the end's derivative is last.
    for (const int end : {1, 0}) {
      if (!derivatives_[end]) continue;
      derivatives_[end] = sections_.back();
      sections_.pop_back();
    }
  }

  // Of the polygon through the sections' points on one side.
  double SideLength(int side) const {
    std::vector<Vec3> points;
    for (const Curve& section : sections_)
      points.push_back(FromEnd(section.Points(), side).Euclidean());
    return PolylineLength(points);
  }

  // The size that the cross derivative should have at a corner.
  double WantedSpeed(int side, int end) const {
    if (job_.rails[side]) return Magnitude(EndDerivative(*job_.rails[side], end));
    // The free side borrows the railed side's speed in proportion to length. If the rail side is 4
    // long with speed 2, a free side of 6 gets 3.
    if (AnyRail()) return WantedSpeed(1 - side, end) * SideLength(side) / SideLength(1 - side);
    const std::vector<double>& parameters = job_.parameters;
    return SideLength(side) / (parameters.empty() ? 1 : parameters.back() - parameters.front());
  }

  void RescaleDerivative(int end) {
    constexpr double kMatchingSpeed = 0.92, kSimilarSides = 0.88;
    const Curve& derivative = *derivatives_[end];
    std::vector<double> factors;
    std::array<bool, 2> matches{};
    for (const int side : kBoth) {
      const double speed = Magnitude(FromEnd(derivative.Points(), side));
      Require(speed > 0, ErrorCode::kZeroVector, "a neighbour has no derivative at a corner");
      factors.push_back(WantedSpeed(side, end) / speed);
      // A factor of 0.95 counts as matching, and so does 1.05, whose likeness is about 0.952.
      matches[side] = Likeness(factors[side], 1) >= kMatchingSpeed;
    }
    // One factor for the whole curve, where that will do, spares a degree.
    if (!AnyRail()) {
      if (matches[0] && matches[1]) return;
      if (Likeness(SideLength(0), SideLength(1)) >= kSimilarSides) {
        // With side lengths 9 and 10 the likeness is 0.9, so factors of 2 and 2.2 become a single
        // 2.1.
        factors = {(factors[0] + factors[1]) / 2};
      }
    } else if (const int free = job_.rails[0] ? 1 : 0; !job_.rails[free] && matches[free]) {
      // The rail's corner must be met exactly, so its factor wins; the free corner was close
      // enough to follow.
      factors = {factors[1 - free]};
    }
    // One factor makes a constant and two make a linear function from one side to the other, which
    // raises the derivative's degree by one.
    const int degree = static_cast<int>(factors.size()) - 1;
    derivatives_[end] = Multiply({KnotVector::Bezier(degree), factors}, derivative);
  }

  Lines InterpolateColumns() const {
    std::vector<HPoint> grid;
    for (const Curve& section : sections_) {
      grid.insert(grid.end(), section.Points().begin(), section.Points().end());
    }
    const std::vector<double> parameters =
        job_.parameters.empty()
            ? GridParameters(grid, sections_[0].PointCount(), Direction::kU, Spacing::kChordLength)
            : job_.parameters;
    const int degree = AnyRail() ? AnyRail()->Degree() : job_.degree;
    const EndConditions ends{derivatives_[0].has_value(), derivatives_[1].has_value()};
    // Each end derivative adds a row of control points, and each row needs a knot. Five sections,
    // one derivative and degree 3 take 5 + 1 + 3 + 1 = 10 knots.
    Require(job_.knots.empty() ||
                std::ssize(job_.knots) == std::ssize(parameters) + ends.Count() + degree + 1,
            ErrorCode::kData, "knots do not match the sections");
    KnotVector knots = job_.knots.empty() ? AveragedKnots(parameters, degree, ends)
                                          : KnotVector(degree, job_.knots);
    const auto row = [&](int end) {
      return derivatives_[end] ? std::span(derivatives_[end]->Points()) : std::span<const HPoint>();
    };
    Lines lines = InterpolateLines(std::move(knots), parameters, grid, rational_, row(0), row(1));
    return AnyRail() ? WithRails(std::move(lines)) : lines;
  }

  Lines WithRails(Lines lines) const {
    const Interval own = lines.knots.Domain(), railed = AnyRail()->Domain();
    // A rail can replace a column only if both cover the same interval; otherwise its ends would
    // miss the first and last sections.
    Require(IsSameInterval(own, railed), ErrorCode::kData, "the parameters do not span the rails",
            "N_ASCKIM");
    const int degree = lines.knots.Degree();
    std::array lists{lines.knots.MappedTo(railed).Values(), AnyRail()->Knots().Values()};
    const KnotVector common(degree, MergeKnots(lists, kParameterTolerance * railed.Length()));
    // Both knot vectors are rebuilt from the lists as they stand after the merge, then refined to
    // the common knots, so that skin and rail have equally many rows.
    lines.knots = {degree, lists[0]};
    lines = OverKnots(lines, common);
    for (const int side : kBoth) {
      if (!job_.rails[side]) continue;
      const Curve snapped({degree, lists[1]}, job_.rails[side]->Points(), rational_);
      const Lines rail = OverKnots(Lines(snapped), common);
      // side * (width - 1) is column 0 for the first rail and the last column for the second.
      for (int i = 0; i < lines.RowCount(); ++i)
        lines.Row(i)[side * (lines.width - 1)] = rail.points[i];
    }
    return lines;
  }

  SkinOptions job_;
  std::vector<Curve> sections_;
  std::array<std::optional<Curve>, 2> derivatives_;
  bool rational_ = false;
};

}  // namespace

Surface Skin(std::span<const Curve> sections, const SkinOptions& options) {
  return Skinner(sections, options).Run();
}

CornerBlend AlignCorner(const HPoint& rail, const HPoint& corner, const HPoint& neighbour) {
  // Rounding can keep the lines from truly crossing, so the midpoint of their closest approach
  // stands for the crossing.
  const auto meet = [](const Line& first, const Line& second) {
    const auto approach = ClosestApproach(first, second);
    Require(approach.has_value(), ErrorCode::kZeroVector, "the corner lines are parallel",
            "N_ASCGWS");
    return approach->midpoint;
  };
  const Vec3 a = rail.Weighted(), b = corner.Weighted(), c = neighbour.Weighted();
  double weight = (rail.w + corner.w) / 2;
  Vec3 wanted = 2 * b - a;
  if (std::abs(rail.w - corner.w) >= kWeightTolerance) {
    // Continues the weights geometrically: a rail weight of 2 and a corner weight of 1 give 0.5.
    // That lies on the homogeneous line through both points, half a step beyond the corner. With
    // nearly equal weights this construction has no usable crossing, hence the plain reflection
    // above.
    weight = corner.w * corner.w / rail.w;
    wanted = meet({weight * corner.Euclidean(), corner.Euclidean() - rail.Euclidean()}, {a, b - a});
  }
  // The ray from the origin through the wanted point cuts the line from the corner to the
  // neighbour's point, and the distance of that cut from the corner becomes the ratio.
  return {weight, Distance(meet({b, c - b}, {{}, wanted}), b) / Distance(c, b)};
}

}  // namespace quilmora::nurbs
