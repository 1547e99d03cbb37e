// elementary_geometry.cpp: vectors, lines, planes, boxes and intervals.
#include "nurbs/api/bridge.h"
#include "nurbs/linear_geometry.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// A flag of exactly 1 makes the line bounded; other non-zero values leave it unbounded.
Line ToLine(const NurbsLine& line) {
  return {ToVec(line.point), ToVec(line.direction), line.bounded == 1};
}
Plane ToPlane(const NurbsPlane& plane) { return {ToVec(plane.point), ToVec(plane.normal)}; }

// The count n is the highest index, not the number of points, so n = 3 covers points[0] to
// points[3].
Box3 BoxOfPoints(const NurbsPoint* points, int n) {
  Box3 box;
  for (const NurbsPoint& point : UpTo(points, n)) box.Add(ToVec(point));
  return box;
}

// Adds up n legs between n + 1 points, so n = 0 gives a length of 0. The distance routine is a
// parameter, so plain points and control points share this loop.
template <class Point>
double ChainLength(const Point* points, int n, void (*distance)(Point, Point, double*)) {
  double length = 0;
  for (int i = 0; i < n; ++i) {
    double leg;
    distance(points[i], points[i + 1], &leg);
    length += leg;
  }
  return length;
}

}  // namespace

void G_veccop(double x, double y, double z, NurbsPoint* out) { *out = {x, y, z}; }
NURBS_ALIAS(A_getpoi, G_veccop);
NURBS_ALIAS(A_initpo, G_veccop);

// Both operands arrive by value, so out may point at the caller's own p or q.
void G_vecsum(NurbsPoint p, NurbsPoint q, NurbsPoint* out) { *out = ToRecord(ToVec(p) + ToVec(q)); }
NURBS_ALIAS(A_sumpoi, G_vecsum);

void G_vecdif(NurbsPoint p, NurbsPoint q, NurbsPoint* out) { *out = ToRecord(ToVec(p) - ToVec(q)); }
NURBS_ALIAS(A_difpoi, G_vecdif);

// Runs from p to q, hence the swapped arguments: p = (1, 0, 0) and q = (4, 0, 0) give (3, 0, 0).
// The result keeps its length and is not a unit vector.
void G_vecdir(NurbsPoint p, NurbsPoint q, NurbsPoint* out) { G_vecdif(q, p, out); }

void G_vecsca(NurbsPoint p, double s, NurbsPoint* out) { *out = ToRecord(s * ToVec(p)); }

void G_vecscp(const NurbsPoint* p, double s, NurbsPoint* out) { G_vecsca(*p, s, out); }

void G_veccmb(double s, NurbsPoint p, double t, NurbsPoint q, NurbsPoint* out) {
  *out = ToRecord(s * ToVec(p) + t * ToVec(q));
}
NURBS_ALIAS(A_compoi, G_veccmb);

// Walks s times d away from p: p = (1, 0, 0), s = 2 and d = (0, 3, 0) give (1, 6, 0).
void G_vecpfv(NurbsPoint p, double s, NurbsPoint d, NurbsPoint* out) { G_veccmb(1, p, s, d, out); }

// Reversing in place works because G_vecsca receives a copy of *p before it writes through the
// same pointer.
void G_vecrvp(NurbsPoint* p) { G_vecsca(*p, -1, p); }

void G_vecdot(NurbsPoint u, NurbsPoint v, double* out) { *out = Dot(ToVec(u), ToVec(v)); }
NURBS_ALIAS(A_dotpoi, G_vecdot);

void G_vecdop(const NurbsPoint* u, const NurbsPoint* v, double* out) { G_vecdot(*u, *v, out); }

void G_veccro(NurbsPoint u, NurbsPoint v, NurbsPoint* out) {
  *out = ToRecord(Cross(ToVec(u), ToVec(v)));
}

void G_veccrp(const NurbsPoint* u, const NurbsPoint* v, NurbsPoint* out) { G_veccro(*u, *v, out); }

void G_vecmag(NurbsPoint u, double* out) { *out = Length(ToVec(u)); }
NURBS_ALIAS(A_magpoi, G_vecmag);

void G_vecmap(const NurbsPoint* u, double* out) { G_vecmag(*u, out); }

NurbsStatus G_vecnor(NurbsPoint u, NurbsPoint* unit, double* length) {
  return Guarded("G_VECNOR", [&] {
    *unit = ToRecord(UnitVector(ToVec(u)));
    // The length comes from the copy u, so it is that of the given vector even when unit points at
    // the caller's own. If UnitVector throws, neither output is written.
    G_vecmag(u, length);
  });
}

NurbsStatus G_vecnip(NurbsPoint* u) {
  // *u is read in full before it is assigned, so a throw from UnitVector leaves the vector as it
  // was.
  return Guarded("G_VECNIP", [&] { *u = ToRecord(UnitVector(ToVec(*u), nullptr)); });
}

