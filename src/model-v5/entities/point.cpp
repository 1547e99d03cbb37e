// point.cpp: the coordinates of points, and the frames of axis systems.
#include "model-v5/entities/point.h"

#include "model-v5/entities/curve.h"
#include "model-v5/entities/surface.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {
namespace {

// Reads where points lie and how axis systems are placed. A point on a curve builds its own curve
// entity when constructed, then works in a chain: the stored span place becomes a global
// parameter, that is unmapped to the curve's parameter, and the curve gives the position. A point
// on a surface does the same with (u, v). The tolerance and the mapped values come instead from
// the reparametrisation at the point's first link. Where a record or support is missing, the
// result is empty, except for the tolerance, which has a default.
const ReparamRecord* FindReparam(const CC5Entity& point) {
  const C5GeomContext& geometry = point.GetGeometry();
  return geometry.Get<ReparamRecord>(geometry.GetLink(point.GetRecord(), 0));
}

}  // namespace

std::optional<Vec3> CC5Point::GetCoordinates() {
  const auto* point = GetGeometry().Get<PointRecord>(GetRecord());
  return point != nullptr ? std::optional(point->position) : std::nullopt;
}

// The base is constructed first, so GetGeometry() already works here. The curve has no owner
// entity; this point holds it.
CC5PointOnCurve::CC5PointOnCurve(CC5Part& part, int record, CC5Entity* owner)
    : CC5Point(part, record, owner),
      curve_(C5CreateCurveEntity(part, GetGeometry().GetSupportRecord(record), nullptr)) {}

// Defined here because the header only declares CC5Curve, and unique_ptr needs the full type to
// delete it.
CC5PointOnCurve::~CC5PointOnCurve() = default;

// A value implies that curve_ is set, so callers use curve_ without testing it again.
std::optional<double> CC5PointOnCurve::GetStoredParam() const {
  const auto* point = GetGeometry().Get<PointOnCurveRecord>(GetRecord());
  if (!curve_ || point == nullptr || point->places.empty()) return {};
  return curve_->SpanToGlobal(point->places.front());
}

std::optional<double> CC5PointOnCurve::GetSupportCurveParam() const {
  const std::optional<double> stored = GetStoredParam();
  return stored ? std::optional(curve_->UnmapParameter(*stored)) : std::nullopt;
}

std::optional<Vec3> CC5PointOnCurve::GetCoordinates() {
  const std::optional<double> t = GetSupportCurveParam();
  return t ? curve_->GetPoint(*t) : std::nullopt;
}

double CC5PointOnCurve::GetTolerance() const {
  constexpr double kDefaultTolerance = 0.001;
  const ReparamRecord* map = FindReparam(*this);
  return map != nullptr ? map->tolerance : kDefaultTolerance;
}

// The map takes the stored global parameter, not the unmapped one that GetSupportCurveParam()
// returns.
std::optional<double> CC5PointOnCurve::GetMappedParam() const {
  const ReparamRecord* map = FindReparam(*this);
  const std::optional<double> stored = GetStoredParam();
  return map != nullptr && stored ? C5GeomReparamMap(*map, *stored) : std::nullopt;
}

std::optional<Interval> CC5PointOnCurve::GetMappedInterval() const {
  const ReparamRecord* map = FindReparam(*this);
  const std::optional<double> stored = GetStoredParam();
  const auto image = map != nullptr && stored ? C5GeomReparamInterval(*map, *stored) : std::nullopt;
  return image ? std::optional(Ordered(*image)) : std::nullopt;
}

CC5PointOnSurface::CC5PointOnSurface(CC5Part& part, int record, CC5Entity* owner)
    : CC5Point(part, record, owner),
      surface_(C5CreateSurfaceEntity(part, GetGeometry().GetLink(record, 0), nullptr)) {}

CC5PointOnSurface::~CC5PointOnSurface() = default;

std::optional<Vec2> CC5PointOnSurface::GetUV() const {
  const auto* point = GetGeometry().Get<PointOnSurfaceRecord>(GetRecord());
  if (!surface_ || point == nullptr) return {};
  return Vec2{surface_->Unmap(0, point->uv.x), surface_->Unmap(1, point->uv.y)};
}

std::optional<Vec3> CC5PointOnSurface::GetCoordinates() {
  const std::optional<Vec2> uv = GetUV();
  return uv ? surface_->GetPoint(*uv) : std::nullopt;
}

// Two hops: the vertex's first link, then the first link of the record found there.
int FindVertexPoint(const C5GeomContext& geometry, int vertex) {
  return geometry.GetLink(geometry.GetLink(vertex, 0), 0);
}

// A naming id of 0 stands for no body, and such an axis is hidden.
bool CC5Axis::IsShown() const {
  const int body = GetNamingId();
  return body != 0 && GetGeometry().IsSeeBody(body);
}

std::optional<Transform> CC5Axis::GetFrame() const {
  const auto* axes = GetGeometry().Get<AxisSystemRecord>(GetRecord());
  return axes != nullptr ? std::optional(axes->frame) : std::nullopt;
}

}  // namespace quilmora::v5
