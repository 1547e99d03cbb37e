// segment_ends.cpp: finds where an edge's vertex lies on one of its curves.
//
// Mostly the point record says so. Otherwise the vertex is looked for, from the likeliest places
// to the least likely, because old files hold parameters that are a period off or of the wrong
// sign.
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/segment.h"

namespace quilmora::v5 {
namespace {

constexpr double kSlack = 1e-6;
constexpr double kSameParameter = 0.001;
// Millimetres.
constexpr Interval kVertexTolerances{0.001, 0.1};
constexpr double kNearMiss = 0.5;
constexpr double kLastResort = 10;

struct Found {
  std::optional<double> parameter, alternative;
};

std::optional<double> FindStoredParameter(const C5GeomContext& geometry, int point,
                                          const CC5Curve& curve) {
  const auto* data = geometry.Get<PointOnCurveRecord>(point);
  if (data == nullptr) return {};
  const std::span<const int> links = geometry.GetLinks(point);
  for (std::size_t i = 0; i < std::min(links.size(), data->places.size()); ++i)
    if (geometry.ResolveReparamChain(links[i]) == curve.GetRecord())
      return curve.UnmapParameter(curve.SpanToGlobal(data->places[i]));
  return {};
}

class VertexSearch {
 public:
  // `isReversed`: the curve runs from the edge's end to its start.
  VertexSearch(const CC5Curve& curve, const CC5PointOnCurve& point, const Vec3& vertex,
               bool isReversed)
      : curve_(curve),
        point_(point),
        vertex_(vertex),
        isReversed_(isReversed),
        range_(curve.GetRange()),
        tolerance_(kVertexTolerances.Clamp(point.GetTolerance())) {}

  Found Run(SegmentSide side) {
    const bool isStart = side == SegmentSide::kStart;
    const double ownEnd = isStart ? range_.low : range_.high;
    const double otherEnd = isStart ? range_.high : range_.low;
    const double ownGap = Gap(ownEnd);
    const double guess = ownGap > tolerance_ && Gap(otherEnd) < ownGap ? otherEnd : ownEnd;
    const std::optional<double> stored = point_.GetMappedParam();
    double mapped = stored ? curve_.UnmapParameter(*stored) : guess;
    const double mappedGap = Gap(mapped);

    if (ownGap <= tolerance_ && IsOpen()) {
      const std::optional<Interval> limits = curve_.GetParameterLimits();
      const bool fits = (!limits || limits->Contains(mapped)) && mappedGap <= tolerance_;
      const bool isOther = std::abs(guess - mapped) > kSameParameter;
      // The curve's end is taken, unless the stored parameter is another place just as near; one
      // nearer or elsewhere stays the alternative, for the loop to settle by its neighbours.
      if (fits && isOther && std::abs(ownGap - mappedGap) < kSlack) return {mapped, guess};
      return fits && (isOther || mappedGap < ownGap) ? Found{guess, mapped} : Found{guess};
    }
    // A forward curve's stored parameter outside its range is left to the range's adjustment.
    if (isReversed_ && !range_.Contains(mapped, kSlack)) {
      if (const std::optional<double> inside = curve_.ProjectPointFull(vertex_, tolerance_)) {
        if (mappedGap > tolerance_ || std::abs(mapped - *inside) <= kSameParameter)
          mapped = *inside;
        else if (Gap(*inside) <= tolerance_)
          return {mapped, inside};
      }
    }
    if (IsHit(mapped)) return {mapped};
    const std::optional<double> projected = Project();
    return {projected ? projected : Rescue(guess, stored)};
  }

 private:
  // Also keeps the best parameter so far.
  double Gap(double t) {
    const std::optional<Vec3> at = curve_.GetPoint(t);
    const double gap = at ? Distance(*at, vertex_) : kInfinity;
    if (gap < bestGap_) {
      bestGap_ = gap;
      best_ = t;
    }
    return gap;
  }
  bool IsHit(std::optional<double> t) { return t && Gap(*t) <= tolerance_ + kSlack; }

  bool IsOpen() const {
    const std::optional<Vec3> from = curve_.GetPoint(range_.low), to = curve_.GetPoint(range_.high);
    return from && to && Distance(*from, *to) > kSlack;
  }