// Both vectors are brought to unit length first, so their sizes do not matter. The angle is turned
// from radians into degrees: pi / 2 becomes 90.
NurbsStatus G_vecang(NurbsPoint u, NurbsPoint v, double* degrees) {
  return Guarded("G_VECANG", [&] {
    *degrees = Angle(UnitVector(ToVec(u), nullptr), UnitVector(ToVec(v), nullptr)) / kPi * 180;
  });
}

void G_dispop(NurbsPoint p, NurbsPoint q, double* out) { *out = Distance(ToVec(p), ToVec(q)); }

void G_disqpp(NurbsPoint p, NurbsPoint q, double* out) {
  *out = SquaredLength(ToVec(p) - ToVec(q));
}

// Measures between the Euclidean points, whereas G_discpo subtracts the record's coordinates as
// they stand.
void G_discpp(NurbsControlPoint a, NurbsControlPoint b, double* out) {
  *out = Distance(ToHPoint(a).Euclidean(), ToHPoint(b).Euclidean());
}

// The z difference counts when neither point is flat, and the weight difference when both are
// rational. Flat points (3, 0) and (0, 4) without weights therefore give the magnitude of (3, -4,
// 0, 0), which is 5.
void G_discpo(NurbsControlPoint a, NurbsControlPoint b, double* out) {
  *out = Magnitude({a.x - b.x, a.y - b.y, IsFlat(a) || IsFlat(b) ? 0 : a.z - b.z,
                    IsRational(a) && IsRational(b) ? a.w - b.w : 0});
}

void G_discpl(const NurbsControlPoint* points, int n, double* out) {
  *out = ChainLength(points, n, G_discpp);
}

void G_dispol(const NurbsPoint* points, int n, double* out) {
  *out = ChainLength(points, n, G_dispop);
}

// The extent is the diagonal of the bounding box, which can exceed the greatest distance between
// two points. For (0, 0, 0), (2, 1, 0) and (1, 2, 0) it is the root of 8, while the farthest pair
// is the root of 5 apart.
void G_po1ext(const NurbsPoint* points, int n, double* out) {
  *out = BoxOfPoints(points, n).Diagonal();
}

NurbsStatus G_dispab(NurbsPoint p, NurbsPoint a, NurbsPoint b, double* out) {
  const double distance = DistanceToSegment(ToVec(p), ToVec(a), ToVec(b));
  // An infinite or NaN distance is reported as a singular case, and out keeps its old value.
  if (!std::isfinite(distance)) return Fail(ErrorCode::kSingular, "G_DISPAB");
  *out = distance;
  return 0;
}

void G_makitv(NurbsInterval* interval, double start, double end) { *interval = {start, end}; }

void G_itvbre(const NurbsInterval* interval, double* start, double* end) {
  *start = interval->start;
  *end = interval->end;
}

void G_makrct(NurbsRectangle* rectangle, double uStart, double uEnd, double vStart, double vEnd) {
  *rectangle = {uStart, uEnd, vStart, vEnd};
}

void G_rctbre(const NurbsRectangle* rectangle, double* uStart, double* uEnd, double* vStart,
              double* vEnd) {
  *uStart = rectangle->uStart;
  *uEnd = rectangle->uEnd;
  *vStart = rectangle->vStart;
  *vEnd = rectangle->vEnd;
}

void G_boxdef(NurbsBox* box, double xMin, double xMax, double yMin, double yMax, double zMin,
              double zMax) {
  *box = {xMin, xMax, yMin, yMax, zMin, zMax};
}

void G_boxbre(const NurbsBox* box, double* xMin, double* xMax, double* yMin, double* yMax,
              double* zMin, double* zMax) {
  // The record pairs least and greatest by axis, so the two corners are put together here and then
  // split into coordinates.
  A_extpoc({box->xMin, box->yMin, box->zMin}, xMin, yMin, zMin);
  A_extpoc({box->xMax, box->yMax, box->zMax}, xMax, yMax, zMax);
}

// Stores the pointer and copies no points, so the array must outlive the polyline. As elsewhere, n
// is the highest index.
void G_makppl(NurbsPolyline* polyline, int n, NurbsPoint* points) {
  *polyline = {.n = n, .vertices = points};
}

// Hands out the polyline's own array; writing through it changes the polyline.
void G_pplbre(const NurbsPolyline* polyline, int* n, NurbsPoint** points) {
  *n = polyline->n;
  *points = polyline->vertices;
}

// The direction is the whole chord from one point to the other, not a unit vector, so parameter 1
// lands on the second point.
void G_makln1(NurbsLine* line, NurbsPoint from, NurbsPoint to, short bounded) {
  *line = {from, ToRecord(ToVec(to) - ToVec(from)), bounded};
}

