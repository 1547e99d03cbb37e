// segment.cpp: a segment's curve, senses and range, and the wires made of segments.
#include "model-v5/entities/segment.h"

#include "model-v5/entities/loop.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/records/record_kinds.h"
#include "model-v5/records/topology_records.h"

namespace quilmora::v5 {
namespace {

// Works out which part of its curve a segment covers and which way it runs. End parameters come
// from the loop's entry when there is one, otherwise from the segment's own search; they are then
// fitted to the curve's range and kept for later calls. Adjusted ends keep their direction, with
// low above high for a segment that runs backwards, so they are put in order before the curve is
// asked for anything. Senses come from the flags of a loop, or from a wire's record together with
// the direction of the parameters.
constexpr double kVertexTolerance = 0.001;

// The type test must come before the cast. Null means a free segment or a member of something
// other than a loop, and many methods here branch on that.
CC5Loop* OwningLoop(const CC5Entity& segment) {
  return segment.IsOwnedBy(entity_type::kLoop) ? static_cast<CC5Loop*>(segment.GetOwnerGroup())
                                               : nullptr;
}

// An end that lies beyond the curve moves to the curve's end if its vertex is there.
double SnapIntoRange(const CC5Curve& curve, double t, const Vec3& vertex) {
  // A parameter already in range comes back unchanged. One whose vertex is elsewhere is kept too,
  // since it may belong to another turn of the curve.
  const double inside = curve.GetRange().Clamp(t);
  const std::optional<Vec3> point = curve.GetPoint(inside);
  return point && Distance(*point, vertex) <= kVertexTolerance ? inside : t;
}

// Looks on the neighbouring periods of a closed curve for ends that run the right way.
Interval FindPeriod(const CC5Curve& curve, Interval ends, const Vec3& start, const Vec3& end,
                    bool isReversed) {
  // Tries to move the end up, then the start down, then the end down, and gives back the old ends
  // if none fits. On a closed curve over 0 to 10, a forward edge from 8 to 2 finds its end again
  // at 12 and becomes 8 to 12. A reversed one from 2 to 8 fails the first two tries, finds its end
  // at -2 and becomes 2 to -2.
  const Interval range = curve.GetRange();
  const double period = range.Length();
  const auto project = [&](const Vec3& point, Interval within) {
    return curve.ProjectPoint(point, within, kVertexTolerance);
  };
  // Equal parameters count as running forwards.
  const auto fits = [&](double from, double to) { return (from > to) == isReversed; };

  std::optional<double> t =
      project(end, ends.high >= range.high ? range : Interval{range.high, range.high + period});
  if (!t) return ends;
  if (fits(ends.low, *t)) return {ends.low, *t};
  t = project(start, {ends.high - period, ends.high});
  if (t && fits(*t, ends.high)) return {*t, ends.high};
  t = project(end, {ends.low - period, ends.low});
  if (!t) t = project(end, {ends.low - 1.5 * period, ends.low});
  return t && fits(ends.low, *t) ? Interval{ends.low, *t} : ends;
}

// Each end of an arc may be stored in any turn, but the edge goes round at most once. Whole
// turns are taken off, never added: a range that still runs the wrong way is used as the short
// arc between its ends.
Interval WithinOneTurn(Interval angles) {
  constexpr double kRounding = 1e-9;
  // From 0 to 5 pi there are two extra turns, which leaves 0 to pi. The rounding allowance keeps a
  // full circle that is a hair too long from losing its only turn.
  const double extraTurns = std::ceil((std::abs(angles.Length()) - kRounding) / kTwoPi) - 1;
  if (extraTurns <= 0) return angles;
  // copysign takes the turns off towards the low end, so a falling range shrinks and keeps its
  // direction.
  return {angles.low, angles.high - std::copysign(extraTurns * kTwoPi, angles.Length())};
}

}  // namespace

// An edge in a loop reports no colour, whatever its own record holds. The alias follows the same
// rule, and the layer is then -1.
std::optional<Rgb> CC5CurveSegment::GetColor() {
  return OwningLoop(*this) ? std::nullopt : CC5Entity::GetColor();
}

std::optional<Rgb> CC5CurveSegment::GetColorAlias() {
  return OwningLoop(*this) ? std::nullopt : CC5Entity::GetColorAlias();
}

int CC5CurveSegment::GetLayer() { return OwningLoop(*this) ? -1 : CC5Entity::GetLayer(); }

bool CC5CurveSegment::IsValid() const {
  const C5GeomContext& geometry = GetGeometry();
  const std::span<const int> curves =
      geometry.GetLinks(geometry.GetLink(GetRecord(), edge_link::kCurve));
  if (support_ == kNoValue || curves.empty()) return false;
  // More than one curve is enough. A single one fails only if it is a reparametrisation of another
  // reparametrisation and has no second link.
  if (curves.size() > 1) return true;
  const bool isChained = IsReparamType(geometry.GetType(curves[0])) &&
                         IsReparamType(geometry.GetType(geometry.GetLink(curves[0], 0)));
  return !isChained || geometry.GetLinkCount(curves[0]) > 1;
}

bool CC5CurveSegment::HasOwnSupport() const {
  return GetGeometry().GetSupportRecord(GetRecord()) == support_;
}

CC5Curve* CC5CurveSegment::GetBasisCurve() {
  // The outer level tells whether creation was tried, the inner one whether it worked. A failure
  // is thus remembered and not tried again, which is why a mismatch clears only the inner pointer.
  if (!basis_) {
    // A segment that is not valid falls back on the support that its own record leads to.
    const int record = IsValid() ? support_ : GetGeometry().GetSupportRecord(GetRecord());
    basis_ = C5CreateCurveEntity(GetPart(), record, this);
    // Callers cast the curve by the segment's type code.
    if (*basis_ && entity_type::SegmentOf((*basis_)->GetTypeCode()) != GetTypeCode())
      basis_->reset();
  }
  return basis_->get();
}

CC5Edge* CC5CurveSegment::GetBasisEdge() {
  return IsOnSurface() ? static_cast<CC5Edge*>(GetBasisCurve()) : nullptr;
}

int CC5CurveSegment::GetStartVertex() const {
  return GetGeometry().GetLink(GetRecord(), edge_link::kStartVertex);
}

int CC5CurveSegment::GetEndVertex() const {
  return GetGeometry().GetLink(GetRecord(), edge_link::kEndVertex);
}

int CC5CurveSegment::GetPointRecord(SegmentSide side) const {
  return GetGeometry().GetLink(
      GetRecord(), side == SegmentSide::kStart ? edge_link::kStartPoint : edge_link::kEndPoint);
}

std::optional<Vec3> CC5CurveSegment::GetPoint(SegmentSide side) {
  return CC5PointOnCurve(GetPart(), GetPointRecord(side), this).GetCoordinates();
}

std::optional<Vec3> CC5CurveSegment::GetMidPoint() {
  const CC5PointOnCurve start(GetPart(), GetPointRecord(SegmentSide::kStart), this);
  const CC5PointOnCurve end(GetPart(), GetPointRecord(SegmentSide::kEnd), this);
  const std::optional<double> from = start.GetSupportCurveParam(), to = end.GetSupportCurveParam();
  // Parameters can be averaged only on one and the same curve, so both ends must name the same
  // record. The result is halfway in parameter, not in length.
  if (!from || !to || start.GetSupportCurve()->GetRecord() != end.GetSupportCurve()->GetRecord())
    return {};
  return start.GetSupportCurve()->GetPoint((*from + *to) / 2);
}

std::optional<double> CC5CurveSegment::ComputeParam(SegmentSide side) {
  CC5Loop* loop = OwningLoop(*this);
  const SegmentEnds* ends = loop != nullptr ? loop->GetParameterEntry(index_) : nullptr;
  // Without an entry in a loop, the segment looks for the end itself.
  if (ends == nullptr) return FindEnd(side).parameter;
  return (side == SegmentSide::kStart ? ends->start : ends->end).parameter;
}

int CC5CurveSegment::GetOwnerSense() const {
  const CC5Loop* loop = OwningLoop(*this);
  return loop != nullptr ? loop->GetEdgeFlag(index_) : 0;
}

bool CC5CurveSegment::IsReversed(Sense sense) {
  if (GetOwnerGroup() == nullptr) return false;
  if (const CC5Loop* loop = OwningLoop(*this)) {
    // The flag is the edge against the loop, the sign the curve against the loop. When both are -1
    // they cancel, and the curve runs along the edge.
    const int flag = loop->GetEdgeFlag(index_), sign = loop->GetEdgeSign(index_);
    if (sense == Sense::kEdgeInLoop) return flag == -1;
    return sense == Sense::kCurveInLoop ? sign == -1 : flag != sign;
  }
  const bool decreases = ComputeStartParam() > ComputeEndParam();
  const auto* wire = GetGeometry().Get<WireRecord>(GetOwnerGroup()->GetRecord());
  // Without a stored sense for this index, the parameters decide, whichever sense was asked for.
  if (wire == nullptr || index_ < 0 || index_ >= std::ssize(wire->senses)) return decreases;
  const int stored = wire->senses[index_];
  const bool isAgainstWire = stored == -1;
  if (sense == Sense::kCurveInWire) return isAgainstWire;
  if (sense != Sense::kEdgeInWire) return decreases;
  // A member whose stored sense is neither way is taken to run backwards.
  return stored == 1 || stored == -1 ? decreases != isAgainstWire : true;
}

std::optional<Interval> CC5CurveSegment::AdjustRange(Interval ends) {
  const CC5Edge* curve = GetBasisEdge();
  if (curve == nullptr) return ends;
  const Interval range = curve->GetRange();
  // This comes before the early return below, so free segments on B-spline curves are clamped too.
  if (curve->GetTypeCode() == record_type::kEdgeBSplineCurve)
    ends = {range.Clamp(ends.low), range.Clamp(ends.high)};
  // Ends outside a loop, or on the record's own support, are taken as stored.
  if (OwningLoop(*this) == nullptr || HasOwnSupport()) return ends;

  // A range that needs no change still needs ends that can be read.
  const std::optional<Vec3> start = GetStartPoint(), end = GetEndPoint();
  if (!start || !end) return {};
  const bool isReversed = IsReversed();
  // Captures `ends` by reference, so each call tests the values as changed so far.
  const auto runsRightWay = [&] { return (ends.low > ends.high) == isReversed; };
  if (range.Contains(ends.low) && range.Contains(ends.high) && runsRightWay()) return ends;
  // Snapping goes first because it may settle the direction, and because the period search starts
  // from these values.
  ends = {SnapIntoRange(*curve, ends.low, *start), SnapIntoRange(*curve, ends.high, *end)};
  if (!runsRightWay()) ends = FindPeriod(*curve, ends, *start, *end, isReversed);
  // Some files store an arc's two ends in different turns, which no search of one period undoes.
  const bool isConic = curve->GetTypeCode() == record_type::kEdgeArc ||
                       curve->GetTypeCode() == record_type::kEdgeEllipse;
  return isConic ? WithinOneTurn(ends) : ends;
}

std::optional<Interval> CC5CurveSegment::GetAdjustedEnds(std::optional<Interval> ends) {
  // Callers rely on this: once they hold ends, they use GetBasisCurve() without a null test.
  if (GetBasisCurve() == nullptr) return {};
  // A range given by the caller is adjusted but not kept, so it cannot replace the segment's own.
  if (ends) return AdjustRange(*ends);
  if (!adjustedEnds_) {
    const std::optional<double> start = ComputeStartParam(), end = ComputeEndParam();
    // A failure leaves the member empty, so the next call tries again.
    if (start && end) adjustedEnds_ = AdjustRange({*start, *end});
  }
  return adjustedEnds_;
}

// The direction is lost here; those who need it use GetAdjustedEnds() or IsReversed().
std::optional<Interval> CC5CurveSegment::GetRange() {
  const std::optional<Interval> ends = GetAdjustedEnds({});
  return ends ? std::optional(Ordered(*ends)) : std::nullopt;
}

std::optional<CanonicalCurve> CC5CurveSegment::GetCanonicalData(std::optional<Interval> range) {
  const std::optional<Interval> ends = GetAdjustedEnds(range);
  return ends ? GetBasisCurve()->GetCanonicalData(Ordered(*ends)) : std::nullopt;
}

std::optional<poly::CurveBlock> CC5CurveSegment::ToPolyBlock(std::optional<Interval> range) {
  const std::optional<Interval> ends = GetAdjustedEnds(range);
  return ends ? GetBasisCurve()->ToPolyBlock(Ordered(*ends)) : std::nullopt;
}

std::optional<poly::EdgeBlock> CC5CurveSegment::ToUVPolyBlock(std::optional<Interval> range,
                                                              bool withSense) {
  const std::optional<Interval> ends = GetAdjustedEnds(range);
  if (!ends || !IsOnSurface()) return {};
  auto block = GetBasisEdge()->ToUVPolyBlock(Ordered(*ends), withSense);
  // The curve is asked for a rising range and the result is then turned round. Ends of 3 and 1 are
  // built as 1 to 3 and reversed, so the block follows the segment, unlike that of ToPolyBlock().
  if (block && ends->low > ends->high) return poly::C5PolyBlockReverse(std::move(*block));
  return block;
}

std::optional<UvBox> CC5CurveSegment::GetUVBox() {
  const std::optional<Interval> range = GetRange();
  return range && IsOnSurface() ? GetBasisEdge()->GetUVBox(*range) : std::nullopt;
}

std::unique_ptr<CC5CurveSegment> CC5CompositeCurve::GetMember(int index) {
  const int edge = GetGeometry().GetLink(GetRecord(), index);
  // The index that picks the edge is handed on to the member as well.
  return Adopt(C5CreateSegmentEntity(GetPart(), edge, this, kNoValue, index));
}

int CC5CompositeCurve::Export() {
  return ExportAround([&] {
    int result = kExported;
    // A member that fails does not stop the others, but the whole then counts as not exported.
    // Without members the result is kExported.
    for (int i = 0; i < GetMemberCount(); ++i)
      if (ExportMember(GetMember(i), i) != kExported) result = kNotExported;
    return result;
  });
}

}  // namespace quilmora::v5
