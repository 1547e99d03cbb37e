// forms.cpp: questions about whole records, and changes that are made in their own storage.
#include <utility>

#include "nurbs/api/bridge.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// Measures without allocating, since these routines have no way to report a failure.
template <class Record, class Measure>
Interval RangeOf(const Record* record, Measure measure) {
  // Interval::Empty() is the start value, so a record without points hands back that empty
  // interval unchanged. The extremes are folded in one at a time and no list of measures is kept.
  Interval range = Interval::Empty();
  ForEachPoint(record, [&](const NurbsControlPoint& point) { range.Add(measure(point)); });
  return range;
}

// Reads w as it lies in the record, whereas Image goes through ToHPoint first. Weight tests
// therefore judge the stored field and distance tests the Euclidean position.
double StoredWeight(const NurbsControlPoint& point) { return point.w; }
Vec3 Image(const NurbsControlPoint& point) { return ToHPoint(point).Euclidean(); }

// Takes two passes: the first averages the Euclidean images, the second finds the greatest
// distance from that average. With t as the tolerance, points at x = 0 and x = 2t average to t and
// lie t away from it, so they still count as collapsed. Two points further apart than 2t do not.
template <class Record>
short IsCollapsed(const Record* record) {
  Vec3 sum;
  double count = 0;
  ForEachPoint(record, [&](const NurbsControlPoint& point) {
    sum += Image(point);
    ++count;
  });
  const auto distance = [&](const NurbsControlPoint& point) {
    return Distance(Image(point), sum / count);
  };
  return RangeOf(record, distance).high <= kPointTolerance;
}

// Both ranges are taken over control points, not over the evaluated shape. The distances are
// measured from the origin after the weights are divided out.
template <class Record>
void Extremes(const Record* record, double* wMin, double* wMax, double* dMin, double* dMax) {
  const Interval weights = RangeOf(record, StoredWeight);
  const Interval distances =
      RangeOf(record, [](const NurbsControlPoint& point) { return Length(Image(point)); });
  *wMin = weights.low;
  *wMax = weights.high;
  *dMin = distances.low;
  *dMax = distances.high;
}

// Overwrites w alone and leaves x, y and z as they are, so it suits points that had no weight
// before. DropWeight instead has A_euccpt recompute the point and writes the result back over it.
void GiveUnitWeight(NurbsControlPoint& point) { point.w = 1; }
void DropWeight(NurbsControlPoint& point) { A_euccpt(point, &point); }

}  // namespace

// One missing part is enough to make the record null. The curve pointer itself is followed, so it
// must point to a record, though that record may be empty.
short U_iscurn(const NurbsCurve* curve) {
  return curve->polygon == nullptr || curve->degree == -1 || curve->knots == nullptr;
}
NURBS_ALIAS(U_iscfnn, U_iscurn);

short U_issurn(const NurbsSurface* surface) {
  return surface->net == nullptr || surface->degreeU == -1 || surface->degreeV == -1 ||
         surface->knotsU == nullptr || surface->knotsV == nullptr;
}

// The first control point speaks for all of them, so every routine that changes weights has to
// treat the whole record alike. The polygon must exist, since no test for a null record is made
// here.
short U_iscurr(const NurbsCurve* curve) { return IsRational(curve->polygon->points[0]); }

short U_issurr(const NurbsSurface* surface) { return IsRational(surface->net->rows[0][0]); }

short U_iscur3(const NurbsCurve* curve) { return !IsFlat(curve); }

// Compares the end control points rather than evaluated ends; the two agree when the end knots are
// clamped. A gap exactly as long as the tolerance counts as open.
short U_iscurc(const NurbsCurve* curve) {
  return Distance(Image(ControlPoints(curve).front()), Image(ControlPoints(curve).back())) <
         kPointTolerance;
}

// Closed in U means that the first and last rows agree column by column; closed in V means that
// each row ends where it starts. With nu = 3 and nv = 2, the U test compares rows[0][k] with
// rows[3][k] for k = 0 to 2. A direction that is neither gives 0, and so does the first pair that
// lies too far apart.
short U_issurc(const NurbsSurface* surface, short direction) {
  const auto& [nu, nv, rows] = *surface->net;
  const bool inU = direction == NURBS_U;
  if (!inU && direction != NURBS_V) return 0;
  for (int k = 0; k <= (inU ? nv : nu); ++k) {
    const NurbsControlPoint& first = inU ? rows[0][k] : rows[k][0];
    if (Distance(Image(first), Image(inU ? rows[nu][k] : rows[k][nv])) > kPointTolerance) return 0;
  }
  return 1;
}

