// conics.h: circles, ellipses and other conic arcs as exact rational curves.
#pragma once
#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::nurbs {

// The value is the degree of the curve.
enum class ArcForm {
  kQuadratic = 2,  // Segments of at most 90 degrees.
  kQuartic = 4,    // Segments of at most 120 degrees, with a parameter close to the angle.
  kQuintic = 5,    // One segment, so smooth throughout.
};

// centre + x cos t + y sin t for t in `angles` (radians, at most one turn), over [0, 1]. The axes
// carry the radii. The curve's parameter is not the angle. A full turn is closed bit for bit.
Curve EllipticArc(const Vec3& centre, const Vec3& x, const Vec3& y, Interval angles,
                  ArcForm form = ArcForm::kQuadratic);

// The same for a circle; the axes may have any length.
Curve CircularArc(const Vec3& centre, const Vec3& x, const Vec3& y, double radius, Interval angles,
                  ArcForm form = ArcForm::kQuadratic);

// u runs along the profile; v over [0, 1] turns it through `angles`, right-handed about the axis.
Surface RevolvedSurface(const Curve& profile, const Vec3& origin, const Vec3& axis,
                        Interval angles);

// profile(u) + v * direction for v in `range`.
Surface ExtrudedSurface(const Curve& profile, const Vec3& direction, Interval range);

// A rational quadratic whose ends weigh 1. With weight 0, `middle` is a direction.
struct ConicSegment {
  Vec3 start, middle, end;
  double weight = 1;

  std::array<ConicSegment, 2> Halves() const;
};

// The conic with given ends and end tangents that passes through one more point.
struct ConicData {
  Vec3 start, startTangent, end, endTangent, through;
};

ConicSegment FitConicSegment(const ConicData& data);
// Split into 1, 2 or 4 segments, over [0, 1].
Curve ConicArc(const ConicData& data);

}  // namespace quilmora::nurbs
