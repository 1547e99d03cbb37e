// bridge.cpp: copying shapes out of records and back into them.
#include "nurbs/api/bridge.h"

namespace quilmora::nurbs::api {
namespace {

// `out` needs room for as many records as there are points; no size is passed, so the callers must
// have made sure of it.
void WritePoints(std::span<const HPoint> points, bool rational, bool flat, NurbsControlPoint* out) {
  for (const HPoint& point : points) *out++ = ToRecord(point, rational, flat);
}

}  // namespace

// The error state keeps the pointer `name` and not a copy of its text, so the string must live on
// after the call, as a literal does. The fixed status 1 lets a caller record and return in one
// statement.
NurbsStatus Fail(ErrorCode code, const char* name) {
  E_seterr(static_cast<int>(code), name);
  return 1;
}

// The list must already have room for the values. Its `n` is the highest index and not the count:
// eight knots give 7, and no values give -1, which `UpTo` turns back into an empty span.
void Write(std::span<const double> values, NurbsPolygon* list) {
  std::ranges::copy(values, list->values);
  list->n = static_cast<int>(values.size()) - 1;
}

// The span lies over the record's own storage, so writing through it changes the curve even though
// the pointer is to const.
std::span<NurbsControlPoint> ControlPoints(const NurbsCurve* curve) {
  return UpTo(curve->polygon->points, curve->polygon->n);
}

std::vector<Vec3> ToVecs(std::span<const NurbsPoint> points) {
  std::vector<Vec3> result(points.size());
  std::ranges::transform(points, result.begin(), ToVec);
  return result;
}

// The markers are lost here: a missing z becomes 0 and a missing weight 1. Whoever writes the
// points back must carry the flat and rational flags separately.
std::vector<HPoint> ToHPoints(std::span<const NurbsControlPoint> points) {
  std::vector<HPoint> result(points.size());
  std::ranges::transform(points, result.begin(), ToHPoint);
  return result;
}

std::vector<HPoint> ToHPoints(const NurbsCurve* curve) { return ToHPoints(ControlPoints(curve)); }

// The order is row by row with v running fastest. `Store` for surfaces walks the net in the same
// order, so the two must change together.
std::vector<HPoint> ToHPoints(const NurbsSurface* surface) {
  std::vector<HPoint> points;
  ForEachPoint(surface, [&](const NurbsControlPoint& point) { points.push_back(ToHPoint(point)); });
  return points;
}

void MarkedPoints::Read(const void* array, int highest, short pointKind, const char* name) {
  if (pointKind == NURBS_POINTS) {
    for (const NurbsPoint& point : UpTo(static_cast<const NurbsPoint*>(array), highest)) {
      points.push_back(HPoint::From(ToVec(point)));
    }
    // Plain points carry no markers, so both flags keep the values they had.
    return;
  }
  Require(pointKind == NURBS_CONTROL_POINTS, ErrorCode::kOption, "unknown point kind", name);
  for (const auto& point : UpTo(static_cast<const NurbsControlPoint*>(array), highest)) {
    points.push_back(ToHPoint(point));
    // The flags are set anew at each point, so the last one read decides, in a grid the last of
    // the last row.
    rational = IsRational(point);
    flat = IsFlat(point);
  }
}

void MarkedPoints::Write(NurbsControlPoint* out) const { WritePoints(points, rational, flat, out); }

MarkedPoints ReadPoints(const void* array, int highest, short pointKind, const char* name) {
  MarkedPoints points;
  points.Read(array, highest, pointKind, name);
  return points;
}

// With `nu` 2 and `nv` 3 this appends three rows of four points, twelve in all, to a single list.
MarkedPoints ReadGrid(const void* const* rows, int nu, int nv, short pointKind) {
  MarkedPoints grid;
  for (const void* row : UpTo(rows, nu)) grid.Read(row, nv, pointKind);
  return grid;
}

KnotView ToView(const NurbsPolygon* knots, int degree) {
  Require(degree >= 0 && degree <= kMaxDegree, ErrorCode::kDegree, "degree is out of range");
  const KnotView view{Values(knots), degree};
  // The point count is tested first because the domain is looked up by index: degree 3 needs at
  // least four points, hence eight knots. A domain of NaN length fails too, since the comparison
  // is false.
  Require(view.PointCount() > degree && view.Domain().Length() > 0, ErrorCode::kKnots,
          "knots enclose no interval");
  return view;
}

// The values are copied, so the result stays valid when the record is rewritten or freed.
KnotVector ToKnots(const NurbsPolygon* knots, int degree) {
  const std::span<const double> values = Values(knots);
  return {degree, {values.begin(), values.end()}};
}

void ShareRange(NurbsPolygon* a, short degreeA, NurbsPolygon* b, short degreeB) {
  // Both ranges are taken before either record is changed. With `a` over 0..1 and `b` over 0..4,
  // `a` is stretched to 0..4; with 0..1 and 2..3 the lengths tie and `a` moves to 2..3.
  const Interval first = ToView(a, degreeA).Domain(), second = ToView(b, degreeB).Domain();
  if (IsSameInterval(first, second)) return;
  if (first.Length() <= second.Length()) return N_kntsca(a, degreeA, {second.low, second.high});
  N_kntsca(b, degreeB, {first.low, first.high});
}

Curve ToShape(const NurbsCurve* curve) {
  Require(!U_iscurn(curve), ErrorCode::kData, "the curve is undefined");
  return {ToKnots(curve->knots, curve->degree), ToHPoints(curve), U_iscurr(curve) == 1};
}

Surface ToShape(const NurbsSurface* surface) {
  Require(!U_issurn(surface), ErrorCode::kData, "the surface is undefined");
  return {ToKnots(surface->knotsU, surface->degreeU), ToKnots(surface->knotsV, surface->degreeV),
          ToHPoints(surface), U_issurr(surface) == 1};
}

void Store(const Curve& curve, bool flat, NurbsCurve* result, const char* name,
           NurbsWorkspace* ws) {
  // Sizes are passed as highest indices: a cubic with four points and eight knots asks for 3, 3
  // and 7. Nothing is written unless this succeeds.
  Check(
      U_curchk(result, curve.PointCount() - 1, curve.Degree(), curve.Knots().Size() - 1, name, ws));
  WritePoints(curve.Points(), curve.IsRational(), flat, result->polygon->points);
  Write(curve.Knots().Values(), result->knots);
}

void Store(const Surface& surface, bool flat, NurbsSurface* result, const char* name,
           NurbsWorkspace* ws) {
  Check(U_surchk(result, surface.CountU() - 1, surface.CountV() - 1, surface.DegreeU(),
                 surface.DegreeV(), surface.KnotsU().Size() - 1, surface.KnotsV().Size() - 1, name,
                 ws));
  auto next = surface.Points().begin();
  ForEachPoint(result, [&](NurbsControlPoint& point) {
    point = ToRecord(*next++, surface.IsRational(), flat);
  });
  Write(surface.KnotsU().Values(), result->knotsU);
  Write(surface.KnotsV().Values(), result->knotsV);
}

void Replace(const Curve& curve, bool flat, NurbsCurve* record, NurbsWorkspace* ws) {
  NurbsCurve fresh{};
  Store(curve, flat, &fresh, nullptr, ws);
  // The old storage goes only after the new is filled, so a throw in `Store` leaves the record
  // untouched. The record then takes over the pointers in `fresh`, which must therefore not be
  // freed.
  U_kilcur(record, ws);
  *record = fresh;
}

void Replace(const Surface& surface, bool flat, NurbsSurface* record, NurbsWorkspace* ws) {
  NurbsSurface fresh{};
  Store(surface, flat, &fresh, nullptr, ws);
  U_kilsur(record, ws);
  *record = fresh;
}

Side ToSide(short spanRule, const char* name) {
  Require(spanRule == NURBS_SPAN_AFTER || spanRule == NURBS_SPAN_BEFORE, ErrorCode::kOption,
          "unknown span rule", name);
  return spanRule == NURBS_SPAN_AFTER ? Side::kAfter : Side::kBefore;
}

Direction ToDirection(short direction) {
  Require(direction == NURBS_U || direction == NURBS_V, ErrorCode::kOption, "unknown direction");
  return direction == NURBS_U ? Direction::kU : Direction::kV;
}

// A single direction goes through `ToDirection`, which rejects unknown codes, so the pair is never
// false for both.
std::pair<bool, bool> ToDirections(short directions) {
  if (directions == NURBS_UV) return {true, true};
  const bool inU = ToDirection(directions) == Direction::kU;
  return {inU, !inU};
}

End ToEnd(short end) {
  Require(end == NURBS_START || end == NURBS_END, ErrorCode::kOption, "unknown end");
  return end == NURBS_START ? End::kStart : End::kEnd;
}

Spacing ToSpacing(short parameterKind, const char* name) {
  Require(parameterKind >= NURBS_UNIFORM && parameterKind <= NURBS_CENTRIPETAL, ErrorCode::kOption,
          "unknown parameter kind", name);
  // The cast relies on `Spacing` having the same numbers as the NURBS_ constants from uniform to
  // centripetal; renumbering one means renumbering the other.
  return static_cast<Spacing>(parameterKind);
}

}  // namespace quilmora::nurbs::api
