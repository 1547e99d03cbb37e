// moved.cpp: how each kind of geometry moves, and what that does to its parameters.
#include "kernel/geometry/moved.h"

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/blend.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/intersection.h"
#include "kernel/store/error.h"
#include "nurbs/edit.h"

namespace quilmora::kernel {
namespace {

using std::make_shared;

// Every scale passed in is positive, so low stays below high; a range of 0 to 2 on a line moved at
// scale 3 becomes 0 to 6.
Interval Scaled(Interval range, double scale) { return {range.low * scale, range.high * scale}; }

// A half turn about x, so the frame stays right-handed. The point at angle t in the old frame lies
// at -t in the new one.
Transform TurnedOver(const Transform& frame) { return {frame.x, -frame.y, -frame.z, frame.origin}; }

}  // namespace

// Takes the scale from the determinant, builds the perfect frame from the matrix's x and y, then
// measures how far the matrix's own axes lie from it.
FoundSimilarity FindExactSimilarity(const Transform& matrix) {
  // Placements from other systems can be no better than single precision, compounded.
  constexpr double kSlack = 1e-4, kRounding = 1e-14;
  const double determinant = matrix.Determinant();
  // A determinant of zero, or one too small or too large to be a normal number, is refused before
  // anything is divided by a length.
  if (!IsFinite(matrix) || !std::isnormal(determinant))
    return {.refusal = "the matrix is singular"};
  // A uniform scale multiplies volumes by its cube, and a reflection turns the sign: a determinant
  // of -8 means a scale of 2.
  const double measured = std::cbrt(std::abs(determinant));
  // A scale of 1.00005 is taken as a rigid motion with noise, while 1.001 is kept.
  const double scale = std::abs(measured - 1) < kSlack ? 1 : measured;
  const Transform frame = MakeFrame(matrix.origin, Cross(matrix.x, matrix.y), matrix.x);
  // `frame` is right-handed, so a reflection has to be put back through z. For a mirror in z = 0,
  // x and y are kept, their cross product is (0, 0, 1), and the sign gives (0, 0, -1).
  const Transform exact{frame.x * scale, frame.y * scale,
                        frame.z * std::copysign(scale, determinant), matrix.origin};
  const double change = std::max(
      {Distance(exact.x, matrix.x), Distance(exact.y, matrix.y), Distance(exact.z, matrix.z)});
  // The limit grows with the scale: at scale 1000 an axis may be 0.1 off. Written as a negation so
  // that a change that is not a number is refused too.
  if (!(change < kSlack * scale)) return {.refusal = "the matrix shears or stretches"};
  // A matrix that is exact but for rounding is returned to the bit, so that a good placement is
  // not disturbed by being rebuilt.
  return {change < kRounding * scale ? matrix : exact};
}

Transform ExactSimilarity(const Transform& matrix) {
  const FoundSimilarity found = FindExactSimilarity(matrix);
  // A null refusal is the mark of success; with a refusal the transform was never filled in.
  Require(found.refusal == nullptr, PK_ERROR_bad_value, found.refusal);
  return found.transform;
}

// The sign of the determinant is dropped, so a reflection has a positive scale too; GeometryMover
// keeps the sign apart in `reflects_`.
double ScaleOf(const Transform& similarity) {
  // Rounding must not turn a rigid motion into a scale, which would blur every radius.
  const double scale = std::cbrt(std::abs(similarity.Determinant()));
  return std::abs(scale - 1) < 1e-12 ? 1 : scale;
}

// The motion must already be a similarity, as ExactSimilarity gives: one scale stands for every
// radius and length, which a stretching matrix would belie.
GeometryMover::GeometryMover(const Transform& motion)
    : motion_(motion), scale_(ScaleOf(motion)), reflects_(motion.Determinant() < 0) {}

// Keeps x and y, and so the parameters; a reflection turns z over.
Transform GeometryMover::FlatFrame(const Transform& frame) const {
  // In a mirror in z = 0, x and y stay as they are and z stays (0, 0, 1), where the moved z would
  // be (0, 0, -1).
  return MakeFrame(motion_.Point(frame.origin), Cross(Direction(frame.x), Direction(frame.y)),
                   Direction(frame.x));
}

// Keeps x and z; a reflection reverses the angle about z.
Transform GeometryMover::AxialFrame(const Transform& frame) const {
  // In a mirror in y = 0, x and z stay and the frame's y is completed from them, so it stays too;
  // a point at angle a is then found at -a.
  return MakeFrame(motion_.Point(frame.origin), Direction(frame.z), Direction(frame.x));
}

GeometryMover::MovedCurve GeometryMover::Move(const CurvePtr& curve) {
  if (const auto found = curves_.find(curve); found != curves_.end()) return found->second;
  // Moving one curve may move the surfaces and curves it rests on, which adds to both tables. The
  // entry is made only once the result is whole, so a throw leaves none behind.
  MovedCurve moved = MoveAfresh(*curve);
  return curves_[curve] = std::move(moved);
}

GeometryMover::MovedSurface GeometryMover::Move(const SurfacePtr& surface) {
  if (const auto found = surfaces_.find(surface); found != surfaces_.end()) return found->second;
  MovedSurface moved = MoveAfresh(*surface);
  return surfaces_[surface] = std::move(moved);
}

Path GeometryMover::Move(const Path& path) {
  if (!path) return {};
  // The range follows the curve's new parameter. `forward` is kept because no moved curve runs
  // against its old one.
  const MovedCurve moved = Move(path.curve);
  return {moved.curve, Scaled(path.range, moved.scale), path.forward};
}

// Lines and intersection curves are measured by length, so their parameters take the scale; conics
// go by angle and B-curves by their knots, which stay.
GeometryMover::MovedCurve GeometryMover::MoveAfresh(const Curve& curve) {
  if (const auto* line = curve.As<Line>())
    return {make_shared<Line>(motion_.Point(line->origin), Direction(line->direction)), scale_};
  if (const auto* circle = curve.As<Circle>())
    return {make_shared<Circle>(FlatFrame(circle->frame), circle->radius * scale_)};
  if (const auto* ellipse = curve.As<Ellipse>())
    return {make_shared<Ellipse>(FlatFrame(ellipse->frame), ellipse->major * scale_,
                                 ellipse->minor * scale_)};
  if (const auto* b = curve.As<BCurve>())
    return {make_shared<BCurve>(b->spline.Transformed(motion_), b->Param().periodic)};

  if (const auto* sp = curve.As<SpCurve>()) {
    const MovedSurface on = Move(sp->surface);
    // A shift comes only with a v scale of -1, so a scale of (1, 1) means that (u, v) are
    // unchanged and the curve in them can be shared.
    if (on.scale == Vec2{1, 1}) return {make_shared<SpCurve>(on.surface, sp->uv)};
    // The curve in (u, v) goes through the same map as the surface's parameters. On a reflected
    // blend, with v scale -1 and shift 1, v = 0.25 becomes 0.75.
    const Transform stretch{
        .x = {on.scale.x, 0, 0}, .y = {0, on.scale.y, 0}, .origin = {on.shift.x, on.shift.y, 0}};
    return {make_shared<SpCurve>(
        on.surface,
        make_shared<BCurve>(sp->uv->spline.Transformed(stretch), sp->uv->Param().periodic, 2))};
  }

  // What no branch above has caught is taken for an intersection curve, so a new kind of curve
  // needs its branch before this.
  const auto& meeting = *curve.As<IntersectionCurve>();
  Chart chart = meeting.chart;
  for (Vec3& point : chart.points) point = motion_.Point(point);
  for (auto* end : {&chart.startTerminator, &chart.endTerminator})
    if (*end) *end = motion_.Point(**end);
  if (chart.chordalError) *chart.chordalError *= scale_;
  chart.baseParameter *= scale_;
  return {make_shared<IntersectionCurve>(Move(meeting.surfaces[0]).surface,
                                         Move(meeting.surfaces[1]).surface, std::move(chart)),
          scale_};
}

GeometryMover::MovedSurface GeometryMover::MoveAfresh(const Surface& surface) {
  // A mirror changes the hand of the u and v directions. Where an angle then runs the other way,
  // `turn` negates that parameter and the normal needs no mark; planes, B-surfaces and swept
  // surfaces keep their parameters and report `flipped`.
  const double turn = reflects_ ? -1 : 1;
  if (const auto* plane = surface.As<Plane>())
    return {make_shared<Plane>(FlatFrame(plane->frame)), {scale_, scale_}, reflects_};
  // u is an angle and v a length along the axis: mirrored at scale 2, (0.5, 3) becomes (-0.5, 6).
  if (const auto* cylinder = surface.As<Cylinder>())
    return {make_shared<Cylinder>(AxialFrame(cylinder->frame), cylinder->radius * scale_),
            {turn, scale_}};
  if (const auto* cone = surface.As<Cone>())
    return {make_shared<Cone>(AxialFrame(cone->frame), cone->radius * scale_, cone->halfAngle),
            {turn, scale_}};
  if (const auto* sphere = surface.As<Sphere>())
    return {make_shared<Sphere>(AxialFrame(sphere->frame), sphere->radius * scale_), {turn, 1}};
  if (const auto* torus = surface.As<Torus>())
    return {
        // The scale is positive, so a negative major radius stays negative.
        make_shared<Torus>(AxialFrame(torus->frame), torus->major * scale_, torus->minor * scale_),
        {turn, 1}};
  if (const auto* b = surface.As<BSurface>())
    return {make_shared<BSurface>(b->spline.Transformed(motion_), b->Param(kU).periodic,
                                  b->Param(kV).periodic),
            {1, 1},
            reflects_};

  if (const auto* swept = surface.As<SweptSurface>()) {
    // u is the section's own parameter, so it scales as that curve does: by 1 for a circle, by the
    // motion's scale for a line.
    const MovedCurve section = Move(swept->section);
    return {make_shared<SweptSurface>(section.curve, Direction(swept->direction)),
            {section.scale, scale_},
            reflects_};
  }
  if (const auto* spun = surface.As<SpunSurface>()) {
    const MovedCurve profile = Move(spun->profile);
    return {
        make_shared<SpunSurface>(profile.curve, motion_.Point(spun->base), Direction(spun->axis),
                                 Scaled(spun->Param(kU).range, profile.scale)),
        {profile.scale, turn}};
  }
  if (const auto* offset = surface.As<OffsetSurface>()) {
    const MovedSurface base = Move(offset->base);
    // The distance runs along the base's normal. If that flipped, the sign must turn to keep the
    // offset on its side: 2 at scale 3 becomes -6.
    const double distance = offset->distance * (base.flipped ? -scale_ : scale_);
    return {make_shared<OffsetSurface>(base.surface, distance), base.scale, base.flipped,
            base.shift};
  }

  // A blend's normal must stay outward, so a reflection makes v run from the other support.
  if (const auto* blend = surface.As<BlendSurface>()) {
    std::array<BlendSupport, 2> supports;
    for (const int side : {0, 1}) {
      const MovedSurface moved = Move(blend->supports[side].surface);
      // Each range is signed along its support's normal, as an offset's distance is, and must turn
      // with it.
      supports[reflects_ ? 1 - side : side] = {
          moved.surface, blend->supports[side].range * (moved.flipped ? -scale_ : scale_)};
    }
    const MovedCurve spine = Move(blend->spine);
    return {.surface = make_shared<BlendSurface>(spine.curve, supports),
            .scale = {spine.scale, turn},
            .shift = {0, reflects_ ? 1.0 : 0.0}};
  }
  const auto& bound = *surface.As<BlendBound>();
  // The cast relies on the blend branch above giving a BlendSurface again. The touched side is
  // renumbered below just as the supports were swapped.
  const auto blend = std::static_pointer_cast<const BlendSurface>(Move(bound.blend).surface);
  return {make_shared<BlendBound>(blend, reflects_ ? 1 - bound.touched : bound.touched)};
}

CurvePtr Reversed(const Curve& curve) {
  const auto reversedSpline = [](const BCurve& b) {
    return make_shared<BCurve>(nurbs::Reversed(b.spline), b.Param().periodic, b.dimension);
  };
  if (const auto* line = curve.As<Line>()) return make_shared<Line>(line->origin, -line->direction);
  if (const auto* circle = curve.As<Circle>())
    return make_shared<Circle>(TurnedOver(circle->frame), circle->radius);
  if (const auto* ellipse = curve.As<Ellipse>())
    return make_shared<Ellipse>(TurnedOver(ellipse->frame), ellipse->major, ellipse->minor);
  if (const auto* b = curve.As<BCurve>()) return reversedSpline(*b);
  if (const auto* sp = curve.As<SpCurve>())
    return make_shared<SpCurve>(sp->surface, reversedSpline(*sp->uv));
  const auto& meeting = *curve.As<IntersectionCurve>();
  // Swapping the surfaces turns round the cross product of their normals, which lies along the
  // curve, as the reversed chart turns round its points.
  return make_shared<IntersectionCurve>(meeting.surfaces[1], meeting.surfaces[0],
                                        meeting.ReversedChart());
}

}  // namespace quilmora::kernel
