// measure_queries.cpp: measures of curves and surfaces, and projection onto them.
#include <numeric>

#include "nurbs/api/bridge.h"
#include "nurbs/degenerate.h"
#include "nurbs/project.h"
#include "nurbs/spline_measures.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// Divides by the count, so at least one value is needed.
double Mean(std::span<const double> values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Two intervals give last = 1 and two rows of low and high. With none, last is -1 and rows is not
// written, so callers must look at last before they follow rows.
void WriteIntervals(std::span<const Interval> intervals, double*** rows, int* last,
                    NurbsWorkspace* ws) {
  *last = static_cast<int>(intervals.size()) - 1;
  if (intervals.empty()) return;
  *rows = Need(S_getr2d(*last, 1, ws));
  for (int i = 0; i <= *last; ++i)
    std::ranges::copy(std::array{intervals[i].low, intervals[i].high}, (*rows)[i]);
}

// Called after the results have been stored, so that the caller still receives the best estimate
// along with the failure.
template <class Parameter>
void RequireConverged(const Projection<Parameter>& projection, const char* name) {
  Require(projection.converged, ErrorCode::kNoConvergence, "the projection did not converge", name);
}

}  // namespace

// The type tells which outputs are filled; the others keep what they held. A line from (1, 0, 0)
// to (3, 0, 0) gives a = (1, 0, 0) and b = (2, 0, 0), the whole step and not a unit vector. An arc
// gives its centre in a, its normal in b, both axes, the radius and the sweep in degrees.
// Straightness is tried first, and a failure leaves the type at NURBS_OTHER_CURVE.
NurbsStatus N_curtyp(const NurbsCurve* curve, double tolerance, NurbsPoint* a, NurbsPoint* b,
                     NurbsPoint* x, NurbsPoint* y, double* radius, double* degrees, short* type) {
  *type = NURBS_OTHER_CURVE;
  return Guarded("N_CURTYP", [&] {
    const Curve shape = ToShape(curve);
    if (IsStraight(shape, tolerance)) {
      *type = NURBS_LINE;
      *a = ToRecord(shape.StartPoint());
      *b = ToRecord(shape.EndPoint() - shape.StartPoint());
    } else if (const std::optional<Arc> arc = AsArc(shape, tolerance)) {
      *type = NURBS_ARC;
      *a = ToRecord(arc->centre);
      *b = ToRecord(arc->normal);
      *x = ToRecord(arc->x);
      *y = ToRecord(arc->y);
      *radius = arc->radius;
      *degrees = arc->sweep / kPi * 180;
    }
  });
}

// Curvature, point and unit tangent are always asked for; centre and binormal are written only
// when mode is 1.
NurbsStatus N_curcrv(const NurbsCurve* curve, double x, short spanRule, double* curvature,
                     NurbsPoint* point, NurbsPoint* tangent, short mode, NurbsPoint* centre,
                     NurbsPoint* binormal) {
  return Guarded("N_CURCRV", [&] {
    NurbsPoint derivatives[2], normal;
    Check(N_curder(curve, x, spanRule, 1, derivatives));
    *curvature = Curvature(ToShape(curve), x, ToSide(spanRule));
    *point = derivatives[0];
    *tangent = ToRecord(Normalized(ToVec(derivatives[1])));
    if (mode != 1) return;
    // The centre lies at 1 / curvature along the normal, 2 units away for a curvature of 0.5, so a
    // vanishing curvature has none. Curvature, point and tangent have been stored by then and stay
    // valid for the caller.
    Require(CanDivide(1, *curvature), ErrorCode::kSingular, "the curve is straight there");
    // Writes point and tangent a second time. The normal goes to a local, since the caller has no
    // place for it.
    Check(N_curfre(curve, x, spanRule, point, tangent, &normal, binormal));
    G_vecpfv(*point, 1 / *curvature, normal, centre);
  });
}