short U_iscup4(const NurbsCurve* curve) { return IsCollapsed(curve); }

short U_issurp(const NurbsSurface* surface) { return IsCollapsed(surface); }

// The comparison with zero is exact, so a height of 1e-30 keeps a curve from being flattened by
// U_currpr.
short U_iscuz0(const NurbsCurve* curve) {
  return std::ranges::all_of(ControlPoints(curve),
                             [](const NurbsControlPoint& p) { return ToHPoint(p).z == 0; });
}

short U_arecpe(NurbsControlPoint a, NurbsControlPoint b) {
  double distance;
  G_discpo(a, b, &distance);
  return distance < kPointTolerance;
}

// Looks at the spread, not at the value: weights that are all 2 pass just as weights that are all
// 1 do.
short U_arecwe(const NurbsCurve* curve) {
  return RangeOf(curve, StoredWeight).Length() < kWeightTolerance;
}

short U_areswe(const NurbsSurface* surface) {
  return RangeOf(surface, StoredWeight).Length() < kWeightTolerance;
}

void N_curmwp(const NurbsCurve* curve, double* wMin, double* wMax, double* dMin, double* dMax) {
  Extremes(curve, wMin, wMax, dMin, dMax);
}

void N_surmwp(const NurbsSurface* surface, double* wMin, double* wMax, double* dMin, double* dMax) {
  Extremes(surface, wMin, wMax, dMin, dMax);
}

// Among equally distant points the first one wins. The distance is measured again from the point
// just written, so the two outputs agree with each other. The curve needs at least one control
// point.
void N_curmpv(const NurbsCurve* curve, NurbsPoint* point, double* distance) {
  A_euclid(std::ranges::max(ControlPoints(curve), {},
                            [](const NurbsControlPoint& p) { return Length(Image(p)); }),
           point);
  *distance = Length(ToVec(*point));
}

// Both ends are included and sizes are given as highest indices: first = 2 and last = 5 ask for
// highest index 3 and fill vertices 0 to 3. The vertices are taken from ws, so the polyline is
// usable only as long as that storage is.
NurbsStatus U_mapcpl(const NurbsCurve* curve, int first, int last, NurbsPolyline* polyline,
                     NurbsWorkspace* ws) {
  return Guarded("U_MAPCPL", [&] {
    Require(first >= 0 && first <= last && last <= curve->polygon->n, ErrorCode::kIndex,
            "no such control points");
    G_makppl(polyline, last - first, Need(S_getp1d(last - first, ws)));
    for (int i = first; i <= last; ++i)
      A_euclid(curve->polygon->points[i], &polyline->vertices[i - first]);
  });
}

// Sets every z to 0, whatever it was. A curve that already has heights would lose them, which is
// why U_makcco and N_curtrl test for flatness before calling this.
void U_cur2t3(NurbsCurve* curve) {
  ForEachPoint(curve, [](NurbsControlPoint& point) { point.z = 0; });
}

void U_cur3t2(NurbsCurve* curve) {
  ForEachPoint(curve, [](NurbsControlPoint& point) { point.z = NURBS_NO_Z; });
}

void U_curnrr(NurbsCurve* curve) { ForEachPoint(curve, GiveUnitWeight); }

void U_surnrr(NurbsSurface* surface) { ForEachPoint(surface, GiveUnitWeight); }

void U_cureuc(NurbsCurve* curve) { ForEachPoint(curve, DropWeight); }

void U_sureuc(NurbsSurface* surface) { ForEachPoint(surface, DropWeight); }

// Equal weights cancel in the rational quotient, so dropping them keeps the shape. Flattening
// needs flatten to be exactly 1 and each z to be zero, so that no height is lost.
void U_currpr(NurbsCurve* curve, short flatten) {
  if (U_arecwe(curve)) U_cureuc(curve);
  if (flatten == 1 && U_iscuz0(curve)) U_cur3t2(curve);
}

void U_surrpr(NurbsSurface* surface) {
  if (U_areswe(surface)) U_sureuc(surface);
}