  std::optional<double> Project() {
    constexpr double kRounding = 1e-11;
    const std::optional<double> own = point_.GetSupportCurveParam();
    if (own && range_.Contains(*own, kRounding) && IsHit(own)) return own;
    Interval within = range_;
    if (const std::optional<Interval> piece = point_.GetMappedInterval())
      within = {curve_.UnmapParameter(piece->low), curve_.UnmapParameter(piece->high)};
    const std::optional<double> t = curve_.ProjectPoint(vertex_, within, tolerance_);
    return IsHit(t) ? t : curve_.ProjectPointFull(vertex_, tolerance_);
  }

  std::optional<double> Rescue(double guess, std::optional<double> stored) {
    if (bestGap_ < kNearMiss) return best_;
    std::optional<double> t =
        curve_.ProjectPoint(vertex_, {range_.low, range_.high + range_.Length()}, tolerance_);
    if (IsHit(t)) return t;
    if (stored && Gap(-curve_.UnmapParameter(*stored)) < kNearMiss) return best_;
    t = curve_.ProjectNewton(vertex_, guess, tolerance_);
    if (IsHit(t)) return t;
    return bestGap_ < kLastResort ? std::optional(best_) : std::nullopt;
  }

  const CC5Curve& curve_;
  const CC5PointOnCurve& point_;
  Vec3 vertex_;
  bool isReversed_;
  Interval range_;
  double tolerance_;
  double best_ = 0, bestGap_ = kInfinity;
};

// The vertex's own point where the edge's end point lies well away from it and the vertex is an
// end of the edge's curve: the loops meet at their vertices, and some files keep an end point that
// a later split left in the middle of the curve. A vertex elsewhere says nothing of where it ends.
std::optional<Vec3> MovedVertex(CC5CurveSegment& segment, const CC5Curve& curve, SegmentSide side,
                                const Vec3& end) {
  const int vertex =
      side == SegmentSide::kStart ? segment.GetStartVertex() : segment.GetEndVertex();
  CC5Part& part = segment.GetPart();
  const std::optional<Vec3> at = part.MeasureVertex(vertex, [&]() -> std::optional<Vec3> {
    const std::unique_ptr<CC5Point> own = C5CreateVertexPoint(part, vertex, nullptr);
    return own ? own->GetCoordinates() : std::nullopt;
  });
  if (!at || Distance(*at, end) <= kNearMiss) return std::nullopt;
  const Interval range = curve.GetRange();
  const auto isAt = [&](double t) {
    const std::optional<Vec3> point = curve.GetPoint(t);
    return point && Distance(*point, *at) <= kVertexTolerances.low;
  };
  return isAt(range.low) || isAt(range.high) ? at : std::nullopt;
}

Found FindParameter(CC5CurveSegment& segment, const CC5Curve& curve, int record, SegmentSide side) {
  const bool isValid = segment.IsValid();
  if (isValid)
    if (const auto stored = FindStoredParameter(segment.GetGeometry(), record, curve)) {
      const std::optional<Vec3> end = curve.GetPoint(*stored);
      if (!end || !MovedVertex(segment, curve, side, *end)) return {stored};
    }
  CC5PointOnCurve point(segment.GetPart(), record, &segment);
  if (!isValid) return {point.GetSupportCurveParam()};
  std::optional<Vec3> vertex = point.GetCoordinates();
  if (vertex)
    if (const std::optional<Vec3> moved = MovedVertex(segment, curve, side, *vertex))
      vertex = moved;
  return vertex ? VertexSearch(curve, point, *vertex, segment.IsReversed()).Run(side) : Found{};
}

}  // namespace

SegmentEnd CC5CurveSegment::FindEnd(SegmentSide side) {
  SegmentEnd end{side == SegmentSide::kStart ? GetStartVertex() : GetEndVertex()};
  if (GetBasisCurve() == nullptr) return end;
  const Found found = FindParameter(*this, *GetBasisCurve(), GetPointRecord(side), side);
  if (!found.parameter || !std::isfinite(*found.parameter)) return end;
  end.parameter = found.parameter;
  end.alternative = found.alternative;
  if (const CC5Edge* edge = GetBasisEdge()) {
    const auto uvAt = [&](double t) { return edge->EvaluateUV(t).value_or(UvPoint{}).point; };
    end.uv = uvAt(*end.parameter);
    if (end.alternative) end.alternativeUv = uvAt(*end.alternative);
  }
  return end;
}

}  // namespace quilmora::v5
