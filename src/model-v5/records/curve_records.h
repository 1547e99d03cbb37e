// curve_records.h: the decoded values of point and curve records. Lengths are millimetres.
//
// A "stored" range is in the record's own parameter, mostly a length along the curve. The curve
// entities turn it into their natural one, such as the angle of an arc.
#pragma once
#include <optional>
#include <vector>

#include "common/transform.h"
#include "model-v5/records/hermite_spline.h"
#include "model-v5/records/law.h"
#include "nurbs/curve.h"

namespace quilmora::v5 {

// Each record's decoder stands below its struct; record_kinds.h names it in the type's row.
class RecordCursor;
struct RecordSource;

struct PointRecord {
  Vec3 position;
};
PointRecord C5GeomDecodePoint(RecordCursor& in);

struct PointOnSurfaceRecord {
  Vec2 uv;
};
PointOnSurfaceRecord C5GeomDecodePointOnSurface(RecordCursor& in);

// A point on one or several curves: entry i is its place on the curve of link i.
struct PointOnCurveRecord {
  std::vector<SpanParameter> places;
};
PointOnCurveRecord C5GeomDecodePointOnCurve(RecordCursor& in);
PointOnCurveRecord C5GeomDecodePointOnCurves(RecordCursor& in, const RecordSource& source);

struct LineRecord {
  Vec3 origin, direction;
  double scale = 1;
  Interval range;

  Vec3 GetScaledDirection() const { return direction * scale; }
};
LineRecord C5GeomDecodeLine(RecordCursor& in);

// An ellipse, or an arc when both radii are equal.
struct EllipseRecord {
  Vec3 centre, xAxis, yAxis;
  double xRadius = 0, yRadius = 0;
  Interval stored;
  double lengthPerRadian = 1;  // From the angle to the stored parameter.
};
EllipseRecord C5GeomDecodeEllipse(RecordCursor& in, const RecordSource& source);

// A spiral or a helix. With links, its laws give radius, height and angle in that order.
struct SpiralRecord {
  Vec3 origin, axis;
  Vec3 reference;  // A direction; for a helix without laws, its start point.
  Vec3 scales;     // Along x, y and z; a helix has none.
  int sense = 1;
  Interval stored;
  double pitch = 0, radialGrowth = 0;  // For each turn of a helix without laws.
};
SpiralRecord C5GeomDecodeSpiral(RecordCursor& in, const RecordSource& source);

// A curve offset from the curve that it links, or its image under a map.
struct C5ProcCurveValue {
  static constexpr int kTurningOffset = 2;
  static constexpr int kTransformed = 3;

  Interval range;
  int kind = 0;
  double distance = 0;
  Vec3 offsetVector;
  Transform transform;  // The map; for a turning offset, a frame whose z axis it turns about.
};
C5ProcCurveValue C5GeomDecodeProcCurve(RecordCursor& in);

// A chain of Hermite spans, in space or (with z = 0) in a surface's stored parameters.
struct V5PolyCurve {
  int degree = 3;
  Breakpoints breaks;
  HermiteCurve curve;
  Interval range;
  // As stored, for the readers of generated drawing geometry: each breakpoint's multiplicity,
  // and the value arrays in their order (each coordinate of the points, then each of the first
  // derivatives), one value per node.
  std::vector<int> multiplicities;
  std::vector<std::vector<double>> values;
};
V5PolyCurve C5GeomDecodePolyCurve(RecordCursor& in, const RecordSource& source);

// In space or (with z = 0) in a surface's stored parameters.
struct BSplineCurveRecord {
  nurbs::Curve curve;
  Breakpoints breaks;  // The distinct knots.
};
BSplineCurveRecord C5GeomDecodeBSplineCurve(RecordCursor& in);
BSplineCurveRecord C5GeomDecodeEdgeBSplineCurve(RecordCursor& in);

CurvePoint C5GeomBSplineCurveEvaluate(const BSplineCurveRecord& spline, double t, int order);

// The curves below lie in the stored parameters of the surface that they link.

struct EdgeLineRecord {
  Vec2 origin;
  Vec2 direction;  // Already scaled.
  Interval range;
};
EdgeLineRecord C5GeomDecodeEdgeLine(RecordCursor& in, const RecordSource& source);

// An ellipse, or an arc when both radii are equal.
struct EdgeEllipseRecord {
  SpanParameter centreU, centreV;
  double xRadius = 0, yRadius = 0;
  double rotation = 0;  // Of the first axis from the u direction, in radians.
  Interval stored;
  double lengthPerRadian = 1;
};
EdgeEllipseRecord C5GeomDecodeEdgeArc(RecordCursor& in, const RecordSource& source);
EdgeEllipseRecord C5GeomDecodeEdgeEllipse(RecordCursor& in);

// origin + t^2 / (2 focal) axis + t direction
struct EdgeParabolaRecord {
  Vec2 origin, axis, direction;
  double focal = 1;
  Interval stored;
};
EdgeParabolaRecord C5GeomDecodeEdgeParabola(RecordCursor& in);

// origin + a cosh(t) axis + b sinh(t) direction
struct EdgeHyperbolaRecord {
  Vec2 origin, axis, direction;
  double a = 1, b = 1;
  Interval stored;
};
EdgeHyperbolaRecord C5GeomDecodeEdgeHyperbola(RecordCursor& in);

struct C5EquCurveValue {
  Interval range, limits;
  C5Law u, v;
};
C5EquCurveValue C5GeomDecodeEquCurve(RecordCursor& in);

// Maps the common parameter of an edge to that of one of its curves.
struct ReparamRecord {
  enum class Kind { kNone = 0, kIdentity = 1, kLinear = 2, kScaled = 3, kTable = 5 };
  struct Piece {
    Kind kind = Kind::kNone;
    Interval domain, image;
    double scale = 1, offset = 0;
    std::vector<double> breaks, values;
  };

  std::vector<Piece> pieces;
  Interval range;
  double tolerance = 0;
};
ReparamRecord C5GeomDecodeReparam(RecordCursor& in, const RecordSource& source);

// Both follow the last piece, and are empty when a piece is of no known kind.
std::optional<double> C5GeomReparamMap(const ReparamRecord& map, double x);
std::optional<Interval> C5GeomReparamInterval(const ReparamRecord& map, double x);

}  // namespace quilmora::v5