// The point comes from N_curder, whose status is checked before the frame is formed. If the frame
// fails, the point is already set and the three vectors are not.
NurbsStatus N_curfre(const NurbsCurve* curve, double x, short spanRule, NurbsPoint* point,
                     NurbsPoint* tangent, NurbsPoint* normal, NurbsPoint* binormal) {
  return Guarded("N_CURFRE", [&] {
    Check(N_curder(curve, x, spanRule, 0, point));
    const FrenetFrame frame = FrenetFrameAt(ToShape(curve), x, ToSide(spanRule));
    *tangent = ToRecord(frame.tangent);
    *normal = ToRecord(frame.normal);
    *binormal = ToRecord(frame.binormal);
  });
}

// This is the box of the control points. With positive weights it encloses the curve, but it may
// be larger than needed. The vertices live in scratch, so the polyline is of use only until this
// function returns.
NurbsStatus N_curbox(const NurbsCurve* curve, NurbsBox* box) {
  LocalWorkspace scratch;
  NurbsPolyline polyline;
  if (U_mapcpl(curve, 0, curve->polygon->n, &polyline, &scratch) != 0) return 1;
  G_polbox(&polyline, box);
  return 0;
}

NurbsStatus N_curext(const NurbsCurve* curve, double* extent) {
  return Guarded("N_CUREXT", [&] { *extent = ToShape(curve).Box().Diagonal(); });
}

NurbsStatus N_gprcle(const NurbsCurve* curve, double t0, double t1, double, short toleranceKind,
                     double* length) {
  return Guarded("N_GPRCLE", [&] {
    *length = 0;
    // Comes before all other checks: two nearly equal parameters give length 0 and success,
    // whatever their order, their place on the curve or the tolerance kind.
    if (std::abs(t1 - t0) < kParameterTolerance) return;
    Require(t0 < t1, ErrorCode::kData, "the interval is empty", "N_TOOCSG");
    const Curve shape = ToShape(curve);
    for (const double t : {t0, t1}) Check(E_parval(curve->knots, t, "N_KNTFSP"));
    // The kind is only checked for being 1 or 2. Neither it nor the unnamed tolerance reaches
    // ArcLength.
    Require(toleranceKind == 1 || toleranceKind == 2, ErrorCode::kOption, "unknown tolerance kind");
    *length = ArcLength(shape, {t0, t1});
  });
}

NurbsStatus N_curesp(const NurbsCurve* curve, double a, double b, int n, double relativeTolerance,
                     NurbsPoint* points, double* parameters) {
  return Guarded("N_CURESP", [&] {
    const Curve shape = ToShape(curve);
    for (const double t : {a, b}) Check(E_parval(curve->knots, t, "N_CURESP"));
    const std::vector<double> ts = EqualChordParameters(shape, {a, b}, n, relativeTolerance);
    // Either output may be null if the caller does not want it. The points are evaluated at these
    // same parameters, so points[i] belongs to parameters[i].
    if (parameters != nullptr) std::ranges::copy(ts, parameters);
    if (points != nullptr)
      std::ranges::transform(ts, points, [&](double t) { return ToRecord(shape.Evaluate(t)); });
  });
}

NurbsStatus N_curbsd(const NurbsCurve* curve, double* bound) {
  return Guarded("N_CURBSD", [&] { *bound = LargestSecondDerivative(ToShape(curve)); });
}

NurbsStatus N_surbsd(const NurbsSurface* surface, double* uu, double* uv, double* vv) {
  return Guarded("N_SURBSD", [&] {
    const SecondDerivatives largest = LargestSecondDerivatives(ToShape(surface));
    *uu = largest.uu;
    *uv = largest.uv;
    *vv = largest.vv;
  });
}

