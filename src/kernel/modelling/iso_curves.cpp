// iso_curves.cpp: rulings, parallels, meridians and moved profiles.
#include "kernel/modelling/iso_curves.h"

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/generated.h"
#include "kernel/geometry/moved.h"
#include "kernel/modelling/sp_curves.h"
#include "nurbs/edit.h"

namespace quilmora::kernel {
namespace {

// The path's parameter is the distance from the start, unlike Arc's, which keeps `line.range`: a
// range from 2 to 5 whose ends lie 6 apart gives 0 to 6.
Path Ruling(const Surface& surface, const IsoLine& line) {
  const Vec3 start = surface.Point(line.At(line.range.low));
  const Vec3 end = surface.Point(line.At(line.range.high));
  return {std::make_shared<Line>(start, end - start), {0, Distance(start, end)}};
}

// For a parameter that is an angle.
Path Arc(const Surface& surface, const IsoLine& line) {
  // The points at 0 and pi are opposite, so the centre lies midway, and the point at half pi tells
  // which way the circle turns. As x points to parameter 0, the circle's angle equals the
  // surface's parameter and `line.range` carries over unchanged.
  const Vec3 start = surface.Point(line.At(0));
  const Vec3 centre = (start + surface.Point(line.At(kPi))) / 2;
  const Vec3 x = start - centre, y = surface.Point(line.At(kPi / 2)) - centre;
  return {std::make_shared<Circle>(MakeFrame(centre, Cross(x, y), x), Length(x)), line.range};
}

Path Moved(const CurvePtr& curve, const Transform& motion, const IsoLine& line) {
  return GeometryMover(motion).Move(Path{curve, line.range});
}

// Reads a point's coordinates in a frame about the axis and places them in the same frame turned
// by `angle`, so it does not matter which perpendicular is picked.
Transform Rotation(const Vec3& base, const Vec3& axis, double angle) {
  const Transform from = MakeFrame(base, axis, AnyPerpendicular(axis));
  return MakeFrame(base, axis, from.Vector({std::cos(angle), std::sin(angle), 0})) * from.Inverse();
}

}  // namespace

Path ExactIsoPath(const Surface& surface, const IsoLine& line) {
  const int along = 1 - line.axis;
  // Comes first, because Arc and the swept case below do not check for rulings themselves.
  if (surface.IsStraight(along)) return Ruling(surface, line);
  if (dynamic_cast<const Revolved*>(&surface)) return Arc(surface, line);
  if (const auto* spun = surface.As<SpunSurface>())
    return along == kV ? Arc(surface, line)
                       : Moved(spun->profile, Rotation(spun->base, spun->axis, line.value), line);
  if (const auto* swept = surface.As<SweptSurface>())
    return Moved(swept->section, {.origin = swept->direction * line.value}, line);
  if (const auto* patch = surface.As<BSurface>()) {
    const auto direction = along == kU ? nurbs::Direction::kU : nurbs::Direction::kV;
    nurbs::Curve spline =
        nurbs::IsoCurve(patch->spline, direction, surface.Param(line.axis).Inside(line.value));
    return {std::make_shared<BCurve>(std::move(spline), surface.Param(along).periodic), line.range};
  }
  return {};
}

// A straight segment in the parameter plane, so nothing depends on the kind of surface: u fixed at
// 2 with v from 0 to 5 runs from (2, 0) to (2, 5).
Path DrawnIsoPath(const SurfacePtr& surface, const IsoLine& line) {
  const auto spline = nurbs::Curve::Line(Lifted(line.At(line.range.low)),
                                         Lifted(line.At(line.range.high)), line.range);
  return {std::make_shared<SpCurve>(surface, spline), line.range};
}

}  // namespace quilmora::kernel