// Raises curves to the richest form found among them and never reduces one. Given a flat curve
// without weights and a rational one in space, the first receives w = 1 and z = 0 and the second
// is left alone. Both questions are settled over all curves before the loop starts changing them.
void U_makcco(NurbsCurve** curves, int last) {
  const bool rational = std::ranges::any_of(UpTo(curves, last), U_iscurr);
  const bool spatial = std::ranges::any_of(UpTo(curves, last), U_iscur3);
  for (NurbsCurve* curve : UpTo(curves, last)) {
    if (rational && !U_iscurr(curve)) U_curnrr(curve);
    if (spatial && !U_iscur3(curve)) U_cur2t3(curve);
  }
}

// The old header is copied first because the surface is redirected to the new rows while the old
// ones are still needed. A net with nu = 2 and nv = 1 becomes one with nu = 1 and nv = 2, and old
// rows[2][0] moves to rows[0][2]. If storage runs out, the surface has not been touched yet.
NurbsStatus U_swapuv(NurbsSurface* surface, NurbsWorkspace* ws) {
  const NurbsNet old = *surface->net;
  NurbsControlPoint** rows = S_getc2d(old.nv, old.nu, ws);
  if (rows == nullptr) return 1;
  for (int i = 0; i <= old.nu; ++i) {
    for (int j = 0; j <= old.nv; ++j) rows[j][i] = old.rows[i][j];
  }
  *surface->net = {old.nv, old.nu, rows};
  // Degrees and knot vectors must change places together with the net, or the counts in each
  // direction would no longer match. Only the knot pointers move.
  std::swap(surface->degreeU, surface->degreeV);
  std::swap(surface->knotsU, surface->knotsV);
  // Comes last, since the copy reads these rows. Pointers into the old net must not be used after
  // the call.
  U_kilc2d(old.rows, ws);
  return 0;
}

// A flat curve first gets real zero heights, so that dz has something to add to. It is a space
// curve afterwards, even when dz is 0.
void N_curtrl(NurbsCurve* curve, double dx, double dy, double dz) {
  if (IsFlat(curve)) U_cur2t3(curve);
  ForEachPoint(curve, [&](NurbsControlPoint& point) { A_trlcpt(point, dx, dy, dz, &point); });
}

void N_surtrl(NurbsSurface* surface, double dx, double dy, double dz) {
  ForEachPoint(surface, [&](NurbsControlPoint& point) { A_trlcpt(point, dx, dy, dz, &point); });
}

void N_sympk4(double factor, NurbsCurve* curve) {
  ForEachPoint(curve, [&](NurbsControlPoint& point) { A_scacpt(factor, point, &point); });
}

// Maps the knots linearly in place, but pins the first and last p + 1 of them to the new ends so
// that rounding cannot split the end groups. For p = 2, the knots 0 0 0 1 4 4 4 sent to the range
// 0 to 1 become 0 0 0 0.25 1 1 1.
void N_kntsca(NurbsPolygon* knots, short p, NurbsInterval range) {
  const std::span<double> values = Values(knots);
  // Copies, not references: the loop overwrites both end values while the fractions still depend
  // on them.
  const double first = values.front(), last = values.back();
  // Knots that already have the wanted range stay bit for bit the same.
  if (first == range.start && last == range.end) return;
  for (int i = 0; i <= knots->n; ++i) {
    const double fraction = i <= p              ? 0
                            : i >= knots->n - p ? 1
                                                : (values[i] - first) / (last - first);
    values[i] = std::lerp(range.start, range.end, fraction);
  }
}

void U_curkts(NurbsCurve* curve, double first, double last) {
  N_kntsca(curve->knots, curve->degree, {first, last});
}
NURBS_ALIAS(N_curkts, U_curkts);

// A value of directions that is none of the three leaves both knot vectors unchanged.
void U_surkts(NurbsSurface* surface, NurbsRectangle range, short directions) {
  if (directions == NURBS_U || directions == NURBS_UV)
    N_kntsca(surface->knotsU, surface->degreeU, {range.uStart, range.uEnd});
  if (directions == NURBS_V || directions == NURBS_UV)
    N_kntsca(surface->knotsV, surface->degreeV, {range.vStart, range.vEnd});
}

void N_surkts(NurbsSurface* surface, double uFirst, double uLast, double vFirst, double vLast) {
  U_surkts(surface, {uFirst, uLast, vFirst, vLast}, NURBS_UV);
}