// Lengths of 2 and 4 in U and of 3 and 5 in V give a product of 4 * 5 = 20 and the means 3 and 4.
// The product uses the longest polygon in each direction, not the means.
NurbsStatus N_gprsme(const NurbsSurface* surface, double* product, double* meanU, double* meanV) {
  return Guarded("N_GPRSME", [&] {
    const Surface shape = ToShape(surface);
    const std::vector<double> u = PolygonLengths(shape, Direction::kU),
                              v = PolygonLengths(shape, Direction::kV);
    *product = std::ranges::max(u) * std::ranges::max(v);
    *meanU = Mean(u);
    *meanV = Mean(v);
  });
}

NurbsStatus N_curgds(const NurbsCurve* curve, double tolerance, double*** rows, int* last,
                     NurbsWorkspace* ws) {
  return Guarded("N_CURGDS", [&] {
    WriteIntervals(DegenerateIntervals(ToShape(curve), tolerance), rows, last, ws);
  });
}

// Both counts start at -1, so a direction that was not asked for reads as having no intervals, and
// so does one that was not reached because of a failure. Its rows pointer is not written.
NurbsStatus N_surgdp(const NurbsSurface* surface, double tolerance, short directions,
                     double*** rowsU, int* lastU, double*** rowsV, int* lastV, NurbsWorkspace* ws) {
  *lastU = *lastV = -1;
  return Guarded("N_SURGDP", [&] {
    const Surface shape = ToShape(surface);
    const auto [inU, inV] = ToDirections(directions);
    if (inU) WriteIntervals(DegenerateStrips(shape, Direction::kU, tolerance), rowsU, lastU, ws);
    if (inV) WriteIntervals(DegenerateStrips(shape, Direction::kV, tolerance), rowsV, lastV, ws);
  });
}

NurbsStatus N_gprpin(const NurbsCurve* curve, NurbsPoint point, double start, double distance,
                     double cosine, double* parameter, NurbsPoint* nearest) {
  return Guarded("N_GPRPIN", [&] {
    const Curve shape = ToShape(curve);
    // The start must lie in the curve's parameter range, as the search sets out from there. Its
    // failure is reported under the name N_CURDER.
    Check(E_parval(curve->knots, start, "N_CURDER"));
    const Projection<double> found = ProjectFrom(shape, ToVec(point), start, {distance, cosine});
    *parameter = found.parameter;
    *nearest = ToRecord(found.point);
    // Parameter and nearest point are stored above even when this fails, so a caller can look at
    // them or start again from there.
    RequireConverged(found, nullptr);
  });
}

NurbsStatus N_gprsin(const NurbsSurface* surface, NurbsPoint point, double startU, double startV,
                     double distance, double cosine, double* u, double* v, NurbsPoint* nearest) {
  return Guarded("N_GPRSIN", [&] {
    const Projection<Vec2> found =
        ProjectFrom(ToShape(surface), ToVec(point), {startU, startV}, {distance, cosine});
    *u = found.parameter.x;
    *v = found.parameter.y;
    *nearest = ToRecord(found.point);
    RequireConverged(found, nullptr);
  });
}

// A negative radius accepts any distance; otherwise found says whether the nearest point lies
// within the radius. The unnamed cache and workspace are not used, so each call searches afresh.
NurbsStatus N_gprgcp(const NurbsCurve* curve, NurbsPoint point, double radius, double distance,
                     double cosine, NurbsClosestPointCache*, double* parameter, NurbsPoint* nearest,
                     short* found, NurbsWorkspace*) {
  *found = 0;
  return Guarded("N_GPRGCP", [&] {
    const Projection<double> best = ClosestPoint(ToShape(curve), ToVec(point), {distance, cosine});
    *parameter = best.parameter;
    *nearest = ToRecord(best.point);
    *found = radius < 0 || best.distance <= radius;
    // A point within the radius is good enough without convergence. With radius 5, a distance of 3
    // succeeds either way, while a distance of 8 must have converged for found = 0 to be believed.
    // A negative radius also demands convergence, and because the test is negated, so does a
    // distance that is not a number.
    if (!(best.distance <= radius)) RequireConverged(best, "N_GPRPIN");
  });
}