void G_makln2(NurbsLine* line, NurbsPoint point, NurbsPoint direction, short bounded) {
  *line = {point, direction, bounded};
}

void G_linbre(const NurbsLine* line, NurbsPoint* point, NurbsPoint* direction, short* bounded) {
  *point = line->point;
  *direction = line->direction;
  *bounded = line->bounded;
}

void G_lindir(const NurbsLine* line, NurbsPoint* direction) { *direction = line->direction; }

void G_makpln(NurbsPlane* plane, NurbsPoint point, NurbsPoint normal) { *plane = {point, normal}; }

void G_plnbre(const NurbsPlane* plane, NurbsPoint* point, NurbsPoint* normal) {
  *point = plane->point;
  *normal = plane->normal;
}

void G_plnnor(const NurbsPlane* plane, NurbsPoint* normal) { *normal = plane->normal; }

void G_polbox(const NurbsPolyline* polyline, NurbsBox* box) {
  const auto [low, high] = BoxOfPoints(polyline->vertices, polyline->n);
  *box = {low.x, high.x, low.y, high.y, low.z, high.z};
}

void G_boxdia(const NurbsBox* box, double* out) {
  G_dispop({box->xMin, box->yMin, box->zMin}, {box->xMax, box->yMax, box->zMax}, out);
}

NurbsStatus G_intlnl(NurbsLine a, NurbsLine b, NurbsPoint* point, double* ta, double* tb,
                     short* found) {
  return Guarded("G_INTLNL", [&] {
    // The reported point is the midpoint of the closest approach, not a point evaluated on a or b.
    const std::optional<Approach> approach = ClosestApproach(ToLine(a), ToLine(b));
    *found = approach.has_value();
    // Without an approach found is already 0, and point, ta and tb keep their old values.
    if (!approach) return;
    *point = ToRecord(approach->midpoint);
    *ta = approach->first;
    *tb = approach->second;
  });
}

NurbsStatus G_intlnp(NurbsLine line, NurbsPlane plane, NurbsPoint* point, double* t, short* found) {
  return Guarded("G_INTLNP", [&] {
    const std::optional<double> at = Intersect(ToLine(line), ToPlane(plane));
    // The parameter is delivered even when the hit lies outside a bounded line. In that case found
    // is 0 and point stays unchanged, so callers must test found before they use point.
    if (at) *t = *at;
    *found = at && ToLine(line).Covers(*at);
    if (*found) *point = ToRecord(ToLine(line).At(*at));
  });
}

NurbsStatus G_prjppl(NurbsPlane plane, NurbsPoint point, NurbsPoint* foot) {
  return Guarded("G_PRJPPL", [&] { *foot = ToRecord(Foot(ToPlane(plane), ToVec(point))); });
}

// The foot is where the line meets the plane through the point with the line's direction as
// normal. For the line from the origin along (2, 0, 0) and the point (3, 4, 0) that plane is x =
// 3, so the foot is (3, 0, 0) and t is 1.5. Errors carry the name G_INTLNP.
NurbsStatus G_prjpln(NurbsLine line, NurbsPoint point, NurbsPoint* foot, double* t, short* found) {
  return G_intlnp(line, {point, line.direction}, foot, t, found);
}

NurbsStatus G_reflcp(NurbsControlPoint point, NurbsPlane plane, NurbsControlPoint* out) {
  return Guarded("G_REFLCP", [&] {
    constexpr double kUpright = 1e-6;
    const HPoint given = ToHPoint(point);
    // A flat point stays flat only if the plane stands upright, with a unit normal that has almost
    // no z. Mirrored in the plane z = 1, a flat point would move to z = 2 and needs its third
    // coordinate. The Euclidean point is mirrored and then gets its old weight back.
    const bool staysFlat = IsFlat(point) && std::abs(UnitVector(ToVec(plane.normal)).z) <= kUpright;
    *out = ToRecord(HPoint::From(Mirror(ToPlane(plane), given.Euclidean()), given.w),
                    IsRational(point), staysFlat);
  });
}

// Test 3 asks whether b lies near the segment from a to c, so a point beyond the ends fails. Test
// 4 compares the weighted points, so the weights have to fit the line as well. Other values of
// test give 0.
short G_arecpl(NurbsControlPoint a, NurbsControlPoint b, NurbsControlPoint c, short test) {
  const HPoint p = ToHPoint(a), q = ToHPoint(b), r = ToHPoint(c);
  if (test == 3)
    return DistanceToSegment(q.Euclidean(), p.Euclidean(), r.Euclidean()) <= 2 * kPointTolerance;
  return test == 4 && AreCollinear(p.Weighted(), q.Weighted(), r.Weighted());
}
